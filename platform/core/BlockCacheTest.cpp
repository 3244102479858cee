#include "platform/core/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace core {
namespace {

// Blocks of every size class and beyond, taken again after being given back:
// each holds its full size (the sanitizer builds check the bounds and that a
// given-back block is not touched) and no two live blocks overlap.
TEST(BlockCacheTest, BlocksHoldTheirSizeAndAreReused) {
  std::vector<std::size_t> sizes;
  for (std::size_t bytes = 1; bytes <= 5000; bytes += 37) sizes.push_back(bytes);
  for (int round = 0; round < 3; ++round) {
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      void* block = BlockCache::take(sizes[i]);
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
      std::memset(block, static_cast<int>(i), sizes[i]);
      blocks.push_back(block);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
      EXPECT_EQ(bytes[0], static_cast<unsigned char>(i));
      EXPECT_EQ(bytes[sizes[i] - 1], static_cast<unsigned char>(i));
      BlockCache::give(blocks[i], sizes[i]);
    }
  }
}

// More blocks than one thread keeps, given back on threads that did not take
// them and that end with blocks in their lists (the leak checker of the
// sanitizer build sees any block lost).
TEST(BlockCacheTest, BlocksMayEndOnAnotherThread) {
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) blocks.push_back(BlockCache::take(448));
  std::thread first([&] {
    for (std::size_t i = 0; i < blocks.size() / 2; ++i) BlockCache::give(blocks[i], 448);
  });
  first.join();
  std::thread second([&] {
    for (std::size_t i = blocks.size() / 2; i < blocks.size(); ++i) {
      BlockCache::give(blocks[i], 448);
    }
    void* again = BlockCache::take(400);
    std::memset(again, 1, 400);
    BlockCache::give(again, 400);
  });
  second.join();
}

TEST(BlockCacheTest, AllocatorServesContainers) {
  std::vector<std::uint64_t, CachedAllocator<std::uint64_t>> values;
  for (std::uint64_t i = 0; i < 10000; ++i) values.push_back(i * 3);
  std::vector<std::uint64_t, CachedAllocator<std::uint64_t>> copy = values;
  values.clear();
  values.shrink_to_fit();
  ASSERT_EQ(copy.size(), 10000u);
  for (std::uint64_t i = 0; i < copy.size(); ++i) ASSERT_EQ(copy[i], i * 3);
}

#if defined(__SANITIZE_ADDRESS__)
#define BLOCK_CACHE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOCK_CACHE_TEST_ASAN 1
#endif
#endif

#ifdef BLOCK_CACHE_TEST_ASAN
// A block in a thread's lists reads as freed memory to the sanitizer, and
// as usable memory again once taken.
TEST(BlockCacheTest, KeptBlocksAreSeenAsFreed) {
  for (std::size_t bytes : {1u, 100u, 4096u}) {
    auto* block = static_cast<char*>(BlockCache::take(bytes));
    BlockCache::give(block, bytes);
    EXPECT_TRUE(__asan_address_is_poisoned(block)) << bytes;
    EXPECT_TRUE(__asan_address_is_poisoned(block + bytes - 1)) << bytes;
    auto* again = static_cast<char*>(BlockCache::take(bytes));
    EXPECT_FALSE(__asan_address_is_poisoned(again)) << bytes;
    EXPECT_FALSE(__asan_address_is_poisoned(again + bytes - 1)) << bytes;
    BlockCache::give(again, bytes);
  }
}
#endif

}  // namespace
}  // namespace core
