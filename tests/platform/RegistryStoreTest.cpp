/*
 * Tests the file-backed registry store. Key paths compare without case, also outside ASCII, and
 * differently written paths reach the same key. DWORD and string values carry a declared byte
 * size. Damaged entries read as missing and are dropped by the next write, which first keeps the
 * damaged file aside and reports it once. UTF-16 files are read, and read time grows only in
 * proportion to the file. Each test gets a fresh folder, and the fixture's store sees file
 * contents written after it was built.
 */
#include "RegistryStore.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace lumo {
namespace {

class RegistryStoreTest : public ::testing::Test {
 protected:
  QString path = test::freshFolder("registry") + "/store.reg";
  // The store is built before some tests write the file, so its reads must pick up later contents.
  RegistryStore store{path};
};

TEST_F(RegistryStoreTest, KeysExistOnlyOnceCreatedAndCompareWithoutCase) {
  EXPECT_FALSE(store.openKey("SOFTWARE\\Vendor"));
  // Creating a nested key makes its parents exist as well.
  ASSERT_TRUE(store.createKey("SOFTWARE\\Vendor\\font"));
  EXPECT_TRUE(store.openKey("software\\VENDOR"));
  EXPECT_TRUE(store.openKey("SOFTWARE\\Vendor\\Font"));
  // Deleting a key removes its subkeys too.
  EXPECT_TRUE(store.deleteKey("SOFTWARE\\Vendor"));
  EXPECT_FALSE(store.openKey("SOFTWARE\\Vendor\\font"));
}

TEST_F(RegistryStoreTest, TypedValuesSurviveInAnotherStoreOnTheSameFile) {
  store.setDword("K", "colour", 0xFF0000FF);
  // The last argument is a byte size, and byteSize reports it back as written, not as the length
  // of the text.
  store.setString("K", "unit", "inch", 12);
  store.setString("K", "name", QString::fromUtf8("µm \"q\" \\ ü"), 30);

  RegistryStore other(path);
  EXPECT_EQ(other.dword("k", "COLOUR"), 0xFF0000FFu);
  EXPECT_EQ(other.string("K", "unit", 12), "inch");
  EXPECT_EQ(other.byteSize("K", "unit"), 12);
  EXPECT_EQ(other.string("K", "name", 30), QString::fromUtf8("µm \"q\" \\ ü"));
  // Value names keep the spelling and order in which they were written.
  EXPECT_EQ(other.valueNames("K"), (QStringList{"colour", "unit", "name"}));
}

TEST_F(RegistryStoreTest, ReadsFailOnWrongTypeMissingValueOrSmallBuffer) {
  store.setDword("K", "d", 7);
  store.setString("K", "s", "centimetre", 22);
  EXPECT_FALSE(store.string("K", "d", 12));
  EXPECT_FALSE(store.dword("K", "s"));
  EXPECT_FALSE(store.dword("K", "missing"));
  EXPECT_FALSE(store.dword("Missing", "d"));
  // A string read needs a buffer at least as large as the stored byte size: 12 is refused for a
  // value stored at 22.
  EXPECT_FALSE(store.string("K", "s", 12));
  EXPECT_EQ(store.string("K", "s", 22), "centimetre");
}

TEST_F(RegistryStoreTest, DeletingOneValueKeepsTheOthers) {
  store.setDword("K", "a", 1);
  store.setDword("K", "b", 2);
  EXPECT_TRUE(store.deleteValue("K", "a"));
  EXPECT_FALSE(store.dword("K", "a"));
  EXPECT_EQ(store.dword("K", "b"), 2u);
}

TEST_F(RegistryStoreTest, DamagedFileReadsAsMissingValuesAndIsRepairedByTheNextWrite) {
  test::writeFile(path,
                  "[K]\n\"good\"=dword:0000002a\n\"short\"=dword:00ff\n\"odd\"=hex(1):6d,0\n"
                  "garbage line\n\"cut\"=hex(1):6d,00,6");
  EXPECT_EQ(store.dword("K", "good"), 42u);
  EXPECT_FALSE(store.dword("K", "short"));
  EXPECT_FALSE(store.string("K", "odd", 100));
  EXPECT_FALSE(store.string("K", "cut", 100));
  EXPECT_TRUE(store.setDword("K", "new", 1));
  // The next write keeps only readable values, so the damaged entries are gone from the file.
  EXPECT_EQ(RegistryStore(path).valueNames("K"), (QStringList{"good", "new"}));
}

// Nothing of a file the store cannot read is lost: before the first write replaces it, it is kept beside
// and reported, once.
TEST_F(RegistryStoreTest, ADamagedFileIsKeptAsideBeforeItIsReplaced) {
  // The 0xff byte makes the file unreadable as text, yet the good value "a" before it still reads.
  const QByteArray damaged = "Lumoscope Registry 1\n[K]\n\"a\"=dword:00000001\n\"b\"=dw\xffrd:0";
  test::writeFile(path, damaged);
  QStringList reports;
  store.setDamageReport([&](const QString& kept) { reports << kept; });
  EXPECT_EQ(store.dword("K", "a"), 1u);
  ASSERT_TRUE(store.setDword("K", "c", 3));
  ASSERT_TRUE(store.setDword("K", "d", 4));
  // Two writes give only one report, because the damaged file is kept aside before the first
  // replacement only.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(QFileInfo(reports[0]).fileName().startsWith("store.reg.damaged-"));
  // The kept copy is byte for byte the damaged file.
  EXPECT_EQ(test::readFile(reports[0]), damaged);
  EXPECT_EQ(RegistryStore(path).valueNames("K"), (QStringList{"a", "c", "d"}));
}

TEST_F(RegistryStoreTest, ReadsUtf16FilesWithAByteOrderMark) {
  const QString text = "Lumoscope Registry 1\r\n\r\n[Ké]\r\n\"colour\"=dword:0000ff00\r\n";
  for (QStringConverter::Encoding encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
    test::writeFile(path, QStringEncoder(encoding, QStringConverter::Flag::WriteBom).encode(text));
    bool reported = false;
    store.setDamageReport([&](const QString&) { reported = true; });
    // "kÉ" finds "Ké", so case folding covers non-ASCII letters.
    EXPECT_EQ(store.dword("kÉ", "colour"), 0xff00u);
    EXPECT_TRUE(store.setDword("Other", "x", 1));
    EXPECT_EQ(RegistryStore(path).dword("Ké", "colour"), 0xff00u);
    // A UTF-16 file is not treated as damage.
    EXPECT_FALSE(reported);
  }
}

// Every spelling of a key, the empty one included, reads and writes that same key: an unrelated write
// never moves values from one key to another.
TEST_F(RegistryStoreTest, OddlySpelledKeysKeepTheirValuesAcrossWrites) {
  test::writeFile(path,
                  "Lumoscope Registry 1\n[A]\n\"LineColor\"=dword:000000ff\n[\\]\n"
                  "\"LineColor\"=dword:0000ff00\n[B\\\\C\\]\n\"v\"=dword:00000007\n");
  EXPECT_EQ(store.dword("A", "LineColor"), 0xffu);
  // The empty path reaches the "\" key.
  EXPECT_EQ(store.dword("", "LineColor"), 0xff00u);
  EXPECT_EQ(store.dword("B\\C", "v"), 7u);
  ASSERT_TRUE(store.setDword("Unrelated", "x", 1));
  ASSERT_TRUE(store.setDword("Another", "x", 1));
  RegistryStore reread(path);
  EXPECT_EQ(reread.dword("A", "LineColor"), 0xffu);
  EXPECT_EQ(reread.dword("\\", "LineColor"), 0xff00u);
  // After rewrites the same values are found through "\\" and through "/B/C/", so slashes and
  // extra separators lead to the same keys.
  EXPECT_EQ(reread.dword("/B/C/", "v"), 7u);
}

// Reading takes time in proportion to the file: eight times the keys, or a key nested eight times as
// deep, costs about eight times as long, never the square of it.
TEST_F(RegistryStoreTest, ReadingTimeGrowsInProportionToTheFile) {
  // Each run uses a new store, so the first openKey call pays for reading the file, and the best
  // of five runs is kept.
  const auto readTime = [&](const QByteArray& content) {
    test::writeFile(path, content);
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
      const RegistryStore fresh(path);
      QElapsedTimer timer;
      timer.start();
      fresh.openKey("missing");
      best = std::min(best, timer.nsecsElapsed());
    }
    return double(best);
  };
  const auto manyKeys = [](int count) {
    QByteArray text = "Lumoscope Registry 1\n";
    // Keys are named in base 36 and each holds one value.
    for (int i = 0; i < count; ++i) text += "[" + QByteArray::number(i, 36) + "]\n\"v\"=dword:00000001\n";
    return text;
  };
  // A single key nested depth levels deep, with no values.
  const auto deepKey = [](int depth) {
    QByteArray path = "[k";
    for (int i = 0; i < depth; ++i) path += "\\k";
    return "Lumoscope Registry 1\n" + path + "]\n";
  };
  // The largest file must stay under the size limit, or it would not be read at all.
  ASSERT_LT(manyKeys(32000).size(), RegistryStore::kMaxFileBytes);
  // An eight-fold file gives about 8 if reading grows linearly and about 64 if it grows with the
  // square, so 24 separates the two.
  EXPECT_LT(readTime(manyKeys(32000)) / readTime(manyKeys(4000)), 24);
  EXPECT_LT(readTime(deepKey(800)) / readTime(deepKey(100)), 24);
}

}  // namespace
}  // namespace lumo
