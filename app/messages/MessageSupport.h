#pragma once
// What the generated message classes share beyond the protobuf runtime: the
// metric-ID check and its log line, enum texts, the readers' has bits, element
// counts and packed-run readers, equality and hash helpers. Only generated
// code includes this.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/messages/KBBMetricUtility.h"
#include "platform/pb/PBCodable.h"

namespace messages::detail {

constexpr bool inMetricIdRange(std::uint32_t field) {
  return field >= KBBMetricUtility::kSmallestMetricId &&
         field <= KBBMetricUtility::kLargestMetricId;
}

// The range test decides for every ordinary field number; only numbers in the
// metric-ID range consult the table.
[[gnu::always_inline]] inline bool isMetricIdTag(std::uint32_t field,
                                                 const PBCodableClass& (*messageClass)()) {
  if (!inMetricIdRange(field)) return false;
  return KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(field), &messageClass());
}

// The generated readers go straight from one field to the next when the next
// key is the one they expect, without the metric-ID check: they may only
// because no declared field number is in the metric-ID range.
template <std::uint32_t... fields>
inline constexpr bool noneInMetricIdRange = (!inMetricIdRange(fields) && ...);

// "Unknown tag: %x:%u" with the field number and the low 32 bits of the
// value, on the default log at default level.
void logUnknownTag(std::uint32_t field, std::uint64_t value);

// The value's name, or "(unknown: %i)" with the value when it has none.
std::string enumText(std::string_view name, std::int32_t value);
// Appends the same to a dictionary built in key order.
[[gnu::always_inline]] inline void appendEnum(core::Dictionary& dict, std::string_view key,
                                              std::string_view name, std::int32_t value) {
  if (!name.empty()) [[likely]] {
    dict.append(key, name);
  } else {
    dict.append(key, enumText(name, value));
  }
}

// The has bits that a reader sets, kept apart while it reads (in a register,
// not in the message, where each field's bit would wait for the store of the
// one before) and added to the message's when the reader leaves, however it
// leaves.
template <std::size_t N>
class PendingHasBits {
 public:
  explicit PendingHasBits(std::bitset<N>& target) : _target(target) {}
  PendingHasBits(const PendingHasBits&) = delete;
  PendingHasBits& operator=(const PendingHasBits&) = delete;
  ~PendingHasBits() { _target |= _bits; }

  void set(std::size_t bit) { _bits.set(bit); }

 private:
  std::bitset<N>& _target;
  std::bitset<N> _bits;
};

// How many elements of a repeated message field follow one another from the
// length of the one whose key (Key) has just been read: it and those right
// behind it with the same key, up to the first whose length does not fit.
// The field's array reserves that many when its first element arrives. The
// count reads a copy of the reader, so the reader itself moves on from where
// it stands.
template <std::uint32_t Key>
std::uint64_t countElements(const PBDataReader& reader) {
  PBDataReader probe = reader;
  std::uint64_t count = 0;
  for (;;) {
    const std::uint64_t length = PBReaderReadVarint(probe);
    if (probe._error || length > probe._length - probe._pos) return count;
    probe._pos += length;
    ++count;
    if (!PBReaderSkipKey<Key>(probe)) return count;
  }
}

// One value of a repeated scalar field, or with wire type 2 a packed run of
// them; NO when the run's section does not fit.
template <typename Storage, typename Convert>
bool readValues(PBDataReader& reader, std::uint8_t type, Storage* values, Convert convert) {
  if (type != 2) {
    convert(values, PBReaderReadVarint(reader));
    return true;
  }
  PBDataReaderMark mark;
  if (!PBReaderPlaceMark(reader, &mark)) return false;
  // A run holds at most one value per byte: one allocation for the run.
  PBRepeatedReserve(values, reader._length - reader._pos);
  while (reader._pos < reader._length && reader._error == 0) {
    convert(values, PBReaderReadVarint(reader));
  }
  PBReaderRecallMark(reader, &mark);
  return true;
}

inline bool readUInt32Values(PBDataReader& reader, std::uint8_t type, PBRepeatedUInt32* values) {
  return readValues(reader, type, values, [](PBRepeatedUInt32* s, std::uint64_t v) {
    PBRepeatedUInt32Add(s, static_cast<std::uint32_t>(v));
  });
}

inline bool readUInt64Values(PBDataReader& reader, std::uint8_t type, PBRepeatedUInt64* values) {
  return readValues(reader, type, values,
                    [](PBRepeatedUInt64* s, std::uint64_t v) { PBRepeatedUInt64Add(s, v); });
}

inline bool readSInt32Values(PBDataReader& reader, std::uint8_t type, PBRepeatedInt32* values) {
  return readValues(reader, type, values, [](PBRepeatedInt32* s, std::uint64_t v) {
    PBRepeatedInt32Add(s, PBDecodeZigZag32(v));
  });
}

// A present scalar's term of the hash: its value widened to 64 bits, times
// 2654435761, modulo 2^64.
inline std::uint64_t hashScalar(std::uint64_t value) {
  return value * 2654435761u;
}
std::uint64_t hashBytes(const core::Data& bytes);
std::uint64_t hashBytes(const core::Text& text);

template <typename T>
std::uint64_t hashArray(const PBArray<T>& array) {
  std::uint64_t h = array.size();
  for (const auto& element : array) h = h * 31 + element->hash();
  return h;
}

template <typename T>
bool equalObjects(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  if (!a || !b) return !a && !b;
  return a == b || a->isEqual(*b);
}

// Both absent, or both present with equal elements in order: an absent
// array differs from an empty one.
template <typename T>
bool equalArrays(const std::shared_ptr<PBArray<T>>& a, const std::shared_ptr<PBArray<T>>& b) {
  if (!a || !b) return !a && !b;
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i) {
    if (!(*a)[i]->isEqual(*(*b)[i])) return false;
  }
  return true;
}

[[noreturn]] void throwWrongClass(std::string_view expected, std::string_view found);

template <typename T>
T& sameClass(PBCodable& other) {
  auto* m = dynamic_cast<T*>(&other);
  if (m == nullptr) throwWrongClass(T::classObject().name, other.className());
  return *m;
}

template <typename T>
const T& sameClass(const PBCodable& other) {
  const auto* m = dynamic_cast<const T*>(&other);
  if (m == nullptr) throwWrongClass(T::classObject().name, other.className());
  return *m;
}

// std::out_of_range with "idx (%tu) is out of range (%tu)" filled.
[[noreturn]] void throwIndexOutOfRange(std::uint64_t index, std::uint64_t count);
// std::out_of_range as an array past its end raises it.
[[noreturn]] void throwArrayIndexOutOfRange(std::uint64_t index, std::uint64_t count);
// std::invalid_argument for a null element handed to an array.
[[noreturn]] void throwNullElement(std::string_view operation);

template <typename T>
std::shared_ptr<PBCodable> create() {
  return std::make_shared<T>();
}

template <typename T>
std::shared_ptr<PBCodable> fromData(const core::Data& data) {
  return PBCodable::initWithData<T>(data);
}

}  // namespace messages::detail
