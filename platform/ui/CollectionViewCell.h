#pragma once
// Views a collection view shows: reusable views (section headers and
// footers) and item cells with a content view, selection and highlight.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace ui {

class CollectionReusableView : public View {
 public:
  explicit CollectionReusableView(Rect frame = {});

  const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
  // Called when the collection view hands the view out again.
  virtual void prepareForReuse() {}

 private:
  friend class CollectionView;
  std::optional<std::string> reuseIdentifier_;
  std::optional<std::string> elementKind_;  // supplementary views only
};

class CollectionViewCell : public CollectionReusableView {
 public:
  explicit CollectionViewCell(Rect frame = {});

  const std::shared_ptr<View>& contentView() const { return contentView_; }

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);

  // The base class clears the selection and highlight.
  void prepareForReuse() override;
  void layoutSubviews() override;

 private:
  std::shared_ptr<View> contentView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
