#include "FuzzTarget.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <exception>

namespace lumo::fuzz {
namespace {

// Every checked-in input of every fuzz target, seeds and the crashes fuzzing once found, runs in the suite.
TEST(FuzzCorpus, EveryInputKeepsItsTargetsInvariants) {
  ASSERT_FALSE(targets().empty());
  for (const Target& target : targets()) {
    const QDir corpus(QStringLiteral(LUMOSCOPE_SOURCE_DIR "/tests/fuzz/corpus/") + target.name);
    const QStringList inputs = corpus.entryList(QDir::Files);
    EXPECT_FALSE(inputs.isEmpty()) << target.name << " has no seed corpus";
    for (const QString& input : inputs) {
      QFile file(corpus.filePath(input));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      try {
        target.check(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
      } catch (const std::exception& broken) {
        ADD_FAILURE() << target.name << '/' << input.toStdString() << ": " << broken.what();
      }
    }
  }
}

}  // namespace
}  // namespace lumo::fuzz
