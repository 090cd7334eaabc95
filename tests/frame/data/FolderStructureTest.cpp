// An installation and a company-year made by an earlier program, opened by
// this one: the start-up brings the installation's tables and its dictionary
// copy up, the session start brings the year up, each once, with the stored
// rows kept and the installation's own tables and rows left alone; another
// session meanwhile waits or is told to try again; a table whose change
// fails stays as it was and refuses the session by its name.
#include "frame/data/FolderStructure.h"

#include "frame/data/CsvTableLoader.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/InstallationUpdate.h"
#include "frame/data/SessionYearUse.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableDef.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UseLock.h"
#include "support/LockPeer.h"
#include "support/OlderProgramData.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TestInstallation.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <memory>

using namespace zav;

namespace FolderStructureTest {

const QString kCompany = QStringLiteral("000001");
constexpr int kYear = 2024;

QString currentData()
{
    return test::sourcePath(QStringLiteral("data"));
}

// Every live row of a table, columns in the order given, as text.
QStringList rowsOf(data::Store& store, const QString& table, const QString& columns)
{
    QSqlQuery q = store.execute(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(columns, table));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

int countOf(data::Store& store, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = store.execute(sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

const data::TableDef* layoutOf(const QList<data::TableDef>& layouts, const QString& table)
{
    for (const data::TableDef& t : layouts)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// An installation made by the program before the one under test: the
// global ZAVDEPTO, zavempre's FECHACREA and its tag, the year's TBLTASAS,
// TBLPARFT's TRANSMIT and TBLFTEHI's FTEMES came later, and zavempre's
// EMPRESA and TBLPARFT's DESCFTE were 40 wide. The installation added a
// table of its own to its dictionary copy (TBLPROPIA), one to its folder
// (ZAVPROPIA) and one to its year (TBLEXTRA).
class OlderInstallation : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_older.ok()) << m_older.error().toStdString();
        ASSERT_TRUE(m_older.removeTable(QStringLiteral("global"), QStringLiteral("ZAVDEPTO")));
        ASSERT_TRUE(m_older.removeTable(QStringLiteral("global"), QStringLiteral("ZAVPUC")));
        ASSERT_TRUE(
            m_older.removeLine(QStringLiteral("global"), QStringLiteral("zavempre"), QStringLiteral("FECHACREA")));
        ASSERT_TRUE(m_older.removeLine(QStringLiteral("global"), QStringLiteral("zavempre"),
                                       QStringLiteral("index CODI_EMPRE")));
        ASSERT_TRUE(m_older.replaceLine(QStringLiteral("global"), QStringLiteral("zavempre"), QStringLiteral("EMPRESA"),
                                        QStringLiteral("  EMPRESA    Character 40")));
        ASSERT_TRUE(m_older.removeTable(QStringLiteral("company"), QStringLiteral("TBLTASAS")));
        ASSERT_TRUE(
            m_older.removeLine(QStringLiteral("company"), QStringLiteral("TBLPARFT"), QStringLiteral("TRANSMIT")));
        ASSERT_TRUE(
            m_older.removeLine(QStringLiteral("company"), QStringLiteral("TBLFTEHI"), QStringLiteral("index FTEMES")));
        ASSERT_TRUE(m_older.replaceLine(QStringLiteral("company"), QStringLiteral("TBLPARFT"),
                                        QStringLiteral("DESCFTE"), QStringLiteral("  DESCFTE    Character 40")));

        m_inst = std::make_unique<test::TestInstallation>(QStringLiteral("CLAVE"), m_older.path());
        ASSERT_TRUE(m_inst->ok()) << m_inst->error().toStdString();
        data::Store& global = *m_inst->global().store();
        global.executeUpdate(QStringLiteral("INSERT INTO ZAVSTRUC (MAESTRO, FIELD_NAME, FIELD_TYPE, FIELD_LEN, "
                                            "FIELD_DEC) VALUES ('TBLPROPIA', 'CODIGO', 'Character', 4, 0)"));
        global.executeUpdate(QStringLiteral("INSERT INTO ZAVFILES (MAESTRO, NO_KEYS) VALUES ('TBLPROPIA', 0)"));
        global.createTable({QStringLiteral("ZAVPROPIA"), {{QStringLiteral("NOTA"), data::FieldType::Memo}}, {}});
        ASSERT_TRUE(m_inst->addCompanyYear(kCompany, kYear));
        m_yearFolder = FiscalYearSetup(m_inst->global(), QStringLiteral("OVERSEE")).yearFolder(kCompany, kYear);
        m_year = data::Store::open(m_yearFolder);
        m_year->createTable({QStringLiteral("TBLEXTRA"), {{QStringLiteral("A"), data::FieldType::Character, 3}}, {}});
        m_year->executeUpdate(QStringLiteral("INSERT INTO TBLEXTRA (A) VALUES ('XYZ')"));
        ASSERT_FALSE(m_year->hasTable(QStringLiteral("TBLTASAS")));
    }
    void TearDown() override
    {
        if (m_year)
            m_year->setStatementObserver({});
        m_year.reset();
        m_inst.reset();
        test::StoreEngineTest::TearDown();
    }

    data::Store& global() { return *m_inst->global().store(); }
    QStringList updateInstallation() { return InstallationUpdate::Run(global(), currentData(), 5000).mismatches; }
    // What the year's seeded sources held before: every column but the new.
    QStringList sources()
    {
        return rowsOf(*m_year, QStringLiteral("TBLPARFT"),
                      QStringLiteral("CDGOFTE, DESCFTE, CLASFTE, USERFTE, TIPOCONS, CONSDEF"));
    }
    QStringList counters()
    {
        return rowsOf(*m_year, QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE, MES, ULTFTE0, ULTFTE9"));
    }
    // The year as the current dictionary copy wants it.
    void expectYearUpToDate()
    {
        m_year->reloadCatalog();
        const QList<data::TableDef> stored = m_year->storedLayouts();
        ASSERT_NE(layoutOf(stored, QStringLiteral("TBLTASAS")), nullptr);
        ASSERT_NE(layoutOf(stored, QStringLiteral("TBLPROPIA")), nullptr);
        const data::TableDef* parft = layoutOf(stored, QStringLiteral("TBLPARFT"));
        ASSERT_NE(parft, nullptr);
        EXPECT_EQ(parft->fields.size(), 7);
        EXPECT_EQ(parft->fields.last().name, QStringLiteral("TRANSMIT"));
        int tags = 0;
        for (const data::IndexDef& tag : layoutOf(stored, QStringLiteral("TBLFTEHI"))->indexes)
            tags += tag.name == QStringLiteral("FTEMES") ? 1 : 0;
        EXPECT_EQ(tags, 1);
    }

    test::OlderProgramData m_older;
    std::unique_ptr<test::TestInstallation> m_inst;
    QString m_yearFolder;
    std::shared_ptr<data::Store> m_year;
};

TEST_P(OlderInstallation, TheCurrentProgramBringsInstallationAndYearUpOnceKeepingRowsAndOwnTables)
{
    const QStringList company = rowsOf(global(), QStringLiteral("zavempre"), QStringLiteral("CODI_EMPRE, EMPRESA"));
    const QStringList sourcesBefore = sources();
    const QStringList countersBefore = counters();
    ASSERT_EQ(sourcesBefore.size(), 5);

    // The start-up: the installation folder and the dictionary copy. A text
    // the dictionary made wider is widened, its values kept.
    EXPECT_EQ(updateInstallation(), QStringList{});
    EXPECT_TRUE(global().hasTable(QStringLiteral("ZAVDEPTO")));
    EXPECT_TRUE(global().hasTable(QStringLiteral("ZAVPROPIA")));
    EXPECT_EQ(global().schema(QStringLiteral("zavempre"))->def.field(QStringLiteral("EMPRESA"))->length, 50);
    EXPECT_EQ(rowsOf(global(), QStringLiteral("zavempre"), QStringLiteral("CODI_EMPRE, EMPRESA")), company);
    EXPECT_EQ(countOf(global(), QStringLiteral("SELECT COUNT(*) FROM zavempre WHERE FECHACREA IS NULL")), 1);
    {
        data::Table companies(&m_inst->global());
        companies.setTableName(QStringLiteral("zavempre"));
        companies.setIndexName(QStringLiteral("CODI_EMPRE"));
        companies.open();
        EXPECT_TRUE(companies.findKey({kCompany})) << "the tag the installation lacked seeks";
    }
    const QString copyRows = QStringLiteral("SELECT COUNT(*) FROM ZAVSTRUC WHERE MAESTRO = ? AND FIELD_NAME = ?");
    EXPECT_EQ(countOf(global(), copyRows, {QStringLiteral("TBLPARFT"), QStringLiteral("TRANSMIT")}), 1);
    EXPECT_EQ(countOf(global(), copyRows, {QStringLiteral("TBLTASAS"), QStringLiteral("FECHA")}), 1);
    EXPECT_EQ(countOf(global(), copyRows, {QStringLiteral("TBLPROPIA"), QStringLiteral("CODIGO")}), 1)
        << "the installation's own rows stay";
    EXPECT_EQ(countOf(global(), QStringLiteral("SELECT COUNT(*) FROM ZAVFILES WHERE MAESTRO = ? AND KNME2 = ?"),
                      {QStringLiteral("TBLFTEHI"), QStringLiteral("FTEMES")}),
              1);

    // The copy was made when DESCFTE was 40 wide and keeps saying so; an
    // installation whose copy says otherwise than its year holds hears of it.
    global().executeUpdate(
        QStringLiteral("UPDATE ZAVSTRUC SET FIELD_LEN = 32 WHERE MAESTRO = 'TBLPARFT' AND FIELD_NAME = 'DESCFTE'"));

    // The session start: the year.
    SessionYearUse session(m_inst->global());
    session.take(kCompany, kYear);
    EXPECT_TRUE(session.holds());
    expectYearUpToDate();
    EXPECT_EQ(session.structureMismatches(),
              QStringList{QStringLiteral("TBLPARFT.DESCFTE: guardado Character 40, diccionario Character 32")});
    EXPECT_EQ(m_year->schema(QStringLiteral("TBLPARFT"))->def.field(QStringLiteral("DESCFTE"))->length, 40);
    EXPECT_EQ(sources(), sourcesBefore) << "the stored rows as they were";
    EXPECT_EQ(countOf(*m_year, QStringLiteral("SELECT COUNT(*) FROM TBLPARFT WHERE TRANSMIT = ?"), {false}), 5);
    EXPECT_EQ(counters(), countersBefore);
    EXPECT_EQ(countOf(*m_year, QStringLiteral("SELECT COUNT(*) FROM TBLTASAS")), 0);
    EXPECT_EQ(rowsOf(*m_year, QStringLiteral("TBLEXTRA"), QStringLiteral("A")), QStringList{QStringLiteral("XYZ")});
    {
        data::Connection work;
        work.setConnectPath(m_yearFolder);
        data::Table numbering(&work);
        numbering.setTableName(QStringLiteral("TBLFTEHI"));
        numbering.setIndexName(QStringLiteral("FTEMES"));
        numbering.open();
        ASSERT_TRUE(numbering.findKey({QStringLiteral("AI"), 13}));
        EXPECT_EQ(numbering.fieldByName(QStringLiteral("MES"))->asInteger(), 13);
    }
    session.release();

    // Opened again, by the program and by a session: nothing is written.
    QStringList written;
    const auto watch = [&written](const QString& sql, const QVariantList&) {
        if (!sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            written << sql;
    };
    global().setStatementObserver(watch);
    m_year->setStatementObserver(watch);
    EXPECT_EQ(updateInstallation().size(), 0);
    SessionYearUse again(m_inst->global());
    again.take(kCompany, kYear);
    EXPECT_TRUE(again.holds());
    global().setStatementObserver({});
    m_year->setStatementObserver({});
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
}

// The check of a folder trusts no catalog alone: an index of the year and
// one of the installation dropped by hand, after both were found up to date
// and stamped so, are built again by the next start and session start.
TEST_P(OlderInstallation, AnIndexDroppedByHandIsBuiltAgainByTheNextStartAndSession)
{
    EXPECT_EQ(updateInstallation(), QStringList{});
    {
        SessionYearUse session(m_inst->global());
        session.take(kCompany, kYear);
        ASSERT_TRUE(session.holds());
        session.release();
    }
    ASSERT_FALSE(m_year->dictionaryStamp().isEmpty()) << "the year was found up to date";
    const QString yearIndex = QStringLiteral("ZAV_T_TBLKONCB_NOMBCTA");
    const QString globalIndex = QStringLiteral("ZAV_T_ZAVUSERS_USUARIO");
    for (const auto& [store, name] : {std::pair{m_year.get(), yearIndex}, std::pair{&global(), globalIndex}}) {
        ASSERT_TRUE(store->engineIndexNames().contains(name)) << name.toStdString();
        store->execute(QStringLiteral("DROP INDEX ") + store->dialect().quoteIdentifier(name));
        ASSERT_FALSE(store->engineIndexNames().contains(name)) << name.toStdString();
    }

    EXPECT_EQ(updateInstallation(), QStringList{});
    EXPECT_TRUE(global().engineIndexNames().contains(globalIndex));
    SessionYearUse again(m_inst->global());
    again.take(kCompany, kYear);
    EXPECT_TRUE(again.holds());
    EXPECT_TRUE(m_year->engineIndexNames().contains(yearIndex));
    EXPECT_EQ(m_year->tagsWithoutIndex(), (QList<std::pair<QString, QString>>{}));
}

TEST_P(OlderInstallation, TheStandardChartIsFilledFromTheDemoChartWhileEmpty)
{
    ASSERT_FALSE(global().hasTable(QStringLiteral("ZAVPUC")));
    updateInstallation();
    const int rows = int(CsvTableLoader::read(global(), QStringLiteral("ZAVPUC"),
                                              currentData() + QStringLiteral("/demo/TBLKONCB.csv"))
                             .rows.size());
    ASSERT_GT(rows, 100);
    EXPECT_EQ(countOf(global(), QStringLiteral("SELECT COUNT(*) FROM ZAVPUC")), rows);
    EXPECT_EQ(countOf(global(), QStringLiteral("SELECT COUNT(*) FROM ZAVPUC WHERE CDGOCTA = ? AND TIPOCTA = ?"),
                      {QStringLiteral("1105"), QStringLiteral("G")}),
              1);
    // A chart the installation changed is its own: only an empty one is filled.
    global().executeUpdate(QStringLiteral("DELETE FROM ZAVPUC WHERE CDGOCTA = '1'"));
    updateInstallation();
    EXPECT_EQ(countOf(global(), QStringLiteral("SELECT COUNT(*) FROM ZAVPUC")), rows - 1);

    // A new installation has it filled at once.
    test::TestInstallation fresh(QStringLiteral("CLAVE"));
    ASSERT_TRUE(fresh.ok()) << fresh.error().toStdString();
    EXPECT_EQ(countOf(*fresh.global().store(), QStringLiteral("SELECT COUNT(*) FROM ZAVPUC")), rows);
}

TEST_P(OlderInstallation, TwoSessionsOpeningTheOldYearAtOnceBringItUpOnce)
{
    updateInstallation();
    const QStringList sourcesBefore = sources();
    test::LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-session"), m_inst->installPath(), kCompany, QString::number(kYear),
                            QStringLiteral("PEDRO")}));
    SessionYearUse session(m_inst->global());
    session.setUserName(QStringLiteral("ANA"));
    bool entered = false;
    try {
        session.take(kCompany, kYear);
        entered = true;
    } catch (const data::LockError& e) {
        EXPECT_EQ(e.message(), FolderStructure::BusyMessage());
    }
    // Whoever entered found the year whole; the other one waited or heard
    // to try again.
    if (entered)
        expectYearUpToDate();
    const QString peerSaid = peer.waitForOneOf({QStringLiteral("ready"), QStringLiteral("refused")});
    EXPECT_FALSE(peerSaid.isEmpty()) << peer.output().toStdString();
    const bool peerEntered = peerSaid == QStringLiteral("ready");
    EXPECT_TRUE(entered || peerEntered);
    expectYearUpToDate();
    EXPECT_EQ(sources(), sourcesBefore);
}

TEST_P(OlderInstallation, ASessionMeetingTheYearTakenByAnotherIsToldToTryAgainAndChangesNothing)
{
    updateInstallation();
    const QList<data::TableDef> before = m_year->storedLayouts();
    test::LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-exclusive"), m_yearFolder, QStringLiteral("PEDRO")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    SessionYearUse session(m_inst->global());
    session.setStructureWaitMs(300);
    try {
        session.take(kCompany, kYear);
        ADD_FAILURE() << "the session entered a year another one holds";
    } catch (const data::LockError& e) {
        EXPECT_EQ(e.message(), FolderStructure::BusyMessage());
    }
    EXPECT_FALSE(session.holds());
    m_year->reloadCatalog();
    EXPECT_EQ(m_year->storedLayouts().size(), before.size());

    peer.kill();
    session.take(kCompany, kYear);
    expectYearUpToDate();
}

// How a table's change is made to fail: a statement the engine refuses
// midway through it, or a folder the engine may not write at all.
enum class Failure
{
    RefusedStatement,
    ReadOnly,
};

TEST_P(OlderInstallation, ATableThatCannotBeBroughtUpStaysAsItWasAndRefusesTheSessionByName)
{
    updateInstallation();
    const QStringList sourcesBefore = sources();
    const int parftFields = int(m_year->schema(QStringLiteral("TBLPARFT"))->def.fields.size());
    const auto readOnly = [&](bool on) {
        const QString sql = engine() == data::Dialect::Engine::Sqlite
                                ? QStringLiteral("PRAGMA query_only = %1").arg(on ? 1 : 0)
                                : QStringLiteral("SET default_transaction_read_only = %1")
                                      .arg(on ? QStringLiteral("on") : QStringLiteral("off"));
        QSqlQuery q(m_year->database());
        ASSERT_TRUE(q.exec(sql));
    };
    for (const Failure failure : {Failure::ReadOnly, Failure::RefusedStatement}) {
        SCOPED_TRACE(failure == Failure::ReadOnly ? "read-only" : "refused statement");
        // Tables are brought up in the copy's order: TBLFTEHI's tag, then
        // TBLPARFT's field, then the new tables.
        QString named;
        if (failure == Failure::ReadOnly) {
            readOnly(true);
            named = QStringLiteral("TBLFTEHI.DBF");
        } else {
            m_year->setStatementObserver([](const QString& sql, const QVariantList&) {
                if (sql.contains(QStringLiteral("ADD COLUMN")) &&
                    sql.contains(QStringLiteral("tblparft"), Qt::CaseInsensitive))
                    throw data::DataError(QStringLiteral("No queda espacio en el disco"));
            });
            named = QStringLiteral("TBLPARFT.DBF");
        }
        SessionYearUse session(m_inst->global());
        try {
            session.take(kCompany, kYear);
            ADD_FAILURE() << "the session started on a year it could not bring up";
        } catch (const StructureError& e) {
            EXPECT_TRUE(e.message().contains(named)) << e.message().toStdString();
        }
        if (failure == Failure::ReadOnly)
            readOnly(false);
        m_year->setStatementObserver({});
        EXPECT_FALSE(session.holds());
        // Nobody is left holding the year.
        auto other = m_year->createUseLock();
        EXPECT_TRUE(other->tryExclusive(m_yearFolder));
        other->release();

        m_year->reloadCatalog();
        EXPECT_EQ(m_year->schema(QStringLiteral("TBLPARFT"))->def.fields.size(), parftFields);
        EXPECT_EQ(sources(), sourcesBefore);
        EXPECT_FALSE(m_year->hasTable(QStringLiteral("TBLTASAS")));
        // A change that went through before the failure stays.
        EXPECT_EQ(m_year->schema(QStringLiteral("TBLFTEHI"))->index(QStringLiteral("FTEMES")) != nullptr,
                  failure == Failure::RefusedStatement);
    }

    SessionYearUse session(m_inst->global());
    session.take(kCompany, kYear);
    expectYearUpToDate();
    EXPECT_EQ(sources(), sourcesBefore);
}

ZAV_INSTANTIATE_ENGINE_SUITE(OlderInstallation);

} // namespace FolderStructureTest
