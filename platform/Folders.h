#pragma once

#include <QString>

namespace lumo {

// The folder of the running executable, without a trailing separator; language, help and settings files
// of the program live there.
QString programFolder();

// The user's documents folder (XDG), created when missing.
QString documentsFolder();

// Where per-user settings live: $XDG_CONFIG_HOME/Lumoscope, else ~/.config/Lumoscope.
QString userConfigFolder();

// Creates the folder with its parents; true when it exists afterwards.
bool ensureFolder(const QString& path);

}  // namespace lumo
