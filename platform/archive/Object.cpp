/*
 * Reads the text of a value leaf and turns an object graph into a plain value. The conversion
 * recurses through arrays and dictionaries, filling each slot in its parent, and fails as a whole
 * at the first coded object.
 */
#include "platform/archive/Object.h"

namespace archive {

const core::Text* Object::text() const {
  const core::Value* v = value();
  return v ? v->text() : nullptr;
}

namespace {

// Fills out in place: building values by return trips GCC's
// maybe-uninitialized warning inside std::variant at -O3.
bool convert(const Object& object, core::Value& out) {
  switch (object.kind()) {
    case Object::Kind::Value:
      out = *object.value();
      return true;
    case Object::Kind::Array: {
      out = core::Array();
      core::Array& a = *out.array();
      a.reserve(object.array()->size());
      for (const Object& element : *object.array())
        if (!convert(element, a.emplace_back())) return false;
      return true;
    }
    case Object::Kind::Dictionary: {
      out = core::Dictionary();
      core::Dictionary& d = *out.dictionary();
      for (const auto& [key, element] : *object.dictionary())
        if (!convert(element, d.emplace_hint(d.end(), key, core::Value())->second)) return false;
      return true;
    }
    case Object::Kind::Coded:
      return false;
  }
  return false;
}

}  // namespace

std::optional<core::Value> asValue(const Object& object) {
  std::optional<core::Value> out(std::in_place);
  // convert may have filled part of out before it met a coded object, so the partial value is
  // dropped here and never reaches the caller.
  if (!convert(object, *out)) return std::nullopt;
  return out;
}

}  // namespace archive
