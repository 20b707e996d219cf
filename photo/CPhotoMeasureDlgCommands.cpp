// The photo measure dialog's commands: tool menus, tools, magnification and calibration, open, save, undo,
// redo, pen and text.
#include "CMenuXP.h"
#include "CNumbers.h"
#include "CPenSettingDlg.h"
#include "CPhotoCanvas.h"
#include "CPhotoMeasureDlg.h"
#include "CSkinButton.h"
#include "CTextDlg.h"
#include "FileDialog.h"
#include "Language.h"
#include "MessageBox.h"
#include "OverlayRenderer.h"
#include "PhotoCommands.h"
#include "PhotoFonts.h"
#include "PictureName.h"
#include "Resources.h"
#include "SettingsStore.h"
#include "WindowMessages.h"

#include <QFileInfo>
#include <QLineEdit>

#include <cstdlib>

namespace lumo {

// Fixed commands go to their handlers; any other id, including those picked from the tool menus,
// goes to selectTool, which ignores ids missing from its table.
void CPhotoMeasureDlg::onCommand(int command) {
  switch (command) {
    case PHOTO_OPEN:
      openPicture();
      break;
    case PHOTO_SAVE:
      savePicture();
      break;
    case PHOTO_DRAW_MENU:
    case PHOTO_MEASURE_MENU:
      showToolMenu(command);
      break;
    case PHOTO_PEN_SETTING:
      runPenSetting();
      break;
    case PHOTO_TEXT_SETTING:
      runTextSetting();
      break;
    case PHOTO_UNDO:
      undo();
      break;
    case PHOTO_REDO:
      redo();
      break;
    case PHOTO_CALIBRATION:
      startCalibration();
      break;
    default:
      selectTool(command);
      break;
  }
}

// Turns off whichever of the two latched menu buttons is on; most commands call this so a menu
// button doesn't stay pressed after its menu has closed.
void CPhotoMeasureDlg::unlatchToolMenus() {
  for (int id : {PHOTO_DRAW_MENU, PHOTO_MEASURE_MENU}) {
    if (skinButton(id)->IsOn()) skinButton(id)->SetOff();
  }
}

void CPhotoMeasureDlg::showToolMenu(int button) {
  // The canvas is put into its MenuOpen state before the menu appears.
  if (canvas_) canvas_->SetTool(PhotoTool::MenuOpen, int(PhotoTool::MenuOpen));
  unlatchToolMenus();
  CSkinButton* pressed = skinButton(button);
  pressed->SetOn();
  CMenuXP menu(this);
  // Rows with command 0 become separators.
  for (const PhotoMenuItem& item : button == PHOTO_DRAW_MENU ? drawToolMenu() : measureToolMenu()) {
    if (item.command) {
      menu.AppendItem(item.command, LanguageText(item.key, item.text));
    } else {
      menu.AppendSeparator();
    }
  }
  // Opens just under the pressed button, overlapping it by two pixels; exec gives 0 when the menu
  // is dismissed.
  const int chosen = menu.exec(pressed->mapToGlobal(QPoint(0, pressed->height() - 2)));
  // The chosen entry goes back through onCommand to selectTool; the menu button stays latched
  // until a later command unlatches it.
  if (chosen) onCommand(chosen);
}

void CPhotoMeasureDlg::selectTool(int command) {
  const PhotoToolCommand* chosen = photoToolCommand(command);
  // A measuring tool needs a valid magnification first; if reading it fails, the tool stays as it
  // was and the user has been warned.
  if (!chosen || (chosen->measures && !readMagnification())) return;
  // The second argument is 1 for measuring tools and 0 for drawing tools.
  if (canvas_) canvas_->SetTool(PhotoTool(chosen->tool), chosen->measures ? 1 : 0);
  toolNameField_->setText(LanguageText(chosen->nameKey, chosen->nameText));
}

bool CPhotoMeasureDlg::readMagnification() {
  // Parses the magnification and calibration fields into magnification_; on failure the canvas
  // keeps its old magnification.
  if (!ReadMagnification(magnification_, magnificationField_->text(), calibrationField_->text())) {
    showMessage(this, LanguageText("EnterRate", "Please input the zoomIn Rate!"), "Lumoscope",
                MessageIcon::Exclamation);
    return false;
  }
  if (canvas_) canvas_->setMagnification(magnification_.magnification);
  return true;
}

void CPhotoMeasureDlg::onMagnificationChanged(const QString& text) {
  // Clearing the field leaves the calibration field as it was; any other text replaces it with the
  // value stored for that magnification.
  if (!text.isEmpty()) calibrationField_->setText(lookupCalibration(paths_.calibrationFile(), text));
}

void CPhotoMeasureDlg::startCalibration() {
  // The calibration line is measured at the typed magnification.
  magnification_.useNominalMagnification = true;
  const bool read = readMagnification();
  // The flag is set only around this read, so later reads go back to the calibrated path.
  magnification_.useNominalMagnification = false;
  if (!read || !canvas_) return;
  canvas_->SetCalibrationMode(true);
  CSkinButton* button = skinButton(PHOTO_CALIBRATION);
  button->SetOn();
  button->setEnabled(false);  // one calibration per dialog
  // Calibration is drawn with the measuring line tool.
  canvas_->SetTool(PhotoTool::Line, 1);
  toolNameField_->setText(LanguageText("MeasureLine", "Line"));
}

void CPhotoMeasureDlg::onCalibrated() {
  if (!canvas_) return;
  const double calibrated = canvas_->tools().magnification.calibrated;
  // Shown with one decimal place.
  calibrationField_->setText(formatFixed(calibrated, 1));
  // Reads the fields again so magnification_ and the canvas take the new calibration.
  readMagnification();
  mainMagnification_.typed = parseLeadingDouble(magnificationField_->text());
  // The main window's calibrated and in-force values both become the new calibration, and its
  // typed value comes from the magnification field.
  mainMagnification_.calibrated = mainMagnification_.inForce = calibrated;
  if (mainWindow_) postMessage(mainWindow_, WM_CALIBRATION_CHANGED);
  // Stored under the typed magnification text, which is the key onMagnificationChanged looks up
  // later.
  storeCalibration(paths_.calibrationFile(), magnificationField_->text(), calibrated);
}

void CPhotoMeasureDlg::openPicture() {
  unlatchToolMenus();
  const QString path = getOpenFileName({this,
                                        QFileInfo(picturePath_).absolutePath() + "/",
                                        "bmp",
                                        {"Pictures(*.bmp *.jpg)", "bmp Files(*.bmp)", "JPG Files(*.jpg)"}});
  // A cancelled dialog or a bare dialog with no canvas leaves everything as it was.
  if (path.isEmpty() || !canvas_) return;
  delete canvas_;  // its shapes go with it
  canvas_ = nullptr;
  // Tool and zoom are reset before showPicture passes them to the new canvas.
  tool_ = 4;
  viewZoom_ = 1.0;
  picturePath_ = path;
  showPicture(path, pictureSizeOf(path));
  skinButton(PHOTO_UNDO)->setEnabled(false);
  skinButton(PHOTO_REDO)->setEnabled(false);
  // Restarts the poll so undo and redo follow the new canvas.
  undoRedoPoll_.start(kPollInterval, this);
}

void CPhotoMeasureDlg::savePicture() {
  unlatchToolMenus();
  if (!canvas_) return;
  const QString folder = QFileInfo(picturePath_).absolutePath();
  // Suggests the canvas's base name with a .bmp ending, in the folder of the current picture.
  const QString path = getSaveFileName(
      {this, folder + "/" + canvas_->baseName() + ".bmp", "bmp", {"BMP Files(*.BMP)", "JPG Files(*.JPG)"}});
  if (path.isEmpty()) return;
  if (canvas_->SaveWithShapes(path)) {
    // Emitted only when the save succeeds.
    emit pictureSaved(path);
    showMessage(this, LanguageText("SaveSuccessfull", "Save successfully!"), "Lumoscope", MessageIcon::None);
  } else {
    showMessage(this, LanguageText("SaveFail", "Save fail"), "Lumoscope", MessageIcon::None);
  }
}

void CPhotoMeasureDlg::undo() {
  // Redo is lit before the undo runs; showUndoRedoState then syncs both buttons with the canvas.
  skinButton(PHOTO_REDO)->SetOn();
  if (canvas_ && canvas_->HasShapes()) skinButton(PHOTO_UNDO)->SetOff();
  unlatchToolMenus();
  if (canvas_) canvas_->Undo();
  showUndoRedoState();
}

void CPhotoMeasureDlg::redo() {
  unlatchToolMenus();
  if (canvas_) canvas_->Redo();
  showUndoRedoState();
}

void CPhotoMeasureDlg::runPenSetting() {
  settings_.read(Setting::LineColor);
  settings_.values.lineColor = maskColor(settings_.values.lineColor);
  unlatchToolMenus();
  // When no measuring font is loaded, the dialog isn't given the canvas's label colour and no font
  // size is stored.
  const bool loaded = loadMeasureFontOrDefault(paths_);
  CPenSettingDlg dialog(settings_, paths_, this);
  if (loaded && canvas_) dialog.setLabelColor(canvas_->tools().labelColor);
  if (dialog.exec() != QDialog::Accepted) return;
  if (canvas_) canvas_->setLabelStyle(measureFont(), dialog.labelColor());
  if (!loaded) return;
  // The font height is stored as its absolute value, so a height of -16 or 16 both store 16.
  settings_.values.fontSize = uint32_t(std::abs(measureFont().height));
  settings_.write(Setting::FontSize);
  if (canvas_) canvas_->tools().fontSize = int(settings_.values.fontSize);
}

void CPhotoMeasureDlg::runTextSetting() {
  toolNameField_->clear();
  // Only the draw menu is unlatched here.
  if (skinButton(PHOTO_DRAW_MENU)->IsOn()) skinButton(PHOTO_DRAW_MENU)->SetOff();
  if (!canvas_) return;
  loadAnnotationFontOrDefault(paths_);
  CTextDlg dialog(settings_, paths_, this);
  if (dialog.exec() == QDialog::Accepted) {
    canvas_->textColor = dialog.textColor();
    canvas_->textFont = annotationFont();
    canvas_->AddText(dialog.text());
  }
  // The text tool is selected even when the text dialog is cancelled.
  canvas_->SetTool(PhotoTool::Text, 1);
}

}  // namespace lumo
