/*
 * Builds a window whose navigation root holds a shell that swaps two child screens, one with table
 * rows and one with sections of cards. Tests fill public vectors such as the rows and sections,
 * and the screens read them back through data source callbacks when cells are asked for. Menu
 * selections reach the shell through a callback, while a card or nested entry opens by pushing a
 * details screen that gets its own copy of the entries. Screens hand raw this pointers to their
 * views and callbacks, so a screen must outlive any use of them. Cell and header classes have to
 * be registered on load under the same names that the callbacks dequeue by.
 */
#pragma once
// For tests: a small app built from the toolkit's classes alone, shaped like
// the real one (a navigation root over a shell with a two-segment icon menu
// bar; a table of rows with values, spinners and swipe-to-delete; sections
// of cards; details rows that drill down), so that the renderer and the key
// map are tested without the app's screens.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace qvs::terminal::testing {

inline std::shared_ptr<ui::Label> makeLabel(ui::Rect frame,
                                            ui::TextAlignment alignment = ui::TextAlignment::Left) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextAlignment(alignment);
  return label;
}

inline std::shared_ptr<ui::ActivityIndicatorView> makeSpinner(ui::Rect frame) {
  auto spinner = std::make_shared<ui::ActivityIndicatorView>();
  spinner->setFrame(frame);
  return spinner;
}

// Wraps the action so that it runs without the control argument. The action must not be empty,
// since calling an empty std::function throws.
inline std::shared_ptr<ui::RefreshControl> makeRefreshControl(std::function<void()> action) {
  auto control = std::make_shared<ui::RefreshControl>();
  control->setAttributedTitle(ui::AttributedString("Pull to refresh"));
  control->addAction([action = std::move(action)](ui::Control&) { action(); },
                     ui::ControlEventValueChanged);
  return control;
}

// ---- Rows: a table like the Dashboard ----

struct Row {
  std::string title;
  std::string subtitle;
  std::string value;  // empty: a spinner, or "unavailable" once given up
  std::string timestamp;
};

// The value label (x 200 to 370) and the spinner (x 350 to 370) share the right edge of the cell,
// so only one of them may show at a time; cellForRowAtIndexPath sees to that.
class RowCell : public ui::TableViewCell {
 public:
  RowCell(ui::TableViewCellStyle style, std::optional<std::string> identifier)
      : ui::TableViewCell(style, std::move(identifier)) {
    // Member initialisers run before the constructor body, so the labels and the spinner already
    // exist here.
    for (const auto& v : {title, subtitle, value, bottom}) contentView()->addSubview(v);
    contentView()->addSubview(spinner);
  }

  std::shared_ptr<ui::Label> title = makeLabel({20, 5, 250, 18});
  std::shared_ptr<ui::Label> subtitle = makeLabel({20, 28, 200, 18});
  std::shared_ptr<ui::Label> value = makeLabel({200, 28, 170, 18}, ui::TextAlignment::Right);
  std::shared_ptr<ui::Label> bottom = makeLabel({20, 51, 300, 15});
  std::shared_ptr<ui::ActivityIndicatorView> spinner = makeSpinner({350, 27, 20, 20});
};

