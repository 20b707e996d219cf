#pragma once

#include <QString>

namespace lumo {

// The folder of the running executable, without a trailing separator.
QString programFolder();

// Where the files the program only reads (language files, help pages) are: ../share/lumoscope beside an
// installed executable's folder, else the executable's own folder (a build tree).
QString programDataFolder();
QString programDataFolder(const QString& executableFolder);

// The user's documents folder (XDG), created when missing.
QString documentsFolder();

// Where per-user settings live: $XDG_CONFIG_HOME/Lumoscope, else ~/.config/Lumoscope.
QString userConfigFolder();

// The user's cache ($XDG_CACHE_HOME, else ~/.cache), shared by every program, and our own folder in it: what
// can be made again (e-mail copies of pictures) goes there, never beside the settings.
QString userCacheBase();
QString userCacheFolder();

// Creates the folder with its parents; true when it exists afterwards.
bool ensureFolder(const QString& path);

}  // namespace lumo
