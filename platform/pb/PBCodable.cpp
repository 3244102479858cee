#include "platform/pb/PBCodable.h"

#include "platform/core/Format.h"

std::string PBCodable::baseDescription() const {
  return core::format("<%s: %p>", className(), static_cast<const void*>(this));
}

std::string PBCodable::description() const {
  return core::format("%@ %@", baseDescription(), dictionaryRepresentation());
}

core::Data PBCodable::data() const {
  PBDataWriter writer;
  writeTo(writer);
  return writer.data();
}
