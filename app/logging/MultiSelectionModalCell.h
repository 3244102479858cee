#pragma once
// A row of the configuration chooser: a centred title over a separator.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace qvs::logging {

class MultiSelectionModalCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "MultiSelectionModalCell";

  MultiSelectionModalCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);

  const std::shared_ptr<ui::Label>& titleLabel();
  const std::shared_ptr<ui::View>& separatorView();

  void prepareForReuse() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::View> separatorView_;
};

}  // namespace qvs::logging
