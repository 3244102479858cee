/*
 * Implements growable arrays of 32-bit and 64-bit integers. The templates hold the logic once, and
 * the per-type functions at the end only forward to them. Replacing or growing a run allocates the
 * new one, copies the values in, releases the old one and only then updates the fields, so a
 * failed allocation leaves the storage as it was. The size field must stay the exact number of
 * values allocated, because release works out the byte count from it.
 */
#include "platform/pb/PBRepeated.h"

#include <cstring>
#include <limits>
#include <new>

#include "platform/core/BlockCache.h"

namespace {

template <typename T>
T* allocate(std::uint64_t count) {
  // Without this check the product below could wrap: with a 64-bit size_t, 2^62 four-byte values
  // would ask for 0 bytes.
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
  return static_cast<T*>(core::BlockCache::take(static_cast<std::size_t>(count) * sizeof(T)));
}

template <typename T>
void clear(PBRepeated<T>* s) {
  PBRepeated<T>::release(s->list, s->size);
  // Resetting the fields keeps the destructor from giving the same run back twice.
  s->list = nullptr;
  s->count = 0;
  s->size = 0;
}

template <typename T>
void set(PBRepeated<T>* s, const T* values, std::uint64_t count) {
  // A new run first, so that `values` may point into the old one.
  T* list = count > 0 ? allocate<T>(count) : nullptr;
  if (count > 0) std::memcpy(list, values, static_cast<std::size_t>(count) * sizeof(T));
  PBRepeated<T>::release(s->list, s->size);
  s->list = list;
  s->count = count;
  // No spare capacity is kept: after setting 5 values, the next append grows the run to 10.
  s->size = count;
}

template <typename T>
void copy(PBRepeated<T>* d, const PBRepeated<T>* s) {
  if (d != s) set(d, s->list, s->count);
}

template <typename T>
bool isEqual(const PBRepeated<T>* a, const PBRepeated<T>* b) {
  if (a->count != b->count) return false;
  // Empty storage may have a null list, which memcmp must not be given. Capacity plays no part in
  // equality.
  return a->count == 0 ||
         std::memcmp(a->list, b->list, static_cast<std::size_t>(a->count) * sizeof(T)) == 0;
}

template <typename T>
std::uint64_t hash(const PBRepeated<T>* s) {
  // FNV-1a over the values widened to 64 bits.
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint64_t i = 0; i < s->count; ++i) {
    // Signed values are sign-extended, so -1 enters as 64 one bits.
    h ^= static_cast<std::uint64_t>(s->list[i]);
    h *= 1099511628211ull;
  }
  return h;
}

template <typename T, typename Make>
core::Array toArray(const PBRepeated<T>* s, Make make) {
  core::Array out;
  out.reserve(static_cast<std::size_t>(s->count));
  for (std::uint64_t i = 0; i < s->count; ++i) out.emplace_back(make(s->list[i]));
  return out;
}

}  // namespace

template <typename T>
void PBRepeatedReserve(PBRepeated<T>* s, std::uint64_t more) {
  // The count never exceeds the size, so this unsigned subtraction cannot wrap.
  if (s->size - s->count >= more) return;
  std::uint64_t size = s->size == 0 ? 8 : s->size * 2;
  // With 8 of 8 values used, asking for 1 more gives 16, while asking for 20 more gives exactly
  // 28.
  if (size - s->count < more) size = s->count + more;
  T* list = allocate<T>(size);
  if (s->count > 0) std::memcpy(list, s->list, static_cast<std::size_t>(s->count) * sizeof(T));
  PBRepeated<T>::release(s->list, s->size);
  s->list = list;
  s->size = size;
}

// The template's body is visible only here, so each element type that the header's inline append
// uses needs its instantiation.
template void PBRepeatedReserve(PBRepeated<std::uint32_t>*, std::uint64_t);
template void PBRepeatedReserve(PBRepeated<std::uint64_t>*, std::uint64_t);
template void PBRepeatedReserve(PBRepeated<std::int32_t>*, std::uint64_t);
template struct PBRepeated<std::uint32_t>;
template struct PBRepeated<std::uint64_t>;
template struct PBRepeated<std::int32_t>;

void PBRepeatedUInt32Clear(PBRepeatedUInt32* s) {
  clear(s);
}
void PBRepeatedUInt32Copy(PBRepeatedUInt32* d, const PBRepeatedUInt32* s) {
  copy(d, s);
}
void PBRepeatedUInt32Set(PBRepeatedUInt32* s, const std::uint32_t* values, std::uint64_t count) {
  set(s, values, count);
}
bool PBRepeatedUInt32IsEqual(const PBRepeatedUInt32* a, const PBRepeatedUInt32* b) {
  return isEqual(a, b);
}
std::uint64_t PBRepeatedUInt32Hash(const PBRepeatedUInt32* s) {
  return hash(s);
}
core::Array PBRepeatedUInt32NSArray(const PBRepeatedUInt32* s) {
  return toArray(s, core::Number::fromUInt32);
}

void PBRepeatedUInt64Clear(PBRepeatedUInt64* s) {
  clear(s);
}
void PBRepeatedUInt64Copy(PBRepeatedUInt64* d, const PBRepeatedUInt64* s) {
  copy(d, s);
}
void PBRepeatedUInt64Set(PBRepeatedUInt64* s, const std::uint64_t* values, std::uint64_t count) {
  set(s, values, count);
}
bool PBRepeatedUInt64IsEqual(const PBRepeatedUInt64* a, const PBRepeatedUInt64* b) {
  return isEqual(a, b);
}
std::uint64_t PBRepeatedUInt64Hash(const PBRepeatedUInt64* s) {
  return hash(s);
}
core::Array PBRepeatedUInt64NSArray(const PBRepeatedUInt64* s) {
  return toArray(s, core::Number::fromUInt64);
}

void PBRepeatedInt32Clear(PBRepeatedInt32* s) {
  clear(s);
}
void PBRepeatedInt32Copy(PBRepeatedInt32* d, const PBRepeatedInt32* s) {
  copy(d, s);
}
void PBRepeatedInt32Set(PBRepeatedInt32* s, const std::int32_t* values, std::uint64_t count) {
  set(s, values, count);
}
bool PBRepeatedInt32IsEqual(const PBRepeatedInt32* a, const PBRepeatedInt32* b) {
  return isEqual(a, b);
}
std::uint64_t PBRepeatedInt32Hash(const PBRepeatedInt32* s) {
  return hash(s);
}
core::Array PBRepeatedInt32NSArray(const PBRepeatedInt32* s) {
  // The factory passed here decides the kind of number, so negative values keep their sign.
  return toArray(s, core::Number::fromInt32);
}
