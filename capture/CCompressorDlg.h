#pragma once

#include "VideoCompressor.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QSlider;

namespace lumo {

// The compressor chooser: the compressors this machine can write into AVI files, with a quality
// setting where the compressor has one.
class CCompressorDlg : public QDialog {
  Q_OBJECT

 public:
  // Starts on the compressor of `current`, or Microsoft Video 1 when it names none here.
  explicit CCompressorDlg(const CompressOptions& current, QWidget* parent = nullptr);

  // The chosen compressor at the chosen quality.
  CompressOptions options() const;

 private:
  void showCompressor(int index);

  std::vector<Compressor> compressors_;
  QComboBox* list_;
  QSlider* quality_;
  QLabel* qualityValue_;
};

}  // namespace lumo
