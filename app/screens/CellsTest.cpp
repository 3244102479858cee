/*
 * Checks the label factories, the lazy getters, the layout and reuse of the cells, and the
 * highlight response. Layout tests give a cell a fixed frame, force a layout pass and compare the
 * resulting rectangles with numbers worked out from the constraints. The highlight test reads
 * recordings of feedback and animations that the UI test support keeps globally, so the fixture
 * resets that state around each test.
 */
#include "app/screens/Cells.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/dispatch/TestHarness.h"
#include "platform/ui/Feedback.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/ViewAnimation.h"

namespace qvs::screens {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CellsTest : public ::testing::Test {
 protected:
  // The reset runs on both sides: before, so nothing recorded earlier is counted, and after, so
  // nothing leaks into the next test. As a member, harness_ is built before this body and
  // destroyed after the destructor's, so it is alive during both resets.
  CellsTest() { ui::resetForTesting(); }
  ~CellsTest() override { ui::resetForTesting(); }

  // The frame of a subview in the cell's own coordinates, after layout.
  static ui::Rect inCell(ui::TableViewCell& cell, const ui::View& view) {
    // Frames follow from the constraints only after a layout pass, so this has to come before the
    // conversion.
    cell.layoutIfNeeded();
    // The subviews sit in the content view, so their bounds are converted to the cell's
    // coordinates rather than reading their frames.
    return view.convertRect(view.bounds(), &cell);
  }

  dispatch::TestHarness harness_;
};

TEST_F(CellsTest, LabelFactoriesAndPresets) {
  struct Case {
    const char* name;
    std::shared_ptr<ui::Label> label;
    ui::TextAlignment alignment;
    ui::Font font;
    // None here means the factory set no colour at all.
    std::optional<std::string> color;
    bool translates;
    // An optional, so that the empty text and an absent text count as different results; only the
    // section header row expects the absent one.
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"size and weight", makeLabel(15, ui::FontWeight::Semibold), ui::TextAlignment::Left,
       ui::Font::systemFont(15, ui::FontWeight::Semibold), std::nullopt, true, ""},
      {"alignment and colour",
       makeLabel(ui::TextAlignment::Right, "Header", ui::FontWeight::Medium),
       ui::TextAlignment::Right, ui::Font::systemFont(13, ui::FontWeight::Medium), "Header", true,
       ""},
      {"colour, weight and size", makeLabel("ButtonSelected", ui::FontWeight::Light, 12),
       ui::TextAlignment::Left, ui::Font::systemFont(12, ui::FontWeight::Light), "ButtonSelected",
       false, ""},
      {"Dashboard bottom line", makeLabel(LabelPreset::DashboardCellBottom),
       ui::TextAlignment::Left, ui::Font::systemFont(12, ui::FontWeight::Light), "Header", true,
       ""},
      {"browser bottom line", makeLabel(LabelPreset::InitialVCCellBottom), ui::TextAlignment::Left,
       ui::Font::systemFont(12, ui::FontWeight::Light), "Header", false, ""},
      {"section header", makeLabel(LabelPreset::CollectionHeaderHeader), ui::TextAlignment::Left,
       ui::Font::systemFont(18, ui::FontWeight::Bold), "Header", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.label->textAlignment(), c.alignment);
    EXPECT_EQ(c.label->font(), c.font);
    // The colour is tested before its name is read, because the size and weight factory leaves it
    // unset.
    EXPECT_EQ(c.label->textColor() ? c.label->textColor()->name() : std::nullopt, c.color);
    EXPECT_EQ(c.label->translatesAutoresizingMaskIntoConstraints(), c.translates);
    EXPECT_EQ(c.label->text(), c.text);
  }
}

