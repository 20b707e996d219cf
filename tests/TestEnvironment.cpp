#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <random>
#include <stdexcept>

namespace lumo::test {

QString scratchFolder() {
  static QTemporaryDir dir(QDir::tempPath() + "/lumoscope-test-XXXXXX");
  return dir.path();
}

QString freshFolder(const QString& name) {
  const QString path = scratchFolder() + "/" + name;
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void whenModalAppears(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start(10);
}

void clickThroughWindow(QWidget* target, Qt::MouseButton button, std::optional<QPoint> pos) {
  QWidget* top = target->window();
  QTest::mouseClick(top->windowHandle(), button, {},
                    target->mapTo(top, pos.value_or(target->rect().center())));
}

void moveThroughWindow(QWidget* target, QPoint pos) {
  QWidget* top = target->window();
  QTest::mouseMove(top->windowHandle(), target->mapTo(top, pos));
}

QStringList clippedTexts(const QWidget* root) {
  QStringList clipped;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QRect room = label->contentsRect();
    const bool fits = label->wordWrap()
                          ? label->heightForWidth(room.width()) <= room.height()
                          : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
    if (!fits) clipped << label->objectName() + ": " + label->text();
  }
  for (const QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    const int needed = qobject_cast<const QCheckBox*>(button)
                           ? button->sizeHint().width()
                           : button->fontMetrics().horizontalAdvance(button->text()) + 8;
    if (!button->text().isEmpty() && needed > button->width())
      clipped << button->objectName() + ": " + button->text();
  }
  return clipped;
}

bool fitsLineEdit(const QLineEdit* edit, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  constexpr int kInnerMargin = 2;  // QLineEdit's own margin on either side of the text
  const QMargins margins = edit->textMargins();
  return edit->fontMetrics().horizontalAdvance(text) + 1 <=
         contents.width() - 2 * kInnerMargin - margins.left() - margins.right();
}

QByteArray randomBytes(unsigned seed, int size) {
  std::mt19937 random(seed);
  QByteArray bytes(size, '\0');
  for (char& byte : bytes) byte = char(random() & 0xFF);
  return bytes;
}

}  // namespace lumo::test
