/*
 * Tests the thumbnail decoders for BMP, JPEG and AVI, from bytes and from files. The helpers build
 * a picture whose top-left quarter is red and whose rest is blue, encode it with Qt or write BMP
 * headers by hand, and patch single header fields. The tests check row order, refusal of headers
 * that lie, grey rows for missing data, the decode scale chosen for a cell size, and when an
 * embedded EXIF thumbnail is used. They also check that damaged or random input gives a null image
 * or a filled picture rather than a crash.
 */
#include "CxImage.h"
#include "EmulatedMicroscope.h"
#include "ExifThumbnail.h"
#include "JpegHeader.h"
#include "TestEnvironment.h"
#include "Thumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace lumo {
namespace {

// The red quarter makes any flip or mirror visible to redTopLeftBlueElsewhere.
QImage testPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(30, 90, 200));
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 40, 20));  // red top-left quarter
  return image;
}

// image.save's result is not checked: a failed encode leaves the array empty, and the decoders
// under test then see no data.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return bytes;
}

using test::putLittleEndian;

// A 32-bit BMP with a 40-byte header: Qt writes 32-bit pictures as 24-bit ones.
QByteArray bmp32(const QImage& image) {
  // RGB32 holds four bytes per pixel, so rows need no padding. For 64 x 48 that is 12288 pixel
  // bytes, and the file is 12342 bytes.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const int pixels = int(rgb.sizeInBytes());
  // 54 bytes are the 14-byte file header plus the 40-byte info header. The zeros leave compression
  // at 0 and the colour counts empty.
  QByteArray bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  // Fields by offset: 2 file size, 10 pixel offset, 14 info header size, 18 width, 22 height, 26
  // planes, 28 bits per pixel.
  putLittleEndian(bytes, 2, 54 + pixels, 4);
  putLittleEndian(bytes, 10, 54, 4);
  putLittleEndian(bytes, 14, 40, 4);
  putLittleEndian(bytes, 18, rgb.width(), 4);
  putLittleEndian(bytes, 22, rgb.height(), 4);
  putLittleEndian(bytes, 26, 1, 2);
  putLittleEndian(bytes, 28, 32, 2);
  // A positive height means rows are stored bottom-up, so the last scan line is written first.
  for (int y = rgb.height() - 1; y >= 0; --y)
    bytes.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), int(rgb.bytesPerLine()));
  return bytes;
}

// Mean difference of the colour channels of two pictures of the same size, 0-255.
double meanDifference(const QImage& a, const QImage& b) {
  double difference = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      difference +=
          std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
    }
  }
  // Sums three channels per pixel, so it divides by three times the pixel count to give a mean in
  // 0-255.
  return difference / (a.width() * a.height() * 3);
}

bool redTopLeftBlueElsewhere(const QImage& image) {
  // Sampling at 1/8 and 7/8 stays clear of the quarter's border and the edges, where scaling or
  // JPEG blurs colours.
  const QColor topLeft = image.pixelColor(image.width() / 8, image.height() / 8);
  const QColor bottomRight = image.pixelColor(image.width() * 7 / 8, image.height() * 7 / 8);
  return topLeft.red() > 180 && topLeft.blue() < 70 && bottomRight.blue() > 160 && bottomRight.red() < 70;
}

TEST(ThumbnailTest, BmpFilesOfEveryDepthDecodeTheRightWayUp) {
  const QImage picture = testPicture(64, 48);
  const std::vector<std::pair<const char*, QByteArray>> files{
      {"24-bit", encodeBmp24(picture)},
      {"32-bit", bmp32(picture)},
      {"4-bit", encoded(picture.convertToFormat(QImage::Format_Indexed8), "BMP")},
      {"1-bit", encoded(picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), "BMP")},
  };
  for (const auto& [name, bytes] : files) {
    const QImage thumbnail = decodeBmpThumbnail(bytesOf(bytes));
    ASSERT_EQ(thumbnail.size(), QSize(64, 48)) << name;
    // The threshold dither to 1 bit cannot keep red and blue apart, so only the size is checked.
    if (std::string(name) != "1-bit") {
      EXPECT_TRUE(redTopLeftBlueElsewhere(thumbnail)) << name;
    }
  }
  // Rows stored top-down: a negative height.
  QByteArray topDown = encodeBmp24(picture.mirrored());
  // mirrored() flips the rows, so a bottom-up file of the flipped picture holds the original's
  // rows top first. A height of -48 tells the decoder to read them that way.
  putLittleEndian(topDown, 22, -48, 4);
  EXPECT_TRUE(redTopLeftBlueElsewhere(decodeBmpThumbnail(bytesOf(topDown))));
}

