// The main window's measuring: tool buttons, the calibration line, the shape menu, the guides and the
// preview's mouse.
#include "CViewerDlg.h"

#include "CCalibrationDlg.h"
#include "CCaptureGraph.h"
#include "CMenuXP.h"
#include "CPenSettingDlg.h"
#include "CSkinButton.h"
#include "EffectState.h"
#include "Guides.h"
#include "Language.h"
#include "MainCommands.h"
#include "MessageBox.h"
#include "OverlayRenderer.h"
#include "PhotoFonts.h"
#include "Resources.h"
#include "WindowMessages.h"
#include "WindowSystem.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace lumo {

bool CViewerDlg::readMagnification() {
  if (ReadMagnification(magnification_, magnificationField_->text(), calibrationField_->text())) return true;
  showMessage(this, LanguageText("EnterRate", "Please input the zoomIn scale!"), "Lumoscope",
              MessageIcon::Exclamation);
  return false;
}

MeasureUnits CViewerDlg::measureUnits() const {
  return {settings_.values.unit, int(settings_.values.decimal), magnification_.magnification,
          captureSize().width(), captureSize().height()};
}

void CViewerDlg::unlatchAll() {
  for (const ToolButtonInfo& info : toolButtons()) {
    if (info.group == ButtonGroup::Measure) buttons_.at(info.id)->SetOff();
    // An effect stays on until its own buttons end it, and its button says so.
    if (info.group == ButtonGroup::Effect) {
      if (effectState().isOn(info.id)) {
        buttons_.at(info.id)->SetOn();
      } else {
        buttons_.at(info.id)->SetOff();
      }
    }
  }
  if (!fullScreen_) tooltips_.registerAll();
}

bool CViewerDlg::latchTool(int id) {
  CSkinButton* pressed = button(id);
  const bool wasLatched = pressed->IsOn();
  unlatchAll();
  if (wasLatched) {
    measurement_.clearTool();  // a tool chosen again is switched off
    return false;
  }
  pressed->SetOn();
  return true;
}

void CViewerDlg::onMeasureTool(int id) {
  if (measurement_.shapePending() || !readMagnification() || !latchTool(id)) return;
  measurement_.selectTool(shapeKindOf(id));
  if (id == CMD_LINE) measurement_.setCalibrationMode(false);
}

void CViewerDlg::onCalibrationTool() {
  if (measurement_.shapePending()) return;
  magnification_.useNominalMagnification = true;
  const bool read = readMagnification();
  magnification_.useNominalMagnification = false;
  if (!read || !latchTool(CMD_CALIBRATION)) return;
  measurement_.selectTool(ShapeKind::Line);
  measurement_.setCalibrationMode(true);
}

void CViewerDlg::runCalibration() {
  const double lengthAtOne = measurement_.calibrationLength();
  setEnabled(false);
  CCalibrationDlg dialog(settings_.values.unit, this);
  if (dialog.exec() == QDialog::Accepted) {
    magnification_.actualDistance = dialog.actualDistance();
    magnification_.calibrated = magnification_.inForce = calibratedMagnification(lengthAtOne, magnification_);
    postMessage(this, WM_CALIBRATION_CHANGED);
  }
  measurement_.setCalibrationMode(false);
  setEnabled(true);
  measurement_.setPendingLabel("L:" + formatLength(measureUnits(), lengthAtOne / magnification_.inForce));
}

void CViewerDlg::showShapeMenu() {
  unlatchAll();
  measurement_.clearTool();
  CMenuXP menu(this);
  menu.backgroundColor = colorOf(16249838);
  menu.highlightColor = colorOf(12937777);
  const QIcon icon = iconResource(249);
  menu.AppendItem(CMD_UNDO, LanguageText("Undo", "&Undo"), icon);
  menu.AppendItem(CMD_REDO, LanguageText("Redo", "&Redo"), icon);
  menu.AppendItem(CMD_DELETE_ALL_SHAPES, LanguageText("DeleteAll", "Delete &All"), icon);
  menu.AppendSeparator();
  menu.AppendItem(CMD_CROSS_LINE, LanguageText("Cross", "&Crosshair"), icon);
  menu.AppendItem(CMD_SCALE, LanguageText("Scale", "Sca&le line"), icon);
  menu.AppendItem(CMD_CIRCLE_GRID, LanguageText("Circle", "c&ircle Grid"), icon);
  menu.AppendSeparator();
  menu.AppendItem(CMD_PEN_SETTINGS, LanguageText("Setting", "&Settings"), icon);
  CSkinButton* other = button(CMD_SHAPE_MENU);
  const int command = menu.exec(other->mapToGlobal(QPoint(0, other->height() - 4)));
  if (command) onCommand(command);
}

