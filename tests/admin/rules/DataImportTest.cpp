// The data-import copies on the company 000001 (years 2006 and 2007, the
// session being 2007) and a second company, on both engines: keyed copies
// keep or replace by their exact keys and refuse a source without a field,
// whole tables replace the target's, INI files are copied or reported
// missing, the yearly adjustments after a copy, the standard chart, the
// balance carry and the open documents, orders and remissions.
#include "admin/rules/DataImport.h"
#include "admin/rules/OpenItemsCopy.h"
#include "admin/rules/OpeningBalanceCarry.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "support/CompanyYearsFixture.h"
#include "support/SourceTree.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace data_import_test {

using namespace zav;

namespace {

// The fixture's constructor receives this list. TBLNOHAY, which the whole-table test uses as a
// table the source lacks, must stay out of it.
const QStringList kTables = {
    QStringLiteral("TBLCTOCB"), QStringLiteral("TBLCLICB"), QStringLiteral("TBLPAIVA"), QStringLiteral("TBLREPOR"),
    QStringLiteral("TBLBALAN"), QStringLiteral("TBLTFTRA"), QStringLiteral("TBLINVLP"), QStringLiteral("TBLINLPC"),
    QStringLiteral("TBLINVCB"), QStringLiteral("TBLINVSU"), QStringLiteral("TBLKONCB"), QStringLiteral("TBLKONHI"),
    QStringLiteral("TBLKONTH"), QStringLiteral("TBLKONTC"), QStringLiteral("TBLCTOHI"), QStringLiteral("TBLANAHI"),
    QStringLiteral("TBLANACB"), QStringLiteral("TBLINVHI"), QStringLiteral("TBLINVHB"), QStringLiteral("TBLINVRC"),
    QStringLiteral("TBLINVMC"), QStringLiteral("TBLPARWH"), QStringLiteral("TBLPARIN"), QStringLiteral("TBLCLIFC"),
    QStringLiteral("TBLPDCIT"), QStringLiteral("TBLPDCCB"), QStringLiteral("TBLREMIT"), QStringLiteral("TBLREMCB"),
    QStringLiteral("TBLPARFT"), QStringLiteral("TBLFTEHI")};

// Looks an item up by the exact text of its page and its caption, accents included, so a caption
// reworded in ImportPages() shows up here first. Both texts are needed because the page is matched
// before its options are searched.
const ImportOption& optionOf(const QString& page, const QString& caption)
{
    for (const ImportPage& p : ImportPages())
        if (p.caption == page)
            for (const ImportOption& o : p.options)
                if (o.caption == caption)
                    return o;
    // Static, so the reference handed back stays valid after the return. ADD_FAILURE marks the
    // test failed without stopping it, and the caller goes on with this default-made option.
    static const ImportOption none;
    ADD_FAILURE() << "no item " << caption.toStdString();
    return none;
}

// Keeps the order of the messages and drops their kind. Comparing the whole list with an expected
// one therefore also fails on an extra message, not just on a missing one.
QStringList texts(const ImportOutcome& outcome)
{
    QStringList out;
    for (const ImportMessage& m : outcome.messages)
        out << m.text;
    return out;
}

// Each test seeds m_old (2006, the source) and m_new (2007, the target) with put(), runs one copy
// or carry, and reads the target back as text with rows(). The tests are TEST_P, so the same body
// runs once per engine parameter.
class DataImportTest : public test::CompanyYearsFixture
{
protected:
    DataImportTest() : CompanyYearsFixture(kTables) {}

    void SetUp() override
    {
        CompanyYearsFixture::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function. Without
        // this check the lines below would go on with a fixture that was not fully set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_old.setConnectPath(folder(2006));
        m_new.setConnectPath(folder(2007));
        m_context.firstMonth = 1;
        m_context.month = QStringLiteral("01");
        // The ledger carry test reads this name back from the USER column of the row it carried,
        // so the two must stay the same.
        m_context.user = QStringLiteral("IMPORTA");
        m_context.valueDecimals = 2;
        m_context.quantityDecimals = 2;
    }

    void TearDown() override
    {
        // Both connections are closed before the base TearDown runs, the reverse of the order in
        // SetUp.
        m_old.disconnect();
        m_new.disconnect();
        CompanyYearsFixture::TearDown();
    }

    static void put(data::Connection& c, const QString& table, const QStringList& fields,
                    const QList<QVariantList>& rows)
    {
        // The values of a row follow the order of the field names. A test names just the columns
        // it cares about and leaves the others to the store, which is why expected rows can show 0
        // for columns that were never seeded.
        data::BulkInsert bulk(*c.store(), table, fields);
        for (const QVariantList& r : rows)
            bulk.add(r);
        bulk.finish();
    }

    // The rows of a query as "a|b|c" texts, numbers without trailing zeros.
    static QStringList rows(data::Connection& c, const QString& sql, const QVariantList& values = {})
    {
        // Rows come in the order the query gives them. The queries that expect several rows
        // therefore carry an ORDER BY; those without one expect a single row.
        QStringList out;
        QSqlQuery q = c.store()->execute(sql, values);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Doubles go through QString::number, which turns 7.0 into "7" and keeps six
                // significant digits, so seeded figures should stay short. Other types use
                // toString(), where a null gives an empty cell, and trimming removes the padding
                // of fixed-width text.
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString().trimmed());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    // Builds the run from 2006 into 2007. The source and target are pointers to the fixture's own
    // connections, so a run must not outlive its test. Flags not set here, such as
    // initialiseBalances and overwriteOrders, keep the defaults of ImportRun, and the tests that
    // depend on them set them by hand.
    ImportRun run(bool fromOtherYear = true)
    {
        ImportRun r;
        r.source = &m_old;
        r.target = &m_new;
        r.sourceFolder = folder(2006);
        r.targetFolder = folder(2007);
        r.fromOtherYear = fromOtherYear;
        r.context = m_context;
        return r;
    }

