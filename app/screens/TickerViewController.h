#pragma once
// A number with two decimals shown as a row of rolling character columns,
// like a mechanical counter. Nothing in the app opens it; a caller pushes or
// presents it with a number.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

namespace qvs::screens {

class TickerViewController : public ui::ViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegateFlowLayout {
 public:
  static constexpr ui::CGFloat kColumnHeight = 48;
  static constexpr ui::CGFloat kTickerHeight = 50;

  explicit TickerViewController(double number);

  const std::vector<std::string> numericAlphabet{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::string stringValue;
  double numberValue = 0;
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // Scrolls every shown column to the new value's character; the columns
  // themselves stay as the last reload made them.
  void setValue(double number);

  // The number as the ticker writes it.
  static std::string text(double number);

  std::size_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::size_t numberOfItemsInSection(ui::CollectionView& collectionView,
                                     std::size_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
      ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                 ui::CollectionViewLayout& layout,
                                                 const ui::IndexPath& indexPath) override;
  std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                       ui::CollectionViewLayout& layout,
                                                       std::size_t section) override;

 private:
  std::size_t characterCount() const;

  std::shared_ptr<ui::CollectionView> collectionView_;
};

}  // namespace qvs::screens