// Acts as its own data source and delegate. Nothing here tells the table about changes that a test
// makes to rows or gaveUp; they show once cells are asked for again.
class RowsScreen : public ui::ViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDataSourceEditing,
                   public ui::TableViewDelegate {
 public:
  std::vector<Row> rows;
  // Matters only for rows whose value is empty: it turns their spinner into "unavailable".
  bool gaveUp = false;
  // Row indexes in the order of the taps, repeats included. An index means the position at the
  // time of the tap, so later deletions can make it point to another row.
  std::vector<std::size_t> tapped;
  int refreshes = 0;
  // Created with the screen, so the pointer is usable before viewDidLoad, but cells can be
  // dequeued only after that has registered them.
  std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>(ui::Rect{0, 0, 390, 700});

  void viewDidLoad() override {
    table->registerClass<RowCell>("Row");
    table->setDataSource(this);
    table->setDelegate(this);
    table->setRefreshControl(makeRefreshControl([this] { ++refreshes; }));
    view()->addSubview(table);
  }

  std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return rows.size(); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                           const ui::IndexPath& ip) override {
    // Relies on viewDidLoad having registered RowCell as "Row"; the result of the cast is used
    // without a null check.
    auto cell = std::dynamic_pointer_cast<RowCell>(t.dequeueReusableCellWithIdentifier("Row", ip));
    const Row& row = rows.at(ip.row);
    // A dequeued cell may still carry another row's content, so each label and the spinner's state
    // are set on every path below.
    cell->title->setText(row.title);
    cell->subtitle->setText(row.subtitle);
    cell->bottom->setText(row.timestamp.empty() ? "" : "Last updated: " + row.timestamp);
    // A value wins over gaveUp: with value "42" the row shows 42 even after giving up. With no
    // value, gaveUp decides between "unavailable" and a running spinner.
    if (!row.value.empty()) {
      cell->value->setText(row.value);
      cell->spinner->stopAnimating();
    } else if (gaveUp) {
      cell->spinner->stopAnimating();
      cell->value->setText("unavailable");
    } else {
      cell->value->setText("");
      cell->spinner->startAnimating();
    }
    // Must come after the branches, because it reads the spinner state they have just set. The
    // label is hidden exactly while the spinner runs.
    cell->value->setHidden(cell->spinner->isAnimating());
    return cell;
  }
  ui::CGFloat heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 80; }
  bool handlesSelection() const override { return true; }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
    tapped.push_back(ip.row);
  }
  void commitEditingStyle(ui::TableView& t, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& ip) override {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    // Copied before the erase, because the alert text below still needs the subtitle.
    Row removed = rows.at(ip.row);
    // The model shrinks before the table is told, so numberOfRowsInSection already gives the new
    // count during the deletion: of 3 rows, 2 remain.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(ip.row));
    t.deleteRowsAtIndexPaths({ip}, ui::TableViewRowAnimation::Fade);
    // For a row with the subtitle "Speed" the message reads "Speed removed from your dashboard".
    auto alert = ui::AlertController::alertControllerWithTitle(
        "", removed.subtitle + " removed from your dashboard", ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle("Ok", ui::AlertActionStyle::Default));
    presentViewController(alert, true);
  }
};

// ---- Details: key and value rows that drill down ----

class DetailCell : public ui::CollectionViewCell {
 public:
  explicit DetailCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
    contentView()->addSubview(left);
    contentView()->addSubview(right);
  }
  std::shared_ptr<ui::Label> left = makeLabel({20, 30, 170, 18});
  std::shared_ptr<ui::Label> right = makeLabel({196, 30, 174, 18}, ui::TextAlignment::Right);
};

// Shared by the details and cards screens; each registers it under "Header" and sets the label's
// text when the header is dequeued.
class HeaderView : public ui::CollectionReusableView {
 public:
  explicit HeaderView(ui::Rect frame) : ui::CollectionReusableView(frame) { addSubview(label); }
  std::shared_ptr<ui::Label> label = makeLabel({20, 0, 300, 20});
};

struct Entry {
  std::string key;
  // Shown only when nested is empty; otherwise the drill-down hint takes its place.
  std::string value;
  // Rows of the next level; a row with some shows "tap for details >".
  std::vector<Entry> nested;
};

// Shows one level of entries and pushes another instance of itself for the next, so the depth is
// bounded only by the nesting of the data.
class DetailsScreen : public ui::ViewController,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegateFlowLayout {
 public:
  // Shown exactly as given, including the blanks that the pushing screen puts around or after the
  // names.
  std::string header;
  std::vector<Entry> entries;
  // Null until viewDidLoad has run.
  std::shared_ptr<ui::CollectionView> collection;

