/*
 * Saves the whole dialog, then pops up its Setting menu, found by object name, and saves that too.
 */
#include "WindowShots.h"

#include "CViewerDlg.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace lumo {

bool saveWindowShots(CViewerDlg& dialog, const QString& folder) {
  QDir().mkpath(folder);
  bool saved = dialog.grab().save(folder + "/main-window.png");
  if (QMenu* setting = dialog.menuBar()->findChild<QMenu*>("Setting")) {
    setting->popup(dialog.mapToGlobal(QPoint(60, 20)));
    QApplication::processEvents();
    // Grabbing before the && keeps the menu shot even when the first save failed.
    saved = setting->grab().save(folder + "/setting-menu.png") && saved;
    setting->hide();
  }
  return saved;
}

}  // namespace lumo