    // The month chooses which source balance becomes the opening: in the ledger test 11 takes
    // SAN12, 12 takes SALDO and 13 takes CLOSE. Folders are not passed, unlike in run().
    CarryRun carry(int month, bool carryZero = false)
    {
        CarryRun r;
        r.source = &m_old;
        r.target = &m_new;
        r.month = month;
        r.carryZero = carryZero;
        r.context = m_context;
        return r;
    }

    data::Connection m_old;
    data::Connection m_new;
    PostingContext m_context;
};

// --- Keyed copies --------------------------------------------------------

TEST_P(DataImportTest, KeyedCopyKeepsOrReplacesByTheItemsMark)
{
    // One row per item, chosen so that both outcomes for an existing key are covered: a kept name
    // of PROPIO means the target's row wins, DEL AÑO ANTERIOR means the source's row wins.
    struct Case
    {
        const char* page;
        const char* item;
        const char* table;
        const char* key;
        const char* name;
        const char* kept; // the existing row's name after the copy
    };
    const Case cases[] = {
        {"Contabilidad", "Códigos C. de Costo", "TBLCTOCB", "CDGOCCTO", "NOMBCCTO", "PROPIO"},
        {"Cartera", "Clientes", "TBLCLICB", "CDGOCLI", "NOMBCLI", "DEL AÑO ANTERIOR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString table = QString::fromLatin1(c.table);
        const QStringList fields = {QString::fromLatin1(c.key), QString::fromLatin1(c.name)};
        // A also exists in the target and shows who wins, B is new, and the lower-case a must
        // arrive as a third row instead of being taken for A.
        put(m_old, table, fields,
            {{QStringLiteral("A"), QStringLiteral("DEL AÑO ANTERIOR")},
             {QStringLiteral("B"), QStringLiteral("NUEVO")},
             // A key differing only by case is another key.
             {QStringLiteral("a"), QStringLiteral("MINUSCULA")}});
        put(m_new, table, fields, {{QStringLiteral("A"), QStringLiteral("PROPIO")}});
        const ImportOutcome outcome =
            RunImportItem(optionOf(QString::fromUtf8(c.page), QString::fromUtf8(c.item)), run(false));
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(texts(outcome), QStringList{kImportFinished});
        // The expected order A, B, a puts the capitals first, so both engines must sort this key
        // by character code and not by a language's alphabet.
        const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(fields.at(0), fields.at(1), table);
        EXPECT_EQ(rows(m_new, sql), (QStringList{QStringLiteral("A|") + QString::fromUtf8(c.kept),
                                                 QStringLiteral("B|NUEVO"), QStringLiteral("a|MINUSCULA")}));
        // A second run changes nothing and adds nothing.
        const ImportOutcome again =
            RunImportItem(optionOf(QString::fromUtf8(c.page), QString::fromUtf8(c.item)), run(false));
        EXPECT_EQ(rows(m_new, sql).size(), 3);
        // The count is of rows written, not rows read. On the second run the keeping item finds
        // its three keys present and writes 0, while the replacing item writes its 3 again. The
        // QByteArray on the right makes this a comparison of text; two plain char pointers would
        // compare addresses.
        EXPECT_EQ(again.rows, c.kept == QByteArrayLiteral("PROPIO") ? 0 : 3);
    }
}

TEST_P(DataImportTest, DocumentSourcesThenTheirCountersEachEndWithTheirOwnMessage)
{
    // A single menu item covers both tables: the document source ZZ goes in TBLPARFT and its two
    // monthly counters in TBLFTEHI.
    put(m_old, QStringLiteral("TBLPARFT"), {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
        {{QStringLiteral("ZZ"), QStringLiteral("NUEVA")}});
    put(m_old, QStringLiteral("TBLFTEHI"),
        {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE0")},
        {{QStringLiteral("ZZ"), 1, 7.0}, {QStringLiteral("ZZ"), 2, 9.0}});
    const ImportOutcome outcome =
        RunImportItem(optionOf(QStringLiteral("Contabilidad"), QStringLiteral("Comprobantes Válidos")), run());
    EXPECT_TRUE(outcome.ok);
    // The same text twice, one message for each of the two copies. A caller that shows messages as
    // they come will therefore show it two times.
    EXPECT_EQ(texts(outcome), (QStringList{kImportFinished, kImportFinished}));
    // Both months must arrive. If the counters were matched by CDGOFTE alone, months 1 and 2 of ZZ
    // would share a key and one of them would be lost.
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT MES, ULTFTE0 FROM TBLFTEHI WHERE CDGOFTE = 'ZZ' ORDER BY MES")),
              (QStringList{QStringLiteral("1|7"), QStringLiteral("2|9")}));
}

TEST_P(DataImportTest, SourceWithoutAFieldCopiesNothingAndSaysSo)
{
    // A source of an older layout: the cost centres without TIPO.
    test::TempStore older(engine(), QStringLiteral("table TBLCTOCB\n  CDGOCCTO Character 3\n  NOMBCCTO Character 25\n"
                                                   "  TRANSMIT Logical\n  DEPENDE Character 10\n"));
    // Two rows that would copy well but for the missing column, so the count of 0 at the end shows
    // that the refusal comes before a row is written.
    put(older.connection(), QStringLiteral("TBLCTOCB"), {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")},
        {{QStringLiteral("A"), QStringLiteral("UNO")}, {QStringLiteral("B"), QStringLiteral("DOS")}});
    const ImportOutcome outcome =
        CopyTableByKey(older.connection(), m_new, QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"), false);
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(outcome.messages.size(), 1);
    EXPECT_EQ(outcome.messages.first().kind, ImportMessageKind::Error);
    EXPECT_TRUE(outcome.messages.first().text.startsWith(kImportInsertError));
    // The message must name the field, since that is what tells the user which column the older
    // source lacks.
    EXPECT_TRUE(outcome.messages.first().text.contains(QStringLiteral("TIPO")));
    EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLCTOCB")), 0);
}

TEST_P(DataImportTest, AFaultStopsAfterTheLastWholeGroupAndASecondRunCompletesIt)
{
    // More rows than a group; the last one's name is taken in the target
    // (a unique tag besides the key), so its group is refused whole.
    const QStringList fields = {QStringLiteral("TIPOREP"), QStringLiteral("CDGOREP"), QStringLiteral("NOMBREP")};
    QList<QVariantList> source;
    // One full group plus 50 rows, so that the clash on the last row falls in the second group and
    // the first can be committed before it.
    const int count = kImportBatchRows + 50;
    for (int i = 0; i < count; ++i)
        source << QVariantList{QStringLiteral("1"), QString::number(i, 36).rightJustified(2, u'0'),
                               QStringLiteral("LINEA %1").arg(i)};
    put(m_old, QStringLiteral("TBLREPOR"), fields, source);
    // This row has another code but already holds the name of the last source row. The copy finds
    // no equal key and tries to insert, and the insert is what fails on the unique name.
    put(m_new, QStringLiteral("TBLREPOR"), fields,
        {{QStringLiteral("1"), QStringLiteral("ZZZ"), QStringLiteral("LINEA %1").arg(count - 1)}});
    const ImportOutcome stopped =
        CopyTableByKey(m_old, m_new, QStringLiteral("TBLREPOR"), QStringLiteral("TIPOREP;CDGOREP"), false);
    EXPECT_FALSE(stopped.ok);
    ASSERT_EQ(stopped.messages.size(), 1);
    EXPECT_TRUE(stopped.messages.first().text.startsWith(kImportInsertError));
    // Just the first group counts. The 49 good rows that share the second group with the refused
    // one are rolled back with it, and the table then holds the group plus the one row it had at
    // the start.
    EXPECT_EQ(stopped.rows, kImportBatchRows);
    EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLREPOR")), kImportBatchRows + 1);

    m_new.store()->executeUpdate(QStringLiteral("UPDATE TBLREPOR SET NOMBREP = 'OTRA' WHERE CDGOREP = 'ZZ'"));
    const ImportOutcome completed =
        CopyTableByKey(m_old, m_new, QStringLiteral("TBLREPOR"), QStringLiteral("TIPOREP;CDGOREP"), false);
    EXPECT_TRUE(completed.ok) << texts(completed).join(u'|').toStdString();
    // The second run passes over the keys the first group left behind and counts only the 50 rows
    // it adds. This is what makes it right to simply run a stopped copy again.
    EXPECT_EQ(completed.rows, 50);
    EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLREPOR")), count + 1);
}

TEST_P(DataImportTest, TransportTariffsOfOneCityInTwoDepartmentsAreBothCopied)
{
    // The two seeded rows agree in CODITRA and CITYTRA and differ in DEPTO, so a copy keyed
    // without the department would keep one tariff, either 100 or 200.
    const QStringList fields = {QStringLiteral("CODITRA"), QStringLiteral("CITYTRA"), QStringLiteral("DEPTO"),
                                QStringLiteral("VLRTF1")};
    put(m_old, QStringLiteral("TBLTFTRA"), fields,
        {{QStringLiteral("T1"), QStringLiteral("001"), QStringLiteral("05"), 100.0},
         {QStringLiteral("T1"), QStringLiteral("001"), QStringLiteral("25"), 200.0}});
    for (const char* item : {"Tarifa de Transporte", "Tarifas"}) {
        SCOPED_TRACE(item);
        // Both items write the same table. Emptying it between them makes the second item prove
        // its own key, since otherwise the rows left by the first would already satisfy the check.
        m_new.store()->executeUpdate(QStringLiteral("DELETE FROM TBLTFTRA"));
        // The QByteArray makes this a comparison by text, as item is a plain char pointer. Tarifas
        // is found on the Cartera page and the other caption on Transporte.
        const QString page =
            item == QByteArrayLiteral("Tarifas") ? QStringLiteral("Cartera") : QStringLiteral("Transporte");
        EXPECT_TRUE(RunImportItem(optionOf(page, QString::fromLatin1(item)), run()).ok);
        EXPECT_EQ(rows(m_new, QStringLiteral("SELECT DEPTO, VLRTF1 FROM TBLTFTRA ORDER BY DEPTO")),
                  (QStringList{QStringLiteral("05|100"), QStringLiteral("25|200")}));
    }
}

// --- Whole tables and INI files --------------------------------------------

TEST_P(DataImportTest, WholeTablesReplaceTheTargetsRowsAndAMissingTableIsAFailure)
{
    put(m_old, QStringLiteral("TBLPAIVA"), {QStringLiteral("CDGOIVA"), QStringLiteral("PORCIVA")},
        {{QStringLiteral("01"), 19.0}, {QStringLiteral("02"), 5.0}});
    // Code 01 has another rate here and 09 exists only here. After a whole-table copy 01 must show
    // 19 and 09 must be gone, whereas a keyed copy would have left 09 in place.
    put(m_new, QStringLiteral("TBLPAIVA"), {QStringLiteral("CDGOIVA"), QStringLiteral("PORCIVA")},
        {{QStringLiteral("01"), 16.0}, {QStringLiteral("09"), 0.0}});
    put(m_old, QStringLiteral("TBLREPOR"),
        {QStringLiteral("TIPOREP"), QStringLiteral("CDGOREP"), QStringLiteral("NOMBREP")},
        {{QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("BALANCE")}});
    put(m_new, QStringLiteral("TBLREPOR"),
        {QStringLiteral("TIPOREP"), QStringLiteral("CDGOREP"), QStringLiteral("NOMBREP")},
        {{QStringLiteral("1"), QStringLiteral("09"), QStringLiteral("VIEJO")}});

    ImportOutcome iva =
        RunImportItem(optionOf(QStringLiteral("Facturación"), QStringLiteral("Parámetros de IVA")), run());
    EXPECT_TRUE(iva.ok);
    EXPECT_EQ(texts(iva), QStringList{kImportConcluded});
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT CDGOIVA, PORCIVA FROM TBLPAIVA ORDER BY CDGOIVA")),
              (QStringList{QStringLiteral("01|19"), QStringLiteral("02|5")}));

    ImportOutcome statements =
        RunImportItem(optionOf(QStringLiteral("Contabilidad"), QStringLiteral("Estd Financ ( Def. por Usr)")), run());
    EXPECT_TRUE(statements.ok);
    // This item succeeds without a message, unlike the IVA item above, which reports
    // kImportConcluded. Success must therefore be read from ok and not from the presence of a
    // text.
    EXPECT_TRUE(statements.messages.isEmpty());
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT CDGOREP, NOMBREP FROM TBLREPOR")),
              QStringList{QStringLiteral("01|BALANCE")});

    // A table the source year lacks: the target keeps its rows.
    const ImportOutcome missing =
        CopyWholeTables(m_old, m_new, {QStringLiteral("TBLNOHAY"), QStringLiteral("TBLPAIVA")});
    EXPECT_FALSE(missing.ok);
    // The missing table is listed first and is the only one reported: the call ends with this
    // single message and says nothing about TBLPAIVA, which does exist.
    EXPECT_EQ(texts(missing), QStringList{kImportFileError + QStringLiteral("TBLNOHAY")});
    EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLPAIVA")), 2);
}

TEST_P(DataImportTest, IniFileIsCopiedUnderTheTargetsNameOrReportedMissing)
{
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        // A fatal assertion returns from the function it stands in, here the lambda, so the test
        // itself would go on. It also requires that function to return void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A file that cannot be opened reads as empty, so a missing target shows up as a text mismatch
    // in the checks below.
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The target's file has a lower-case name and the source's, written later, an upper-case one.
    // The copy has to find the source whatever its case and write into the name the target already
    // uses.
    const QString target = folder(2007) + QStringLiteral("/paramfa.ini");
    write(target, "[FACTURA]\nPREFIJO=OLD\n");
    const ImportOption& invoicing = optionOf(QStringLiteral("Facturación"), QStringLiteral("Parámetros"));

    // Missing in the source: a failure, not "Operación Finalizada", and the
    // target as it was.
    const ImportOutcome missing = RunImportItem(invoicing, run());
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(texts(missing).contains(kImportFinished));
    // Asserted and not just expected, because first() on an empty list is not allowed.
    ASSERT_FALSE(missing.messages.isEmpty());
    EXPECT_TRUE(missing.messages.first().text.startsWith(kImportSourceMissing));
    EXPECT_EQ(read(target), QByteArray("[FACTURA]\nPREFIJO=OLD\n"));

    write(folder(2006) + QStringLiteral("/PARAMFA.INI"), "[FACTURA]\nPREFIJO=NEW\n");
    const ImportOutcome copied = RunImportItem(invoicing, run());
    EXPECT_TRUE(copied.ok);
    EXPECT_EQ(texts(copied), QStringList{kImportFinished});
    EXPECT_EQ(read(target), QByteArray("[FACTURA]\nPREFIJO=NEW\n"));
    // Guards against a second file that differs by case only. Where names ignore case, both
    // exists() calls are true for one file, so the listing decides: one entry passes. Where case
    // counts, a stray PARAMFA.INI beside paramfa.ini gives two entries and fails.
    EXPECT_FALSE(QFile::exists(folder(2007) + QStringLiteral("/PARAMFA.INI")) &&
                 QFile::exists(folder(2007) + QStringLiteral("/paramfa.ini")) &&
                 QDir(folder(2007)).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}).size() > 1);
}

// --- Adjustments after a copy from another year ------------------------------

TEST_P(DataImportTest, StatisticsShiftAndDecemberPricesFollowACopyFromAnotherYear)
{
    // The statistics are kept by year in numbered columns, so a copy into the next year moves each
    // one down a place and clears the third. NFA 1, 2, 3 becomes 2, 3, 0, the oldest figure
    // dropping out; VTA2 20 and VTA3 30 move to VTA1 and VTA2; COS3 7 moves to COS2.
    put(m_old, QStringLiteral("TBLCLICB"),
        {QStringLiteral("CDGOCLI"), QStringLiteral("NFA1MCL"), QStringLiteral("NFA2MCL"), QStringLiteral("NFA3MCL"),
         QStringLiteral("VTA2MCL"), QStringLiteral("VTA3MCL"), QStringLiteral("COS3MCL")},
        {{QStringLiteral("C1"), 1.0, 2.0, 3.0, 20.0, 30.0, 7.0}});
    EXPECT_TRUE(RunImportItem(optionOf(QStringLiteral("Cartera"), QStringLiteral("Clientes")), run()).ok);
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT NFA1MCL, NFA2MCL, NFA3MCL, VTA1MCL, VTA2MCL, VTA3MCL, COS2MCL, "
                                         "COS3MCL FROM TBLCLICB")),
              QStringList{QStringLiteral("2|3|0|20|30|0|7|0")});

    for (const char* table : {"TBLINVLP", "TBLINLPC"}) {
        put(m_old, QString::fromLatin1(table),
            {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"), QStringLiteral("VLRVTA03"),
             QStringLiteral("VLRVTA12"), QStringLiteral("MARGEN12")},
            {{QStringLiteral("I1"), QStringLiteral("01"), QStringLiteral("1"), 5.0, 120.0, 12.0}});
    }
    // One item covers both price tables. Each source row has 5 in March and 120 in December, and
    // the December price and margin must fill the months of the new year, so March reads 120 and
    // not the 5 it had.
    const ImportOption& prices = optionOf(QStringLiteral("Inventario"), QStringLiteral("Listas de Precios"));
    const ImportOutcome outcome = RunImportItem(prices, run());
    EXPECT_TRUE(outcome.ok) << texts(outcome).join(u'|').toStdString();
    for (const char* table : {"TBLINVLP", "TBLINLPC"}) {
        SCOPED_TRACE(table);
        const QStringList got =
            rows(m_new, QStringLiteral("SELECT VLRVTA01, VLRVTA03, VLRVTA11, MARGEN01, MARGEN11 FROM ") + table);
        EXPECT_EQ(got, QStringList{QStringLiteral("120|120|120|12|12")});
    }
}

