/*
 * A popup menu that draws its own items. Appended items go into entries_ with their flags and any
 * pending column break. exec() lays them out into rects_ and column bars, shows the popup and runs
 * a nested event loop. Mouse moves and arrow keys move selected_ among signed, non-separator
 * entries; a release, Return or mnemonic activates one, which stores its command id in chosen_ and
 * closes the menu. hideEvent then quits the loop, so exec returns that id, or 0. measureItem and
 * drawItem accept any item but skip those without the signature.
 */
#include "CMenuXP.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace lumo {
namespace {

// Returns the text before the first tab, so "Undo\tCtrl+Z" gives "Undo".
QString leftPart(const QString& text) {
  return text.section('\t', 0, 0);
}
// Returns everything after the first tab ("a\tb\tc" gives "b\tc"), and an empty string when there
// is no tab.
QString rightPart(const QString& text) {
  return text.contains('\t') ? text.section('\t', 1) : QString();
}

// Items are measured in bold, so default items, which are drawn bold, still fit.
QFont bold(QFont font) {
  font.setWeight(QFont::Bold);
  return font;
}

}  // namespace

// The Qt::Popup flag makes a popup window. Colours and font come from the QMenu palette. Mouse
// tracking lets moves without a pressed button update the selection.
CMenuXP::CMenuXP(QWidget* parent) : QWidget(parent, Qt::Popup) {
  const QPalette palette = QApplication::palette("QMenu");
  menuFont = QApplication::font("QMenu");
  backgroundColor = palette.color(QPalette::Window);
  highlightColor = palette.color(QPalette::Highlight);
  textColor = palette.color(QPalette::WindowText);
  highlightTextColor = palette.color(QPalette::HighlightedText);
  disabledTextColor = palette.color(QPalette::Disabled, QPalette::WindowText);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

CMenuXP::~CMenuXP() = default;

// The item takes any pending column break, and the pending flags are cleared so only this item
// starts the new column.
void CMenuXP::AppendItem(int flags, std::unique_ptr<MenuXPItem> item) {
  entries_.push_back({std::move(item), flags, breakPending_, barBreakPending_});
  breakPending_ = barBreakPending_ = false;
}

void CMenuXP::AppendItem(int commandId, const QString& text, const QIcon& icon, int flags) {
  auto item = std::make_unique<MenuXPItem>();
  item->commandId = commandId;
  item->text = text;
  item->icon = icon;
  AppendItem(flags, std::move(item));
}

// A separator cancels a pending break, so a separator never starts a column.
void CMenuXP::AppendSeparator() {
  breakPending_ = barBreakPending_ = false;
  auto item = std::make_unique<MenuXPItem>();
  item->separator = true;
  entries_.push_back({std::move(item), Enabled, false, false});
}

void CMenuXP::setBreakPending(bool withBar) {
  breakPending_ = true;
  barBreakPending_ = withBar;
}

// Every non-separator entry with that id is updated; separators are skipped even though their
// commandId is 0 by default.
void CMenuXP::setItemFlags(int commandId, int flags) {
  for (Entry& entry : entries_) {
    if (entry.item->commandId == commandId && !entry.item->separator) entry.flags = flags;
  }
  update();
}

QSize CMenuXP::checkMarkSize() const {
  return {style()->pixelMetric(QStyle::PM_IndicatorWidth), style()->pixelMetric(QStyle::PM_IndicatorHeight)};
}

// Worked example: with iconSize 16, a text advance of 40 and a font height of 15, the width is 32
// + 40 + 12 + 1 = 85 and the height is max(20, 15) = 20. Tabs count as four spaces, so the right
// part's width is included.
QSize CMenuXP::measureItem(const MenuXPItem& item) const {
  if (item.signature != MenuXPItem::kSignature) return {};
  const QSize check = checkMarkSize();
  QSize size;
  if (item.separator) {
    size = {0, check.height() / 2};
  } else {
    const QFontMetrics metrics(bold(menuFont));
    const QString shown = QString(item.text).replace('\t', "    ");
    size = {2 * item.iconSize + metrics.horizontalAdvance(shown) + 12,
            std::max(item.iconSize + 4, metrics.height())};
  }
  // A menu takes the measured width less the check-mark width, plus one, and adds the check-mark column
  // back: one pixel more than measured.
  size.rwidth() += 1;
  return size;
}

// The icon or check sits in a square as wide as the row is tall, at the left edge; the text runs
// from 3 px past that square to iconSize before the right edge. Painting order is background,
// square, icon or check mark, then the grayed offset copy, then the text.
void CMenuXP::drawItem(QPainter& painter, const QRect& rect, const MenuXPItem& item,
                       const DrawState& state) const {
  if (item.signature != MenuXPItem::kSignature) return;
  painter.save();
  const QPalette palette = QApplication::palette();
  if (item.separator) {
    painter.fillRect(rect, backgroundColor);
    const int y = rect.top() + rect.height() / 2;
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(rect.left(), y, rect.right(), y);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(rect.left(), y + 1, rect.right(), y + 1);
    painter.restore();
    return;
  }
  painter.fillRect(rect, state.selected ? highlightColor : backgroundColor);
  QRect square(rect.left(), rect.top(), rect.height(), rect.height());
  if (!item.icon.isNull() || state.checked) {
    // A checked, unselected square is filled Light. Its edges are drawn sunken (Dark top and left)
    // when checked and raised (Light top and left) when only selected; grayed items get no edges.
    const bool checkedLook = state.checked && !state.selected;
    painter.fillRect(square, checkedLook ? palette.color(QPalette::Light) : backgroundColor);
    if (!state.grayed && (state.selected || state.checked)) {
      const QRect edge = square.adjusted(0, 0, -1, -1);
      painter.setPen(palette.color(state.checked ? QPalette::Dark : QPalette::Light));
      painter.drawLine(edge.topLeft(), edge.topRight());
      painter.drawLine(edge.topLeft(), edge.bottomLeft());
      painter.setPen(palette.color(state.checked ? QPalette::Light : QPalette::Dark));
      painter.drawLine(edge.bottomLeft(), edge.bottomRight());
      painter.drawLine(edge.topRight(), edge.bottomRight());
    }
  }
  // The inner area is inset 2 px on each side, so a 20 px row gives a 16x16 area, matching the
  // default iconSize.
  const QRect inner = square.adjusted(2, 2, -2, -2);
  if (!item.icon.isNull()) {
    if (state.grayed) {
      drawDisabledIcon(painter, inner, item.icon);
    } else {
      painter.drawPixmap(inner, item.icon.pixmap(inner.size()));
    }
  } else if (state.checked) {
    drawCheckMark(painter, inner);
  }
  // Example: for rect (0,0,100,20) with iconSize 16, square.right() is 19, so the text starts at x
  // = 22 and is 100 - 16 - 22 = 62 wide.
  const QRect textRect(square.right() + 1 + 2, rect.top(),
                       rect.right() + 1 - item.iconSize - (square.right() + 3), rect.height());
  painter.setFont(state.isDefault ? bold(menuFont) : menuFont);
  const auto drawText = [&](const QRect& r) {
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                     leftPart(item.text));
    painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, rightPart(item.text));
  };
  // Grayed text that is not selected first gets a copy in highlightTextColor, one pixel down and
  // to the right, with the disabled colour drawn over it. On the highlight the copy is left out.
  if (state.grayed) {
    if (!state.selected) {
      painter.setPen(highlightTextColor);
      drawText(textRect.translated(1, 1));
    }
    painter.setPen(disabledTextColor);
  } else {
    painter.setPen(state.selected ? highlightTextColor : textColor);
  }
  drawText(textRect);
  painter.restore();
}

