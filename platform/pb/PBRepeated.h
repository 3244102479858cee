#pragma once
// Storage of repeated scalar fields: a growable run of values with its count
// and capacity, owned by the message that holds it. The storage frees its
// values when it is destroyed; it cannot be copied (use the Copy function).

#include <cstddef>
#include <cstdint>

#include "platform/core/BlockCache.h"
#include "platform/core/Value.h"

template <typename T>
struct PBRepeated {
  T* list = nullptr;
  std::uint64_t count = 0;
  std::uint64_t size = 0;  // capacity, in values

  PBRepeated() = default;
  PBRepeated(const PBRepeated&) = delete;
  PBRepeated& operator=(const PBRepeated&) = delete;
  ~PBRepeated() { release(list, size); }

  // Runs come from the thread's block cache (a decoded message's runs are
  // made and dropped with it); a run of `size` values goes back with the
  // same size, so every function that drops a run goes through here.
  static void release(T* run, std::uint64_t size) noexcept {
    core::BlockCache::give(run, static_cast<std::size_t>(size) * sizeof(T));
  }
};

// Makes room for `more` values beyond the count (doubling the capacity, or
// more when that is not enough).
template <typename T>
void PBRepeatedReserve(PBRepeated<T>* storage, std::uint64_t more);

template <typename T>
inline void PBRepeatedAppend(PBRepeated<T>* storage, T value) {
  if (storage->count == storage->size) PBRepeatedReserve(storage, 1);
  storage->list[storage->count++] = value;
}

using PBRepeatedUInt32 = PBRepeated<std::uint32_t>;
using PBRepeatedUInt64 = PBRepeated<std::uint64_t>;
using PBRepeatedInt32 = PBRepeated<std::int32_t>;

// Add appends one value; Clear frees the values (count 0); Copy makes the
// destination hold exactly the source's values; Set makes the storage hold
// exactly `count` values from `values` (which may point into the storage
// itself); IsEqual compares counts and values; Hash agrees with IsEqual;
// NSArray gives the values as numbers of the element's kind, an empty array
// when there are none.
inline void PBRepeatedUInt32Add(PBRepeatedUInt32* storage, std::uint32_t value) {
  PBRepeatedAppend(storage, value);
}
void PBRepeatedUInt32Clear(PBRepeatedUInt32* storage);
void PBRepeatedUInt32Copy(PBRepeatedUInt32* destination, const PBRepeatedUInt32* source);
void PBRepeatedUInt32Set(PBRepeatedUInt32* storage, const std::uint32_t* values,
                         std::uint64_t count);
bool PBRepeatedUInt32IsEqual(const PBRepeatedUInt32* a, const PBRepeatedUInt32* b);
std::uint64_t PBRepeatedUInt32Hash(const PBRepeatedUInt32* storage);
core::Array PBRepeatedUInt32NSArray(const PBRepeatedUInt32* storage);

inline void PBRepeatedUInt64Add(PBRepeatedUInt64* storage, std::uint64_t value) {
  PBRepeatedAppend(storage, value);
}
void PBRepeatedUInt64Clear(PBRepeatedUInt64* storage);
void PBRepeatedUInt64Copy(PBRepeatedUInt64* destination, const PBRepeatedUInt64* source);
void PBRepeatedUInt64Set(PBRepeatedUInt64* storage, const std::uint64_t* values,
                         std::uint64_t count);
bool PBRepeatedUInt64IsEqual(const PBRepeatedUInt64* a, const PBRepeatedUInt64* b);
std::uint64_t PBRepeatedUInt64Hash(const PBRepeatedUInt64* storage);
core::Array PBRepeatedUInt64NSArray(const PBRepeatedUInt64* storage);

inline void PBRepeatedInt32Add(PBRepeatedInt32* storage, std::int32_t value) {
  PBRepeatedAppend(storage, value);
}
void PBRepeatedInt32Clear(PBRepeatedInt32* storage);
void PBRepeatedInt32Copy(PBRepeatedInt32* destination, const PBRepeatedInt32* source);
void PBRepeatedInt32Set(PBRepeatedInt32* storage, const std::int32_t* values, std::uint64_t count);
bool PBRepeatedInt32IsEqual(const PBRepeatedInt32* a, const PBRepeatedInt32* b);
std::uint64_t PBRepeatedInt32Hash(const PBRepeatedInt32* storage);
core::Array PBRepeatedInt32NSArray(const PBRepeatedInt32* storage);