TEST_P(DataImportTest, ItemsWithoutResettingBalancesCarryOnlyTheirStatistics)
{
    // I1 exists in both years and I2 only in the source. With balances not reset, existing
    // articles take their shifted statistics and no article is added, so I2 must not appear.
    put(m_old, QStringLiteral("TBLINVCB"),
        {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("UVHIMIN2"), QStringLiteral("UVHIMIN3"),
         QStringLiteral("CSHIMIN3")},
        {{QStringLiteral("I1"), QStringLiteral("ANTES"), 2.0, 3.0, 9.0},
         {QStringLiteral("I2"), QStringLiteral("OTRO"), 1.0, 1.0, 1.0}});
    put(m_new, QStringLiteral("TBLINVCB"),
        {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("UVHIMIN3")},
        {{QStringLiteral("I1"), QStringLiteral("AHORA"), 8.0}});
    // This table belongs to the same item and is still copied when balances are not reset, even
    // though its row points to I2, which the run leaves out.
    put(m_old, QStringLiteral("TBLINVSU"), {QStringLiteral("CODSMIN"), QStringLiteral("CDGOINV")},
        {{QStringLiteral("I1"), QStringLiteral("I2")}});
    ImportRun r = run();
    r.initialiseBalances = false;
    const ImportOutcome outcome = RunImportItem(optionOf(QStringLiteral("Inventario"), QStringLiteral("Artículos")), r);
    EXPECT_TRUE(outcome.ok);
    // Source columns 2 and 3 (2 and 3) land in UVHIMIN1 and UVHIMIN2, and CSHIMIN3 9 lands in
    // CSHIMIN2. UVHIMIN3 keeps the target's own 8, and the description stays AHORA.
    EXPECT_EQ(
        rows(m_new, QStringLiteral("SELECT CDGOINV, DESCMIN, UVHIMIN1, UVHIMIN2, UVHIMIN3, CSHIMIN2 FROM TBLINVCB")),
        QStringList{QStringLiteral("I1|AHORA|2|3|8|9")});
    EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLINVSU")), 1);
}

