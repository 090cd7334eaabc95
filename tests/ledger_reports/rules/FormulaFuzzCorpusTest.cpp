// The formula fuzz target's corpus replayed as an ordinary test: every input
// the cell-formula fuzzing keeps (scripts/fuzz.sh SECONDS formula) is checked
// and evaluated as the target does it, and holds the target's invariants.
#include "fuzz/FormulaFuzzInput.h"
#include "support/SourceTree.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace formula_fuzz_corpus_test {

TEST(FormulaFuzzCorpus, EveryKeptInputIsEvaluatedOrRefusedCleanly)
{
    const QDir corpus(zav::test::sourcePath(QStringLiteral("tests/fuzz/corpus/formula")));
    const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << corpus.path().toStdString();
    for (const QString& name : inputs) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_NO_THROW(zav::fuzz::evaluateFuzzFormula(file.readAll())) << name.toStdString();
    }
}

} // namespace formula_fuzz_corpus_test
