// Customer invoices of the company's previous year copied into its year: a
// new invoice whole, existing ones overwritten or left as the answers say,
// target lines without a source counterpart kept, the source untouched, a
// failure inside an invoice's copy leaving it whole until a second run, and
// the month taken by its name. On both engines.
#include "admin/rules/InvoiceImport.h"

#include "frame/data/CompanyYearLocator.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "support/CompanyYearsFixture.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace invoice_import_test {

using namespace zav;
namespace ii = zav::InvoiceImport;

namespace {

// kNew stands only in the source year, while the other three stand in both, so only they can raise
// the overwrite question. The last digit also names the source customer: 000002 belongs to C-2.
const ii::InvoiceKey kNew{"FV", "01", "000001"};
const ii::InvoiceKey kTwo{"FV", "01", "000002"};
const ii::InvoiceKey kThree{"FV", "01", "000003"};
const ii::InvoiceKey kFour{"FV", "01", "000004"};
// kNew as the target holds it once copied.
const QString kNewCopied =
    QStringLiteral("C-1 ABC  nota C-1 | I1/1 2 primera,I1/2 4 tercera,I2/1 3 segunda | 01 10 ,02 20 ");

// Turns every row of the table's view into one text, in record-number order. Two snapshots are
// therefore equal only when no row was added, dropped, altered or moved between them.
QStringList snapshot(data::Store& store, const QString& table)
{
    QStringList rows;
    QSqlQuery q = store.execute(QStringLiteral("SELECT * FROM ") + store.schema(table)->view +
                                QStringLiteral(" ORDER BY ") +
                                store.dialect().quoteIdentifier(data::Dialect::recnoColumn()));
    while (q.next()) {
        QStringList values;
        // The column count comes from the record itself, so a column added to the table joins the
        // comparison with no change here.
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// Holds one company with two years: 2006 is the source and 2007 the target. The import works
// through the locator's connection and the target connection, while the tests fill and read the
// years through the stores from year().
class InvoiceImportTest : public test::CompanyYearsFixture
{
protected:
    // An invoice spans these three tables: its header in TBLFACCB, its item lines in TBLFACIT and
    // its concept lines in TBLFACAD.
    InvoiceImportTest()
        : CompanyYearsFixture({QStringLiteral("TBLFACCB"), QStringLiteral("TBLFACIT"), QStringLiteral("TBLFACAD")})
    {
    }

    void SetUp() override
    {
        CompanyYearsFixture::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp. Without this
        // check the code below would go on to use an installation that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        source = std::make_unique<CompanyYearLocator>(m_install->connection(), kCompany, 2006);
        target.setConnectPath(folder(2007));
        target.connect();
        data::Store& s = *year(2006);
        // All four are dated 10 March 2006, which the month test relies on, and carry the mark
        // ABC, which the target's headers lack.
        for (const ii::InvoiceKey& k : {kNew, kTwo, kThree, kFour})
            header(s, k, QStringLiteral("C-") + k.number.right(1), "ABC", QDate(2006, 3, 10));
        // The only invoice outside March. It falls on the first day of April, so it also shows
        // that a month's first day belongs to its period.
        header(s, {"FV", "01", "000005"}, "C-5", "", QDate(2006, 4, 1));
        // Item I1 comes twice, with sequences 1 and 2 and with I2 between them. A copy that
        // matched lines by item code alone would lose one of the two.
        item(s, kNew, "I1", "1", 2, "primera");
        item(s, kNew, "I2", "1", 3, "segunda");
        item(s, kNew, "I1", "2", 4, "tercera");
        conceptLine(s, kNew, "01", 10);
        conceptLine(s, kNew, "02", 20);
        // These lines share their keys, I1/1 and 01, with lines of the target but differ in value:
        // quantity 5 against 1, and 50 against 5. The figure read back tells which side won.
        for (const ii::InvoiceKey& k : {kTwo, kThree, kFour}) {
            item(s, k, "I1", "1", 5, "nueva");
            conceptLine(s, k, "01", 50);
        }
        // The year holds the three later invoices as they were, each with a
        // line the source also has and one it does not.
        data::Store& t = *year(2007);
        for (const ii::InvoiceKey& k : {kTwo, kThree, kFour}) {
            // The empty mark matters: an overwrite must fill it with ABC, and a refused invoice
            // must still show it empty.
            header(t, k, "VIEJO", "", QDate(2006, 3, 10), "destino");
            item(t, k, "I1", "1", 1, "vieja");
            item(t, k, "I8", "1", 8, "solo destino");
            conceptLine(t, k, "01", 5, "X");
            conceptLine(t, k, "09", 9, "X");
        }
    }
    // gtest calls this even after a skipped or failed SetUp, so every step must bear members that
    // were never filled. Both years' connections and stores are let go before the base takes down
    // its own part.
    void TearDown() override
    {
        target.disconnect();
        source.reset();
        m_source.reset();
        m_target.reset();
        CompanyYearsFixture::TearDown();
    }

    // The year's store, kept open while the test runs.
    std::shared_ptr<data::Store> year(int y)
    {
        // Any year but 2006 lands in the target's slot, and the slot keeps the first folder opened
        // in it. Call this with 2006 and 2007 only.
        auto& kept = y == 2006 ? m_source : m_target;
        if (!kept)
            kept = data::Store::open(folder(y));
        return kept;
    }

    // Source and target differ in the fields the lists leave out (DETFAC,
    // CDGOIVA): "fuente"/"S" in the source year, "destino"/"X" in the target.
    static void header(data::Store& store, const ii::InvoiceKey& k, const QString& customer, const char* mark,
                       const QDate& date, const char* detail = "fuente")
    {
        // Values are matched to the columns by position, so both lists must change together. The
        // note is built from the customer, as in "nota C-2", which lets the expected texts be
        // derived from the customer alone.
        data::BulkInsert rows(store, QStringLiteral("TBLFACCB"),
                              {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "CIUXTRP", "FECHFAC", "SUBTFAC", "NOTAS",
                               "DETFAC"});
        rows.add({k.source, k.prefix, k.number, customer, mark, date, 1000.5, QString(QStringLiteral("nota ") + customer),
                  detail});
        rows.finish();
    }
    // Code and sequence together tell the lines of one invoice apart, as I1/1 and I1/2 do in kNew.
    static void item(data::Store& store, const ii::InvoiceKey& k, const char* code, const char* seq, double qty,
                     const char* text)
    {
        data::BulkInsert rows(store, QStringLiteral("TBLFACIT"),
                              {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "SEQUFAC", "CANSFAC", "DESCFAC"});
        rows.add({k.source, k.prefix, k.number, code, seq, qty, text});
        rows.finish();
    }
    // The code alone tells the concept lines of one invoice apart. The default mark S is the
    // source's; the target's lines pass X, so a mark wrongly carried over would show.
    static void conceptLine(data::Store& store, const ii::InvoiceKey& k, const char* code, double value,
                        const char* vat = "S")
    {
        data::BulkInsert rows(store, QStringLiteral("TBLFACAD"),
                              {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON", "VALOR", "CDGOIVA"});
        rows.add({k.source, k.prefix, k.number, code, value, vat});
        rows.finish();
    }

    // The target's invoice as "customer mark detail | item qty text ... | concept value ...".
    QString invoice(const ii::InvoiceKey& k)
    {
        data::Store& t = *year(2007);
        const QVariantList key{k.source, k.prefix, k.number};
        QStringList parts;
        QSqlQuery h = t.execute(QStringLiteral("SELECT CDGOCLI, CIUXTRP, DETFAC, NOTAS FROM TBLFACCB WHERE FNTEFAC = ? "
                                               "AND PREFFAC = ? AND CBTEFAC = ?"),
                                key);
        // Collects every header found under the key instead of the first one. A doubled header
        // would read as two texts joined by a semicolon, and an invoice that is absent gives empty
        // parts around the separators.
        QStringList headers;
        while (h.next())
            headers << QStringLiteral("%1 %2 %3 %4").arg(h.value(0).toString(), h.value(1).toString(),
                                                         h.value(2).toString(), h.value(3).toString());
        parts << headers.join(u';');
        // Sorted by item and sequence, so the text does not depend on the order of insertion: kNew
        // is filled as I1/1, I2/1, I1/2 and reads I1/1, I1/2, I2/1.
        QSqlQuery i = t.execute(QStringLiteral("SELECT CDGOINV, SEQUFAC, CANSFAC, DESCFAC FROM TBLFACIT WHERE FNTEFAC "
                                               "= ? AND PREFFAC = ? AND CBTEFAC = ? ORDER BY CDGOINV, SEQUFAC"),
                                key);
        QStringList items;
        // Going through a double and QString::number gives 2 for 2.0, so the text is the same
        // whatever decimals an engine returns.
        while (i.next())
            items << QStringLiteral("%1/%2 %3 %4").arg(i.value(0).toString(), i.value(1).toString(),
                                                       QString::number(i.value(2).toDouble()), i.value(3).toString());
        parts << items.join(u',');
        QSqlQuery c = t.execute(QStringLiteral("SELECT CDGOCON, VALOR, CDGOIVA FROM TBLFACAD WHERE FNTEFAC = ? AND "
                                               "PREFFAC = ? AND CBTEFAC = ? ORDER BY CDGOCON"),
                                key);
        QStringList concepts;
        while (c.next())
            concepts << QStringLiteral("%1 %2 %3").arg(c.value(0).toString(), QString::number(c.value(1).toDouble()),
                                                       c.value(2).toString());
        parts << concepts.join(u',');
        return parts.join(QStringLiteral(" | "));
    }
    // What an existing invoice must read after an overwrite. For C-2 the customer, mark, note,
    // quantity 5 and value 50 come from the source; destino, the X marks and the lines I8/1 and 09
    // remain from the target.
    static QString overwritten(const QString& customer)
    {
        // The header's listed fields copied, its other fields kept; the
        // source's line over the target's of the same key, the target's
        // other line kept.
        return customer + QStringLiteral(" ABC destino nota ") + customer +
               QStringLiteral(" | I1/1 5 nueva,I8/1 8 solo destino | 01 50 X,09 9 X");
    }
    // One text serves all three existing invoices because SetUp gives them the same contents. The
    // two spaces after VIEJO enclose the empty mark.
    static QString unchanged() { return QStringLiteral("VIEJO  destino nota VIEJO | I1/1 1 vieja,I8/1 8 solo destino | 01 5 X,09 9 X"); }

    // Builds a run whose confirmations are scripted. The run holds pointers to the fixture's
    // connections and to the caller's list, so it must not outlive either.
    ii::Run run(const QList<ii::InvoiceKey>& invoices, QStringList answers, QStringList* asked)
    {
        ii::Run r;
        r.source = &source->connection();
        r.target = &target;
        r.invoices = invoices;
        // The lambda takes answers from its own copy, hence mutable, and each run starts with its
        // full script.
        r.confirm = [answers, asked](const QString& question) mutable {
            *asked << question;
            // The emptiness test must come first, since takeFirst needs a list with an entry. A
            // question beyond the script is still recorded and counts as a refusal.
            return !answers.isEmpty() && answers.takeFirst() == QStringLiteral("Si");
        };
        return r;
    }

    // Built in SetUp rather than in the constructor, because it needs the installation's
    // connection.
    std::unique_ptr<CompanyYearLocator> source;
    data::Connection target;
    // Opened at the first call of year() and kept until TearDown.
    std::shared_ptr<data::Store> m_source;
    std::shared_ptr<data::Store> m_target;
};

} // namespace

TEST_P(InvoiceImportTest, ANewInvoiceIsCopiedWholeAndTheSourceStaysAsItWas)
{
    QStringList before;
    // All three tables go into one list, in the same order as in the second loop below, so a
    // change in any of them breaks the comparison.
    for (const char* t : {"TBLFACCB", "TBLFACIT", "TBLFACAD"})
        before << snapshot(*year(2006), t);
    QStringList asked;
    const ii::Outcome outcome = ii::ImportInvoices(run({kNew}, {}, &asked));
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.copied, 1);
    // With an empty script any question would have been refused, so the silence shows that an
    // invoice absent from the target is copied without asking.
    EXPECT_TRUE(asked.isEmpty());
    // Every listed field; a field the lists leave out (DETFAC, CDGOIVA) is
    // not copied. The mark field as the source stores it. Two lines of one
    // item with their own sequences both arrive.
    EXPECT_EQ(invoice(kNew), kNewCopied);

    QStringList after;
    for (const char* t : {"TBLFACCB", "TBLFACIT", "TBLFACAD"})
        after << snapshot(*year(2006), t);
    EXPECT_EQ(after, before);
}

// The first existing invoice brings its own question and then, once, the one about all. Yes to the
// latter overwrites the rest unasked; no makes each remaining invoice ask for itself. The first
// answer stands either way: No then Si leaves 000002 alone and overwrites 000003 and 000004.
TEST_P(InvoiceImportTest, ExistingInvoicesFollowTheAnswers)
{
    const QString q2 = QStringLiteral("Sobreescribir la factura : FV - 01 - 000002");
    const QString q3 = QStringLiteral("Sobreescribir la factura : FV - 01 - 000003");
    const QString q4 = QStringLiteral("Sobreescribir la factura : FV - 01 - 000004");
    const QString all = ii::kOverwriteAll;
    const struct
    {
        const char* name;
        // One answer for each expected question, in the order asked, so both lists have the same
        // length in every case.
        QStringList answers;
        QStringList questions;
        QList<bool> overwritten; // 000002, 000003, 000004
    } cases[] = {
        {"si y si a todas", {"Si", "Si"}, {q2, all}, {true, true, true}},
        {"no a todas pregunta cada una", {"Si", "No", "No", "Si"}, {q2, all, q3, q4}, {true, false, true}},
        {"no y no", {"No", "No", "No", "No"}, {q2, all, q3, q4}, {false, false, false}},
        {"no y si a todas", {"No", "Si"}, {q2, all}, {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data::Store& t = *year(2007);
        QStringList asked;
        // Chosen out of order: they are taken in invoice order.
        const ii::Outcome outcome = ii::ImportInvoices(run({kFour, kTwo, kThree}, c.answers, &asked));
        // Fatal on purpose of the table: a failure here leaves the test at once, before later
        // cases run on a year that was not put back.
        ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
        EXPECT_EQ(asked, c.questions);
        const QList<ii::InvoiceKey> keys{kTwo, kThree, kFour};
        int refused = 0;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(keys[i].number.toStdString());
            EXPECT_EQ(invoice(keys[i]),
                      c.overwritten[i] ? overwritten(QStringLiteral("C-") + keys[i].number.right(1)) : unchanged());
            refused += c.overwritten[i] ? 0 : 1;
        }
        // The count expected is that of the false flags: 0, 1, 3 and 1 for the four cases.
        EXPECT_EQ(outcome.refused, refused);
        // Put the year back for the next case.
        for (const char* table : {"TBLFACCB", "TBLFACIT", "TBLFACAD"})
            t.executeUpdate(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // These rows must stay the same as those of SetUp, because unchanged() and overwritten()
        // describe them for every case. The source needs no such step, as the import only reads
        // it.
        for (const ii::InvoiceKey& k : keys) {
            header(t, k, "VIEJO", "", QDate(2006, 3, 10), "destino");
            item(t, k, "I1", "1", 1, "vieja");
            item(t, k, "I8", "1", 8, "solo destino");
            conceptLine(t, k, "01", 5, "X");
            conceptLine(t, k, "09", 9, "X");
        }
    }
}

TEST_P(InvoiceImportTest, AFailureInsideAnInvoiceLeavesItWholeAndASecondRunCompletes)
{
    QStringList asked;
    // kNew is new and asks nothing, so the two answers go to 000002 and to the question about all,
    // which covers 000003.
    ii::Run failing = run({kNew, kTwo, kThree}, {"Si", "Si"}, &asked);
    // Called once the header of an invoice is written and before its lines are complete, so the
    // error strikes with the invoice half copied.
    failing.afterHeader = [](const ii::InvoiceKey& key) {
        if (key == kThree)
            throw data::DataError(QStringLiteral("disco lleno"));
    };
    const ii::Outcome stopped = ii::ImportInvoices(failing);
    EXPECT_FALSE(stopped.done);
    // kNew and kTwo finished before the error and stay copied; only the invoice in progress is
    // undone.
    EXPECT_EQ(stopped.copied, 2);
    EXPECT_EQ(stopped.message, QStringLiteral("disco lleno"));
    EXPECT_EQ(invoice(kTwo), overwritten("C-2"));
    // Its header was written inside the unit that failed: all of it undone.
    EXPECT_EQ(invoice(kThree), unchanged());

    // kNew now exists in the target, so it is the one that asks first, and the yes to all covers
    // the other two. Two answers are again enough, and the count of 3 includes overwritten
    // invoices.
    const ii::Outcome completed = ii::ImportInvoices(run({kNew, kTwo, kThree}, {"Si", "Si"}, &asked));
    ASSERT_TRUE(completed.done) << completed.message.toStdString();
    EXPECT_EQ(completed.copied, 3);
    EXPECT_EQ(invoice(kThree), overwritten("C-3"));
    EXPECT_EQ(invoice(kNew), kNewCopied); // once, not twice
}

TEST_P(InvoiceImportTest, TheMonthIsTakenByItsNameInAYearStartingInApril)
{
    // The list runs from the starting month to December: from 4 that is 12 - 4 + 1 = 9 names, from
    // 1 all twelve.
    EXPECT_EQ(ii::MonthChoices(4).first(), QStringLiteral("Abril"));
    EXPECT_EQ(ii::MonthChoices(4).last(), QStringLiteral("Diciembre"));
    EXPECT_EQ(ii::MonthChoices(4).size(), 9); // no closing period
    EXPECT_EQ(ii::MonthChoices(1).size(), 12);
    EXPECT_FALSE(ii::MonthPeriod(QStringLiteral("Cierre"), 2006));
    // "Abril", the first entry of that year's list, is April, not January.
    const auto april = ii::MonthPeriod(ii::MonthChoices(4).first(), 2006);
    // Fatal, because the lines below dereference the period.
    ASSERT_TRUE(april);
    EXPECT_EQ(april->first, QDate(2006, 4, 1));
    EXPECT_EQ(april->last, QDate(2006, 4, 30));

    data::Query query(&source->connection());
    ii::PrepareSourceQuery(query, *april);
    query.open();
    QStringList numbers;
    for (query.first(); !query.eof(); query.next())
        numbers << query.fieldByName(QStringLiteral("CBTEFAC"))->asString();
    // The four invoices of 10 March fall outside 1 to 30 April, which leaves the one dated 1
    // April.
    EXPECT_EQ(numbers, QStringList{"000005"});

    // Only the chosen ones, in invoice order; none chosen shows none.
    const auto march = ii::MonthPeriod(QStringLiteral("Marzo"), 2006);
    // Given in reverse to show that the query sorts them. 000002 and 000004 lie in the same month
    // but were not chosen, so they must stay out.
    const QList<ii::InvoiceKey> chosen{kThree, kNew};
    ii::PrepareSourceQuery(query, *march, &chosen);
    query.open();
    numbers.clear();
    for (query.first(); !query.eof(); query.next())
        numbers << query.fieldByName(QStringLiteral("CBTEFAC"))->asString();
    EXPECT_EQ(numbers, (QStringList{"000001", "000003"}));
    // An empty list is not the same as no list: leaving the argument out, as for April, shows the
    // whole month, while a pointer to an empty list shows nothing.
    const QList<ii::InvoiceKey> none;
    ii::PrepareSourceQuery(query, *march, &none);
    query.open();
    EXPECT_EQ(query.recordCount(), 0);
}

// The company has 2006 and 2007; with 2007 as the session's year only 2006 is offered. A company
// without years gives an empty list, not an error.
TEST_P(InvoiceImportTest, OtherYearsAreEveryYearOfTheCompanyButTheSessions)
{
    const QList<ii::YearChoice> years = ii::OtherYears(m_install->connection(), kCompany, 2007);
    ASSERT_EQ(years.size(), 1);
    EXPECT_EQ(years.first().year, 2006);
    EXPECT_TRUE(ii::OtherYears(m_install->connection(), QStringLiteral("000009"), 2007).isEmpty());
}

// The TEST_P bodies above run only through this instantiation, once per engine.
ZAV_INSTANTIATE_ENGINE_SUITE(InvoiceImportTest);

} // namespace invoice_import_test