TEST_P(DataImportTest, StandardChartReplacesTheYearsChart)
{
    const QStringList fields = {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA")};
    // The standard chart is read from the installation's store and not from a year, which is why
    // this test calls LoadStandardChart directly with that connection and has no use for m_old.
    put(m_install->connection(), kStandardChartTable, fields,
        {{QStringLiteral("1"), QStringLiteral("ACTIVO"), QStringLiteral("G")},
         {QStringLiteral("1105"), QStringLiteral("CAJA"), QStringLiteral("D")}});
    put(m_new, QStringLiteral("TBLKONCB"), fields,
        {{QStringLiteral("9"), QStringLiteral("PROPIA"), QStringLiteral("D")}});
    EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLKONCB")), 1);
    const ImportOutcome outcome = LoadStandardChart(m_install->connection(), m_new);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(texts(outcome), QStringList{kImportFinished});
    // Account 9, the year's own, is gone: the load replaces the chart and does not merge into it.
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB ORDER BY CDGOCTA")),
              (QStringList{QStringLiteral("1|ACTIVO"), QStringLiteral("1105|CAJA")}));
}

// --- Opening balances ------------------------------------------------------

TEST_P(DataImportTest, LedgerCarryTakesTheChosenMonthsBalanceAndRerollsTheTargetsMonths)
{
    // SAN12 is the balance December opens with, which is the one November ends with, so month 11
    // gives 40. Month 12 gives SALDO, 70, and month 13 gives CLOSE, 100.
    struct Case
    {
        int month;
        double opening;
    };
    // The source row: SAN12 40, SALDO 70, CLOSE 100.
    const Case cases[] = {{13, 100}, {11, 40}, {12, 70}};
    // These two accounts and the third party below are what the target year knows. The source also
    // holds account 9999 and third party 999, which have no master row here and must be reported
    // instead of carried.
    put(m_new, QStringLiteral("TBLKONCB"), {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA")},
        {{QStringLiteral("1105"), QStringLiteral("D")}, {QStringLiteral("2205"), QStringLiteral("D")}});
    put(m_new, QStringLiteral("TBLKONTC"), {QStringLiteral("NITBTCR")}, {{QStringLiteral("800")}});
    put(m_old, QStringLiteral("TBLKONHI"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("SAN12"), QStringLiteral("SALDO"), QStringLiteral("CLOSE")},
        {{QStringLiteral("1105"), 40.0, 70.0, 100.0}, {QStringLiteral("9999"), 1.0, 1.0, 1.0}});
    // A third-party row whose December balance is zero but November's is not,
    // one of a third party the year lacks, one of zero balance not yet there.
    put(m_old, QStringLiteral("TBLKONTH"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN12"), QStringLiteral("SALDO"),
         QStringLiteral("CLOSE")},
        {{QStringLiteral("2205"), QStringLiteral("800"), 40.0, 0.0, 0.0},
         {QStringLiteral("2205"), QStringLiteral("999"), 5.0, 5.0, 5.0}});
    // The target's own movements: 30 debited in January, 10 credited in March.
    put(m_new, QStringLiteral("TBLKONHI"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01"), QStringLiteral("MDB01"), QStringLiteral("MCR03")},
        {{QStringLiteral("1105"), 999.0, 30.0, 10.0}});
    put(m_new, QStringLiteral("TBLKONTH"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN01")},
        {{QStringLiteral("2205"), QStringLiteral("800"), 7.0}});
    // The cases run one after another on the same rows with no cleaning between them. The opening
    // goes from the seeded 999 to 100, 40 and 70, so each pass also proves that a carry replaces
    // the earlier opening and does not add to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        const ImportOutcome outcome = CarryItemBalances(CarryItem::Ledger, carry(c.month));
        EXPECT_TRUE(outcome.ok) << texts(outcome).join(u'|').toStdString();
        // The finishing text comes last, after the notes on missing masters, and the outcome is
        // still ok: a missing account is a warning that leaves the other rows carried.
        EXPECT_EQ(texts(outcome).last(), kCarryFinished);
        const QString o = QString::number(c.opening);
        // USER is a word of the server's SQL: its column as the store names it.
        const QString user = m_new.store()->schema(QStringLiteral("TBLKONHI"))->column(QStringLiteral("USER"));
        // With an opening of 100, January's debit of 30 makes February and March open with 130,
        // and March's credit of 10 makes April open with 120, which SALDO and CLOSE share. With 40
        // the figures are 70 and 60.
        EXPECT_EQ(rows(m_new, QStringLiteral("SELECT SAN01, SAN02, SAN03, SAN04, SALDO, CLOSE, ") + user +
                                  QStringLiteral(" FROM TBLKONHI")),
                  QStringList{QStringLiteral("%1|%2|%2|%3|%3|%3|IMPORTA")
                                  .arg(o, QString::number(c.opening + 30), QString::number(c.opening + 20))});
        // The third-party row takes its chosen month's balance: November's 40
        // though December's is zero.
        EXPECT_EQ(rows(m_new, QStringLiteral("SELECT NITBCTA, SAN01, SALDO FROM TBLKONTH")),
                  QStringList{QStringLiteral("800|%1|%1").arg(c.month == 11 ? 40 : 0)});
        // The text is matched whole, with a bare carriage return as its line break, so a change to
        // a newline would fail here.
        EXPECT_TRUE(texts(outcome).contains(QStringLiteral("Cuenta 9999 Inexistente\rDebe crearla y ejecutar "
                                                           "nuevamente el procedimiento de importación")));
        EXPECT_TRUE(texts(outcome).contains(QStringLiteral("Tercero 999 no Existe\r") + kCarryCreateAgain));
        // Still one row: account 9999 was not inserted, and repeated carries do not duplicate
        // 1105.
        EXPECT_EQ(CountTableRows(m_new, QStringLiteral("TBLKONHI")), 1);
    }
}

TEST_P(DataImportTest, TheSessionYearIsNotCarriedIntoItself)
{
    put(m_new, QStringLiteral("TBLKONHI"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01"), QStringLiteral("SALDO")},
        {{QStringLiteral("1105"), 50.0, 50.0}});
    CarryRun itself = carry(13);
    // A separate connection to the target's folder. The refusal must come from the two being the
    // same year on disk, as comparing the connection pointers would not catch it. It has to live
    // until the carry returns, because the run holds only its address.
    data::Connection same;
    same.setConnectPath(folder(2007));
    itself.source = &same;
    const ImportOutcome outcome = CarryItemBalances(CarryItem::Ledger, itself);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(texts(outcome), QStringList{kCarrySameYear});
    // The refusal comes before the target is touched, so the opening and the balance keep their
    // 50.
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT SAN01, SALDO FROM TBLKONHI")), QStringList{QStringLiteral("50|50")});
}

TEST_P(DataImportTest, StockCarrySetsUnitsValuesAndEachWarehousesUnitCosts)
{
    put(m_new, QStringLiteral("TBLINVCB"), {QStringLiteral("CDGOINV")}, {{QStringLiteral("I1")}});
    // Both warehouses exist in the target, but only 02 has a stock row there. The row for 01 has
    // to be created by the carry.
    put(m_new, QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS")},
        {{QStringLiteral("01")}, {QStringLiteral("02")}});
    put(m_old, QStringLiteral("TBLINVHB"),
        {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SALDOU"), QStringLiteral("SALDOV")},
        {{QStringLiteral("I1"), QStringLiteral("01"), 10.0, 500.0},
         {QStringLiteral("I1"), QStringLiteral("02"), 0.0, 0.0}});
    // Warehouse 02 ends the source year without units: its months have none
    // and keep the unit cost they had.
    put(m_new, QStringLiteral("TBLINVHB"),
        {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("VUCOSTO02")},
        {{QStringLiteral("I1"), QStringLiteral("02"), 33.0}});
    const ImportOutcome outcome = CarryItemBalances(CarryItem::Stock, carry(12));
    EXPECT_TRUE(outcome.ok) << texts(outcome).join(u'|').toStdString();
    // Warehouse 01 opens with 10 units worth 500, a unit cost of 500 / 10 = 50, and with no
    // movements February repeats both. Warehouse 02 has 0 units, so there is no division to make:
    // VUCOSTO01 stays 0 and VUCOSTO02 keeps its 33.
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT BDGAMIN, SANU01, SANV01, VUCOSTO01, SANU02, VUCOSTO02, SALDOU "
                                         "FROM TBLINVHB ORDER BY BDGAMIN")),
              (QStringList{QStringLiteral("01|10|500|50|10|50|10"), QStringLiteral("02|0|0|0|0|33|0")}));
}

// --- Open documents, orders, remissions -------------------------------------

TEST_P(DataImportTest, OpenDocumentsLandWithTheirBalanceAndASecondRunReplacesThem)
{
    const QStringList fields = {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("NUDOMFC"),
                                QStringLiteral("VCTOMFC"), QStringLiteral("VALOMFC"), QStringLiteral("SALDO")};
    // The first document owes 60 of its 100 and must be carried with 60, not with its original
    // value. The second has a balance of 0, so it is not open and must not arrive.
    put(m_old, QStringLiteral("TBLCLIFC"), fields,
        {{QStringLiteral("C1"), QStringLiteral("FA"), QStringLiteral("000001"), QDate(2006, 12, 30), 100.0, 60.0},
         {QStringLiteral("C1"), QStringLiteral("FA"), QStringLiteral("000002"), QDate(2006, 12, 30), 50.0, 0.0}});
    // A document posted in the new year, with a January payment.
    put(m_new, QStringLiteral("TBLCLIFC"), fields + QStringList{QStringLiteral("MDB01"), QStringLiteral("MCR01")},
        {{QStringLiteral("C1"), QStringLiteral("FA"), QStringLiteral("000009"), QDate(2007, 1, 30), 80.0, 80.0, 80.0,
          0.0}});
    const ImportOption& documents = optionOf(QStringLiteral("Cartera"), QStringLiteral("Documentos Clientes"));
    // The second pass must leave the same two rows. The carried document shows 60 from SAN01
    // through SAN05 to CLOSE, while 000009 keeps its 80 in SALDO and zeros elsewhere, which shows
    // that the carry does not roll the months of a document it did not bring.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const ImportOutcome outcome = RunImportItem(documents, run());
        EXPECT_TRUE(outcome.ok) << texts(outcome).join(u'|').toStdString();
        EXPECT_EQ(
            rows(m_new, QStringLiteral("SELECT NUDOMFC, SAN01, SAN05, SALDO, CLOSE FROM TBLCLIFC ORDER BY NUDOMFC")),
            (QStringList{QStringLiteral("000001|60|60|60|60"), QStringLiteral("000009|0|0|80|0")}));
    }
}

