// The transfer of movements on a small year: a month moves only its own
// lines, the whole year runs from the fiscal year's first month, interface
// accounts are refused, codes missing from their master are named, and a
// third party's move leaves the names written on the lines.
#include "ledger/rules/MovementTransfer.h"

#include "ledger/rules/YearClosingFixture.h"

namespace movement_transfer_test {

using namespace zav;
namespace mt = zav::MovementTransfer;

namespace {

// Seeds one small ledger that the transfer tests share. Each test gets its own fixture object, so
// a move made in one test does not change the lines another test counts. The constructor takes the
// fiscal year's first month because the April tests below need the same lines under a later start.
class MovementTransferTest : public test::YearClosingFixture
{
public:
    explicit MovementTransferTest(int firstMonth = 1) : YearClosingFixture(firstMonth)
    {
        account(QStringLiteral("5105"));
        account(QStringLiteral("5110"));
        // Unlike 5105 and 5110, this account is created with a final "1", and it is the one the
        // interface check must refuse as source and as target.
        account(QStringLiteral("130505"), {}, {}, {}, QStringLiteral("1"));
        insert(QStringLiteral("TBLKONTC"), {"NITBTCR", "BENETCR"}, {{"800", "ALFA"}, {"900", "BETA"}});
        // The dates sit on the edges of March: 28 February and 1 April fall just outside, 1 and 31
        // March just inside. The debits 1 to 5 are all different, so a list of debits tells
        // exactly which lines moved.
        insert(QStringLiteral("TBLKONTR"), {"CDGOCTA", "FECHMVK", "NITBMVK", "BENEMVK", "VRDBMVK"},
               {{"5105", QDate(2006, 2, 28), "800", "ALFA", 1.0},
                {"5105", QDate(2006, 3, 1), "800", "ALFA", 2.0},
                {"5105", QDate(2006, 3, 31), "800", "ALFA", 3.0},
                {"5105", QDate(2006, 4, 1), "800", "ALFA", 4.0},
                {"5105", QDate(2006, 12, 31), "800", "ALFA", 5.0}});
    }
    // The debits of the lines on the code, in date order.
    QStringList debitsOf(const QString& field, const QString& code)
    {
        // The field name is joined into the statement and must be a column name written in the
        // test, while the code is bound as a value. Debits come back as text, so 2.0 reads "2".
        QStringList debits;
        QSqlQuery q = yearStore()->execute(QStringLiteral("SELECT VRDBMVK FROM TBLKONTR WHERE ") + field +
                                               QStringLiteral(" = ? ORDER BY FECHMVK"),
                                           {code});
        while (q.next())
            debits << q.value(0).toString();
        return debits;
    }
};

TEST_F(MovementTransferTest, MonthMovesOnlyItsOwnLines)
{
    const auto march = mt::SetTransferPeriod(QStringLiteral("Marzo"), 2006, 1);
    ASSERT_TRUE(march);
    EXPECT_EQ(march->first, QDate(2006, 3, 1));
    EXPECT_EQ(march->last, QDate(2006, 3, 31));
    ASSERT_TRUE(mt::CheckNotInterfaceAccounts(local(), QStringLiteral("5105"), QStringLiteral("5110")));
    // The count returned is the number of lines rewritten. Only debits 2 and 3 are dated within
    // March, so it is 2, and the two lists that follow show that 1, 4 and 5 stayed on 5105.
    EXPECT_EQ(mt::TransferMovements(local(), mt::Kind::Account, QStringLiteral("5105"), QStringLiteral("5110"), *march),
              2);
    EXPECT_EQ(debitsOf(QStringLiteral("CDGOCTA"), QStringLiteral("5110")), (QStringList{"2", "3"}));
    EXPECT_EQ(debitsOf(QStringLiteral("CDGOCTA"), QStringLiteral("5105")), (QStringList{"1", "4", "5"}));
}

TEST_F(MovementTransferTest, ThirdPartyMovesTheCodeAndKeepsTheName)
{
    const auto year = mt::SetTransferPeriod(mt::kWholeYear, 2006, 1);
    ASSERT_TRUE(year);
    EXPECT_EQ(mt::CheckTransferCodes(local(), mt::Kind::ThirdParty, QStringLiteral("800"), QStringLiteral("900")),
              QString());
    // With January as first month the whole year covers all five seeded dates, from 28 February to
    // 31 December.
    EXPECT_EQ(mt::TransferMovements(local(), mt::Kind::ThirdParty, QStringLiteral("800"), QStringLiteral("900"), *year),
              5);
    // After the move the lines carry code 900 but still the name ALFA, not BETA, which is the
    // master's name for 900. A transfer that also refreshed names would make this count 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE NITBMVK = '900' AND BENEMVK = 'ALFA'")), 5);
}

TEST_F(MovementTransferTest, InterfaceAccountsAndMissingCodesAreRefused)
{
    // The interface account is tried on each side in turn, since one good account must not hide
    // the other.
    EXPECT_FALSE(mt::CheckNotInterfaceAccounts(local(), QStringLiteral("130505"), QStringLiteral("5110")));
    EXPECT_FALSE(mt::CheckNotInterfaceAccounts(local(), QStringLiteral("5105"), QStringLiteral("130505")));
    // A code the chart lacks is no plain account either.
    EXPECT_FALSE(mt::CheckNotInterfaceAccounts(local(), QStringLiteral("5105"), QStringLiteral("9999")));
    struct Case
    {
        mt::Kind kind;
        const char* source;
        const char* target;
        const char* message;
    };
    // The source is looked up before the target: neither 01 nor 02 was created as a cost centre,
    // and the message names the source. The texts go through fromUtf8 because "Código" is not
    // plain ASCII.
    for (const Case& c : {Case{mt::Kind::Account, "9999", "5110", "Cuenta Origen no Existe"},
                          Case{mt::Kind::Account, "5105", "9999", "Cuenta Destino no Existe"},
                          Case{mt::Kind::ThirdParty, "800", "700", "Tercero Destino no Existe"},
                          Case{mt::Kind::CostCentre, "01", "02", "Centro de Costo Origen no Existe"},
                          Case{mt::Kind::Analysis, "A1", "A2", "Código de Análisis Origen no Existe"},
                          // Injected text is a value, never part of the statement.
                          Case{mt::Kind::Account, "5105' OR '1'='1", "5110", "Cuenta Origen no Existe"}})
        EXPECT_EQ(mt::CheckTransferCodes(local(), c.kind, QString::fromUtf8(c.source), QString::fromUtf8(c.target)),
                  QString::fromUtf8(c.message))
            << c.source;
}

TEST_F(MovementTransferTest, PeriodNamesEndWithTheWholeYearAndNoClosingPeriod)
{
    // The list starts at the fiscal year's first month and stops at December without wrapping
    // round: a first month of 10 gives three months and then the whole year.
    EXPECT_EQ(mt::PeriodNames(10), (QStringList{"Octubre", "Noviembre", "Diciembre", "Año Completo"}));
    EXPECT_FALSE(mt::SetTransferPeriod(QString(), 2006, 1));
    EXPECT_FALSE(mt::SetTransferPeriod(QStringLiteral("Cierre"), 2006, 1));
    // The last day follows the calendar of the year passed in: 2008 is a leap year, so February
    // ends on the 29th.
    EXPECT_EQ(mt::SetTransferPeriod(QStringLiteral("Febrero"), 2008, 1)->last, QDate(2008, 2, 29));
}

class MovementTransferAprilTest : public MovementTransferTest
{
public:
    MovementTransferAprilTest() : MovementTransferTest(4) {}
};

TEST_F(MovementTransferAprilTest, WholeYearRunsFromTheFirstMonth)
{
    const auto year = mt::SetTransferPeriod(mt::kWholeYear, 2006, gParams.FirstMonth);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->first, QDate(2006, 4, 1));
    EXPECT_EQ(year->last, QDate(2006, 12, 31));
    // The period starts on 1 April, so debits 1, 2 and 3 stay on 5105 although they belong to the
    // same calendar year. Only 4 and 5 move.
    EXPECT_EQ(mt::TransferMovements(local(), mt::Kind::Account, QStringLiteral("5105"), QStringLiteral("5110"), *year),
              2);
    EXPECT_EQ(debitsOf(QStringLiteral("CDGOCTA"), QStringLiteral("5110")), (QStringList{"4", "5"}));
}

} // namespace

}  // namespace movement_transfer_test
