#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QEventLoop;

namespace lumo {

// One item of a CMenuXP. Only items carrying the signature are measured and drawn by the menu.
struct MenuXPItem {
  static constexpr uint32_t kSignature = 0x0505A0A0;

  uint32_t signature = kSignature;
  int commandId = 0;
  bool separator = false;
  QString text;  // a tab splits it into a left part and a right-aligned part
  QIcon icon;
  int iconSize = 16;
};

// A popup menu that draws its own items: an icon column, a highlighted row, embossed disabled text and
// etched separators. exec() shows it and returns the chosen command id, or 0.
class CMenuXP : public QWidget {
  Q_OBJECT

 public:
  enum ItemFlag { Enabled = 0, Grayed = 1, Checked = 2, DefaultItem = 4 };

  struct DrawState {
    bool selected = false;
    bool grayed = false;
    bool checked = false;
    bool isDefault = false;
  };

  explicit CMenuXP(QWidget* parent = nullptr);
  ~CMenuXP() override;

  QFont menuFont;
  QColor backgroundColor;
  QColor highlightColor;
  QColor textColor;
  QColor highlightTextColor;
  QColor disabledTextColor;

  void AppendItem(int flags, std::unique_ptr<MenuXPItem> item);
  void AppendItem(int commandId, const QString& text, const QIcon& icon = {}, int flags = Enabled);
  void AppendSeparator();
  // The next appended item starts a new column, with a dividing bar when asked.
  void setBreakPending(bool withBar);
  void setItemFlags(int commandId, int flags);

  int exec(QPoint globalPos);

  // Size of an item as the menu lays it out (zero for items without the signature).
  QSize measureItem(const MenuXPItem& item) const;
  void drawItem(QPainter& painter, const QRect& rect, const MenuXPItem& item, const DrawState& state) const;
  // The menu check mark's size, the unit separators and the measure correction are taken from.
  QSize checkMarkSize() const;

  int itemCount() const { return int(entries_.size()); }
  QRect itemRect(int index) const;
  int selectedIndex() const { return selected_; }

 signals:
  void triggered(int commandId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Entry {
    std::unique_ptr<MenuXPItem> item;
    int flags = Enabled;
    bool breakBefore = false;
    bool barBefore = false;
  };

  bool isSigned(const Entry& entry) const { return entry.item->signature == MenuXPItem::kSignature; }
  bool isSelectable(int index) const;
  void layoutItems();
  int indexAt(QPoint pos) const;
  void activate(int index);
  // The item whose underlined letter is `key` is chosen, as a menu does; false when none has it.
  bool activateMnemonic(int key);
  void moveSelection(int step);
  void drawDisabledIcon(QPainter& painter, const QRect& square, const QIcon& icon) const;
  static void drawCheckMark(QPainter& painter, const QRect& square);

  std::vector<Entry> entries_;
  std::vector<QRect> rects_;
  std::vector<int> bars_;  // x of column dividers
  bool breakPending_ = false;
  bool barBreakPending_ = false;
  int selected_ = -1;
  int chosen_ = 0;
  QEventLoop* loop_ = nullptr;
};

}  // namespace lumo
