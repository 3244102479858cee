#pragma once
// Blocks of memory kept by each thread for its next allocations of the same
// size class. Values build and drop many dictionaries of similar size (a
// message's dictionary is built, read and dropped on every report); taking
// their blocks from the thread's own lists spares the general allocator's
// slow paths once more blocks of one size are alive than it keeps at hand.

#include <cstddef>
#include <limits>
#include <new>

namespace core {

class BlockCache {
 public:
  // A block of at least `bytes` bytes, aligned as operator new aligns.
  static void* take(std::size_t bytes);
  // Returns a block taken with the same `bytes`; it may go to another
  // thread's lists than the one it came from.
  static void give(void* block, std::size_t bytes) noexcept;
};

// A standard allocator over BlockCache.
template <typename T>
struct CachedAllocator {
  using value_type = T;

  CachedAllocator() = default;
  template <typename U>
  CachedAllocator(const CachedAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    return static_cast<T*>(BlockCache::take(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    BlockCache::give(block, count * sizeof(T));
  }

  friend bool operator==(const CachedAllocator&, const CachedAllocator&) { return true; }
};

}  // namespace core
