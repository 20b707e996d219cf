/*
 * Lets the user pick one of the available compressors and, where it has one, a quality on a 0 to
 * 100 slider. The list is filled once from availableCompressors(). Choosing an entry calls
 * showCompressor(), which enables or disables the slider and loads that compressor's default
 * quality. options() later turns the current entry and slider into CompressOptions. Qualities are
 * stored in hundredths: the slider shows a stored value divided by 100, and options() multiplies
 * it back.
 */
#include "CCompressorDlg.h"

#include "Language.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace lumo {

CCompressorDlg::CCompressorDlg(const CompressOptions& current, QWidget* parent)
    : QDialog(parent), compressors_(availableCompressors()) {
  setObjectName("CompressorChooser");
  setWindowTitle(LanguageText("CompressTilte", "Compress Format Selection"));
  setFixedSize(340, 150);

  list_ = new QComboBox(this);
  list_->setObjectName("Compressor");
  list_->setGeometry(14, 14, 312, 26);
  int selected = 0;
  for (const Compressor& compressor : compressors_) {
    // The entry whose handler matches a valid current is preselected; with no match the first
    // entry stays selected.
    if (compressor.handler == current.handler && current.valid()) selected = list_->count();
    list_->addItem(compressor.name);
  }

  auto* qualityLabel = new QLabel(QObject::tr("Compression quality:"), this);
  qualityLabel->setGeometry(14, 54, 150, 20);
  qualityValue_ = new QLabel(this);
  qualityValue_->setObjectName("QualityValue");
  qualityValue_->setGeometry(286, 54, 40, 20);
  qualityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  quality_ = new QSlider(Qt::Horizontal, this);
  quality_->setObjectName("Quality");
  quality_->setGeometry(14, 78, 312, 22);
  quality_->setRange(0, 100);
  connect(quality_, &QSlider::valueChanged, qualityValue_, qOverload<int>(&QLabel::setNum));

  auto* ok = new QPushButton(LanguageText("OK", "OK"), this);
  ok->setObjectName("1");
  ok->setGeometry(150, 112, 84, 28);
  ok->setDefault(true);
  ok->setEnabled(!compressors_.empty());
  connect(ok, &QPushButton::clicked, this, &CCompressorDlg::accept);
  auto* cancel = new QPushButton(LanguageText("Cancel", "Cancel"), this);
  cancel->setObjectName("2");
  cancel->setGeometry(242, 112, 84, 28);
  connect(cancel, &QPushButton::clicked, this, &CCompressorDlg::reject);

  connect(list_, &QComboBox::currentIndexChanged, this, &CCompressorDlg::showCompressor);
  list_->setCurrentIndex(selected);
  // Called directly because setCurrentIndex() emits nothing when selected is already the current
  // index 0.
  showCompressor(selected);
  if (current.valid() && !compressors_.empty() && compressors_[size_t(selected)].handler == current.handler) {
    // Runs after showCompressor(), so the current quality replaces the default only when the
    // selected entry really is the current compressor: 7500 shows as 75.
    quality_->setValue(current.quality / 100);
  }
}

void CCompressorDlg::showCompressor(int index) {
  if (index < 0 || size_t(index) >= compressors_.size()) return;
  const Compressor& compressor = compressors_[size_t(index)];
  quality_->setEnabled(compressor.hasQuality());
  qualityValue_->setEnabled(compressor.hasQuality());
  quality_->setValue(compressor.defaultQuality / 100);
}

CompressOptions CCompressorDlg::options() const {
  // at() rejects the index -1 of an empty list; the OK button is disabled in that case.
  const Compressor& compressor = compressors_.at(size_t(list_->currentIndex()));
  return compressOptionsFor(compressor,
                            compressor.hasQuality() ? quality_->value() * 100 : compressor.defaultQuality);
}

}  // namespace lumo
