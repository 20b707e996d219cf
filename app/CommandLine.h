#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace lumo {

// What the program was started with: files to open (absolute paths) and, for the screenshot script, the
// folder that receives the window shots.
struct CommandLine {
  QStringList files;
  QString screenshotFolder;
};

// True when the arguments ask only for the help or the version text, which need no window system.
bool asksForTextOnly(int argc, char** argv);

// Names the application and its version, as the texts and the desktop show them.
void describeApplication();

// Reads the application's arguments; prints the help, the version or what is wrong and ends the process for
// --help, --version and arguments it does not know.
CommandLine parseCommandLine(const QCoreApplication& app);

}  // namespace lumo
