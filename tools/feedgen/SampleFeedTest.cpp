#include <set>

#include <gtest/gtest.h>

#include "app/messages/MessageRegistry.h"
#include "platform/baseband/MetricFeed.h"
#include "tools/feedgen/SampleFeed.h"

namespace {

// The feed the simulated service answers with must read back as exactly the
// records built, one per metric, each a well-formed message of its class.
TEST(SampleFeedTest, ReadsBackAsOneDecodableReportPerMetric) {
  std::vector<feedgen::SampleRecord> records = feedgen::sampleRecords();
  tbm::sim::FeedParse parse = tbm::sim::MetricFeed::parse(feedgen::sampleFeedText());
  ASSERT_FALSE(parse.error) << parse.error->reason;
  ASSERT_EQ(parse.records.size(), records.size());
  std::set<std::uint32_t> ids;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(parse.records[i], records[i].record);
    EXPECT_TRUE(ids.insert(records[i].record.metricID).second) << records[i].comment;
    // The class is named in the comment, in parentheses.
    const std::string& comment = records[i].comment;
    std::size_t open = comment.rfind('(');
    ASSERT_NE(open, std::string::npos);
    std::string className = comment.substr(open + 1, comment.size() - open - 2);
    const PBCodableClass* messageClass = MessageRegistry::classNamed(className);
    ASSERT_NE(messageClass, nullptr) << className;
    std::shared_ptr<PBCodable> message = messageClass->fromData(records[i].record.payload);
    ASSERT_NE(message, nullptr) << className;
    EXPECT_EQ(message->data(), records[i].record.payload) << className;
  }
  EXPECT_EQ(ids.size(), 34u);
}

}  // namespace