TEST_P(DataImportTest, TheYearsTypedOpeningsAndPaymentsSurviveACarryAndItsRerun)
{
    const QStringList fields = {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("NUDOMFC"),
                                QStringLiteral("VCTOMFC"), QStringLiteral("VALOMFC"), QStringLiteral("SALDO")};
    put(m_old, QStringLiteral("TBLCLIFC"), fields,
        {{QStringLiteral("C1"), QStringLiteral("FA"), QStringLiteral("000001"), QDate(2006, 12, 30), 100.0, 60.0},
         {QStringLiteral("C1"), QStringLiteral("FA"), QStringLiteral("000003"), QDate(2006, 12, 30), 90.0, 40.0}});
    // Builds the column names SAN01 to SAN12; the padding to two places matters because the
    // columns are named with a leading zero.
    QStringList openings;
    for (int m = 1; m <= 12; ++m)
        openings << QStringLiteral("SAN%1").arg(m, 2, 10, QLatin1Char('0'));
    // Gives a row of 19 values that must match the field list used with it: four for the key and
    // due date, then the value for VALOMFC, SALDO and VALOINI, then the same value for the twelve
    // openings.
    const auto typed = [](const char* number, double value) {
        QVariantList row{QStringLiteral("C1"), QStringLiteral("FA"), QString::fromLatin1(number), QDate(2006, 12, 30),
                         value, value, value};
        for (int m = 1; m <= 12; ++m)
            row << value;
        return row;
    };
    // Openings typed in the opening-document window, one of them under the
    // key of a document the source carries.
    put(m_new, QStringLiteral("TBLCLIFC"), fields + QStringList{QStringLiteral("VALOINI")} + openings,
        {typed("000003", 70), typed("000004", 25)});
    // Last year's invoice, paid in part in January before the carry.
    put(m_new, QStringLiteral("TBLCLIFC"), fields + QStringList{QStringLiteral("MCR01")},
        {{QStringLiteral("C1"), QStringLiteral("FA"), QStringLiteral("000001"), QDate(2006, 12, 30), 100.0, -20.0,
          20.0}});
    const ImportOption& documents = optionOf(QStringLiteral("Cartera"), QStringLiteral("Documentos Clientes"));
    // Invoice 000001 starts at -20, a payment with no opening under it. The carry brings 60, so
    // the balance is 60 - 20 = 40, and the second pass must give 40 again without losing the
    // payment or adding the opening twice. For 000003 the typed 70 stands against the source's 40.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const ImportOutcome outcome = RunImportItem(documents, run());
        EXPECT_TRUE(outcome.ok) << texts(outcome).join(u'|').toStdString();
        // The typed document the source also carries is named, not replaced.
        EXPECT_TRUE(texts(outcome).contains(kDocumentsTypedOpening + QStringLiteral("C1 FA--000003 vence 30/12/2006")))
            << texts(outcome).join(u'|').toStdString();
        // Every row of the year's own is there with its figures; the paid
        // invoice takes the carried opening beside its payment.
        EXPECT_EQ(rows(m_new, QStringLiteral("SELECT NUDOMFC, SAN01, MCR01, SALDO, IMPORTADO FROM TBLCLIFC "
                                             "ORDER BY NUDOMFC")),
                  (QStringList{QStringLiteral("000001|60|20|40|000001/MVTO2006"), QStringLiteral("000003|70|0|70|"),
                               QStringLiteral("000004|25|0|25|")}));
    }
}

