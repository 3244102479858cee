#pragma once
// Pull-to-refresh. Programmatic begin and end send nothing; a user's pull
// (simulatePull, or ScrollView::simulatePullToRefresh) starts refreshing and
// sends value changed.

#include <optional>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"

namespace ui {

class RefreshControl : public Control {
 public:
  static constexpr CGFloat kHeight = 60;

  RefreshControl();

  void beginRefreshing();
  void endRefreshing();
  bool isRefreshing() const { return refreshing_; }
  const std::optional<AttributedString>& attributedTitle() const { return attributedTitle_; }
  void setAttributedTitle(std::optional<AttributedString> title);

  // Nothing happens when it is already refreshing or disabled.
  bool simulatePull();

 private:
  bool refreshing_ = false;
  std::optional<AttributedString> attributedTitle_;
};

}  // namespace ui
