#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/messages/gen/KCellularLteRrcState.h"
#include "app/messages/gen/KCellularWcdmaTxPower.h"
#include "app/messages/gen/MessageEnums.h"
#include "app/messages/gen/TxPowerInfo.h"
#include "app/metrics/ArchiveStore.h"
#include "app/metrics/DefaultDashboardItems.h"
#include "app/metrics/MetricValidatorTestSupport.h"
#include "platform/core/Files.h"

namespace {

using namespace metrics;
using namespace metrics::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kMissingFile =
    "error is: The file “AllMetricsV3” couldn’t be opened because there is no such file.";

class MetricArchiveTest : public ValidatorFixture {
 protected:
  void reportRrcState(std::int32_t state) {
    auto m = message<KCellularLteRrcState>();
    m->setTimestamp(kReportTime);
    m->setState(state);
    process(0x3C4E04, *m);
  }
  void reportUmtsTxPower(std::int32_t total) {
    auto m = message<KCellularWcdmaTxPower>();
    m->setTimestamp(kReportTime);
    auto s = message<TxPowerInfo>();
    s->setTotalTxPower(total);
    m->addTxPowerInfo(s);
    process(0x3CD103, *m);
  }
  MetricItemDictionary archived() {
    std::optional<MetricItemDictionary> items = loadMetricItems(kAllMetricsArchiveKey);
    EXPECT_TRUE(items);
    return items.value_or(MetricItemDictionary());
  }
  std::vector<std::string> archivedKeys() {
    std::vector<std::string> out;
    for (const auto& [key, item] : archived()) out.push_back(key);
    return out;
  }
  std::vector<std::string> errorLines() const {
    std::vector<std::string> out;
    for (const std::string& line : printed()) {
      if (line.rfind("error is: ", 0) == 0) out.push_back(line);
    }
    return out;
  }
};

// The first save of a launch without a file says so once, then writes the
// store; from then on each save merges into what the file holds.
TEST_F(MetricArchiveTest, MissingFileIsWrittenFromTheStore) {
  reportRrcState(KLTE_RRC_STATE_IDLE);
  EXPECT_THAT(errorLines(), ElementsAre(kMissingFile));
  EXPECT_THAT(archivedKeys(), ElementsAre("LTE RRC State"));
  capture_.clear();
  reportUmtsTxPower(8);
  EXPECT_THAT(errorLines(), IsEmpty());
  EXPECT_THAT(archivedKeys(), ElementsAre("LTE RRC State", "UMTS Tx Power"));
}

// Keys of earlier launches stay in the file with their old contents; a key
// filed again replaces its entry whole, never merging the contents.
TEST_F(MetricArchiveTest, MergesAcrossLaunchesAndReplacesWholeEntries) {
  reportRrcState(KLTE_RRC_STATE_IDLE);
  reportUmtsTxPower(8);
  relaunch();
  ASSERT_THAT(validator_->mainDictV2, IsEmpty());
  reportRrcState(KLTE_RRC_STATE_CONNECTED);

  MetricItemDictionary items = archived();
  ASSERT_THAT(archivedKeys(), ElementsAre("LTE RRC State", "UMTS Tx Power"));
  EXPECT_EQ(typed(items.at("LTE RRC State")->metricContents),
            typed(MetricRows{{{"timestamp", kReportText}, {"state", "KLTE_RRC_STATE_CONNECTED"}}}));
  EXPECT_EQ(typed(items.at("UMTS Tx Power")->metricContents),
            typed(MetricRows{{{"total_tx_power", i32(8)}}}));

  // A store item whose contents shrank replaces the archived one whole.
  validator_->mainDictV2.insert_or_assign("UMTS Tx Power",
                                          MetricItem::init("UMTS", "Tx Power", kNowText, {}));
  validator_->saveAllMetrics();
  items = archived();
  EXPECT_THAT(items.at("UMTS Tx Power")->metricContents, IsEmpty());
  EXPECT_EQ(items.at("UMTS Tx Power")->timestamp, kNowText);
}

// A file whose root is of another type, or that is no archive at all, is
// replaced by the store alone; only the damaged one prints a line.
TEST_F(MetricArchiveTest, FileOfAnotherKindIsReplacedByTheStore) {
  ASSERT_TRUE(saveObject(kAllMetricsArchiveKey, yoltDefaultDashboardItems()));
  capture_.clear();
  reportRrcState(KLTE_RRC_STATE_IDLE);
  EXPECT_THAT(errorLines(), IsEmpty());
  EXPECT_THAT(archivedKeys(), ElementsAre("LTE RRC State"));

  relaunch();
  {
    std::ofstream out(archivePath(), std::ios::binary | std::ios::trunc);
    out << "not an archive";
  }
  capture_.clear();
  reportUmtsTxPower(8);
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_THAT(archivedKeys(), ElementsAre("UMTS Tx Power"));
}

// The archive is written aside and renamed into place: a failed write
// prints its line and leaves the previous file as it was.
TEST_F(MetricArchiveTest, FailedWriteKeepsThePreviousFile) {
  reportRrcState(KLTE_RRC_STATE_IDLE);
  std::optional<core::Data> before = core::readFile(archivePath().string());
  ASSERT_TRUE(before);
  capture_.clear();
  core::test_hooks::failNextWrite();
  reportUmtsTxPower(8);
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_EQ(core::readFile(archivePath().string()), before);
  EXPECT_EQ(validator_->mainDictV2.size(), 2u);
  // The next event writes both.
  reportUmtsTxPower(9);
  EXPECT_THAT(archivedKeys(), ElementsAre("LTE RRC State", "UMTS Tx Power"));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(documents_)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(left, ElementsAre("AllMetricsV3"));
}

// Between two events of one launch the file may change behind the processor:
// replaced by another writer, rewritten in place, made unreadable or removed.
// Each save then reads it again, as it reads a file it has not seen.
TEST_F(MetricArchiveTest, FileChangedSinceTheLastSaveIsReadAgain) {
  const MetricItemDictionary other{
      {"GSM GPRS Config", MetricItem::init("GSM", "GPRS Config", "", {{{"rac", u32(1)}}})}};

  reportRrcState(KLTE_RRC_STATE_IDLE);
  ASSERT_TRUE(saveObject(kAllMetricsArchiveKey, other));  // renamed into place
  reportUmtsTxPower(8);
  EXPECT_THAT(archivedKeys(), ElementsAre("GSM GPRS Config", "LTE RRC State", "UMTS Tx Power"));

  // The same file, rewritten in place with an archive of one key.
  const core::Data bytes =
      archive::KeyedArchiver::archivedDataWithRootObject(archive::toObject(other), true).value();
  {
    std::ofstream out(archivePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  validator_->mainDictV2.erase("UMTS Tx Power");
  reportRrcState(KLTE_RRC_STATE_CONNECTED);
  EXPECT_THAT(archivedKeys(), ElementsAre("GSM GPRS Config", "LTE RRC State"));

  std::filesystem::remove(archivePath());
  capture_.clear();
  reportRrcState(KLTE_RRC_STATE_IDLE);
  EXPECT_THAT(errorLines(), ElementsAre(kMissingFile));
  EXPECT_THAT(archivedKeys(), ElementsAre("LTE RRC State"));
}

// A file left as the last save wrote it gives the same file as reading it
// would: every entry of earlier launches stays, whatever the number of saves.
TEST_F(MetricArchiveTest, UnchangedFileKeepsEveryEntryAcrossSaves) {
  reportRrcState(KLTE_RRC_STATE_IDLE);
  reportUmtsTxPower(8);
  relaunch();
  reportRrcState(KLTE_RRC_STATE_CONNECTED);
  std::optional<core::Data> once = core::readFile(archivePath().string());
  reportRrcState(KLTE_RRC_STATE_CONNECTED);
  reportRrcState(KLTE_RRC_STATE_CONNECTED);
  EXPECT_EQ(core::readFile(archivePath().string()), once);
  EXPECT_THAT(archivedKeys(), ElementsAre("LTE RRC State", "UMTS Tx Power"));
}

// Saves keep the bytes of the items written before and write only those
// filed since: whatever changed (a new key, an item of another size, one of
// the same size, an equal item filed again, nothing), the file holds what
// archiving the whole store anew writes.
TEST_F(MetricArchiveTest, ItemsFiledSinceTheLastSaveAreWrittenAnew) {
  auto expectFileIsTheStoresArchive = [this](const char* step) {
    SCOPED_TRACE(step);
    registerModelClasses();
    archive::Result<core::Data> fresh =
        archive::KeyedArchiver::archivedDataWithRootDictionary(validator_->mainDictV2, true);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(core::readFile(archivePath().string()), fresh.value());
  };
  reportRrcState(KLTE_RRC_STATE_IDLE);
  expectFileIsTheStoresArchive("first key");
  reportUmtsTxPower(8);
  expectFileIsTheStoresArchive("second key");
  reportRrcState(KLTE_RRC_STATE_CONNECTED);
  expectFileIsTheStoresArchive("an item of another size");
  reportUmtsTxPower(9);
  expectFileIsTheStoresArchive("an item of the same size");
  reportUmtsTxPower(9);
  expectFileIsTheStoresArchive("an equal item");
  validator_->mainDictV2.insert_or_assign("UMTS Tx Power",
                                          MetricItem::init("UMTS", "Tx Power", kNowText, {}));
  validator_->mainDictV2.insert_or_assign(
      "GSM GPRS Config", MetricItem::init("GSM", "GPRS Config", "", {{{"rac", u32(1)}}}));
  validator_->saveAllMetrics();
  expectFileIsTheStoresArchive("an item replaced and a key added before the others");
  validator_->saveAllMetrics();
  expectFileIsTheStoresArchive("nothing filed");
  EXPECT_THAT(errorLines(), ElementsAre(kMissingFile));
}

TEST_F(MetricArchiveTest, LoadAllMetricsReadsTheArchive) {
  EXPECT_FALSE(MetricValidator::loadAllMetrics(kAllMetricsArchiveKey));
  EXPECT_THAT(errorLines(), ElementsAre(kMissingFile));
  MetricItemDictionary items{
      {"GSM GPRS Config", MetricItem::init("GSM", "GPRS Config", "", {{{"rac", u32(1)}}})}};
  MetricValidator::writeAllMetrics(items);
  std::optional<MetricItemDictionary> loaded = MetricValidator::loadAllMetrics("AllMetricsV3");
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 1u);
  EXPECT_EQ(*loaded->at("GSM GPRS Config"), *items.at("GSM GPRS Config"));
}

}  // namespace