void CViewerDlg::runPenSettings() {
  loadMeasureFontOrDefault(paths_);
  CPenSettingDlg dialog(settings_, paths_, this);
  dialog.exec();
  // Whatever the answer, the dialog has changed the pen, unit and decimals: the shape being built and the
  // next ones take them, and labels from now on take the label colour.
  settings_.read(Setting::MeasureTxtColor);
  measurement_.labelColor = maskColor(settings_.values.measureTxtColor);
  measurement_.takeSettings();
}

void CViewerDlg::toggleGuide(int command) {
  if (!cameraConnected_) return;
  if (command == CMD_CROSS_LINE) {
    guides().toggleCrosshair();
    return;
  }
  const bool on = command == CMD_SCALE ? guides().scaleRulerOn() : guides().circleGridOn();
  if (!on && !readMagnification()) return;
  const MeasureUnits units = measureUnits();
  const double pixelsPerUnit = units.magnification / (units.pixelScale() * 10);
  if (command == CMD_SCALE) {
    guides().toggleScaleRuler(pixelsPerUnit, units.magnification, units.unit);
  } else {
    guides().toggleCircleGrid(pixelsPerUnit, units.magnification, units.unit);
  }
}

std::optional<QPoint> CViewerDlg::previewPoint(QPointF local) const {
  // Preview coordinates are those of the 640 x 480 picture; full screen scales them.
  const QPoint p(int(local.x() / scaleX_), int(local.y() / scaleY_));
  if (p.x() < 1 || p.x() > kPreviewRect.width() || p.y() < 1 || p.y() > kPreviewRect.height())
    return std::nullopt;
  return p;
}

void CViewerDlg::updateMouseCapture() {
  // A modal window needs the mouse: the preview holds it only while nothing modal is open.
  if (measurement_.shapePending() && !QApplication::activeModalWidget()) {
    WindowSystem::holdPointer(preview_);
  } else {
    WindowSystem::releasePointer(preview_);
  }
}

void CViewerDlg::onModalWindowShownOrHidden(QEvent::Type type) {
  if (type == QEvent::Show) {
    // Not yet the active modal widget while its show event runs: let go of the mouse at once.
    WindowSystem::releasePointer(preview_);
  } else {
    QTimer::singleShot(0, this, &CViewerDlg::updateMouseCapture);
  }
}

bool CViewerDlg::isHeldByShape(QWidget* widget, QEvent::Type type) const {
  const bool mouse = type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                     type == QEvent::MouseButtonDblClick || type == QEvent::MouseButtonRelease;
  return mouse && widget != preview_ && measurement_.shapePending() && !QApplication::activeModalWidget();
}

bool CViewerDlg::handlePreviewMouse(QMouseEvent* event, QPointF local) {
  const std::optional<QPoint> point = previewPoint(local);
  if (event->type() == QEvent::MouseMove) {
    if (point) {
      measurement_.move(*point);
    } else if (measurement_.shapePending()) {
      // The shape's moving point stops at the preview's edge, and the pointer is put back there where the
      // window system lets it be moved.
      const QPoint inside(std::clamp(int(local.x()), 1, preview_->width() - 1),
                          std::clamp(int(local.y()), 1, preview_->height() - 1));
      if (const std::optional<QPoint> edge = previewPoint(inside)) measurement_.move(*edge);
      WindowSystem::returnPointer(preview_, inside);
    }
    return false;
  }
  if (!point) return true;  // a click outside the preview is dropped
  if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton) {
    measurement_.doubleClick(*point);
  } else if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton) {
    unlatchAll();
    measurement_.cancel();
  } else if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton) {
    if (measurement_.click(*point) == LiveMeasurement::Outcome::CalibrationLine) runCalibration();
  }
  updateMouseCapture();
  return false;
}

}  // namespace lumo
