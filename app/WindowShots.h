#pragma once

#include <QString>

namespace lumo {

class CViewerDlg;

// Renders the main window and its Setting menu into main-window.png and setting-menu.png in the folder, as a
// user sees them; false when a file cannot be written.
bool saveWindowShots(CViewerDlg& dialog, const QString& folder);

}  // namespace lumo