  void viewDidLoad() override {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    // Items are as wide as the collection, which puts one entry on each line; with no line spacing
    // the rows touch.
    layout->setItemSize({390, 60});
    layout->setMinimumLineSpacing(0);
    layout->setHeaderReferenceSize({390, 20});
    collection = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, 390, 700}, layout);
    collection->registerClass<DetailCell>("Detail");
    collection->registerClass<HeaderView>(ui::CollectionElementKindSectionHeader, "Header");
    collection->setDataSource(this);
    collection->setDelegate(this);
    view()->addSubview(collection);
  }
  std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t) override {
    return entries.size();
  }
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& c,
                                                                 const ui::IndexPath& ip) override {
    auto cell = std::dynamic_pointer_cast<DetailCell>(
        c.dequeueReusableCellWithReuseIdentifier("Detail", ip));
    const Entry& e = entries.at(ip.item());
    cell->left->setText(e.key);
    // An entry that has both a value and nested rows shows the hint and not its value.
    cell->right->setText(e.nested.empty() ? e.value : "tap for details >");
    return cell;
  }
  std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
      ui::CollectionView& c, const std::string& kind, const ui::IndexPath& ip) override {
    auto view = std::dynamic_pointer_cast<HeaderView>(
        c.dequeueReusableSupplementaryViewOfKind(kind, "Header", ip));
    view->label->setText(header);
    return view;
  }
  bool handlesSelection() const override { return true; }
  void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& ip) override {
    const Entry& e = entries.at(ip.item());
    // Leaf entries have nothing to open, and without a navigation controller there is nowhere to
    // push, so both taps do nothing.
    if (e.nested.empty() || navigationController() == nullptr) return;
    auto next = std::make_shared<DetailsScreen>();
    // The key "Engine" gives the header " Engine ".
    next->header = " " + e.key + " ";
    // Copies the nested entries, so the pushed screen does not depend on this screen's vector
    // staying unchanged.
    next->entries = e.nested;
    navigationController()->pushViewController(next, true);
  }
};

// ---- Cards: sections of cards like All Metrics ----

class CardCell : public ui::CollectionViewCell {
 public:
  explicit CardCell(ui::Rect frame) : ui::CollectionViewCell(frame) {
    contentView()->addSubview(name);
    contentView()->addSubview(availability);
    contentView()->addSubview(bottom);
    contentView()->addSubview(spinner);
  }
  // The name and the availability text share the top line of the card.
  std::shared_ptr<ui::Label> name = makeLabel({10, 10, 200, 16});
  // Overlaps the spinner (x 320 to 340) at its right end, which works because the text stays empty
  // while the spinner runs.
  std::shared_ptr<ui::Label> availability = makeLabel({280, 10, 60, 16});
  std::shared_ptr<ui::Label> bottom = makeLabel({10, 31, 300, 15});
  std::shared_ptr<ui::ActivityIndicatorView> spinner = makeSpinner({320, 8, 20, 20});
};

struct Card {
  std::string name;
  std::string timestamp;  // empty: no data yet
  // Becomes the top-level entries of the details screen when the card is tapped.
  std::vector<Entry> contents;
};

struct CardSection {
  std::string title;
  std::vector<Card> cards;
};

