#pragma once
// Blocks of memory kept by each thread for its next allocations of the same
// size class. Values build and drop many dictionaries of similar size (a
// message's dictionary is built, read and dropped on every report); taking
// their blocks from the thread's own lists spares the general allocator's
// slow paths once more blocks of one size are alive than it keeps at hand.

#include <cstddef>
#include <limits>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace core {

namespace detail {

// Size classes of 64 bytes up to 4 KiB; larger blocks bypass the lists.
inline constexpr std::size_t kBlockGranule = 64;
inline constexpr std::size_t kBlockClasses = 64;
// What one thread keeps at most, beyond which blocks are freed at once.
inline constexpr std::size_t kMostCachedBytes = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Zero-initialised and trivially destructible, so that reaching it needs no
// guard; its blocks are released by the thread's release object.
struct BlockLists {
  FreeBlock* heads[kBlockClasses];
  std::size_t cachedBytes;
  // Set once the release object is registered, cleared when the thread ends
  // (blocks then go straight back).
  bool accepting;
  bool closed;
};

inline constinit thread_local BlockLists tBlockLists{};

// The sanitizer builds see a cached block as freed memory.
inline void poisonBlock(void* block, std::size_t bytes) noexcept {
#ifdef ASAN_POISON_MEMORY_REGION
  ASAN_POISON_MEMORY_REGION(block, bytes);
#else
  (void)block;
  (void)bytes;
#endif
}

inline void unpoisonBlock(void* block, std::size_t bytes) noexcept {
#ifdef ASAN_UNPOISON_MEMORY_REGION
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace detail

class BlockCache {
 public:
  // A block of at least `bytes` bytes, aligned as operator new aligns.
  static void* take(std::size_t bytes) {
    // The class of the block; 0 bytes wrap round to no class.
    const std::size_t c = (bytes - 1) / detail::kBlockGranule;
    if (c < detail::kBlockClasses) {
      detail::BlockLists& lists = detail::tBlockLists;
      detail::FreeBlock* block = lists.heads[c];
      if (block != nullptr) {
        // Only the bytes asked for become usable: the sanitizer builds see
        // the rest of the class's block as out of bounds.
        lists.heads[c] = block->next;
        detail::poisonBlock(block, sizeof(detail::FreeBlock));
        detail::unpoisonBlock(block, bytes);
        lists.cachedBytes -= classBytes(c);
        return block;
      }
    }
    return takeNew(bytes);
  }

  // Returns a block taken with the same `bytes`; it may go to another
  // thread's lists than the one it came from.
  static void give(void* block, std::size_t bytes) noexcept {
    const std::size_t c = (bytes - 1) / detail::kBlockGranule;
    detail::BlockLists& lists = detail::tBlockLists;
    if (block == nullptr || c >= detail::kBlockClasses || !lists.accepting ||
        lists.cachedBytes + classBytes(c) > detail::kMostCachedBytes) {
      giveBack(block, bytes);
      return;
    }
    keep(lists, block, c);
  }

 private:
  static constexpr std::size_t classBytes(std::size_t c) { return (c + 1) * detail::kBlockGranule; }

  static void keep(detail::BlockLists& lists, void* block, std::size_t c) noexcept {
    // The link stays readable to the sanitizer builds (the leak checker
    // follows no pointer kept in poisoned bytes, and a thread still running
    // at exit holds its lists); the rest of the block reads as freed.
    detail::unpoisonBlock(block, sizeof(detail::FreeBlock));
    auto* free = static_cast<detail::FreeBlock*>(block);
    free->next = lists.heads[c];
    lists.heads[c] = free;
    lists.cachedBytes += classBytes(c);
    detail::poisonBlock(free + 1, classBytes(c) - sizeof(detail::FreeBlock));
  }

  // A new block when the thread's list of the class is empty.
  static void* takeNew(std::size_t bytes);
  // What give does when the fast way is closed: no block, a block of no
  // class, full lists, or a thread whose lists are not yet or no longer kept.
  static void giveBack(void* block, std::size_t bytes) noexcept;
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
