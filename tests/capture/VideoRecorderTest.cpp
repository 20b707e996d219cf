/*
 * Checks the AVI recorder end to end. Frames built in memory are written through CVideoRecorder or
 * AviFile, and the files are read back with ffprobe and ffmpeg through VideoProbe.h, or byte by
 * byte for header fields. Every compressor with an encoder here goes through the same
 * parameterized checks for frame count, rate, size, orientation and reads past the frame. Other
 * tests cover file numbering, failures on open, in the compressor trial and on a full disk, and
 * frames dropped by a full queue. They also cover pacing by capture time and a writer killed
 * mid-recording. openRecording and tryCompressor return an error that is false on success.
 */
#include "AviFile.h"
#include "CVideoRecorder.h"
#include "FileSizeLimit.h"
#include "LittleEndian.h"
#include "TestEnvironment.h"
#include "VideoProbe.h"

#include <QDir>
#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <set>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// A frame-format frame whose upper half is red and lower half blue; rows are stored bottom-up.
std::vector<uint8_t> redOverBlue(int width, int height) {
  // Three bytes per pixel with no row padding; the size_t cast keeps the product out of int range.
  std::vector<uint8_t> frame(size_t(width) * height * 3);
  for (int row = 0; row < height; ++row) {
    // Memory row 0 is the bottom of the picture, so rows below height/2 make up the lower, blue
    // half.
    const bool lower = row < height / 2;  // the first rows in memory are the bottom of the picture
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = frame.data() + (size_t(row) * width + x) * 3;
      // Bytes are in blue, green, red order within each pixel.
      pixel[0] = lower ? 255 : 0;  // blue
      pixel[1] = 0;
      pixel[2] = lower ? 0 : 255;  // red
    }
  }
  return frame;
}

QStringList videos(const QString& folder) {
  return QDir(folder).entryList({"*.avi"}, QDir::Files, QDir::Name);
}

struct Recording {
  CVideoRecorder::Closed closed;
  // The recorder's sample count just before closing.
  int64_t delivered = 0;
};

// Records `frames` copies of the test frame with these options and closes the file.
Recording record(CVideoRecorder& recorder, const QString& folder, QSize size, int frames) {
  const std::vector<uint8_t> frame = redOverBlue(size.width(), size.height());
  // An empty callback means folders named like videos go unreported.
  EXPECT_FALSE(recorder.openRecording(folder, size, {}));
  for (int i = 0; i < frames; ++i) recorder.writeFrame({frame.data(), size.width(), size.height()});
  Recording recording;
  // Read before the close, because after it the count is 0, as the slow compressor test shows.
  recording.delivered = recorder.sampleIndex();
  recording.closed = recorder.closeRecording();
  return recording;
}

uint32_t headerWord(const QByteArray& file, const char* chunk, int offset) {
  // Takes the first occurrence of the chunk id anywhere in the file. The 8 skipped bytes are the
  // id and the size that precede a RIFF chunk's data. A chunk that is not found gives 0.
  const qsizetype at = file.indexOf(chunk);
  if (at < 0) return 0;
  LittleEndianReader reader(file.mid(at + 8 + offset, 4));
  return reader.take<uint32_t>();
}

struct CodecCase {
  uint32_t handler;
  const char* codecName;
  bool lossless;
};

class EveryCompressor : public ::testing::TestWithParam<CodecCase> {};

