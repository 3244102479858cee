#pragma once
// What the framework reports to its delegate, on a thread of its own.
//
// The arrays are untyped, as the framework hands them out: a batch of file
// records holds std::shared_ptr<VantrelFileInformation> elements and a
// configuration list std::string elements, but a receiver cannot rely on
// that and must check each element. An absent array is std::nullopt.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Error.h"
#include "platform/vantrel/VantrelConfiguration.h"

namespace vantrel {

using Array = std::vector<std::any>;

// The states of a collection that didStateChanged reports.
inline constexpr std::int64_t kStateStopped = 0;
inline constexpr std::int64_t kStateCollecting = 1;
inline constexpr std::int64_t kStateFailed = 2;

class VantrelDelegate {
 public:
  virtual ~VantrelDelegate() = default;
  virtual void didCollectLogs(const std::optional<Array>& logs,
                              const std::optional<core::Error>& error) = 0;
  virtual void didStateChanged(std::int64_t state, const std::optional<core::Error>& error,
                               const std::shared_ptr<VantrelConfiguration>& config) = 0;
  virtual void configurationListAvailable(const std::optional<Array>& names) = 0;
};

}  // namespace vantrel
