/*
 * Checks that ThumbnailStore writes and reads thumbnails in the shared layout that other programs
 * use. Each thumbnail is a PNG under root/normal named by the MD5 of the file's URI, and it
 * carries Thumb::URI, Thumb::MTime and Thumb::Size text. A separate failure marker goes under
 * root/fail. External tools, ImageMagick's identify and md5sum, confirm the result independently
 * of the store's own code. Lookups are judged against the FileStamp that the caller passes and
 * report Found, Failed or Missing.
 */
#include "CxImage.h"
#include "FileStamp.h"
#include "TestEnvironment.h"
#include "ThumbnailStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lumo {
namespace {

class ThumbnailStoreTest : public ::testing::Test {
 protected:
  // Each test gets empty folders, so no thumbnail from an earlier run can satisfy a lookup. The
  // root itself is left for the store to create, and the first test checks that folder's
  // permissions.
  void SetUp() override {
    root = test::freshFolder("thumbnail-cache") + "/thumbnails";
    folder = test::freshFolder("thumbnailed files");
  }
  // What another program finds in the cache: ImageMagick's reading of the PNG and its text.
  QString identify(const QString& png, const char* format) const {
    // Returns identify's standard output for the given format string, such as "%m %wx%h" for
    // format and size.
    return QString::fromUtf8(test::runTool("identify", {"-format", format, png}).output);
  }
  // A single colour lets any pixel show whether the colour survived the PNG round trip.
  QImage picture(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    return image;
  }

  QString root;
  QString folder;
};

TEST_F(ThumbnailStoreTest, AThumbnailIsThePngOtherProgramsLookForUnderTheMd5OfTheUri) {
  const QString file = folder + "/Still ü 1.bmp";
  test::writeFile(file, "the picture");
  const FileStamp stamp = FileStamp::ofPath(file);
  const ThumbnailStore store(root);
  // fitted shrinks 640 x 480 to 128 x 96, keeping 4:3 within the 128-pixel normal size.
  ASSERT_TRUE(store.store(file, stamp, ThumbnailStore::fitted(picture({640, 480}))));

  const QByteArray uri = ThumbnailStore::uriOf(file);
  EXPECT_TRUE(uri.startsWith("file:///")) << uri.constData();
  // The space becomes %20 and ü becomes its two UTF-8 bytes, %C3%BC.
  EXPECT_TRUE(uri.endsWith("/thumbnailed%20files/Still%20%C3%BC%201.bmp")) << uri.constData();
  // printf %s hashes the URI without a trailing newline, and passing it as $0 avoids shell
  // quoting. left(32) keeps only the hex digest from md5sum's output.
  const QString md5 =
      QString::fromUtf8(
          test::runTool("sh", {"-c", "printf %s \"$0\" | md5sum", QString::fromLatin1(uri)}).output)
          .left(32);
  const QString png = root + "/normal/" + md5 + ".png";
  EXPECT_EQ(store.thumbnailPath(file), png);
  // Size 11 is the byte length of "the picture"; MTime is the whole seconds of the stamp.
  EXPECT_EQ(identify(png, "%m %wx%h|%[Thumb::URI]|%[Thumb::MTime]|%[Thumb::Size]"),
            QString("PNG 128x96|%1|%2|11").arg(QString::fromLatin1(uri)).arg(stamp.modified.tv_sec));
  // The 0x0777 mask keeps the user, group and other bits, so only the user may read and write.
  EXPECT_EQ(QFileInfo(png).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
  EXPECT_EQ(QFileInfo(root).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);

  QImage found;
  EXPECT_EQ(store.find(file, stamp, found), ThumbnailStore::Lookup::Found);
  EXPECT_EQ(found.size(), QSize(128, 96));
  EXPECT_EQ(found.pixelColor(64, 48), QColor(200, 40, 90));
}

// A failure marker makes find report Failed for the same stamp. Any other stamp reports Missing,
// even when a thumbnail exists, until one is stored for that stamp.
TEST_F(ThumbnailStoreTest, AChangedFileIsMissingAndAFailureHoldsUntilTheFileChanges) {
  const QString file = folder + "/Video_1.avi";
  test::writeFile(file, "first version");
  const ThumbnailStore store(root);
  const FileStamp first = FileStamp::ofPath(file);
  ASSERT_TRUE(store.storeFailure(file, first));
  QImage found;
  EXPECT_EQ(store.find(file, first, found), ThumbnailStore::Lookup::Failed);
  EXPECT_TRUE(store.failurePath(file).contains("/thumbnails/fail/lumoscope-"));

  // Another size, or another time: another version of the file.
  test::writeFile(file, "the second, longer version");
  EXPECT_EQ(store.find(file, FileStamp::ofPath(file), found), ThumbnailStore::Lookup::Missing);
  // Stored under the old stamp although the file has changed, so the lookups below are decided by
  // the stamp given to find, not by the file on disk.
  ASSERT_TRUE(store.store(file, first, picture({64, 48})));
  FileStamp later = first;
  later.modified.tv_sec += 10;
  EXPECT_EQ(store.find(file, later, found), ThumbnailStore::Lookup::Missing);
  EXPECT_EQ(store.find(file, first, found), ThumbnailStore::Lookup::Found);
  EXPECT_EQ(found.size(), QSize(64, 48)) << "a small picture is kept at its own size";

  // A thumbnail another program wrote for another file under this name is not taken.
  QFile::copy(store.thumbnailPath(file), store.thumbnailPath(folder + "/other.avi"));
  // The copied PNG still names the first file in its Thumb::URI, so the lookup must reject it.
  EXPECT_EQ(store.find(folder + "/other.avi", first, found), ThumbnailStore::Lookup::Missing);
}

}  // namespace
}  // namespace lumo
