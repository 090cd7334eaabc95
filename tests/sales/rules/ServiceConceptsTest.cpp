// The service concepts on the real layout of their table: what the save does
// to a concept by its VAT class, which accounts a concept may post to, the
// class in words for the listing, and the ledger's VAT-code command reaching
// the concepts of its rate.
#include "sales/rules/ServiceInvoice.h"

#include "ledger/rules/TaxRules.h"
#include "support/LedgerFixture.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace service_concepts_test {

using namespace zav;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts from its own store
// and rows inserted by one are not seen by the next. Cases looped inside one test do share their
// rows.
class ServiceConceptsTest : public ::testing::Test
{
protected:
    // The rows a statement reads, its columns joined by "|" and its rows by
    // ","; each value as the engine hands it back, so a percent reads the
    // same whichever engine stored it.
    QString stored(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            // A null column becomes empty text here, and padding is trimmed, so a field without a
            // value shows as nothing between two bars.
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString().trimmed();
            rows << columns.join(QLatin1Char('|'));
        }
        // The marker tells a query that found no row from a row whose columns are all empty.
        return rows.isEmpty() ? QStringLiteral("<ninguno>") : rows.join(QLatin1Char(','));
    }

    test::TempStore ts{test::companyTables({"TBLCFAEF", "TBLKONCB", "TBLINVCB"})};
};

} // namespace

TEST_F(ServiceConceptsTest, TheSaveKeepsTheParameterOnlyOnTaxedConcepts)
{
    // This row sends the "AS" case down the edit path below. The other codes are not in the table
    // and are appended.
    ts.insertRows(QStringLiteral("TBLCFAEF"),
                  {QStringLiteral("CONCCFE"), QStringLiteral("TMERMIN"), QStringLiteral("CDGOIVA"),
                   QStringLiteral("PIVACFE")},
                  {{"AS", "G", "01", 16.0}});
    // Each case gives the values typed into the concept, the message expected from the check and
    // the row expected afterwards. An empty refusal means that the save must go through.
    const struct
    {
        const char* name;
        const char* code;
        const char* taxClass;
        const char* vatCode;
        double percent;
        const char* refusal;
        const char* expected; // class|parameter|percent stored
    } cases[] = {
        {"a taxed concept without parameter is refused", "NP", "G", "", 0, "Debe estblecer el parámetro de IVA",
         "<ninguno>"},
        {"a taxed concept keeps the 16 % of its parameter", "TX", "G", "01", 16, "", "G|01|16"},
        {"a taxed concept made exempt loses parameter and percent", "AS", "E", "01", 16, "", "E||0"},
        {"an excluded concept keeps no parameter it was given", "XC", "X", "02", 19, "", "X||0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = ts.openTable(QStringLiteral("TBLCFAEF"), QStringLiteral("CONCCFE"));
        if (table->locate(QStringLiteral("CONCCFE"), QString::fromLatin1(c.code)))
            table->edit();
        else {
            table->append();
            table->fieldByName(QStringLiteral("CONCCFE"))->setAsString(QString::fromLatin1(c.code));
        }
        table->fieldByName(QStringLiteral("TMERMIN"))->setAsString(QString::fromLatin1(c.taxClass));
        table->fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QString::fromLatin1(c.vatCode));
        table->fieldByName(QStringLiteral("PIVACFE"))->setAsFloat(c.percent);
        // The check has to run between filling the fields and the post, because it also changes
        // the pending record. For "AS" the record holds E, 01 and 16 before the call, and what
        // gets posted is E with an empty code and 0.
        const QString refusal = ServiceInvoice::PrepareConcept(*table);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        // A refused record is cancelled, so "NP" never reaches the table and the query below finds
        // no row for it.
        if (refusal.isEmpty())
            table->post();
        else
            table->cancel();
        EXPECT_EQ(stored(QStringLiteral("SELECT TMERMIN, CDGOIVA, PIVACFE FROM TBLCFAEF WHERE CONCCFE = ?"),
                         {QString::fromLatin1(c.code)}),
                  QLatin1String(c.expected));
    }
}

TEST_F(ServiceConceptsTest, AConceptPostsOnlyToADetailAccountWithoutInterface)
{
    // Each rejected account here breaks one condition: 4155 is not of type D, and 13050501 is of
    // type D but has its interface mark set. 41559501 meets both.
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
                  {{"4155", "M", "0"}, {"41559501", "D", "0"}, {"13050501", "D", "1"}});
    // The last two cases cover a code that is not in the table and an empty code. Both are refused
    // like an unsuitable account.
    const std::pair<const char*, bool> cases[] = {
        {"41559501", true}, {"4155", false}, {"13050501", false}, {"99999999", false}, {"", false}};
    for (auto [account, accepted] : cases)
        EXPECT_EQ(ServiceInvoice::ConceptAccountAccepted(ts.connection(), QString::fromLatin1(account)), accepted)
            << account;
}

TEST(ServiceTaxClass, EachClassInWordsForTheListing)
{
    // An empty or unknown class gives empty text and does not fall back to one of the three words.
    const std::pair<const char*, const char*> cases[] = {
        {"G", "GRAVADO"}, {"E", "EXENTO"}, {"X", "EXCLUIDO"}, {"", ""}, {"Z", ""}};
    for (auto [taxClass, text] : cases)
        EXPECT_EQ(ServiceInvoice::TaxClassText(QString::fromLatin1(taxClass)), QLatin1String(text)) << taxClass;
}

TEST_F(ServiceConceptsTest, TheVatCodeCommandStampsTheConceptsOfItsRate)
{
    // The rows are stored without a VAT code, so any code read back at the end was put there by
    // the command.
    ts.insertRows(QStringLiteral("TBLCFAEF"),
                  {QStringLiteral("CONCCFE"), QStringLiteral("TMERMIN"), QStringLiteral("PIVACFE")},
                  {{"AS", "G", 16.0}, {"TR", "G", 19.0}, {"EX", "E", 0.0}});
    // The rate selects the concepts: 16 matches "AS", while "TR" at 19 and "EX" at 0 must keep
    // their empty code.
    const QStringList errors =
        TaxRules::StampVatCode(ts.connection(), TaxRules::VatSide::Sales, QStringLiteral("03"), 16.0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // The ordering fixes the sequence of the joined rows, which are compared as one text.
    EXPECT_EQ(stored(QStringLiteral("SELECT CONCCFE, CDGOIVA FROM TBLCFAEF ORDER BY CONCCFE")),
              QStringLiteral("AS|03,EX|,TR|"));
}

} // namespace service_concepts_test
