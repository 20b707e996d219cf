#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The virtual machine boots Debian's kernel unpacked into the user's cache (fetched there on first use,
// without root); nothing is installed into the system.
QString kernelCache() {
  const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + "/.cache");
  return cache + "/lumoscope/kernel";
}

QString run(QProcess& process, const QString& program, const QStringList& arguments, int seconds) {
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(seconds * 1000)) process.kill();
  return QString::fromUtf8(process.readAll());
}

// The capture code against the kernel's own virtual video driver, in a small virtual machine.
TEST(VividDriver, StreamsFramesAndNoticesTheDeviceGoingAway) {
  const QString tool = QStringLiteral(LUMOSCOPE_SOURCE_DIR "/../shared/tools/vivid-vm");
  if (!QFileInfo(tool).isExecutable())
    GTEST_SKIP() << "no vivid-vm tool beside the project (" << tool.toStdString() << ")";
  QProcess fetch;
  const QString fetched = run(fetch, tool, {"--kernel-cache", kernelCache(), "--fetch-kernel"}, 600);
  ASSERT_TRUE(fetch.exitStatus() == QProcess::NormalExit && fetch.exitCode() == 0) << fetched.toStdString();
  QProcess vm;
  const QString output = run(vm, tool,
                             {"--kernel-cache", kernelCache(), "--timeout", "240", "--",
                              QStringLiteral(LUMOSCOPE_RUNTIME_DIR "/lumo_vivid_probe")},
                             300);
  ASSERT_EQ(vm.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(vm.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("unplug noticed")) << output.toStdString();
}

}  // namespace
