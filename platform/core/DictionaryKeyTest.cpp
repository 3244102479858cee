/*
 * Checks that a DictionaryKey keeps, compares and orders its text as std::string does, in place
 * and on the heap alike.
 */
#include "platform/core/DictionaryKey.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace core {
namespace {

// Keys on both sides of the in-place limit, and the empty key, through every
// way a key is made, copied, moved and swapped.
TEST(DictionaryKeyTest, KeysInPlaceAndOnTheHeapKeepTheirText) {
  // 30 bytes is the longest text in place and 31 the shortest on the heap; the last one has a zero
  // byte inside, which size and text must keep.
  const std::string texts[] = {"", "a", std::string(30, 'x'), std::string(31, 'y'),
                               std::string(200, 'z') + '\0' + "tail"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    DictionaryKey key(text);
    EXPECT_EQ(key.size(), text.size());
    EXPECT_EQ(key.str(), text);
    EXPECT_EQ(key.c_str()[key.size()], '\0');
    DictionaryKey copy(key);
    EXPECT_EQ(copy, key);
    DictionaryKey moved(std::move(copy));
    EXPECT_EQ(moved.view(), text);
    EXPECT_TRUE(copy.empty());
    DictionaryKey assigned("other");
    assigned = moved;
    EXPECT_EQ(assigned, text);
    // The reference makes this a self-assignment without the plain form that compilers warn about.
    const DictionaryKey& itself = assigned;
    assigned = itself;
    EXPECT_EQ(assigned, text);
    // 40 bytes are on the heap, so the swap mixes both kinds of storage for the short texts.
    DictionaryKey other(std::string(40, 'q'));
    other.swap(assigned);
    EXPECT_EQ(other, text);
    EXPECT_EQ(assigned, std::string(40, 'q'));
    assigned = std::move(other);
    EXPECT_EQ(assigned, text);
  }
}

TEST(DictionaryKeyTest, OrdersAsItsTextDoes) {
  // "\xff" shows whether bytes compare unsigned, and the runs of 31 and 30 letters compare a heap
  // key with one in place.
  const std::string texts[] = {
      "", "a", "ab", "b", "\xff", std::string(31, 'a'), std::string(30, 'a')};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      EXPECT_EQ(DictionaryKey(a) < DictionaryKey(b), a < b) << a << " " << b;
      EXPECT_EQ(DictionaryKey(a) < b, a < b) << a << " " << b;
      EXPECT_EQ(DictionaryKey(a) == b, a == b) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace core
