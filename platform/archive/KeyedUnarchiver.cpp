/*
 * Parses an archive in one forward pass over the caller's bytes: header, one root object, then a
 * check that nothing is left over. Reader recurses by tag and throws Malformed where the bytes
 * break a rule, which the top-level call turns into a read error. The fields of a coded object are
 * gathered into a dictionary first, and a KeyedUnarchiver over it is handed to the class
 * registered under the recorded name. Inner objects are therefore complete before the object that
 * holds them is made.
 */
#include "platform/archive/KeyedUnarchiver.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/ClassRegistry.h"

namespace archive {

using format::Tag;

namespace {

// Thrown inside the reader only, and turned into the read error at its top.
struct Malformed {
  std::string detail;
};

[[noreturn]] void malformed(std::string detail) {
  throw Malformed{std::move(detail)};
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  void header() {
    const std::uint8_t* h = take(format::kHeaderSize, "header");
    // take has already checked that the full header is there, so the magic and the version byte
    // behind it can both be read.
    if (!std::equal(format::kMagic.begin(), format::kMagic.end(), h))
      malformed("not a keyed archive");
    if (h[format::kMagic.size()] != format::kVersion)
      malformed("unknown archive version " + std::to_string(h[format::kMagic.size()]));
  }

  // depth: the number of containers around this object.
  Object object(int depth) {
    std::uint8_t tag = u8();
    switch (static_cast<Tag>(tag)) {
      case Tag::ObjectArray:
        return objectArray(enter(depth));
      case Tag::ObjectDictionary:
        return objectDictionary(enter(depth));
      case Tag::Coded:
        return coded(enter(depth));
      default:
        // Unknown tags land here too, and value rejects them. The tag is passed along because it
        // has been consumed; the depth is not raised, as value does that itself for its
        // containers.
        return Object(value(tag, depth));
    }
  }

  void end() const {
    if (pos_ != bytes_.size())
      malformed(std::to_string(bytes_.size() - pos_) + " bytes after the root object");
  }

 private:
  std::size_t remaining() const { return bytes_.size() - pos_; }

  const std::uint8_t* take(std::size_t n, const char* what) {
    // Compares with what is left instead of adding n to pos_, so a huge n cannot overflow. pos_
    // thus never passes the end, and remaining never wraps.
    if (n > remaining())
      malformed(std::string("truncated ") + what + " at " + std::to_string(pos_));
    const std::uint8_t* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
  }

  std::uint8_t u8() { return *take(1, "tag"); }

  std::uint32_t u32(const char* what) {
    const std::uint8_t* p = take(4, what);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }

  std::uint64_t u64(const char* what) {
    const std::uint8_t* p = take(8, what);
    std::uint64_t v = 0;
    // Runs from the highest byte down, so 2C 01 followed by six zero bytes gives 300.
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return v;
  }

  // A count of elements of at least minSize bytes each.
  std::size_t count(std::size_t minSize, const char* what) {
    std::size_t n = u32(what);
    // Bounds the count before a caller reserves for it: with 100 bytes left and a minSize of 5, a
    // count of 21 is refused. Dividing avoids the overflow that n * minSize could have.
    if (n > remaining() / minSize)
      malformed(std::string(what) + " " + std::to_string(n) + " exceeds the archive");
    return n;
  }

  core::Text text(const char* what) {
    std::size_t n = u32(what);
    const std::uint8_t* p = take(n, what);
    return core::Text(reinterpret_cast<const char*>(p), n);
  }

  // A key that must sort after the previous one of its dictionary.
  core::Text key(std::optional<std::string_view> previous) {
    core::Text k = text("key");
    // Strictly less, so a repeated key fails as well as a misplaced one: after b, both a and b are
    // refused.
    if (previous && !(*previous < k)) malformed("dictionary keys out of order at " + k);
    return k;
  }

  static int enter(int depth) {
    // The root container enters with 0 and its elements get 1. The limit bounds the recursion, and
    // with it the stack that nested input can use.
    if (depth >= format::kMaxDepth)
      malformed("nested deeper than " + std::to_string(format::kMaxDepth));
    return depth + 1;
  }

  core::Value value(std::uint8_t tag, int depth) {
    switch (static_cast<Tag>(tag)) {
      case Tag::Null:
        return core::Value();
      case Tag::Bool: {
        std::uint8_t b = *take(1, "bool");
        if (b > 1) malformed("bool " + std::to_string(b));
        return core::Number::fromBool(b == 1);
      }
      case Tag::Int32:
        return core::Number::fromInt32(static_cast<std::int32_t>(u32("int32")));
      case Tag::UInt32:
        return core::Number::fromUInt32(u32("uint32"));
      case Tag::Int64:
        return core::Number::fromInt64(static_cast<std::int64_t>(u64("int64")));
      case Tag::UInt64:
        return core::Number::fromUInt64(u64("uint64"));
      case Tag::Float:
        return core::Number::fromFloat(std::bit_cast<float>(u32("float")));
      case Tag::Double:
        return core::Number::fromDouble(std::bit_cast<double>(u64("double")));
      case Tag::Text:
        return text("text");
      case Tag::Data: {
        std::size_t n = u32("data");
        const std::uint8_t* p = take(n, "data");
        // take has shown that all n bytes exist before this copy allocates, so a false length
        // costs no memory.
        return core::Data(p, p + n);
      }
      case Tag::ValueArray:
        return valueArray(enter(depth));
      case Tag::ValueDictionary:
        return valueDictionary(enter(depth));
      default:
        malformed("unknown value tag " + std::to_string(tag));
    }
  }

  core::Value valueArray(int depth) {
    std::size_t n = count(format::kMinElementSize, "array count");
    core::Array out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(value(u8(), depth));
    return out;
  }

  core::Value valueDictionary(int depth) {
    std::size_t n = count(format::kMinEntrySize, "dictionary count");
    core::Dictionary out;
    for (std::size_t i = 0; i < n; ++i) {
      core::Text k =
          key(out.empty() ? std::nullopt : std::optional<std::string_view>(out.rbegin()->first));
      core::Value v = value(u8(), depth);
      // key lets only ascending keys through, so the end is the right hint and each insertion
      // avoids a search.
      out.emplace_hint(out.end(), std::move(k), std::move(v));
    }
    return out;
  }

  Object objectArray(int depth) {
    std::size_t n = count(format::kMinElementSize, "array count");
    Object::Array out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(object(depth));
    return out;
  }

  Object objectDictionary(int depth) {
    std::size_t n = count(format::kMinEntrySize, "dictionary count");
    Object::Dictionary out;
    for (std::size_t i = 0; i < n; ++i) {
      core::Text k =
          key(out.empty() ? std::nullopt : std::optional<std::string_view>(out.rbegin()->first));
      Object v = object(depth);
      out.emplace_hint(out.end(), std::move(k), std::move(v));
    }
    return out;
  }

  Object coded(int depth) {
    core::Text name = text("class name");
    // Looked up before the fields are read, so an unknown class ends the parse without decoding
    // its contents.
    const ClassEntry* entry = findClass(name);
    if (!entry) malformed("cannot decode object of class (" + name + ")");
    std::size_t n = count(format::kMinEntrySize, "field count");
    Object::Dictionary fields;
    for (std::size_t i = 0; i < n; ++i) {
      core::Text k = text("key");
      // Fields stand in the order the class encoded them, not sorted, so repeats are found by
      // lookup instead of by the order check that dictionaries use.
      if (fields.contains(k)) malformed("field " + k + " twice in " + name);
      Object v = object(depth);
      fields.emplace(std::move(k), std::move(v));
    }
    // The coder only points at fields, and both end with this call. A class must copy what it
    // wants to keep, not hold on to the coder or to pointers from objectForKey.
    KeyedUnarchiver coder(fields);
    std::shared_ptr<SecureCoding> made = entry->initWithCoder(coder);
    if (!made) malformed("cannot decode object of class (" + name + ") from its fields");
    return Object(std::move(made));
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

Result<Object> KeyedUnarchiver::unarchiveTopLevelObjectWithData(
    std::span<const std::uint8_t> bytes) {
  try {
    Reader reader(bytes);
    reader.header();
    Object root = reader.object(0);
    // Has to follow the root, whose size is known only once it is parsed. Extra bytes fail the
    // whole archive, even when the root was good.
    reader.end();
    return root;
  } catch (const Malformed& m) {
    return Error::readCorrupt(m.detail);
  }
}

std::optional<Object> KeyedUnarchiver::decodeObjectForKey(std::string_view key) const {
  const Object* object = objectForKey(key);
  if (object == nullptr) return std::nullopt;
  // Copies the object, arrays and dictionaries included. A coded object is held by shared pointer,
  // so the copy refers to the same instance.
  return *object;
}

const Object* KeyedUnarchiver::objectForKey(std::string_view key) const {
  // The map's transparent comparison lets a string_view be looked up without building a text.
  auto it = fields_->find(key);
  return it == fields_->end() ? nullptr : &it->second;
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const {
  return fields_->contains(key);
}

}  // namespace archive
