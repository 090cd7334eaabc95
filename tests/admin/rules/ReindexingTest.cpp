// Rebuilding the indexes from the installation's index dictionary: which
// rows are rebuilt (types, tags in use, empty slots, a global table named
// "ZAV" + MAESTRO), what a rebuilt table carries (the dictionary's tags and
// no deleted row), and the tables left as they were (a unique tag its rows
// break, a folder another session is in). On both engines.
#include "admin/rules/Reindexing.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "support/LedgerFixture.h"
#include "support/LockPeer.h"
#include "support/PeerTests.h"
#include "support/QStringPrinter.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace reindexing_test {

using namespace zav;
using test::TempStore;

// The layouts of one folder's tables as their catalog keeps them: each
// table's tags, name, key, unique and condition, in slot order.
QString tagsOf(data::Store& store, const QString& table)
{
    // Gives one line for a table, such as "USUARIO:USUARIO unique|NOMUSR:NOMUSR". Slot order is
    // kept, so comparing two of these strings also compares the order of the tags. A table that
    // isn't found gives an empty string, the same as a table without tags.
    QStringList out;
    for (const data::TableDef& t : store.storedLayouts()) {
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // Tag names go to upper case, so only a real difference in name, key, unique or condition
        // makes two strings differ.
        for (const data::IndexDef& i : t.indexes)
            out << i.name.toUpper() + QLatin1Char(':') + i.expression + (i.unique ? QStringLiteral(" unique") : QString()) +
                       (i.condition.isEmpty() ? QString() : QStringLiteral(" for ") + i.condition);
    }
    return out.join(QLatin1Char('|'));
}

// Holds two stores: global, with the installation's dictionary rows and ZAVUSERS, and year, with
// the three tables of a company year. A rebuild reads its entries from the first and works on
// tables of both.
class Reindexing : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        QString why;
        // GTEST_SKIP returns from SetUp here with both stores still null. The test body is then
        // not run, but TearDown is.
        if (!TempStore::engineAvailable(engine(), &why))
            GTEST_SKIP() << why.toStdString();
        const QString users = test::dictionaryFile(QStringLiteral("global"), QStringLiteral("ZAVUSERS"));
        global = std::make_unique<TempStore>(
            engine(), test::dictionaryFile(QStringLiteral("global"), QStringLiteral("ZAVFILES")) + QLatin1Char('\n') +
                          test::dictionaryFile(QStringLiteral("global"), QStringLiteral("ZAVSTRUC")) + QLatin1Char('\n') +
                          users);
        year = std::make_unique<TempStore>(engine(), kYearTables);
        // The dictionary rows of the year's tables, as the installer writes
        // them; then a work table's, a row without tags, the global table's.
        data::DictionaryInstaller::fillDictionaryTables(*global->store(),
                                                       data::Dictionary::parse(test::companyTables({"TBLKONCB", "TBLKONTC"})));
        // Two rows that must not be rebuilt: TBLCLICB has a tag but type W, TBLPARMX has type A
        // but NO_KEYS 0.
        global->insertRows("ZAVFILES", {"MAESTRO", "TIPO", "NO_KEYS", "KEY1", "KNME1"},
                           {{"TBLCLICB", "W", 1, "NOMBCLI", "NOMBRE"}, {"TBLPARMX", "A", 0, "CDGOPAR", "CDGOPAR"}});
        // NO_KEYS is 3 while only slots 1 and 3 are filled, so a reader that stopped at the first
        // empty slot would lose NOMUSR. MAESTRO holds "USERS" and the table is ZAVUSERS.
        global->insertRows("ZAVFILES", {"MAESTRO", "TIPO", "NO_KEYS", "KEY1", "UNIQUE1", "KNME1", "KEY3", "KNME3"},
                           {{"USERS", "T", 3, "USUARIO", "1", "USUARIO", "NOMUSR", "NOMUSR"}});
        // A row of the year from before the type column: the year's.
        global->store()->executeUpdate(QStringLiteral("UPDATE ZAVFILES SET TIPO = '' WHERE MAESTRO = 'TBLKONTC'"));
    }
    void TearDown() override
    {
        // Both stores go before the base fixture is torn down. After a skipped SetUp the pointers
        // are null and reset() does nothing.
        year.reset();
        global.reset();
        test::StoreEngineTest::TearDown();
    }

    // A rebuild of both stores as user ANA, without a progress callback; the test that checks the
    // progress texts builds its own run.
    ReindexOutcome reindex()
    {
        ReindexRun run;
        run.global = &global->connection();
        run.year = &year->connection();
        run.userName = QStringLiteral("ANA");
        return ReindexTypes(run, kReindexTypes);
    }

    // The tags a table of the year gets when it is made afresh.
    QString freshTags(const QString& table)
    {
        // The reference comes from a store made on the same engine, so both sides are read back in
        // that engine's form. It holds only TBLKONCB and TBLKONTC; for another table the result
        // would be empty.
        TempStore fresh(engine(), test::companyTables({"TBLKONCB", "TBLKONTC"}));
        return tagsOf(*fresh.store(), table);
    }

    qint64 storedRows(data::Store& store, const QString& table)
    {
        // Counts in the physical table, so that a row only marked as deleted would still show. -1
        // matches no expected count, so a query without a result fails the test.
        QSqlQuery q = store.execute(QStringLiteral("SELECT COUNT(*) FROM ") + store.schema(table)->physical);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    const QString kYearTables = test::companyTables({"TBLKONCB", "TBLKONTC", "TBLCLICB"});
    std::unique_ptr<TempStore> global;
    std::unique_ptr<TempStore> year;
};