TEST_P(EveryCompressor, WritesEveryFrameAtTheChosenRateAndSizeRightWayUp) {
  const CodecCase& c = GetParam();
  // Null when no encoder exists here for this handler; the case is then skipped rather than
  // failed.
  const Compressor* compressor = findCompressor(c.handler);
  if (!compressor) GTEST_SKIP() << c.codecName << " has no encoder on this machine";
  const QString folder = test::freshFolder(QString("codec-") + c.codecName);
  CVideoRecorder recorder;
  // A rate other than the default, so r_frame_rate shows it was honoured.
  recorder.frameRate = 12;
  recorder.options = compressOptionsFor(*compressor, compressor->defaultQuality);
  const Recording recording = record(recorder, folder, {320, 240}, 7);
  ASSERT_FALSE(recording.closed.error) << aviErrorMessage(recording.closed.error).toStdString();
  EXPECT_EQ(recording.delivered, 7);
  EXPECT_EQ(recording.closed.frames, 7);
  EXPECT_EQ(recording.closed.missing, 0);

  const auto probe = test::probeVideo(recording.closed.path);
  EXPECT_EQ(probe["codec_name"], c.codecName);
  EXPECT_EQ(probe["r_frame_rate"], "12/1");
  EXPECT_EQ(probe["width"], "320");
  EXPECT_EQ(probe["height"], "240");
  EXPECT_EQ(probe["nb_read_frames"], "7");

  // Index 6 is the seventh and last frame, decoded as top-down RGB of 320 × 240 × 3 bytes.
  const QByteArray last = test::decodedFrame(recording.closed.path, 6);
  ASSERT_EQ(last.size(), 320 * 240 * 3);
  const auto pixel = [&](int x, int y) {
    return reinterpret_cast<const uint8_t*>(last.constData()) + (y * 320 + x) * 3;
  };
  // Lossless codecs must return the exact colours; lossy ones may stray by up to 40 per channel.
  const int tolerance = c.lossless ? 0 : 40;
  // y = 60 and y = 180 lie well away from the red–blue boundary at row 120, where lossy codecs
  // blur.
  EXPECT_GE(pixel(160, 60)[0], 255 - tolerance) << "the upper half is red";
  EXPECT_LE(pixel(160, 60)[2], tolerance);
  EXPECT_LE(pixel(160, 180)[0], tolerance) << "the lower half is blue";
  EXPECT_GE(pixel(160, 180)[2], 255 - tolerance);
}