// Each case patches one header field of a valid 16 x 8 24-bit BMP, and the decoder must return a
// null image.
TEST(ThumbnailTest, BmpHeadersThatLieAreRefused) {
  const QByteArray good = encodeBmp24(testPicture(16, 8));
  struct Lie {
    const char* what;
    int offset;
    int64_t value;
    int size;
  };
  for (const Lie& lie :
       {Lie{"huge width", 18, 0x7FFFFFFF, 4}, Lie{"huge height", 22, 0x40000000, 4},
        Lie{"most negative height", 22, INT32_MIN, 4}, Lie{"zero width", 18, 0, 4},
        Lie{"pixels past the end", 10, 1 << 20, 4}, Lie{"pixels inside the header", 10, 20, 4},
        Lie{"header size 0", 14, 0, 4}, Lie{"header size past the end", 14, 1 << 30, 4},
        Lie{"over the buffer as 24 bits", 18, 2000, 4}}) {
    QByteArray bytes = good;
    putLittleEndian(bytes, lie.offset, lie.value, lie.size);
    // Pairs the width of 2000 with a height of 1000, so this case claims a large picture whose
    // pixels the file does not hold.
    if (std::string(lie.what) == "over the buffer as 24 bits") putLittleEndian(bytes, 22, 1000, 4);
    EXPECT_TRUE(decodeBmpThumbnail(bytesOf(bytes)).isNull()) << lie.what;
  }
  // Cuts range from no bytes through the bare file header to one byte short. Each must give a null
  // image or the full 16 x 8 picture, never another size.
  for (int size : {0, 14, 40, 41, 60, int(good.size()) - 1}) {
    const QImage image = decodeBmpThumbnail(bytesOf(good.left(size)));
    EXPECT_TRUE(image.isNull() || image.size() == QSize(16, 8)) << size;
  }
  EXPECT_TRUE(decodeBmpThumbnail(bytesOf(test::randomBytes(7, 5000))).isNull());
  // A 12-byte core header 46 x 34048 pixels, which Qt's reader would decode as 46 x 31488 top-down.
  const QByteArray coreHeightOver32767 =
      QByteArray::fromBase64("Qk1uW0dJRgAAACgAAAAMAAAALgAAhQEAAQAAIwAAKgAAAD4AAAAo/9k=");
  EXPECT_TRUE(decodeBmpThumbnail(bytesOf(coreHeightOver32767)).isNull());
}

TEST(ThumbnailTest, RowsACutShortBmpLacksShowGreyNotWhateverWasInMemory) {
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(Qt::red);
  // Rows of 64 * 3 = 192 bytes need no padding, so this keeps the header, ten whole rows and seven
  // bytes of the eleventh.
  const QByteArray cut = encodeBmp24(red).left(54 + 10 * 64 * 3 + 7);  // ten rows and part of one
  const QString path = test::freshFolder("cut-bmp") + "/cut.bmp";
  test::writeFile(path, cut);
  const std::pair<const char*, QImage> thumbnails[] = {
      {"bytes", decodeBmpThumbnail(bytesOf(cut))},
      {"file", readBmpThumbnail(path)},
      {"file at a cell's scale", readBmpThumbnail(path, {16, 12})}};
  for (const auto& [name, thumbnail] : thumbnails) {
    ASSERT_FALSE(thumbnail.isNull()) << name;
    // The rows are stored bottom-up: the top ones are missing.
    EXPECT_EQ(thumbnail.pixelColor(0, 0), QColor(0x80, 0x80, 0x80)) << name;
    // The stored rows are the bottom ones, so the bottom-right pixel keeps its red.
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.width() - 1, thumbnail.height() - 1), QColor(Qt::red)) << name;
  }
}