// The icon's alpha serves as a mask: a SourceIn fill keeps only the icon's shape, in the given
// colour. A Light copy goes one pixel down-right with a Dark copy on top.
void CMenuXP::drawDisabledIcon(QPainter& painter, const QRect& square, const QIcon& icon) const {
  QImage mask = icon.pixmap(square.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const auto tinted = [&](const QColor& color) {
    QImage copy = mask;
    QPainter p(&copy);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(copy.rect(), color);
    return copy;
  };
  const QPalette palette = QApplication::palette();
  painter.drawImage(square.topLeft() + QPoint(1, 1), tinted(palette.color(QPalette::Light)));
  painter.drawImage(square.topLeft(), tinted(palette.color(QPalette::Dark)));
}

// The mark is three stacked polylines, each shifted one pixel down, centred in an 8x8 box.
void CMenuXP::drawCheckMark(QPainter& painter, const QRect& square) {
  const int x0 = square.left() + (square.width() - 8) / 2;
  const int y0 = square.top() + (square.height() - 8) / 2;
  painter.setPen(QPen(Qt::black, 1));
  for (int i = 0; i < 3; ++i) {
    const QPoint line[3] = {{x0, y0 + 3 + i}, {x0 + 2, y0 + 5 + i}, {x0 + 7, y0 + i}};
    painter.drawPolyline(line, 3);
  }
}

// Items stack down a column until an entry marked breakBefore starts a new column at the right
// edge of the widest item so far. A bar takes one pixel: with widths 80 and 60 the bar sits at x =
// 80 and the next column starts at 81. A break on the first item is ignored. closeColumn widens
// every rect in a column to the column's width.
void CMenuXP::layoutItems() {
  rects_.assign(entries_.size(), QRect());
  bars_.clear();
  int x = 0;
  int y = 0;
  int columnStart = 0;
  int columnWidth = 0;
  int height = 0;
  const auto closeColumn = [&](size_t end) {
    for (size_t i = columnStart; i < end; ++i) rects_[i].setWidth(columnWidth);
    x += columnWidth;
  };
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].breakBefore && i > 0) {
      closeColumn(i);
      if (entries_[i].barBefore) bars_.push_back(x++);
      columnStart = int(i);
      columnWidth = 0;
      y = 0;
    }
    const QSize size = measureItem(*entries_[i].item);
    rects_[i] = QRect(x, y, size.width(), size.height());
    columnWidth = std::max(columnWidth, size.width());
    y += size.height();
    height = std::max(height, y);
  }
  closeColumn(entries_.size());
  // The size is at least 1x1, even with no items.
  resize(std::max(x, 1), std::max(height, 1));
}