// A copy of a frame that ends where an unreadable page begins, as an allocator may place a large frame.
class FrameBeforeAGuardPage {
 public:
  explicit FrameBeforeAGuardPage(const std::vector<uint8_t>& frame) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages. With 4096-byte pages a 640 × 480 frame of 921,600 bytes is
    // exactly 225 pages, so it starts at the mapping's first byte.
    readable_ = (frame.size() + page - 1) / page * page;
    mapping_ = static_cast<uint8_t*>(
        mmap(nullptr, readable_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(mapping_ + readable_, page, PROT_NONE);
    // Placed so the frame's last byte sits directly before the guard page.
    pixels_ = mapping_ + readable_ - frame.size();
    std::copy(frame.begin(), frame.end(), pixels_);
  }
  // Unmaps the same length that was mapped, guard page included.
  ~FrameBeforeAGuardPage() { munmap(mapping_, readable_ + size_t(sysconf(_SC_PAGESIZE))); }
  const uint8_t* pixels() const { return pixels_; }

 private:
  uint8_t* mapping_ = nullptr;
  uint8_t* pixels_ = nullptr;
  size_t readable_ = 0;
};

TEST_P(EveryCompressor, ReadsNothingPastTheFrame) {
  const Compressor* compressor = findCompressor(GetParam().handler);
  if (!compressor) GTEST_SKIP() << GetParam().codecName << " has no encoder on this machine";
  const QSize size(640, 480);
  const FrameBeforeAGuardPage frame(redOverBlue(size.width(), size.height()));
  AviFile file;
  const QString path = test::freshFolder("guarded") + "/frame.avi";
  ASSERT_FALSE(file.open(path, size.width(), size.height(), 15,
                         compressOptionsFor(*compressor, compressor->defaultQuality)));
  // Write and close both return false on success. An over-read would have ended the test with a
  // fault instead.
  EXPECT_FALSE(file.write({frame.pixels(), size.width(), size.height()}));
  EXPECT_FALSE(file.close());
}

INSTANTIATE_TEST_SUITE_P(
    VideoRecorder, EveryCompressor,
    ::testing::Values(CodecCase{fourCC("MSVC"), "msvideo1", false},
                      CodecCase{fourCC("cvid"), "cinepak", false}, CodecCase{fourCC("MJPG"), "mjpeg", false},
                      CodecCase{fourCC("DIB "), "rawvideo", true}, CodecCase{fourCC("FFV1"), "ffv1", true},
                      CodecCase{fourCC("HFYU"), "huffyuv", true}, CodecCase{fourCC("ULRG"), "utvideo", true},
                      CodecCase{fourCC("FMP4"), "mpeg4", false}, CodecCase{fourCC("H264"), "h264", false}),
    [](const auto& info) { return std::string(info.param.codecName); });

TEST(VideoRecorder, The720x480StreamHeaderHasItsFrameRateRectangleAndImageSizedBuffer) {
  const QString folder = test::freshFolder("header-720");
  CVideoRecorder recorder;
  recorder.options = defaultCompressOptions();
  const Recording recording = record(recorder, folder, {720, 480}, 3);
  ASSERT_FALSE(recording.closed.error);
  const QByteArray file = test::readFile(recording.closed.path);
  // The first 8 bytes of strh data are the stream type and the handler code.
  EXPECT_EQ(file.mid(file.indexOf("strh") + 8, 8), QByteArray("vidsMSVC"));
  EXPECT_EQ(headerWord(file, "strh", 20), 1u) << "scale";
  // Scale 1 and rate 10 give 10 frames a second when frameRate is not set.
  EXPECT_EQ(headerWord(file, "strh", 24), 10u) << "rate";
  // 720 × 480 × 3 = 1,036,800, the size of one uncompressed frame.
  EXPECT_EQ(headerWord(file, "strh", 36), 1036800u) << "suggested buffer";
  EXPECT_EQ(headerWord(file, "avih", 28), 1036800u) << "suggested buffer of the file";
  EXPECT_EQ(headerWord(file, "strh", 48), 0u) << "frame rectangle left and top";
  // Right and bottom are 16-bit fields sharing one little-endian word: 720 | 480 << 16.
  EXPECT_EQ(headerWord(file, "strh", 52), 720u | 480u << 16) << "frame rectangle right and bottom";
  EXPECT_EQ(test::probeVideo(recording.closed.path)["nb_read_frames"], "3");
}

TEST(VideoRecorder, FilesAreNumberedFromTheLargestNAndFoldersAreReported) {
  const QString folder = test::freshFolder("numbering");
  CVideoRecorder recorder;
  recorder.options = defaultCompressOptions();
  const QString first = record(recorder, folder, {320, 240}, 1).closed.path;
  EXPECT_TRUE(QFileInfo(first).fileName().endsWith("_N0001.avi")) << first.toStdString();
  static const QRegularExpression name(R"(^Video_\d{4}-\d{2}-\d{2}_\d{6}_N0001\.avi$)");
  EXPECT_TRUE(name.match(QFileInfo(first).fileName()).hasMatch());
  EXPECT_EQ(videoFileName(QDateTime(QDate(2024, 5, 6), QTime(14, 30, 5)), 7),
            "Video_2024-05-06_143005_N0007.avi");

  // An existing N0041 raises the next number to 42. The directory clips.avi reaches the callback
  // by its bare name.
  test::writeFile(folder + "/Video_2020-01-01_000000_N0041.avi", "x");
  QDir().mkpath(folder + "/clips.avi");
  QStringList reported;
  ASSERT_FALSE(recorder.openRecording(folder, {320, 240}, [&](const QString& entry) { reported << entry; }));
  EXPECT_TRUE(recorder.path().endsWith("_N0042.avi"));
  EXPECT_EQ(reported, QStringList{"clips.avi"});
  recorder.closeRecording();
}

TEST(VideoRecorder, AFailedOpenLeavesNothingOpenAndNoFile) {
  const QString folder = test::freshFolder("unwritable");
  CVideoRecorder recorder;
  recorder.options = defaultCompressOptions();
  // The folder does not exist, so the very first step, opening the file, fails.
  AviError error = recorder.openRecording(folder + "/missing", {320, 240}, {});
  EXPECT_EQ(error.step, AviStep::OpenFile);
  EXPECT_TRUE(aviErrorMessage(error).startsWith("Open avi file failed(0x8004406F:0)\n"))
      << aviErrorMessage(error).toStdString();
  EXPECT_FALSE(recorder.isOpen());

  // A handler with no compressor fails when the compressed stream is made, and no file is left
  // behind.
  recorder.options.handler = fourCC("none");
  error = recorder.openRecording(folder, {320, 240}, {});
  EXPECT_EQ(aviErrorMessage(error), "Make compress stream failed(0x80044071:0)");
  EXPECT_TRUE(videos(folder).isEmpty());

  recorder.options = defaultCompressOptions();
  error = recorder.openRecording(folder, {322, 240}, {});  // Microsoft Video 1 needs sides divisible by 4
  EXPECT_EQ(aviErrorMessage(error).section('\n', 0, 0), "Unsupport compressed format");
  EXPECT_TRUE(videos(folder).isEmpty());
  // Nothing is open after the failed opens, so closing gives an empty path.
  EXPECT_TRUE(recorder.closeRecording().path.isEmpty());
}

TEST(VideoRecorder, TheCompressorTestKeepsWorkingOptionsOnlyAndLeavesNoTestFile) {
  const QString folder = test::freshFolder("compressor-test");
  CVideoRecorder recorder;
  const CompressOptions mjpeg = compressOptionsFor(*findCompressor(fourCC("MJPG")), 9000);
  // A working compressor returns no error, and its options are kept.
  EXPECT_FALSE(recorder.tryCompressor(folder, {640, 480}, mjpeg));
  EXPECT_EQ(recorder.options, mjpeg);
  CompressOptions broken = defaultCompressOptions();
  // 642 is not divisible by 4, so the default compressor fails the trial.
  EXPECT_TRUE(recorder.tryCompressor(folder, {642, 480}, broken));
  EXPECT_EQ(recorder.options, mjpeg) << "a compressor that fails the test leaves the previous options";
  // Both trials wrote into this folder and removed what they wrote.
  EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST(VideoRecorder, FramesTheCompressorCannotTakeInTimeAreCountedNotLost) {
  const QString folder = test::freshFolder("slow-compressor");
  CVideoRecorder recorder;
  recorder.options = defaultCompressOptions();
  // Room for three frames of 230,400 bytes; forty frames pushed at once overflow it.
  recorder.queueBytes = 3 * 320 * 240 * 3;  // room for three waiting frames
  const std::vector<uint8_t> wrongSize = redOverBlue(160, 120);
  const std::vector<uint8_t> frame = redOverBlue(320, 240);
  ASSERT_FALSE(recorder.openRecording(folder, {320, 240}, {}));
  for (int i = 0; i < 40; ++i) recorder.writeFrame({frame.data(), 320, 240});
  // A 160 × 120 frame does not fit a 320 × 240 file and must be counted as missing.
  recorder.writeFrame({wrongSize.data(), 160, 120});
  const CVideoRecorder::Closed closed = recorder.closeRecording();
  EXPECT_FALSE(closed.error);
  EXPECT_GE(closed.missing, 1);  // the frame of another size, and those that found the queue full
  // Each of the 41 frames is either written or counted as missing.
  EXPECT_EQ(closed.frames + closed.missing, 41);
  EXPECT_EQ(closed.received, 41);
  EXPECT_EQ(test::probeVideo(closed.path)["nb_read_frames"], QString::number(closed.frames));

  recorder.writeFrame({frame.data(), 320, 240});  // after the close: nothing is open, nothing counts
  EXPECT_EQ(recorder.sampleIndex(), 0);
}

TEST(VideoRecorder, FramesTakeTheirPlaceByCaptureTimeSoTheFilePlaysAsLongAsItWasRecorded) {
  // Six seconds of a 30-frame camera, which sends nothing from 3 s to 3.5 s; each frame's grey level is
  // its number.
  const QSize size(32, 24);
  std::vector<int> sent;
  for (int i = 0; i < 180; ++i) {
    // Leaves out frames 90 to 104, half a second at 30 a second, so 165 frames are sent.
    if (i < 90 || i >= 105) sent.push_back(i);
  }
  for (const int rate : {30, 12}) {
    CVideoRecorder recorder;
    recorder.frameRate = rate;
    // Ten seconds of queue, so none of the six seconds pushed at once is dropped for lack of room.
    recorder.queueSeconds = 10;  // the six seconds arrive at once
    recorder.options = compressOptionsFor(*findCompressor(fourCC("DIB ")), 10000);
    ASSERT_FALSE(recorder.openRecording(test::freshFolder("paced"), size, {}));
    for (const int i : sent) {
      // Every byte equals the frame number, which stays below 180 and so fits a byte.
      const std::vector<uint8_t> frame(size_t(size.width()) * size.height() * 3, uint8_t(i));
      // Capture time is 100 + i/30 s; the recorder places each frame by this time rather than by
      // when it arrives.
      recorder.writeFrame({frame.data(), size.width(), size.height()}, 100.0 + i / 30.0);
    }
    const CVideoRecorder::Closed closed = recorder.closeRecording();
    ASSERT_FALSE(closed.error);
    // Within 2 % of six seconds, at both 30 and 12 frames a second.
    EXPECT_NEAR(test::playingSeconds(closed.path), 6.0, 6.0 * 0.02) << rate;

    std::vector<int> shown;
    for (const QByteArray& frame : test::decodedFrames(closed.path, size.width() * size.height() * 3)) {
      shown.push_back(uint8_t(frame[0]));
    }
    ASSERT_EQ(int64_t(shown.size()), closed.frames) << rate;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << rate << ": in capture order";
    // lower_bound finds the first shown frame at or after 90; the one before it is the last shown
    // before the stall.
    const int beforeStall = *std::prev(std::lower_bound(shown.begin(), shown.end(), 90));
    for (size_t i = 1; i < shown.size(); ++i) {
      if (shown[i] == shown[i - 1]) {
        EXPECT_EQ(shown[i], beforeStall) << rate << ": repeated only in the stall";
      }
    }
    if (rate == 30) {
      // Slots 89 through 104 all show frame 89, which makes 16 copies.
      EXPECT_EQ(std::count(shown.begin(), shown.end(), 89), 16) << "frame 89 stands from 2.97 s to 3.5 s";
      // 165 distinct values: at the camera's own rate no frame is dropped.
      EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), sent.size()) << "every frame once";
    }
  }
}

