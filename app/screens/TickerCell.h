/*
 * A table row whose label exists from construction on and is set up by the constructor. The digit
 * and fontSize fields are plain data: changing one does not touch the label, so the caller must
 * also set the label's text or font.
 */
#pragma once
// One row of a ticker column: a single character, centred.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace qvs::screens {

class TickerCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "TickerCell";

  TickerCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

  std::string digit = "0";
  ui::CGFloat fontSize = 40.0;
  const std::shared_ptr<ui::Label>& numberLabel() const { return numberLabel_; }

 private:
  std::shared_ptr<ui::Label> numberLabel_ = std::make_shared<ui::Label>();
};

}  // namespace qvs::screens
