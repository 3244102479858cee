/*
 * Turns item counts, sizes and spacings into rectangles, and answers attribute queries from them.
 * prepareLayout walks the sections in order, advancing one position along the scroll axis, and
 * leaves the frames in sections_ and the total in contentSize_. The queries only read these, so
 * after a setter has invalidated the layout they give the old frames until prepareLayout runs
 * again. Pinned headers are the exception: their place is worked out from the content offset at
 * each query.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/CollectionView.h"

namespace ui {

namespace {

// Slack for floating-point rounding, so that a line whose summed lengths come out a hair over the
// available space is not broken early.
constexpr CGFloat kFitTolerance = 1e-6;

// Coordinates along the scroll axis (main) and across it (cross).
struct Axes {
  // When true, main reads heights and cross reads widths; when false, the reverse. This lets
  // prepareLayout be written once for both directions.
  bool vertical;
  CGFloat main(Size s) const { return vertical ? s.height : s.width; }
  CGFloat cross(Size s) const { return vertical ? s.width : s.height; }
  // Takes main-axis values first: with vertical set, rect(100, 0, 40, 320) gives x 0, y 100, width
  // 320, height 40.
  Rect rect(CGFloat mainPos, CGFloat crossPos, CGFloat mainLen, CGFloat crossLen) const {
    return vertical ? Rect{crossPos, mainPos, crossLen, mainLen}
                    : Rect{mainPos, crossPos, mainLen, crossLen};
  }
  CGFloat mainStart(const EdgeInsets& i) const { return vertical ? i.top : i.left; }
  CGFloat mainEnd(const EdgeInsets& i) const { return vertical ? i.bottom : i.right; }
  CGFloat crossStart(const EdgeInsets& i) const { return vertical ? i.left : i.top; }
  CGFloat crossEnd(const EdgeInsets& i) const { return vertical ? i.right : i.bottom; }
};

}  // namespace

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection d) {
  scrollDirection_ = d;
  invalidateLayout();
}
void CollectionViewFlowLayout::setItemSize(Size s) {
  itemSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(CGFloat v) {
  minimumLineSpacing_ = v;
  invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat v) {
  minimumInteritemSpacing_ = v;
  invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& v) {
  sectionInset_ = v;
  invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size s) {
  headerReferenceSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setFooterReferenceSize(Size s) {
  footerReferenceSize_ = s;
  invalidateLayout();
}
void CollectionViewFlowLayout::setSectionHeadersPinToVisibleBounds(bool v) {
  pinHeaders_ = v;
  invalidateLayout();
}

// The collection view's counts must be loaded before this runs, as the loops rely on them. Without
// a collection view the layout ends up with no sections.
void CollectionViewFlowLayout::prepareLayout() {
  sections_.clear();
  contentSize_ = {};
  CollectionView* cv = collectionView();
  if (cv == nullptr) return;
  Axes ax{scrollDirection_ == CollectionViewScrollDirection::Vertical};
  Size bounds = cv->bounds().size;
  CGFloat crossLength = ax.cross(bounds);
  CGFloat pos = 0;
  for (std::size_t s = 0; s < cv->numberOfSections(); ++s) {
    // The delegate is fetched and cast again before each question, because it is held weakly and a
    // callback may replace or release it. A delegate of another type casts to null, and the
    // layout's own properties apply.
    auto* d = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate());
    Section sec;
    Size header = headerReferenceSize_;
    if (d != nullptr) header = d->referenceSizeForHeaderInSection(*cv, *this, s).value_or(header);
    // A header with no length along the scroll axis takes no space, and its rectangle stays empty,
    // which headerAttributes reads as no header.
    if (ax.main(header) > 0) {
      sec.header = ax.rect(pos, 0, ax.main(header), crossLength);
      pos += ax.main(header);
    }
    d = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate());
    EdgeInsets inset =
        d ? d->insetForSectionAtIndex(*cv, *this, s).value_or(sectionInset_) : sectionInset_;
    d = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate());
    CGFloat lineSpacing =
        d ? d->minimumLineSpacingForSectionAtIndex(*cv, *this, s).value_or(minimumLineSpacing_)
          : minimumLineSpacing_;
    d = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate());
    CGFloat interSpacing = d ? d->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s)
                                   .value_or(minimumInteritemSpacing_)
                             : minimumInteritemSpacing_;
    pos += ax.mainStart(inset);
    CGFloat available = crossLength - ax.crossStart(inset) - ax.crossEnd(inset);

    std::size_t count = cv->numberOfItemsInSection(s);
    std::vector<Size> sizes;
    for (std::size_t i = 0; i < count; ++i) {
      d = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate());
      Size size =
          d ? d->sizeForItemAtIndexPath(*cv, *this, IndexPath::forItem(i, s)).value_or(itemSize_)
            : itemSize_;
      // Negative sizes become zero, so an item cannot move the position backwards.
      sizes.push_back({std::max(0.0, size.width), std::max(0.0, size.height)});
    }
    sec.items.resize(count);
    std::size_t first = 0;
    bool firstLine = true;
    while (first < count) {
      std::size_t last = first;
      CGFloat used = ax.cross(sizes[first]);
      // The first item is taken without a test, so one wider than the space still gets a line and
      // the outer loop advances. With 320 available, spacing 10 and items of 90, used grows 90,
      // 190, 290; a fourth item would need 390, so the line holds three.
      while (last + 1 < count &&
             used + interSpacing + ax.cross(sizes[last + 1]) <= available + kFitTolerance) {
        ++last;
        used += interSpacing + ax.cross(sizes[last]);
      }
      // Line spacing goes between lines only, not before the first or after the last.
      if (!firstLine) pos += lineSpacing;
      firstLine = false;
      CGFloat lineLength = 0;
      for (std::size_t i = first; i <= last; ++i)
        lineLength = std::max(lineLength, ax.main(sizes[i]));
      std::size_t n = last - first + 1;
      CGFloat sum = 0;
      for (std::size_t i = first; i <= last; ++i) sum += ax.cross(sizes[i]);
      // The minimum spacing only decides the break; here all the space left over is shared out.
      // Three items of 90 in 320 get gaps of 25 and start at 0, 115 and 230. A short last line is
      // spread too: two such items start at 0 and 230.
      CGFloat gap = n > 1 ? (available - sum) / static_cast<CGFloat>(n - 1) : 0;
      CGFloat cross = ax.crossStart(inset) + (n == 1 ? (available - sum) / 2 : 0);
      for (std::size_t i = first; i <= last; ++i) {
        CGFloat mainOffset = (lineLength - ax.main(sizes[i])) / 2;
        sec.items[i] = ax.rect(pos + mainOffset, cross, ax.main(sizes[i]), ax.cross(sizes[i]));
        cross += ax.cross(sizes[i]) + gap;
      }
      pos += lineLength;
      first = last + 1;
    }
    pos += ax.mainEnd(inset);

    d = dynamic_cast<CollectionViewDelegateFlowLayout*>(cv->delegate());
    Size footer = footerReferenceSize_;
    if (d != nullptr) footer = d->referenceSizeForFooterInSection(*cv, *this, s).value_or(footer);
    if (ax.main(footer) > 0) {
      sec.footer = ax.rect(pos, 0, ax.main(footer), crossLength);
      pos += ax.main(footer);
    }
    sec.end = pos;
    sections_.push_back(std::move(sec));
  }
  contentSize_ = ax.vertical ? Size{crossLength, pos} : Size{pos, crossLength};
}

std::shared_ptr<CollectionViewLayoutAttributes> CollectionViewFlowLayout::headerAttributes(
    std::size_t section) const {
  if (section >= sections_.size() || sections_[section].header.isEmpty()) return nullptr;
  const Section& sec = sections_[section];
  auto a = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionHeader,
                                                                IndexPath::forItem(0, section));
  a->frame = sec.header;
  CollectionView* cv = collectionView();
  if (pinHeaders_ && cv != nullptr) {
    bool vertical = scrollDirection_ == CollectionViewScrollDirection::Vertical;
    CGFloat place = vertical ? sec.header.origin.y : sec.header.origin.x;
    CGFloat length = vertical ? sec.header.size.height : sec.header.size.width;
    CGFloat footer = vertical ? sec.footer.size.height : sec.footer.size.width;
    // The content inset is added so that a pinned header stops below it, not under it.
    CGFloat visibleStart = vertical ? cv->contentOffset().y + cv->contentInset().top
                                    : cv->contentOffset().x + cv->contentInset().left;
    // The last place where the header still fits before the footer. For a header at 100 of length
    // 40, a footer of 20 and an end of 500 this is 440: a visible start of 50 gives 100, 300 gives
    // 300, and 470 gives 440. The max keeps the limit from falling before the header's own place,
    // which negative insets could cause.
    CGFloat latest = std::max(place, sec.end - footer - length);
    CGFloat pinned = std::min(std::max(place, visibleStart), latest);
    if (vertical) {
      a->frame.origin.y = pinned;
    } else {
      a->frame.origin.x = pinned;
    }
    // Set whenever pinning is on, even for a header still in its own place.
    a->zIndex = kPinnedHeaderZIndex;
  }
  return a;
}

LayoutAttributesList CollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
  LayoutAttributesList out;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    // The test uses the pinned frame, so a header whose own place has scrolled out of the
    // rectangle is still reported.
    if (auto h = headerAttributes(s); h && h->frame.intersects(rect)) out.push_back(h);
    for (std::size_t i = 0; i < sec.items.size(); ++i) {
      if (!sec.items[i].intersects(rect)) continue;
      auto a = CollectionViewLayoutAttributes::forCell(IndexPath::forItem(i, s));
      a->frame = sec.items[i];
      out.push_back(a);
    }
    if (!sec.footer.isEmpty() && sec.footer.intersects(rect)) {
      auto a = CollectionViewLayoutAttributes::forSupplementaryView(
          CollectionElementKindSectionFooter, IndexPath::forItem(0, s));
      a->frame = sec.footer;
      out.push_back(a);
    }
  }
  return out;
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const {
  if (indexPath.section >= sections_.size() ||
      indexPath.row >= sections_[indexPath.section].items.size()) {
    return nullptr;
  }
  auto a = CollectionViewLayoutAttributes::forCell(indexPath);
  a->frame = sections_[indexPath.section].items[indexPath.row];
  return a;
}

std::shared_ptr<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& indexPath) const {
  // headerAttributes checks the section's range itself and answers with item 0, whatever item was
  // asked for; a footer keeps the caller's index path.
  if (kind == CollectionElementKindSectionHeader) return headerAttributes(indexPath.section);
  if (kind == CollectionElementKindSectionFooter && indexPath.section < sections_.size() &&
      !sections_[indexPath.section].footer.isEmpty()) {
    auto a = CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    a->frame = sections_[indexPath.section].footer;
    return a;
  }
  return nullptr;
}

// Scrolling leaves the stored frames as they are, and pinned headers follow the offset at query
// time, so no new prepareLayout is asked for.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect&) const {
  return false;
}

}  // namespace ui
