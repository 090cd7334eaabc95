// An installation made before the reference relations were written gets
// them when the program starts on it, before anyone can delete a row; one
// made before the list of exchangeable tables gets the rows it lacks.
#include "frame/session/StartUp.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TestInstallation.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace reference_relations_start_up_test {

using namespace zav;

namespace {

// The program's data folder for the start, put back afterwards.
class DataDirFor
{
public:
    explicit DataDirFor(const QString& dir)
        : m_had(qEnvironmentVariableIsSet("ZAVRINO_DATA_DIR")), m_old(qgetenv("ZAVRINO_DATA_DIR"))
    {
        qputenv("ZAVRINO_DATA_DIR", dir.toLocal8Bit());
    }
    ~DataDirFor()
    {
        // The destructor runs even when a failed ASSERT leaves the test early, so the folder set
        // for one test does not reach the next.
        if (m_had)
            qputenv("ZAVRINO_DATA_DIR", m_old);
        else
            qunsetenv("ZAVRINO_DATA_DIR");
    }

private:
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
    // whether it was set is kept apart.
    bool m_had;
    QByteArray m_old;
};

int relationRows(test::TestInstallation& inst)
{
    // COUNT(*) answers 0 for an empty table, so -1 stands only for a query that gave no row and
    // cannot pass for a count.
    QSqlQuery q = inst.global().store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZavRefer"));
    return q.next() ? q.value(0).toInt() : -1;
}

QStringList exchangeRows(test::TestInstallation& inst)
{
    QStringList out;
    // The order by TABLA makes two readings comparable as whole lists. An empty field leaves its
    // place between the bars, as in "TBLKONTR||FECHMVK" for a table without a key.
    QSqlQuery q = inst.global().store()->execute(
        QStringLiteral("SELECT TABLA, FIELDSKEY, CAMPOFECHA FROM ZAVADITV ORDER BY TABLA"));
    while (q.next())
        out << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    return out;
}

} // namespace

TEST(StartUp, InstallationWithoutRelationsGetsThemAtStart)
{
    test::TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const int seeded = relationRows(inst);
    // Without rows at the outset the last comparison would be 0 with 0 and would pass with nothing
    // restored.
    ASSERT_GT(seeded, 0);
    inst.global().store()->executeUpdate(QStringLiteral("DELETE FROM ZavRefer"));
    ASSERT_EQ(relationRows(inst), 0);

    DataDirFor data(zav::test::sourcePath(QStringLiteral("data")));
    test::ScriptedDialogs dialogs;
    EXPECT_EQ(StartUp::Run({false, false}), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // The exact number is asked for, so a start that adds only some of the rows fails, and so does
    // one that adds them twice.
    EXPECT_EQ(relationRows(inst), seeded);
}

TEST(StartUp, InstallationWithoutTheExchangeListGetsItAtStart)
{
    test::TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    const QStringList seeded = exchangeRows(inst);
    EXPECT_TRUE(seeded.contains(QStringLiteral("TBLKONDC|FNTEDCT;PREFDCT;CBTEDCT|FECHDCT")));
    EXPECT_TRUE(seeded.contains(QStringLiteral("TBLKONTR||FECHMVK"))) << "no unique tag: no key";
    EXPECT_FALSE(seeded.contains(QStringLiteral("TBLANACB||"))) << "a table without the mark is not listed";
    inst.global().store()->executeUpdate(QStringLiteral("DELETE FROM ZAVADITV"));

    DataDirFor data(zav::test::sourcePath(QStringLiteral("data")));
    test::ScriptedDialogs dialogs;
    EXPECT_EQ(StartUp::Run({false, false}), 0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
    // Keys and date fields are compared with the table names, so rows that come back with an empty
    // FIELDSKEY fail here although their number is right.
    EXPECT_EQ(exchangeRows(inst), seeded);
}

}  // namespace reference_relations_start_up_test