TEST_P(DataImportTest, PendingOrdersWithAndWithoutOverwrite)
{
    // SEQUPDC tells apart two lines of the same article in one order. SALDOU and SALDOV hold what
    // is still to be dispatched, and it is these that become the opening SANU01 and SANV01.
    const QStringList fields = {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("CDGOINV"),
                                QStringLiteral("SEQUPDC"), QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC"),
                                QStringLiteral("SALDOU"),  QStringLiteral("SALDOV")};
    // The item twice in order 1, and a line fully dispatched.
    put(m_old, QStringLiteral("TBLPDCIT"), fields,
        {{QStringLiteral("000001"), QStringLiteral("C1"), QStringLiteral("I1"), 1, 5.0, 0.0, 5.0, 50.0},
         {QStringLiteral("000001"), QStringLiteral("C1"), QStringLiteral("I1"), 2, 3.0, 0.0, 3.0, 30.0},
         {QStringLiteral("000002"), QStringLiteral("C1"), QStringLiteral("I2"), 1, 2.0, 2.0, 0.0, 0.0}});
    put(m_old, QStringLiteral("TBLPDCCB"), {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI")},
        {{QStringLiteral("000001"), QStringLiteral("C1")}});
    const QString lines = QStringLiteral("SELECT SEQUPDC, SANU01, SANV01, SALDOU FROM TBLPDCIT ORDER BY SEQUPDC");

    ImportRun no = run();
    no.overwriteOrders = false;
    const ImportOption& orders = optionOf(QStringLiteral("Inventario"), QStringLiteral("Pedidos"));
    // Without overwriting, both lines of the article are kept under their own numbers, and a
    // second pass neither doubles them nor adds to them. Order 000002 has nothing left to
    // dispatch, so it does not appear.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(RunImportItem(orders, no).ok);
        EXPECT_EQ(rows(m_new, lines), (QStringList{QStringLiteral("1|5|50|5"), QStringLiteral("2|3|30|3")}));
    }
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT NUMEPDC FROM TBLPDCCB")), QStringList{QStringLiteral("000001")});

    // Only the lines are cleared, so the result below comes from the overwriting run alone and not
    // from lines the first two passes left.
    m_new.store()->executeUpdate(QStringLiteral("DELETE FROM TBLPDCIT"));
    ImportRun yes = run();
    yes.overwriteOrders = true;
    EXPECT_TRUE(RunImportItem(orders, yes).ok);
    // With overwriting, lines of the same article in an order fall on one row. The second line's 3
    // units and 30 of value replace the first's 5 and 50 instead of being summed to 8 and 80, and
    // the row keeps number 1.
    EXPECT_EQ(rows(m_new, lines), QStringList{QStringLiteral("1|3|30|3")});
}

