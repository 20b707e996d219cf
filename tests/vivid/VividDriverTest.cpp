#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The capture code against the kernel's own virtual video driver, in a small virtual machine.
TEST(VividDriver, StreamsFramesAndNoticesTheDeviceGoingAway) {
  const QString tool = QStringLiteral(LUMOSCOPE_SOURCE_DIR "/../shared/tools/vivid-vm");
  if (!QFileInfo(tool).isExecutable())
    GTEST_SKIP() << "no vivid-vm tool beside the project (" << tool.toStdString() << ")";
  QProcess vm;
  vm.setProcessChannelMode(QProcess::MergedChannels);
  vm.start(tool, {"--timeout", "240", "--", QStringLiteral(LUMOSCOPE_RUNTIME_DIR "/lumo_vivid_probe")});
  ASSERT_TRUE(vm.waitForFinished(300000));
  const QString output = QString::fromUtf8(vm.readAll());
  if (vm.exitCode() == 2 && output.contains("install")) GTEST_SKIP() << output.toStdString();
  EXPECT_EQ(vm.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("unplug noticed")) << output.toStdString();
}

}  // namespace