QRect CMenuXP::itemRect(int index) const {
  return index >= 0 && index < int(rects_.size()) ? rects_[index] : QRect();
}

// Separators and unsigned items can be neither selected nor activated.
bool CMenuXP::isSelectable(int index) const {
  return index >= 0 && index < int(entries_.size()) && isSigned(entries_[index]) &&
         !entries_[index].item->separator;
}

// Returns the first rect containing the point; below a shorter column's last item there is none,
// so the result is -1.
int CMenuXP::indexAt(QPoint pos) const {
  for (size_t i = 0; i < rects_.size(); ++i) {
    if (rects_[i].contains(pos)) return int(i);
  }
  return -1;
}

void CMenuXP::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), backgroundColor);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    drawItem(
        painter, rects_[i], *e.item,
        {int(i) == selected_, bool(e.flags & Grayed), bool(e.flags & Checked), bool(e.flags & DefaultItem)});
  }
  painter.setPen(palette().color(QPalette::Dark));
  for (int x : bars_) painter.drawLine(x, 0, x, height());
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CMenuXP::mouseMoveEvent(QMouseEvent* event) {
  const int index = indexAt(event->position().toPoint());
  // Hovering over a separator, a gap or an unsigned item clears the selection.
  const int selected = isSelectable(index) ? index : -1;
  if (selected != selected_) {
    selected_ = selected;
    update();
  }
}

void CMenuXP::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the menu closes it with chosen_ still 0. A release inside but not on an item
  // goes to activate(-1), which does nothing.
  if (!rect().contains(event->position().toPoint())) {
    close();
    return;
  }
  activate(indexAt(event->position().toPoint()));
}

void CMenuXP::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down:
      moveSelection(1);
      break;
    case Qt::Key_Up:
      moveSelection(-1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      activate(selected_);
      break;
    case Qt::Key_Escape:
      close();
      break;
    default:
      // Other keys try the item mnemonics before the base class handles them.
      if (!activateMnemonic(event->key())) QWidget::keyPressEvent(event);
  }
}

void CMenuXP::moveSelection(int step) {
  const int count = int(entries_.size());
  for (int n = 1; n <= count; ++n) {
    // The selection wraps around. With nothing selected, the start is -1 or count, so the first
    // step lands on the first or last item. Example: count 4, selected 3, step 1 gives (3 + 1 + 8)
    // % 4 = 0. Adding count * 2 keeps the value non-negative for backward steps. If nothing is
    // selectable, the selection stays as it was; with no entries the loop does not run.
    const int index = ((selected_ < 0 ? (step > 0 ? -1 : count) : selected_) + step * n + count * 2) % count;
    if (isSelectable(index)) {
      selected_ = index;
      update();
      return;
    }
  }
}

bool CMenuXP::activateMnemonic(int key) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!isSelectable(int(i))) continue;
    // QKeySequence::mnemonic returns the letter marked by & in the text.
    const QKeySequence mnemonic = QKeySequence::mnemonic(entries_[i].item->text);
    if (!mnemonic.isEmpty() && mnemonic[0].key() == key) {
      activate(int(i));
      return true;
    }
  }
  return false;
}

void CMenuXP::activate(int index) {
  // Grayed items are ignored, and the menu stays open.
  if (!isSelectable(index) || (entries_[index].flags & Grayed)) return;
  chosen_ = entries_[index].item->commandId;
  // chosen_ is set before close(), because closing quits exec's loop and exec then returns
  // chosen_; the signal is emitted after that.
  close();
  emit triggered(chosen_);
}

void CMenuXP::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Quitting the nested loop is what lets exec() return.
  if (loop_) loop_->quit();
}

// chosen_ is reset, so closing without a choice returns 0. A menu that would run off the right of
// the screen is shifted left. One that would run off the bottom is moved up so its bottom sits at
// the requested point, opening upward. The loop runs only while the menu is visible, since only
// hiding it quits the loop.
int CMenuXP::exec(QPoint globalPos) {
  layoutItems();
  chosen_ = 0;
  selected_ = -1;
  QRect area = QRect(globalPos, size());
  if (const QScreen* screen = QApplication::screenAt(globalPos)) {
    const QRect available = screen->availableGeometry();
    if (area.right() > available.right()) area.moveRight(available.right());
    if (area.bottom() > available.bottom()) area.moveBottom(globalPos.y());
  }
  move(area.topLeft());
  show();
  setFocus();
  QEventLoop loop;
  loop_ = &loop;
  if (isVisible()) loop.exec();
  loop_ = nullptr;
  return chosen_;
}

}  // namespace lumo
