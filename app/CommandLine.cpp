/*
 * Sets up the program's identity and reads its command line. asksForTextOnly scans the raw
 * arguments for a help or version request, describeApplication sets the names, version and desktop
 * id, and parseCommandLine turns the arguments into a CommandLine. The CommandLine holds the
 * hidden screenshot folder and absolute file paths; describeApplication must run first, since the
 * version option prints the application version it sets.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace lumo {

// Scanning stops at "--" because every later argument is a file name: "-- -h" names a file called
// -h and is not a help request.
bool asksForTextOnly(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "-v" || arg == "--version") return true;
  }
  return false;
}

void describeApplication() {
  QCoreApplication::setApplicationName("Lumoscope");
  QCoreApplication::setOrganizationName("Lumoscope");
  QCoreApplication::setApplicationVersion(LUMOSCOPE_VERSION);
  // The desktop entry's id: docks link the window to its menu entry and icon by it (the Wayland app id).
  QGuiApplication::setDesktopFileName("org.lumoscope.Lumoscope");
}

CommandLine parseCommandLine(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Viewer for USB digital microscope cameras: watch live, measure in real units, take calibrated "
      "pictures "
      "and videos.\nPictures (BMP, JPEG) open in the photo measure dialog, videos (AVI) in the player; when "
      "Lumoscope already runs on this display, the files open there.");
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption screenshot("screenshot", "Save shots of the windows in FOLDER and quit.", "FOLDER");
  screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(screenshot);
  parser.addPositionalArgument("files", "Pictures and videos to open.", "[FILE...]");
  // QCommandLineParser::process prints help or the version and exits the process for those
  // options, and also exits on an unknown option.
  parser.process(app);

  CommandLine line;
  // The value is empty when --screenshot is not given.
  line.screenshotFolder = parser.value(screenshot);
  // Relative names resolve against the current directory and "..", "." parts collapse, so
  // "a/../b.jpg" run in /home/x becomes /home/x/b.jpg.
  for (const QString& file : parser.positionalArguments())
    line.files << QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  return line;
}

}  // namespace lumo