TEST(VideoRecorder, AFullDiskIsReportedAndTheFileKeepsWhatWasWritten) {
  const QString folder = test::freshFolder("full-disk");
  CVideoRecorder recorder;
  recorder.options = compressOptionsFor(*findCompressor(fourCC("DIB ")), 10000);
  std::atomic<int> failures = 0;
  // An atomic count, because the test polls it while the recorder reports.
  recorder.setFailureHandler([&] { ++failures; });
  const std::vector<uint8_t> frame = redOverBlue(320, 240);
  CVideoRecorder::Closed closed;
  {
    // Four frames take 921,600 bytes; a fifth would reach 1,152,000, past the 1,048,576-byte
    // limit.
    const test::FileSizeLimit limit(1 << 20);  // room for four frames of 230,400 bytes
    ASSERT_FALSE(recorder.openRecording(folder, {320, 240}, {}));
    for (int i = 0; i < 8; ++i) recorder.writeFrame({frame.data(), 320, 240});
    // The failure arrives after writeFrame has returned, so the test waits for it before closing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 20000));
    closed = recorder.closeRecording();
  }
  // Only one failure is reported, although four frames could not be written.
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(closed.error.step, AviStep::Write);
  EXPECT_TRUE(aviErrorMessage(closed.error).startsWith("Write avi file failed(0x8004406E:0)\nFile too large"))
      << aviErrorMessage(closed.error).toStdString();
  EXPECT_EQ(closed.frames, 4);
  EXPECT_EQ(closed.frames + closed.missing, 8);
  EXPECT_EQ(test::probeVideo(closed.path)["nb_read_frames"], "4");
}

TEST(VideoRecorder, AWriterKilledMidRecordingLeavesAReadableFileThatNamesItsLength) {
  const QString path = test::freshFolder("killed") + "/killed.avi";
  for (const char* handler : {"MSVC", "MJPG"}) {
    // 95 frames at 30 a second: the headers were brought up to date within the last second.
    const test::ToolRun writer = test::runTool(LUMOSCOPE_RUNTIME_DIR "/lumo_record_frames",
                                               {path, handler, "320", "240", "95", "--kill"});
    EXPECT_EQ(writer.exitCode, -1) << handler << ": killed";
    const auto probe = test::probeVideo(path);
    // Decoding finds all 95 frames even when the headers lag behind.
    EXPECT_EQ(probe["nb_read_frames"], "95") << handler;
    const int counted = probe["nb_frames"].toInt();
    // The header count may be at most one second, 30 frames, behind.
    EXPECT_GE(counted, 95 - 30) << handler << ": the frame count in the headers";
    EXPECT_LE(counted, 95) << handler;
    // Index 94 is the last frame, and it must decode in full.
    EXPECT_EQ(test::decodedFrame(path, 94).size(), 320 * 240 * 3) << handler << ": the last frame decodes";
  }
}

}  // namespace
}  // namespace lumo