class CardsScreen : public ui::ViewController,
                    public ui::CollectionViewDataSource,
                    public ui::CollectionViewDelegateFlowLayout {
 public:
  // Section 0 is an untitled spacer with one item of no size.
  std::vector<CardSection> sections{{"", {{"", "", {}}}}};
  // Affects only cards without a timestamp, which then show "unavailable" instead of a spinner.
  bool gaveUp = false;
  std::shared_ptr<ui::CollectionView> collection;
  // Sits 20 points below the collection's bottom edge at 700, outside the scrolled content. It has
  // no text until the first refresh.
  std::shared_ptr<ui::Label> lastRefreshed = makeLabel({20, 720, 300, 16});

  void viewDidLoad() override {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    // Insets of 16 on both sides leave 390 - 32 = 358 points, exactly the card width that
    // sizeForItemAtIndexPath returns.
    layout->setSectionInset({16, 16, 16, 16});
    collection = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, 390, 700}, layout);
    collection->registerClass<CardCell>("Card");
    collection->registerClass<HeaderView>(ui::CollectionElementKindSectionHeader, "Header");
    collection->setDataSource(this);
    collection->setDelegate(this);
    // The control is attached as a plain subview here, whereas RowsScreen hands it over with
    // setRefreshControl.
    collection->addSubview(
        makeRefreshControl([this] { lastRefreshed->setText("Last refreshed: now"); }));
    view()->addSubview(collection);
    view()->addSubview(lastRefreshed);
  }
  std::size_t numberOfSectionsInCollectionView(ui::CollectionView&) override {
    return sections.size();
  }
  std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t s) override {
    return sections.at(s).cards.size();
  }
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& c,
                                                                 const ui::IndexPath& ip) override {
    auto cell =
        std::dynamic_pointer_cast<CardCell>(c.dequeueReusableCellWithReuseIdentifier("Card", ip));
    const Card& card = sections.at(ip.section).cards.at(ip.item());
    cell->name->setText(card.name);
    // Cleared first so that a reused cell cannot keep an old "unavailable"; only the case of no
    // timestamp after giving up sets it again.
    cell->availability->setText("");
    cell->bottom->setText(card.timestamp.empty() ? "" : "Last updated: " + card.timestamp);
    // Timestamp "09:30" stops the spinner and leaves availability empty; no timestamp with gaveUp
    // stops it and shows "unavailable"; no timestamp without gaveUp keeps it spinning.
    if (!card.timestamp.empty() || gaveUp) {
      cell->spinner->stopAnimating();
      if (card.timestamp.empty()) cell->availability->setText("unavailable");
    } else {
      cell->spinner->startAnimating();
    }
    return cell;
  }
  std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
      ui::CollectionView& c, const std::string& kind, const ui::IndexPath& ip) override {
    auto view = std::dynamic_pointer_cast<HeaderView>(
        c.dequeueReusableSupplementaryViewOfKind(kind, "Header", ip));
    view->label->setText(sections.at(ip.section).title);
    return view;
  }
  std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView&, ui::CollectionViewLayout&,
                                                 const ui::IndexPath& ip) override {
    // Goes by position and not by title, so real cards belong in section 1 and later; cards put in
    // section 0 would get no size.
    if (ip.section == 0) return ui::Size{0, 0};
    return ui::Size{358, 60};
  }
  std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView&,
                                                          ui::CollectionViewLayout&,
                                                          std::size_t s) override {
    // The spacer section gets a thin header of 5 points; the others get 20, the height of
    // HeaderView's label.
    return ui::Size{390, s == 0 ? 5.0 : 20.0};
  }
  bool handlesSelection() const override { return true; }
  void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& ip) override {
    const Card& card = sections.at(ip.section).cards.at(ip.item());
    // A card without data does not open, even after giving up. This also covers the spacer item,
    // whose timestamp is empty.
    if (card.timestamp.empty() || navigationController() == nullptr) return;
    auto details = std::make_shared<DetailsScreen>();
    // Section "Power" and card "Output" give the header "Power Output ", with a trailing blank.
    details->header = sections.at(ip.section).title + " " + card.name + " ";
    details->entries = card.contents;
    navigationController()->pushViewController(details, true);
  }
};

// ---- The shell: an icon menu bar over one child screen ----

