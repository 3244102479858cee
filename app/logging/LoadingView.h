#pragma once
// The hint with a spinner that covers the log-collection screen's list
// until files arrive, and again after a reset. It has no background of its
// own; nothing starts its spinner, so the spinner stays hidden.

#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace qvs::logging {

class LoadingView : public ui::View {
 public:
  static constexpr const char* kHint = "Choose log config or press start";

  explicit LoadingView(ui::Rect frame = {});

  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator();
  const std::shared_ptr<ui::Label>& loadingLabel();

 private:
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<ui::Label> loadingLabel_;
};

}  // namespace qvs::logging
