#include "platform/pb/PBCodable.h"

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
  // The writers ask for room for a whole key and varint before they know
  // how many bytes they write; the slack keeps the last of them from growing
  // the buffer.
  PBDataWriter writer(byteSize() + kPBWriterSlack);
  writeTo(writer);
  return writer.takeData();
}