class MenuBar : public ui::View,
                public ui::CollectionViewDataSource,
                public ui::CollectionViewDelegateFlowLayout {
 public:
  // May be empty, in which case selections are ignored. It gets the item index, 0 or 1.
  std::function<void(std::size_t)> onSelect;
  std::shared_ptr<ui::CollectionView> collection;

  MenuBar() : ui::View(ui::Rect{0, 0, 390, 50}) {
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    // Two segments of 195 fill the 390 points of the bar, which leaves no room for spacing between
    // them.
    layout->setItemSize({195, 50});
    layout->setMinimumInteritemSpacing(0);
    collection = std::make_shared<ui::CollectionView>(ui::Rect{0, 0, 390, 50}, layout);
    collection->registerClass(ui::CollectionView::CellFactory([] {
                                auto cell = std::make_shared<ui::CollectionViewCell>();
                                // The icon has to be the first subview of the content view, since
                                // cellForItemAtIndexPath fetches it by index 0. Its frame centres
                                // it: (50 - 28) / 2 = 11 down and (195 - 28) / 2, rounded down to
                                // 83, across.
                                cell->contentView()->addSubview(
                                    std::make_shared<ui::ImageView>(ui::Rect{83, 11, 28, 28}));
                                return cell;
                              }),
                              "Menu");
    collection->setDataSource(this);
    collection->setDelegate(this);
    addSubview(collection);
    // Marks the first segment as picked from the start. onSelect is still empty at this point, so
    // the owner has to show the matching screen itself, as Shell does with show(0).
    collection->selectItemAtIndexPath(ui::IndexPath::forItem(0, 0), false,
                                      ui::CollectionViewScrollPosition::Top);
  }
  std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t) override { return 2; }
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& c,
                                                                 const ui::IndexPath& ip) override {
    auto cell = c.dequeueReusableCellWithReuseIdentifier("Menu", ip);
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->subviews().at(0));
    icon->setImage(ui::Image::systemImageNamed(ip.item() == 0 ? "house" : "list.dash"));
    return cell;
  }
  bool handlesSelection() const override { return true; }
  void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& ip) override {
    if (onSelect) onSelect(ip.item());
  }
};

// Owns both child screens for its whole life, so switching keeps their data and state; only the
// shown one is attached as a child.
class Shell : public ui::ViewController {
 public:
  std::shared_ptr<MenuBar> menuBar = std::make_shared<MenuBar>();
  std::shared_ptr<RowsScreen> rows = std::make_shared<RowsScreen>();
  std::shared_ptr<CardsScreen> cards = std::make_shared<CardsScreen>();

  void viewDidLoad() override {
    setTitle("Dashboard");
    view()->addSubview(menuBar);
    menuBar->onSelect = [this](std::size_t index) { show(index); };
    show(0);
  }

  // Index 1 selects the cards and any other index the rows. The old child is detached before the
  // new one is attached, so at most one is a child at a time.
  void show(std::size_t index) {
    // The cast gives both arms of the conditional a common pointer type.
    std::shared_ptr<ui::ViewController> next =
        index == 1 ? std::static_pointer_cast<ui::ViewController>(cards) : rows;
    std::shared_ptr<ui::ViewController> other =
        index == 1 ? std::static_pointer_cast<ui::ViewController>(rows) : cards;
    setTitle(index == 1 ? "All Metrics" : "Dashboard");
    // Skipped on the first call, when neither screen has a parent yet.
    if (other->parentViewController() == this) {
      // Detaching runs in the reverse order of attaching: announce the move, take the view out,
      // then drop the parent link.
      other->willMoveToParentViewController(nullptr);
      other->view()->removeFromSuperview();
      other->removeFromParentViewController();
    }
    // Selecting the segment already shown, such as show(0) twice, only sets the title again and
    // does not attach the screen a second time.
    if (next->parentViewController() != this) {
      addChildViewController(next);
      // Starts at y 50, right below the menu bar's height of 50.
      next->view()->setFrame({0, 50, 390, 750});
      view()->addSubview(next->view());
      next->didMoveToParentViewController(this);
    }
  }
};

// A window showing a navigation root over the shell.
struct TestApp {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Rect{0, 0, 390, 844});
  // Must stay declared before navigation: members are initialised in declaration order, and
  // navigation's initialiser uses the shell.
  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  std::shared_ptr<ui::NavigationController> navigation =
      std::make_shared<ui::NavigationController>(shell);

  TestApp() {
    // The root is set before the window becomes visible, so the window never shows without
    // content.
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
};

}  // namespace qvs::terminal::testing
