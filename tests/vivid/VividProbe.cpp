// Runs inside the vivid virtual machine against the kernel's virtual video driver: streams YUYV frames
// through the capture code's V4L2 stream and converter, then pulls the device away and checks the loss is
// noticed. Exit code 0 on success; what failed is printed.
#include "DeviceAccess.h"
#include "FrameConverter.h"
#include "V4l2Stream.h"

#include <QDir>

#include <linux/videodev2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace lumo;

namespace {

// Prints the reason and returns 1, so main can return it directly as its exit code.
int fail(const char* what) {
  std::printf("vivid probe: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  DeviceAccess& kernel = DeviceAccess::kernel();
  QString node;
  // QDir::System is needed to list device nodes; the names are sorted, and the first node that
  // probes as a capture device is used.
  for (const QString& name : QDir("/dev").entryList({"video*"}, QDir::System, QDir::Name)) {
    if (V4l2Stream::probe(kernel, "/dev/" + name).kind == NodeProbe::Kind::Capture) {
      node = "/dev/" + name;
      break;
    }
  }
  if (node.isEmpty()) return fail("no capture node");
  V4l2Stream stream;
  if (!stream.open(kernel, node)) return fail("open failed");
  // The driver may settle on another format, so the returned pixel format is checked, not the one
  // asked for.
  const auto format = stream.setFormat(V4L2_PIX_FMT_YUYV, 640, 480);
  if (!format || format->pixelFormat != V4L2_PIX_FMT_YUYV) return fail("no YUYV format");
  if (!stream.allocate(4) || !stream.start()) return fail("streaming did not start");

  // The converter writes three bytes per pixel, so 640x480 needs 921600 bytes.
  std::vector<uint8_t> frame(size_t(format->width) * format->height * 3);
  int frames = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The loop stops after five frames or 20 seconds; a timed-out wait or a failed dequeue just
  // tries again.
  while (frames < 5 && std::chrono::steady_clock::now() < deadline) {
    if (stream.wait(200) != V4l2Stream::Result::Frame) continue;
    V4l2Stream::Filled filled;
    if (stream.dequeue(filled) != V4l2Stream::Result::Frame) continue;
    // YUYV packs two bytes per pixel, so a zero bytesPerLine falls back to width * 2, for example
    // 1280 for 640.
    const size_t stride = format->bytesPerLine ? format->bytesPerLine : size_t(format->width) * 2;
    convertYuyvToFrame(filled.data, format->width, format->height, stride, frame.data());
    // The buffer goes back to the driver so the four allocated buffers keep cycling.
    stream.requeue(filled.index);
    ++frames;
  }
  if (frames < 5) return fail("fewer than five frames");
  size_t lit = 0;
  // Only the last converted frame is checked: at least a tenth of its bytes must exceed 16, for
  // example 92160 of 921600.
  for (uint8_t value : frame) lit += value > 16;
  if (lit < frame.size() / 10) return fail("the frames are black");

  if (std::system("vivid-unplug") != 0) return fail("vivid-unplug failed");
  bool lost = false;
  // This tries up to 50 times with 100 ms waits. The unplug counts as noticed when either the wait
  // or the dequeue reports Lost; dequeue runs only when the wait did not.
  for (int i = 0; i < 50 && !lost; ++i) {
    V4l2Stream::Filled filled;
    lost = stream.wait(100) == V4l2Stream::Result::Lost || stream.dequeue(filled) == V4l2Stream::Result::Lost;
  }
  if (!lost) return fail("the unplug was not noticed");
  stream.close();
  // VividDriverTest looks for the "unplug noticed" text in this line.
  std::printf("vivid probe: %d frames of %dx%d, unplug noticed\n", frames, format->width, format->height);
  return 0;
}
