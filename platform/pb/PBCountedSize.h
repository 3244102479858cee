#pragma once
// A size that a message's byteSize() counts and its raw writer, called right
// after in the same encode, reads back: the message's own size, and that of
// each packed run. It is relaxed-atomic so that two threads encoding one
// shared message (each counting the same sizes) do not race.

#include <atomic>
#include <cstddef>

class PBCountedSize {
 public:
  PBCountedSize() = default;
  PBCountedSize(const PBCountedSize&) = delete;
  PBCountedSize& operator=(const PBCountedSize&) = delete;

  // Keeps the size just counted; answers it.
  std::size_t remember(std::size_t size) const {
    size_.store(size, std::memory_order_relaxed);
    return size;
  }
  std::size_t counted() const { return size_.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<std::size_t> size_{0};
};
