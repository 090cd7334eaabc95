// The fuzz target's corpus replayed as an ordinary test: every input the
// filter and index-key fuzzing keeps (scripts/fuzz.sh), compiled as the
// target compiles it, either compiles or is refused with the data layer's
// error; none crashes or throws anything else.
#include "fuzz/FilterFuzzInput.h"
#include "support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace expression_fuzz_corpus_test {

TEST(ExpressionFuzzCorpus, EveryKeptInputCompilesOrIsRefusedCleanly)
{
    const QDir corpus(zav::test::sourcePath(QStringLiteral("tests/fuzz/corpus/filter")));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : inputs) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_NO_THROW(zav::fuzz::compileFuzzInput(file.readAll())) << name.toStdString();
    }
}

} // namespace expression_fuzz_corpus_test