TEST_P(Reindexing, TheDictionaryRowsOfTheTypesAskedWithTheirTagsInUse)
{
    const QList<ReindexEntry> entries = ReindexEntries(*global->store(), kReindexTypes);
    QStringList seen;
    for (const ReindexEntry& e : entries) {
        // A unique tag gets "!", as in "USUARIO!,NOMUSR".
        QStringList tags;
        for (const data::IndexDef& t : e.tags)
            tags << t.name + (t.unique ? QStringLiteral("!") : QString());
        seen << e.type + QLatin1Char(' ') + e.table + QLatin1Char(' ') + tags.join(QLatin1Char(','));
    }
    // No work table, no row without tags; the empty second slot skipped.
    EXPECT_EQ(seen, (QStringList{"A TBLKONCB CDGOCTA!,NOMBCTA", "A TBLKONTC NIT!,BENETCR", "T ZAVUSERS USUARIO!,NOMUSR"}));
    // The work table's row is readable when its type is asked for, so its absence above comes from
    // the type and not from a bad row. An unknown type gives an empty list.
    EXPECT_EQ(ReindexEntries(*global->store(), QStringLiteral("W")).size(), 1);
    EXPECT_TRUE(ReindexEntries(*global->store(), QStringLiteral("X")).isEmpty());
}

