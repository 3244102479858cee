/*
 * Builds a row from a content view and two labels made on first use, and places them in
 * layoutSubviews. Making a label or changing the accessory only marks the layout as needed, so
 * frames are settled later from the cell's bounds at that time. Selection and highlight are flags
 * whose setters ask for a redraw.
 */
#include "platform/ui/TableViewCell.h"

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View({0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 44})) {
  addSubview(contentView_);
}

const std::shared_ptr<Label>& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

// Null for the Default style, so callers must check the result.
std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void TableViewCell::prepareForReuse() {
  // Going through the virtual setters lets a subclass's override see the change; a flag that is
  // already clear causes no call.
  if (selected_) setSelected(false, false);
  if (highlighted_) setHighlighted(false, false);
}

void TableViewCell::layoutSubviews() {
  Rect b = bounds();
  // With an accessory, a 320-point cell leaves 282 points for the content and 250 for a label
  // between its margins.
  CGFloat accessory = accessoryType_ == TableViewCellAccessoryType::None ? 0 : 38;
  contentView_->setFrame({0, 0, std::max(0.0, b.size.width - accessory), b.size.height});
  Rect content = contentView_->bounds();
  const CGFloat margin = 16;
  // A label placed by constraints is left alone.
  if (textLabel_ && textLabel_->translatesAutoresizingMaskIntoConstraints()) {
    CGFloat h = detailTextLabel_ && style_ == TableViewCellStyle::Subtitle ? content.size.height / 2
                                                                           : content.size.height;
    textLabel_->setFrame({margin, 0, std::max(0.0, content.size.width - 2 * margin), h});
  }
  if (detailTextLabel_ && detailTextLabel_->translatesAutoresizingMaskIntoConstraints()) {
    if (style_ == TableViewCellStyle::Subtitle) {
      detailTextLabel_->setFrame({margin, content.size.height / 2,
                                  std::max(0.0, content.size.width - 2 * margin),
                                  content.size.height / 2});
    } else {
      // Both labels share one rectangle here; right alignment sets the detail apart, and each
      // layout applies it again.
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      detailTextLabel_->setFrame(
          {margin, 0, std::max(0.0, content.size.width - 2 * margin), content.size.height});
    }
  }
}

}  // namespace ui