TEST(ThumbnailTest, PicturesOfAnySizeAreReadAtTheScaleOfTheCell) {
  // A 48-megapixel BMP, red in its bottom hundred rows.
  const QString path = test::freshFolder("large-bmp") + "/large.bmp";
  // Rows of 8000 * 3 bytes need no padding, so the writes from offset 54 fill exactly the first
  // 100 stored rows, which are the bottom of the picture.
  test::writeBlankBmp(path, 8000, 6000);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(54));
    QByteArray redRow;
    for (int x = 0; x < 8000; ++x) redRow.append("\x00\x00\xff", 3);
    for (int row = 0; row < 100; ++row) file.write(redRow);
  }
  const QImage bmp = readBmpThumbnail(path, {73, 73});
  // The result keeps roughly the 4:3 shape with the shorter side at least the cell's 73.
  EXPECT_EQ(bmp.size(), QSize(98, 74));
  EXPECT_EQ(bmp.pixelColor(0, 0), QColor(Qt::black));
  // 100 rows of 6000 shrink to about one of 74, and that is the last row.
  EXPECT_EQ(bmp.pixelColor(97, 73), QColor(Qt::red));

  // A JPEG too large for the buffer at full size is decoded at a smaller scale for a cell.
  QByteArray tall = encoded(testPicture(320, 240), "JPG", 80);
  // In a baseline frame header, the height follows the marker (2 bytes), the length (2) and the
  // precision (1).
  const int height = int(tall.indexOf(QByteArray::fromHex("ffc0"))) + 5;  // big-endian in JPEG
  tall[height] = char(30000 >> 8);
  tall[height + 1] = char(30000 & 0xFF);
  // 320 x 30000 decoded at 1/8 gives 40 x 3750.
  EXPECT_EQ(decodeJpegThumbnail(bytesOf(tall), {73, 73}).size(), QSize(40, 3750));
}

TEST(ThumbnailTest, RunLengthBmpDecodes) {
  // 4 x 2 pixels, 8-bit RLE: a run of four of colour 1 on each row.
  QByteArray bytes("BM", 2);
  bytes.append(QByteArray(52, '\0'));
  const int paletteSize = 2 * 4;
  // Pairs of count and colour index: a run of four of index 1, end of line, four more, end of
  // bitmap.
  const QByteArray rows = QByteArray::fromHex(
      "0401"
      "0000"
      "0401"
      "0001");
  putLittleEndian(bytes, 2, 54 + paletteSize + rows.size(), 4);
  putLittleEndian(bytes, 10, 54 + paletteSize, 4);
  putLittleEndian(bytes, 14, 40, 4);
  putLittleEndian(bytes, 18, 4, 4);
  putLittleEndian(bytes, 22, 2, 4);
  putLittleEndian(bytes, 26, 1, 2);
  putLittleEndian(bytes, 28, 8, 2);
  putLittleEndian(bytes, 30, 1, 4);  // BI_RLE8
  putLittleEndian(bytes, 34, rows.size(), 4);
  // Colours used is 2, matching the two 4-byte palette entries appended below.
  putLittleEndian(bytes, 46, 2, 4);
  bytes.append(
      QByteArray::fromHex("00000000"
                          "00ff0000"));  // black, green (blue, green, red, 0)
  bytes.append(rows);
  const QImage image = decodeBmpThumbnail(bytesOf(bytes));
  ASSERT_EQ(image.size(), QSize(4, 2));
  // Index 1 read as blue, green, red must give pure green at the last pixel.
  EXPECT_EQ(image.pixelColor(3, 1), QColor(0, 255, 0));
}