TEST_P(Reindexing, ARebuiltTableHasTheDictionarysTagsAndNoDeletedRow)
{
    auto& store = *year->store();
    year->insertRows("TBLKONCB", {"CDGOCTA", "NOMBCTA"}, {{"1105", "CAJA"}, {"1110", "BANCOS"}});
    {
        // The block ends the life of the open table before its indexes are changed and rebuilt.
        auto chart = year->openTable(QStringLiteral("TBLKONCB"));
        // deleteRecord acts on the current record, so the test stops if 1110 was not found.
        ASSERT_TRUE(chart->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1110")));
        chart->deleteRecord();
    }
    // Tags gone astray: one dropped, one that is not the dictionary's.
    store.dropIndex(QStringLiteral("TBLKONCB"), QStringLiteral("NOMBCTA"));
    // A plain tag on TIPOCTA without a condition; tagsOf would show it as "OTRO:TIPOCTA". The
    // rebuild has to remove it as well as bring NOMBCTA back.
    store.createIndex(QStringLiteral("TBLKONCB"), {QStringLiteral("OTRO"), QStringLiteral("TIPOCTA"), {}, false});
    const QString clients = tagsOf(store, QStringLiteral("TBLCLICB"));
    store.dropIndex(QStringLiteral("TBLCLICB"), store.schema(QStringLiteral("TBLCLICB"))->def.indexes.first().name);
    const QString workTable = tagsOf(store, QStringLiteral("TBLCLICB"));
    // Proves that tagsOf sees the dropped tag. Without this, the later check that the work table
    // is unchanged could pass even if the rebuild had restored it.
    ASSERT_NE(workTable, clients);
    auto& installation = *global->store();
    installation.dropIndex(QStringLiteral("ZAVUSERS"), QStringLiteral("USUARIO"));

    QStringList told;
    ReindexRun run;
    run.global = &global->connection();
    run.year = &year->connection();
    // A report with a key is noted by its key text, one without by its table text, and one with
    // neither is passed over. The list therefore runs table, its keys, next table.
    run.progress = [&](const ReindexProgress& p) {
        if (!p.key.isEmpty())
            told << p.key;
        else if (!p.table.isEmpty())
            told << p.table;
    };
    const ReindexOutcome outcome = ReindexTypes(run, kReindexTypes);
    EXPECT_TRUE(outcome.unavailable.isEmpty()) << outcome.unavailable.join('|').toStdString();
    // TBLKONCB, TBLKONTC and ZAVUSERS.
    EXPECT_EQ(outcome.rebuilt, 3);
    // The two records include the deleted 1110, because this is reported before the purge;
    // afterwards one row is stored.
    EXPECT_EQ(told.first(), "Procesando Tabla : TBLKONCB Records : 2 Keys : 2");
    EXPECT_EQ(told.value(1), "Llave No. : 1 CDGOCTA");
    EXPECT_EQ(tagsOf(store, QStringLiteral("TBLKONCB")), freshTags(QStringLiteral("TBLKONCB")));
    EXPECT_EQ(tagsOf(store, QStringLiteral("TBLKONTC")), freshTags(QStringLiteral("TBLKONTC")));
    EXPECT_EQ(tagsOf(store, QStringLiteral("TBLCLICB")), workTable) << "a work table is not rebuilt";
    EXPECT_EQ(tagsOf(installation, QStringLiteral("ZAVUSERS")), "USUARIO:USUARIO unique|NOMUSR:NOMUSR");
    EXPECT_EQ(storedRows(store, QStringLiteral("TBLKONCB")), 1) << "the deleted row is purged";
    // The unique tag is the engine's again.
    EXPECT_THROW(year->insertRows("TBLKONCB", {"CDGOCTA"}, {{"1105"}}), data::DataError);
}

TEST_P(Reindexing, ATableThatCannotBeRebuiltKeepsItsIndexes)
{
    auto& store = *year->store();
    // Rows that break the unique tag, once it is gone.
    store.dropIndex(QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    // The index has to be dropped first, or the second row with 800 would be refused here and the
    // rebuild would have nothing to fail on.
    year->insertRows("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"800", "UNO"}, {"800", "OTRO"}});
    // Taken after the drop, so "keeps its indexes" means the state without NIT. A rebuild that
    // failed halfway would show as a difference.
    const QString before = tagsOf(store, QStringLiteral("TBLKONTC"));
    const ReindexOutcome outcome = reindex();
    ASSERT_EQ(outcome.unavailable.size(), 1);
    // Only the start of the message is compared, up to the carriage return; what follows it is
    // left open.
    EXPECT_TRUE(outcome.unavailable.first().startsWith("Table TBLKONTC unavaliable\r"))
        << outcome.unavailable.first().toStdString();
    EXPECT_EQ(tagsOf(store, QStringLiteral("TBLKONTC")), before);
    EXPECT_EQ(storedRows(store, QStringLiteral("TBLKONTC")), 2);
    // One failing table does not end the run: TBLKONCB and ZAVUSERS still count.
    EXPECT_EQ(outcome.rebuilt, 2) << "the other tables are rebuilt";
}

TEST_P(Reindexing, AFolderAnotherSessionIsInIsNotTouched)
{
    auto& store = *year->store();
    // With a tag missing, a rebuild would change the result of tagsOf, so an equal string
    // afterwards means the table was left alone.
    store.dropIndex(QStringLiteral("TBLKONCB"), QStringLiteral("NOMBCTA"));
    const QString before = tagsOf(store, QStringLiteral("TBLKONCB"));
    test::LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-shared"), store.folder(), QStringLiteral("PEDRO")}));
    // The peer must already hold the folder when the rebuild starts; without this wait the rebuild
    // could get in first and succeed.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();
    const ReindexOutcome outcome = reindex();
    // The hold is on the folder, so both tables of the year are refused, each with its own message
    // and in dictionary order.
    ASSERT_EQ(outcome.unavailable.size(), 2);
    EXPECT_TRUE(outcome.unavailable[0].startsWith("Table TBLKONCB unavaliable\r"));
    EXPECT_TRUE(outcome.unavailable[1].startsWith("Table TBLKONTC unavaliable\r"));
    EXPECT_EQ(tagsOf(store, QStringLiteral("TBLKONCB")), before);
    EXPECT_EQ(outcome.rebuilt, 1) << "the installation's table is rebuilt";
    peer.kill();
    // The server may take a moment to drop the killed peer's session. Each call of the lambda is a
    // complete rebuild, and the one that succeeds restores the tags checked next.
    EXPECT_TRUE(test::OnceTheServerNotices([&] { return reindex().unavailable.isEmpty(); }));
    EXPECT_EQ(tagsOf(store, QStringLiteral("TBLKONCB")), freshTags(QStringLiteral("TBLKONCB")));

    // Another program in the installation keeps its global tables as they are.
    auto& installation = *global->store();
    installation.dropIndex(QStringLiteral("ZAVUSERS"), QStringLiteral("USUARIO"));
    const QString installationBefore = tagsOf(installation, QStringLiteral("ZAVUSERS"));
    test::LockPeer program(engine());
    ASSERT_TRUE(program.start({QStringLiteral("hold-shared"), installation.folder(), QStringLiteral("PEDRO")}));
    ASSERT_TRUE(program.waitForLine(QStringLiteral("ready"))) << program.output().toStdString();
    // The reverse of the first half: the year is free again, so its two tables are rebuilt and
    // only ZAVUSERS is refused.
    const ReindexOutcome installationHeld = reindex();
    ASSERT_EQ(installationHeld.unavailable.size(), 1);
    EXPECT_TRUE(installationHeld.unavailable[0].startsWith("Table ZAVUSERS unavaliable\r"));
    EXPECT_EQ(tagsOf(installation, QStringLiteral("ZAVUSERS")), installationBefore);
    EXPECT_EQ(installationHeld.rebuilt, 2);
}

ZAV_INSTANTIATE_ENGINE_SUITE(Reindexing);

} // namespace reindexing_test
