#include "platform/core/BlockCache.h"

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace core {

namespace {

// Size classes of 64 bytes up to 4 KiB; larger blocks bypass the lists.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;
// What one thread keeps at most, beyond which blocks are freed at once.
constexpr std::size_t kMostCachedBytes = 256 * 1024;

// The class of a block of `bytes` bytes; kClasses for blocks not cached.
std::size_t classOf(std::size_t bytes) {
  if (bytes == 0 || bytes > kClasses * kGranule) return kClasses;
  return (bytes - 1) / kGranule;
}

std::size_t classBytes(std::size_t sizeClass) {
  return (sizeClass + 1) * kGranule;
}

struct FreeBlock {
  FreeBlock* next;
};

// Zero-initialised and trivially destructible, so that reaching it needs no
// guard; its blocks are released by the thread's Release object.
struct Lists {
  FreeBlock* heads[kClasses];
  std::size_t cachedBytes;
  bool releaseRegistered;
  bool closed;  // the thread is ending: blocks go straight back
};

thread_local Lists tLists;

struct Release {
  ~Release() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (tLists.heads[c] != nullptr) {
        FreeBlock* block = tLists.heads[c];
        ASAN_UNPOISON_MEMORY_REGION(block, classBytes(c));
        tLists.heads[c] = block->next;
        ::operator delete(block);
      }
    }
    tLists.cachedBytes = 0;
    tLists.closed = true;
  }
};

}  // namespace

void* BlockCache::take(std::size_t bytes) {
  const std::size_t c = classOf(bytes);
  if (c == kClasses) return ::operator new(bytes);
  FreeBlock* block = tLists.heads[c];
  if (block == nullptr) return ::operator new(classBytes(c));
  ASAN_UNPOISON_MEMORY_REGION(block, classBytes(c));
  tLists.heads[c] = block->next;
  tLists.cachedBytes -= classBytes(c);
  return block;
}

void BlockCache::give(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  const std::size_t c = classOf(bytes);
  if (c == kClasses || tLists.closed || tLists.cachedBytes + classBytes(c) > kMostCachedBytes) {
    ::operator delete(block);
    return;
  }
  if (!tLists.releaseRegistered) {
    static thread_local Release release;
    (void)release;
    tLists.releaseRegistered = true;
  }
  FreeBlock* free = static_cast<FreeBlock*>(block);
  free->next = tLists.heads[c];
  tLists.heads[c] = free;
  tLists.cachedBytes += classBytes(c);
  ASAN_POISON_MEMORY_REGION(block, classBytes(c));
}

}  // namespace core
