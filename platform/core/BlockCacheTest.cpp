#include "platform/core/BlockCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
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
#include <sanitizer/lsan_interface.h>

// A block in a thread's lists reads as freed memory to the sanitizer past
// its link to the next one, and as usable memory again once taken.
TEST(BlockCacheTest, KeptBlocksAreSeenAsFreed) {
  for (std::size_t bytes : {1u, 100u, 4096u}) {
    auto* block = static_cast<char*>(BlockCache::take(bytes));
    BlockCache::give(block, bytes);
    EXPECT_TRUE(__asan_address_is_poisoned(block + sizeof(void*))) << bytes;
    EXPECT_TRUE(__asan_address_is_poisoned(block + std::max<std::size_t>(bytes, 64) - 1)) << bytes;
    auto* again = static_cast<char*>(BlockCache::take(bytes));
    EXPECT_FALSE(__asan_address_is_poisoned(again)) << bytes;
    EXPECT_FALSE(__asan_address_is_poisoned(again + bytes - 1)) << bytes;
    BlockCache::give(again, bytes);
  }
}

// Past the bytes asked for, a block is out of bounds, whether it is new or
// comes from the lists with room left over from a larger request.
TEST(BlockCacheTest, BytesBeyondTheRequestAreOutOfBounds) {
  for (std::size_t bytes : {1u, 4u, 63u, 100u, 4000u}) {
    auto* block = static_cast<char*>(BlockCache::take(bytes));
    EXPECT_FALSE(__asan_address_is_poisoned(block + bytes - 1)) << bytes;
    EXPECT_TRUE(__asan_address_is_poisoned(block + bytes)) << bytes;
    BlockCache::give(block, bytes);
    // The same class, fewer bytes.
    const std::size_t fewer = bytes - (bytes - 1) % 64;
    auto* again = static_cast<char*>(BlockCache::take(fewer));
    EXPECT_EQ(again, block) << bytes;
    EXPECT_FALSE(__asan_address_is_poisoned(again + fewer - 1)) << bytes;
    EXPECT_TRUE(__asan_address_is_poisoned(again + fewer)) << bytes;
    BlockCache::give(again, fewer);
  }
}

// Takes and gives back three blocks of one class, in a frame of its own so
// that no pointer to them stays on the caller's stack.
[[gnu::noinline]] void keepThreeBlocks() {
  void* blocks[3];
  for (void*& b : blocks) b = BlockCache::take(200);
  for (void* b : blocks) BlockCache::give(b, 200);
}

// The blocks that a running thread keeps are not leaks: the leak checker
// reaches each through the link of the one before.
TEST(BlockCacheTest, BlocksKeptByARunningThreadAreReachable) {
  std::mutex m;
  std::condition_variable cv;
  bool kept = false;
  bool checked = false;
  std::thread keeper([&] {
    keepThreeBlocks();
    std::unique_lock lock(m);
    kept = true;
    cv.notify_all();
    cv.wait(lock, [&] { return checked; });
  });
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return kept; });
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  {
    std::lock_guard lock(m);
    checked = true;
  }
  cv.notify_all();
  keeper.join();
}

// A byte vector reads one past its capacity into the sanitizer's report.
TEST(BlockCacheDeathTest, ReadingPastASmallVectorIsReported) {
  std::vector<std::uint8_t, CachedAllocator<std::uint8_t>> bytes(5, 1);
  volatile std::uint8_t* past = bytes.data() + bytes.capacity();
  EXPECT_DEATH((void)*past, "heap-buffer-overflow|use-after-poison");
}
#endif

}  // namespace
}  // namespace core