TEST(ThumbnailTest, JpegDecodesAtTheScaleNearestTheCellAndTheCellLooksTheSame) {
  const QByteArray jpeg = encoded(testPicture(640, 480), "JPG", 90);
  const QImage cellSized = decodeJpegThumbnail(bytesOf(jpeg), QSize(73, 73));
  // 640 x 480 at 1/8 is 80 x 60, the smallest scale that still covers 73 x 73. The 150 x 130 cell
  // needs 1/4, which gives 160 x 120, and an empty size decodes the full picture.
  EXPECT_EQ(cellSized.size(), QSize(80, 60));
  EXPECT_TRUE(redTopLeftBlueElsewhere(cellSized));
  EXPECT_EQ(decodeJpegThumbnail(bytesOf(jpeg), QSize(150, 130)).size(), QSize(160, 120));
  EXPECT_EQ(decodeJpegThumbnail(bytesOf(jpeg), QSize()).size(), QSize(640, 480));
  const QByteArray gray = encoded(testPicture(64, 64).convertToFormat(QImage::Format_Grayscale8), "JPG");
  EXPECT_EQ(decodeJpegThumbnail(bytesOf(gray), QSize(8, 8)).size(), QSize(8, 8));

  // The cell shows the specimen as a full decode stretched into it would, whether the file is decoded at a
  // smaller scale or shown from the thumbnail the program embeds in the stills it writes.
  CxImage specimen;
  // CxImage's Save embeds a thumbnail, as the assert on its EXIF data confirms. The same specimen
  // is then compared once without a thumbnail and once with one.
  specimen.CreateFromImage(EmulatedMicroscope::specimen(640, 480, 3));
  const QString path = test::scratchFolder() + "/specimen.jpg";
  ASSERT_TRUE(specimen.Save(path, CXIMAGE_FORMAT_JPG));
  const QByteArray withThumbnail = test::readFile(path);
  ASSERT_FALSE(readJpegHeader(bytesOf(withThumbnail)).exifThumbnail.empty());
  for (const QByteArray& still : {encoded(specimen.image(), "JPG"), withThumbnail}) {
    const QImage fromScaled = decodeJpegThumbnail(bytesOf(still), QSize(73, 73)).scaled(73, 73);
    const QImage fromFull = decodeJpegThumbnail(bytesOf(still), QSize())
                                .scaled(73, 73, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The mean channel difference between the cell from a reduced decode and a smooth shrink of
    // the full decode must stay below 6 of 255.
    EXPECT_LT(meanDifference(fromScaled, fromFull), 6.0) << still.size();
  }
}

// A blue 640 x 480 picture whose embedded thumbnail is green, so a cell shows which of the two it came from.
QByteArray blueWithGreenThumbnail(QSize thumbnailShape = QSize(640, 480)) {
  QImage green(thumbnailShape, QImage::Format_RGB32);
  green.fill(Qt::green);
  QImage blue(640, 480, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  return withExifThumbnail(encoded(blue, "JPG"), green);
}

bool isGreen(const QImage& image) {
  // A null image counts as not green, so a failed decode cannot pass as a thumbnail.
  return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2).green() > 200;
}

TEST(ThumbnailTest, AnEmbeddedThumbnailServesCellsItIsLargeEnoughFor) {
  const QByteArray jpeg = blueWithGreenThumbnail();
  const JpegHeader header = readJpegHeader(bytesOf(jpeg));
  EXPECT_EQ(header.picture, QSize(640, 480));
  // The embedded thumbnail is 160 x 120: enough for a 73 x 73 cell, whose result is 80 x 60 and
  // green, but not for 300 x 300.
  EXPECT_EQ(decodeJpegThumbnail(header.exifThumbnail, {}).size(), QSize(160, 120));
  const QImage cell = decodeJpegThumbnail(bytesOf(jpeg), QSize(73, 73));
  EXPECT_EQ(cell.size(), QSize(80, 60));
  EXPECT_TRUE(isGreen(cell));
  // Larger cells and whole pictures need the picture itself.
  EXPECT_FALSE(isGreen(decodeJpegThumbnail(bytesOf(jpeg), QSize(300, 300))));
  EXPECT_FALSE(isGreen(decodeJpegThumbnail(bytesOf(jpeg), QSize())));
  // The same from a file, read in one piece or, when large, its start first.
  const QString path = test::scratchFolder() + "/green-thumbnail.jpg";
  // 300,000 zero bytes after the picture make the file large enough for the reader to take its
  // start first. The thumbnail must be found either way.
  for (const QByteArray& padding : {QByteArray(), QByteArray(300'000, '\0')}) {
    test::writeFile(path, jpeg + padding);
    EXPECT_TRUE(isGreen(readJpegThumbnail(path, QSize(73, 73)))) << padding.size();
  }
}

TEST(ThumbnailTest, LyingEmbeddedThumbnailsFallBackToThePicture) {
  const QByteArray good = blueWithGreenThumbnail();
  // Offsets below count from the TIFF header after "Exif\0\0". The APP1 segment starts ten bytes
  // earlier, after its marker, its 2-byte length and that 6-byte tag.
  const int tiff = int(good.indexOf(QByteArray("Exif\0\0", 6))) + 6;
  const int app1 = tiff - 10;
  ASSERT_GT(tiff, 6);
  const struct {
    const char* name;
    int offset;  // from the start of the file
    int64_t value;
    int size;
    bool pictureDecodes;
  } lies[] = {
      {"thumbnail offset past the end", tiff + 36, 0x7FFF0000, 4, true},
      {"thumbnail length overflows", tiff + 48, 0xFFFFFFFF, 4, true},
      {"thumbnail directory count huge", tiff + 14, 0xFFFF, 2, true},
      {"thumbnail directory past the end", tiff + 10, 0xFFFFFFF0, 4, true},
      {"first directory past the end", tiff + 4, 0xFFFFFFF0, 4, true},
      {"not a JPEG thumbnail", tiff + 56, 0x4D42, 2, true},
      {"not JPEG compressed", tiff + 24, 1, 2, true},
      {"segment longer than the file", app1 + 2, 0xFFFF, 2, false},
  };
  for (const auto& lie : lies) {
    QByteArray bytes = good;
    // Writing 0xFF to both bytes sets the segment length to 0xFFFF in either byte order.
    if (lie.offset == app1 + 2) {
      bytes[lie.offset] = char(0xFF);  // the segment length is big-endian
      bytes[lie.offset + 1] = char(0xFF);
    } else {
      putLittleEndian(bytes, lie.offset, lie.value, lie.size);
    }
    const QImage cell = decodeJpegThumbnail(bytesOf(bytes), QSize(73, 73));
    EXPECT_FALSE(isGreen(cell)) << lie.name;
    // Each broken thumbnail field must fall back to the blue picture at 80 x 60. A segment length
    // past the end of the file breaks the whole file, so the result is 0 x 0.
    EXPECT_EQ(cell.size(), lie.pictureDecodes ? QSize(80, 60) : QSize(0, 0)) << lie.name;
  }
  const QByteArray wrongShape = blueWithGreenThumbnail(QSize(640, 240));
  ASSERT_FALSE(readJpegHeader(bytesOf(wrongShape)).exifThumbnail.empty());
  // A thumbnail whose 640 x 240 shape differs from the picture's 4:3 is present but must not be
  // used.
  EXPECT_FALSE(isGreen(decodeJpegThumbnail(bytesOf(wrongShape), QSize(73, 73))));
}

TEST(ThumbnailTest, DamagedJpegFailsOrDecodesWithoutCrashing) {
  const QByteArray jpeg = encoded(testPicture(320, 240), "JPG", 80);
  EXPECT_TRUE(decodeJpegThumbnail(bytesOf(test::randomBytes(3, 4000)), {}).isNull());
  EXPECT_TRUE(decodeJpegThumbnail(bytesOf(jpeg.left(100)), {}).isNull());
  // Cut in the middle of the pixels: the decoder fills the rest, as libjpeg does.
  EXPECT_EQ(decodeJpegThumbnail(bytesOf(jpeg.left(jpeg.size() / 2)), {}).size(), QSize(320, 240));
  QByteArray oversized = jpeg;
  const qsizetype frame = oversized.indexOf(QByteArray::fromHex("ffc0"));
  ASSERT_GT(frame, 0);
  // 0xFFFF is the same in either byte order, so the little-endian write sets the big-endian height
  // correctly.
  putLittleEndian(oversized, int(frame) + 5, 0xFFFF, 2);  // height 65535: far over the buffer
  EXPECT_TRUE(decodeJpegThumbnail(bytesOf(oversized), {}).isNull());
}

TEST(ThumbnailTest, AMissingJpegFileSaysSoOnStandardOutput) {
  testing::internal::CaptureStdout();
  EXPECT_TRUE(readJpegThumbnail(test::scratchFolder() + "/absent.jpg", {}).isNull());
  // A missing file gives a null image and prints this exact line on standard output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Open file error!\n");
}

TEST(ThumbnailTest, AviThumbnailIsTheFirstFrame) {
  // The test makes its own video with ffmpeg, so it is skipped where ffmpeg is absent.
  if (QStandardPaths::findExecutable("ffmpeg").isEmpty()) GTEST_SKIP() << "ffmpeg is not installed";
  const QString folder = test::freshFolder("avi-thumbnail");
  const QString avi = folder + "/-leading dash é.avi";
  // Red first frame, then blue ones.
  const int made =
      test::runTool("ffmpeg", {"-v", "quiet", "-f", "lavfi", "-i", "color=red:s=96x64:r=5:d=0.2", "-f",
                               "lavfi", "-i", "color=blue:s=96x64:r=5:d=0.6", "-filter_complex",
                               "[0][1]concat", "-c:v", "mjpeg", "-y", "file:" + avi})
          .exitCode;
  ASSERT_EQ(made, 0);
  const QImage first = readAviThumbnail(avi);
  ASSERT_EQ(first.size(), QSize(96, 64));
  EXPECT_GT(first.pixelColor(48, 32).red(), 200);
  EXPECT_LT(first.pixelColor(48, 32).blue(), 60);

  const QByteArray bytes = test::readFile(avi);
  EXPECT_EQ(decodeAviThumbnail(bytesOf(bytes)).size(), QSize(96, 64));
  // Cut files only need to decode without a crash; the image returned is not checked.
  for (qsizetype cut : {qsizetype(0), qsizetype(12), qsizetype(300), bytes.size() / 2})
    EXPECT_NO_FATAL_FAILURE(decodeAviThumbnail(bytesOf(bytes.left(cut)))) << cut;
  EXPECT_TRUE(decodeAviThumbnail(bytesOf(test::randomBytes(5, 8000))).isNull());
  EXPECT_TRUE(readAviThumbnail(folder + "/absent.avi").isNull());
}

}  // namespace
}  // namespace lumo