TEST_F(CellsTest, LazyGettersMakeTheirViewOnceAndKeepIt) {
  std::shared_ptr<ui::Label> label;
  const auto first = lazyValueLabel(label, "SubtitleNumbers", ui::FontWeight::Light);
  // Colour and weight differ from the first call on purpose: getting the same label, still in its
  // first colour, shows that the later arguments are ignored.
  EXPECT_EQ(lazyValueLabel(label, "Header", ui::FontWeight::Bold), first);
  EXPECT_EQ(first->textColor()->name(), "SubtitleNumbers");

  std::shared_ptr<ui::ActivityIndicatorView> spinner;
  const auto made = lazyActivityIndicator(spinner);
  EXPECT_EQ(lazyActivityIndicator(spinner), made);
  EXPECT_EQ(made->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::Medium);
  EXPECT_EQ(made->color()->name(), "Title");
  EXPECT_TRUE(made->hidesWhenStopped());
  // Hidden without ever having been started or stopped.
  EXPECT_TRUE(made->isHidden());
}

TEST_F(CellsTest, ANewDashboardCellIsEmptyWithItsSeparatorSettingTheMargins) {
  auto cell = initCell<DashboardCell>(ui::TableViewCellStyle::Default, DashboardCell::kIdentifier);
  EXPECT_EQ(cell->reuseIdentifier(), "DashboardCell");
  cell->setFrame({0, 0, 390, 80});

  // The getters return references to the cell's members, so taking their addresses gives pointers
  // that stay valid while the cell lives.
  for (const auto* label :
       {&cell->titleLabel(), &cell->subtitleLabel(), &cell->bottomLabel(), &cell->valueLabel()}) {
    EXPECT_EQ((*label)->text(), "");
  }
  EXPECT_FALSE(cell->activityIndicator()->isAnimating());
  EXPECT_TRUE(cell->activityIndicator()->isHidden());
  EXPECT_EQ(cell->contentView()->backgroundColor(), ui::Color::named("Background"));
  EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
  EXPECT_EQ(cell->separatorView()->backgroundColor(), ui::Color::named("ButtonNormal"));

  // Gives the value label a text and makes the spinner visible before either is measured.
  cell->valueLabel()->setText(std::string("-3.0"));
  cell->activityIndicator()->startAnimating();
  const ui::Rect separator = inCell(*cell, *cell->separatorView());
  // The width is 390 - 40 = 350, which centred leaves 20 on each side; the top is 80 - 5 for the
  // bottom gap - 1 for the line's height = 74.
  EXPECT_EQ(separator, (ui::Rect{20, 74, 350, 1}));
  const ui::Rect title = inCell(*cell, *cell->titleLabel());
  const ui::Rect subtitle = inCell(*cell, *cell->subtitleLabel());
  const ui::Rect bottom = inCell(*cell, *cell->bottomLabel());
  EXPECT_EQ(title.minX(), 20);
  EXPECT_EQ(title.minY(), 5);
  EXPECT_EQ(subtitle.minX(), 20);
  // Measured against the title's own bottom edge, so the check does not depend on the height the
  // font gives.
  EXPECT_EQ(subtitle.minY(), title.maxY() + 5);
  EXPECT_EQ(bottom.minX(), 20);
  EXPECT_EQ(bottom.minY(), subtitle.maxY() + 5);
  const ui::Rect value = inCell(*cell, *cell->valueLabel());
  const ui::Rect spinner = inCell(*cell, *cell->activityIndicator());
  // The separator's right edge: 20 + 350 = 370. The spinner is expected at the same edge and on
  // the same line below.
  EXPECT_EQ(value.maxX(), 370);
  EXPECT_EQ(value.midY(), subtitle.midY());
  EXPECT_EQ(spinner.maxX(), 370);
  EXPECT_EQ(spinner.midY(), subtitle.midY());
}

TEST_F(CellsTest, TheLogFileCellCentresItsSpinnerInTheContentView) {
  // Passing no identifier also covers initCell's other branch, where none has to stay none.
  auto cell = initCell<FavoritesTableCellV2>(ui::TableViewCellStyle::Default, std::nullopt);
  EXPECT_EQ(cell->reuseIdentifier(), std::nullopt);
  cell->setFrame({0, 0, 390, 60});
  cell->activityIndicator()->startAnimating();
  const ui::Rect spinner = inCell(*cell, *cell->activityIndicator());
  const ui::Rect subtitle = inCell(*cell, *cell->subtitleLabel());
  // Half of the height of 60. The next check makes sure this is not just the subtitle's line,
  // which is where DashboardCell puts its spinner.
  EXPECT_EQ(spinner.midY(), 30);
  EXPECT_NE(spinner.midY(), subtitle.midY());
  EXPECT_EQ(inCell(*cell, *cell->valueLabel()).midY(), subtitle.midY());
  // Same sum as for the Dashboard cell with the smaller height: 60 - 5 - 1 = 54.
  EXPECT_EQ(inCell(*cell, *cell->separatorView()), (ui::Rect{20, 54, 350, 1}));
}

