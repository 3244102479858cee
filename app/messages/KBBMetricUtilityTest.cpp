/*
 * Checks the metric-ID query against its own written-out list of IDs, with numbers of several
 * kinds and from several threads. The list is kept apart from the table in the code, so adding or
 * removing an ID means changing both.
 */
#include "app/messages/KBBMetricUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "app/messages/gen/KCellularLteCarrierAggregationStatus.h"

namespace {

// The class argument must not affect the answer, so 3986192 (0x3CD310) is asked with and without
// one. 15 and 127 stand for ordinary field numbers.
TEST(KBBMetricUtilityTest, AnswersByTheNumberAlone) {
  const PBCodableClass& someClass = KCellularLteCarrierAggregationStatus::classObject();
  EXPECT_TRUE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(3986192), &someClass));
  EXPECT_TRUE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(3986192)));
  // 0x3C4E25 names no class of the system but is in the table.
  EXPECT_TRUE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromInt32(3952165)));
  EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(15), &someClass));
  EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(127)));
}

TEST(KBBMetricUtilityTest, HoldsExactlyTheThirtySevenMetricIds) {
  const std::vector<std::int64_t> ids = {
      0x3C4E04, 0x3C4E18, 0x3C4E25, 0x3C40C2, 0x3CD30E, 0x3CD301, 0x3CD302, 0x3C4F6A,
      0x3CD50C, 0x3CD30B, 0x3CD313, 0x3CD310, 0x3CD30F, 0x3CD509, 0x3CD50D, 0x3CD112,
      0x3C300C, 0x3CD102, 0x3CD103, 0x3CD105, 0x3CD104, 0x3CD113, 0x3CD50A, 0x3CD50B,
      0x3C2E0C, 0x3CD001, 0x3CD002, 0x3CD003, 0x3CD009, 0x3CD00C, 0x3C0013, 0x0C40C2,
      0x0C40C3, 0x0C4F04, 0x0C4F12, 0x0C4120, 0x0CA100};
  const std::set<std::int64_t> table(ids.begin(), ids.end());
  // A repeated entry would shrink the set, so this guards the list itself.
  ASSERT_EQ(table.size(), 37u);
  for (std::int64_t id : ids) {
    EXPECT_TRUE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromInt64(id)))
        << std::hex << id;
    // Neighbours that are no metric ID, and the ID seen through more than 32 bits.
    for (std::int64_t other : {id - 1, id + 1, id + 0x100000000}) {
      // Some IDs are adjacent, such as 0x3CD301 and 0x3CD302, so a neighbour found in the list is
      // passed over. Adding 0x100000000 keeps the low 32 bits and catches a look-up that cuts the
      // number short.
      if (table.count(other) == 0) {
        EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromInt64(other)))
            << std::hex << other;
      }
    }
  }
}

TEST(KBBMetricUtilityTest, NumbersCompareByValueWhateverTheirKind) {
  EXPECT_TRUE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt64(0x3CD313)));
  EXPECT_TRUE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromDouble(3986195.0)));
  EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromDouble(3986195.5)));
  // Read as signed this would be -1, so it has to be refused before any conversion.
  EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt64(~0ull)));
  EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromInt32(-3986195)));
  EXPECT_FALSE(KBBMetricUtility::isValidMetricIdTag(core::Number::fromBool(true)));
}

TEST(KBBMetricUtilityTest, ManyThreadsAtOnceGetTheSameAnswers) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        // The largest ID and the number just past it must give opposite answers on every pass.
        if (!KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(0x3CD50D))) ++wrong;
        if (KBBMetricUtility::isValidMetricIdTag(core::Number::fromUInt32(0x3CD50E))) ++wrong;
      }
    });
  }
  // The count is final only after all threads have ended.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
