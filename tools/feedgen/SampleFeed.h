#pragma once
// The sample metric feed of the app bundle: one realistic report for every
// metric the processor decodes, built with the generated message classes so
// that it always matches the schemas.

#include <string>
#include <vector>

#include "platform/baseband/MetricFeed.h"

namespace feedgen {

struct SampleRecord {
  std::string comment;  // what the report is, written above its line
  tbm::sim::FeedRecord record;
};

std::vector<SampleRecord> sampleRecords();

// The feed file: a header, then each record under its comment.
std::string sampleFeedText();

}  // namespace feedgen