TEST_F(CellsTest, ReuseEmptiesTextsAndLeavesTheSpinner) {
  DashboardCell dashboard(ui::TableViewCellStyle::Default, std::nullopt);
  FavoritesTableCellV2 favorites(ui::TableViewCellStyle::Default, std::nullopt);
  CollectionHeaderSuplementaryCell header;
  // Every label gets a text first; otherwise those that start out empty would pass the later check
  // without being reset.
  for (auto* label : {&dashboard.titleLabel(), &dashboard.subtitleLabel(), &dashboard.bottomLabel(),
                      &dashboard.valueLabel(), &favorites.titleLabel(), &favorites.subtitleLabel(),
                      &favorites.valueLabel(), &header.headerLabel()}) {
    (*label)->setText(std::string("x"));
  }
  dashboard.activityIndicator()->startAnimating();
  // Selection is state the cells' own reset steps do not touch, so its loss below can be put down
  // to the base class.
  dashboard.setSelected(true, false);

  dashboard.prepareForReuse();
  favorites.prepareForReuse();
  header.prepareForReuse();

  for (auto* label : {&dashboard.titleLabel(), &dashboard.subtitleLabel(), &dashboard.bottomLabel(),
                      &dashboard.valueLabel(), &favorites.titleLabel(), &favorites.subtitleLabel(),
                      &favorites.valueLabel(), &header.headerLabel()}) {
    EXPECT_EQ((*label)->text(), "");
  }
  EXPECT_FALSE(dashboard.isSelected());  // the base class's reuse ran too
  // Reuse must not stop the spinner; whoever fills the cell decides that.
  EXPECT_TRUE(dashboard.activityIndicator()->isAnimating());
}

TEST_F(CellsTest, TheSectionHeaderPlacesItsLabel) {
  CollectionHeaderSuplementaryCell header({0, 0, 390, 41});
  header.layoutIfNeeded();
  // The label is a direct subview of the header, so its frame is already in the header's
  // coordinates and needs no conversion.
  const ui::Rect label = header.headerLabel()->frame();
  EXPECT_EQ(label.minX(), 20);
  EXPECT_EQ(label.minY(), 10);
  EXPECT_EQ(label.height(), 21);
}

TEST_F(CellsTest, HighlightTicksAndDipsOnlyWhenGained) {
  ui::CollectionViewCell cell({0, 0, 100, 100});
  // The cell is not highlighted yet, so the call has to return before any feedback or animation.
  animateHighlight(cell);
  EXPECT_THAT(ui::recordedFeedback(), IsEmpty());
  EXPECT_THAT(ui::recordedViewAnimations(), IsEmpty());

  cell.setHighlighted(true);
  animateHighlight(cell);
  // Exactly one event in the whole recording, so the earlier call added none and this one ticked
  // once.
  EXPECT_THAT(ui::recordedFeedback(),
              ElementsAre(ui::FeedbackEvent{ui::FeedbackEvent::Kind::SelectionChanged, {}}));
  const auto animations = ui::recordedViewAnimations();
  // An assertion that ends the test, because the lines below index the first element.
  ASSERT_EQ(animations.size(), 1u);
  EXPECT_EQ(animations[0]->duration, 0.5);
  EXPECT_EQ(animations[0]->delay, 0.05);
  EXPECT_TRUE(animations[0]->changed(&cell, "opacity"));
  // The cell already holds the animation's end values here, with no need to wait out its duration.
  EXPECT_EQ(cell.alpha(), 1);
  EXPECT_TRUE(cell.transform().isIdentity());
}

}  // namespace
}  // namespace qvs::screens
