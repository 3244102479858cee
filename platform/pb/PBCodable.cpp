/*
 * Supplies the default description, sizing and encoding of messages: the size is counted first,
 * then the bytes are written into a buffer of that size plus slack.
 */
#include "platform/pb/PBCodable.h"

#include <cstring>

#include "platform/core/Format.h"

std::string PBCodable::baseDescription() const {
  return core::format("<%s: %p>", className(), static_cast<const void*>(this));
}

std::string PBCodable::description() const {
  return core::format("%@ %@", baseDescription(), dictionaryRepresentation());
}

std::size_t PBCodable::byteSize() const {
  PBDataWriter writer;
  writeTo(writer);
  return writer.size();
}

core::Data PBCodable::data() const {
  const std::size_t size = byteSize();
  if (size == 0) return {};
  core::Data bytes(size + kPBRawSlack);
  writeCounted(bytes.data());
  bytes.resize(size);
  return bytes;
}

std::uint8_t* PBCodable::writeCounted(std::uint8_t* out) const {
  PBDataWriter writer;
  writeTo(writer);
  const std::size_t size = writer.size();
  if (size > 0) std::memcpy(out, writer.data().data(), size);
  return out + size;
}

// A class whose writeTo calls this needs its own byteSize and writeCounted: the defaults call
// writeTo and would recurse without end.
void PBCodable::countAndWrite(PBDataWriter& writer) const {
  const std::size_t size = byteSize();
  writeCounted(writer.reserve(size + kPBRawSlack));
  writer.advance(size);
}
