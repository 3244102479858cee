#pragma once
// A scroll view: its bounds origin is the content offset. Setting the
// offset, animated or not, applies it at once and tells the delegate that
// it scrolled; an animated change also tells it, kScrollAnimationDuration
// later on the main loop, that the scrolling animation ended (only the last
// of several overlapping ones does).
//
// What a list shows is its bounds at the content offset, unless a
// presentation that draws the content in more or less room than its size
// in points sets how much of it, from the offset down, it shows: table and
// collection views then show the rows of that part and scroll by it.

#include <memory>
#include <optional>

#include "platform/dispatch/RunLoop.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate : public virtual Referenceable {
 public:
  ~ScrollViewDelegate() override = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

enum class ScrollViewContentInsetAdjustmentBehavior { Automatic, ScrollableAxes, Never, Always };

class ScrollView : public View {
 public:
  static constexpr double kScrollAnimationDuration = 0.3;

  explicit ScrollView(Rect frame = {});

  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  void setContentOffset(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  const EdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  // The part of the content that shows: the bounds, or as much of the
  // content from the offset down as the shown height says.
  Rect visibleContentRect() const;
  std::optional<CGFloat> shownHeight() const { return shownHeight_; }
  // Nothing: the bounds' height. Marks the view for layout when it changes.
  void setShownHeight(std::optional<CGFloat> height);

  bool bounces() const { return bounces_; }
  void setBounces(bool v) { bounces_ = v; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool v) { alwaysBounceVertical_ = v; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool v) { alwaysBounceHorizontal_ = v; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool v) { scrollEnabled_ = v; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool v) { showsVertical_ = v; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool v) { showsHorizontal_ = v; }
  ScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const {
    return insetAdjustment_;
  }
  void setContentInsetAdjustmentBehavior(ScrollViewContentInsetAdjustmentBehavior b) {
    insetAdjustment_ = b;
  }

  // The installed refresh control becomes a subview above the content.
  const std::shared_ptr<RefreshControl>& refreshControl() const { return refreshControl_; }
  void setRefreshControl(std::shared_ptr<RefreshControl> control);

  ScrollViewDelegate* delegate() const { return scrollViewDelegate(); }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

  // A user's drag to the offset: will begin dragging, the offset, did end
  // dragging without deceleration.
  void simulateDrag(Point offset);
  // A user's pull: the refresh control (the installed one, else one among
  // the subviews) starts refreshing and sends value changed. Answers
  // whether one did.
  bool simulatePullToRefresh();

  void layoutSubviews() override;

 protected:
  virtual ScrollViewDelegate* scrollViewDelegate() const { return delegate_.get(); }

 private:
  Size contentSize_;
  EdgeInsets contentInset_;
  std::optional<CGFloat> shownHeight_;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool scrollEnabled_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  ScrollViewContentInsetAdjustmentBehavior insetAdjustment_ =
      ScrollViewContentInsetAdjustmentBehavior::Automatic;
  std::shared_ptr<RefreshControl> refreshControl_;
  WeakRef<ScrollViewDelegate> delegate_;
  dispatch::DelayHandle scrollAnimationEnd_;
};

}  // namespace ui