TEST_P(DataImportTest, RemissionHeadersComeOnlyWithAPendingLine)
{
    const QStringList lineFields = {QStringLiteral("FUENTE"),  QStringLiteral("PREFIJO"), QStringLiteral("CBNTE"),
                                    QStringLiteral("FECHREM"), QStringLiteral("SEQUREM"), QStringLiteral("CDGOINV"),
                                    QStringLiteral("CANSREM"), QStringLiteral("CANSFAC")};
    const QDate day(2006, 12, 1);
    // What is pending is CANSREM less CANSFAC: 5 - 2 = 3 for remission 000001, which is carried,
    // and 5 - 5 = 0 for 000002, which is not.
    put(m_old, QStringLiteral("TBLREMIT"), lineFields,
        {{QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000001"), day, 1, QStringLiteral("I1"), 5.0, 2.0},
         {QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000002"), day, 1, QStringLiteral("I1"), 5.0,
          5.0}});
    put(m_old, QStringLiteral("TBLREMCB"),
        {QStringLiteral("FUENTE"), QStringLiteral("PREFIJO"), QStringLiteral("CBNTE"), QStringLiteral("FECHA")},
        {{QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000001"), day},
         {QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("000002"), day}});
    const ImportOutcome outcome =
        RunImportItem(optionOf(QStringLiteral("Facturación"), QStringLiteral("Remisiones")), run());
    EXPECT_TRUE(outcome.ok) << texts(outcome).join(u'|').toStdString();
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT CBNTE FROM TBLREMIT")), QStringList{QStringLiteral("000001")});
    // Both headers exist in the source with the same date, so the header's own data cannot decide.
    // The one for 000002 stays behind because none of its lines was pending.
    EXPECT_EQ(rows(m_new, QStringLiteral("SELECT CBNTE FROM TBLREMCB")), QStringList{QStringLiteral("000001")});
}

} // namespace

// The TEST_P bodies above are only patterns until the suite is instantiated with its engines;
// without this line none of them would run.
ZAV_INSTANTIATE_ENGINE_SUITE(DataImportTest);

} // namespace data_import_test
