#include "RegistryStore.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

class RegistryStoreTest : public ::testing::Test {
 protected:
  QString path = test::freshFolder("registry") + "/store.reg";
  RegistryStore store{path};
};

TEST_F(RegistryStoreTest, KeysExistOnlyOnceCreatedAndCompareWithoutCase) {
  EXPECT_FALSE(store.openKey("SOFTWARE\\Vendor"));
  ASSERT_TRUE(store.createKey("SOFTWARE\\Vendor\\font"));
  EXPECT_TRUE(store.openKey("software\\VENDOR"));
  EXPECT_TRUE(store.openKey("SOFTWARE\\Vendor\\Font"));
  EXPECT_TRUE(store.deleteKey("SOFTWARE\\Vendor"));
  EXPECT_FALSE(store.openKey("SOFTWARE\\Vendor\\font"));
}

TEST_F(RegistryStoreTest, TypedValuesSurviveInAnotherStoreOnTheSameFile) {
  store.setDword("K", "colour", 0xFF0000FF);
  store.setString("K", "unit", "inch", 12);
  store.setString("K", "name", QString::fromUtf8("µm \"q\" \\ ü"), 30);

  RegistryStore other(path);
  EXPECT_EQ(other.dword("k", "COLOUR"), 0xFF0000FFu);
  EXPECT_EQ(other.string("K", "unit", 12), "inch");
  EXPECT_EQ(other.byteSize("K", "unit"), 12);
  EXPECT_EQ(other.string("K", "name", 30), QString::fromUtf8("µm \"q\" \\ ü"));
  EXPECT_EQ(other.valueNames("K"), (QStringList{"colour", "unit", "name"}));
}

TEST_F(RegistryStoreTest, ReadsFailOnWrongTypeMissingValueOrSmallBuffer) {
  store.setDword("K", "d", 7);
  store.setString("K", "s", "centimetre", 22);
  EXPECT_FALSE(store.string("K", "d", 12));
  EXPECT_FALSE(store.dword("K", "s"));
  EXPECT_FALSE(store.dword("K", "missing"));
  EXPECT_FALSE(store.dword("Missing", "d"));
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
  EXPECT_EQ(RegistryStore(path).valueNames("K"), (QStringList{"good", "new"}));
}

}  // namespace
}  // namespace lumo
