#pragma once

#include "TimeLapseWorker.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;

namespace lumo {

// The time-lapse dialog: from a start date and time it takes a number of still pictures at a fixed
// interval, counting them, and closes itself one interval after the last. Each shot is an ordinary
// still request served by the live preview behind the modal dialog.
class CTimeLapseDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTimeLapseDlg(TimeLapseClock& clock = systemClock(), QWidget* parent = nullptr);
  ~CTimeLapseDlg() override;

  // Cancel, Esc and the close at the end of a series: the series ends before the dialog closes.
  void reject() override;

 private:
  struct Field {
    int id;
    int* value;
    int minimum;
    int maximum;
    QLineEdit* edit = nullptr;
  };

  void buildControls();
  void addField(Field field, QPoint position, const QString& unit);
  void applyLanguageTexts();
  void showFields();
  // Takes every field into its member in the table's order; at the first invalid one shows the range
  // message, puts the focus there and returns false.
  bool takeFields();
  void showSizeEstimate();
  void onStartStop();
  void startSeries();

  TimeLapseClock& clock_;
  TimeLapseWorker worker_;
  TimeLapsePlan plan_;
  std::vector<Field> fields_;
  QPushButton* startStop_ = nullptr;
  QLineEdit* counter_ = nullptr;
  QLineEdit* sizeEstimate_ = nullptr;
};

}  // namespace lumo
