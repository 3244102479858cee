#include "platform/core/BlockCache.h"

namespace core {

namespace {

using detail::kBlockClasses;
using detail::kBlockGranule;
using detail::tBlockLists;

struct Release {
  ~Release() {
    tBlockLists.accepting = false;
    tBlockLists.closed = true;
    for (std::size_t c = 0; c < kBlockClasses; ++c) {
      while (tBlockLists.heads[c] != nullptr) {
        detail::FreeBlock* block = tBlockLists.heads[c];
        detail::unpoisonBlock(block, (c + 1) * kBlockGranule);
        tBlockLists.heads[c] = block->next;
        ::operator delete(block);
      }
    }
    tBlockLists.cachedBytes = 0;
  }
};

}  // namespace

void* BlockCache::takeNew(std::size_t bytes) {
  const std::size_t c = (bytes - 1) / kBlockGranule;
  // A block of a class has its class's full size, so that any later size of
  // the class may reuse it.
  if (c >= kBlockClasses) return ::operator new(bytes);
  void* block = ::operator new(classBytes(c));
  // As for a block taken from the lists, the bytes beyond those asked for
  // are out of bounds to the sanitizer builds.
  detail::poisonBlock(static_cast<char*>(block) + bytes, classBytes(c) - bytes);
  return block;
}

void BlockCache::giveBack(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  const std::size_t c = (bytes - 1) / kBlockGranule;
  detail::BlockLists& lists = tBlockLists;
  if (c >= kBlockClasses || lists.closed ||
      lists.cachedBytes + classBytes(c) > detail::kMostCachedBytes) {
    ::operator delete(block);
    return;
  }
  // The thread's first kept block: its lists are released when it ends.
  static thread_local Release release;
  (void)release;
  lists.accepting = true;
  keep(lists, block, c);
}

}  // namespace core
