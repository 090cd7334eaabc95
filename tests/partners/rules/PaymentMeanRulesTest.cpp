// The rules of a payment mean on a real company-year table: what a new mean
// starts with, the state that forces a support document whatever set it,
// and the clearing days that may not be negative.
#include "partners/rules/PaymentMeanRules.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace zav::test::payment_mean_rules_test {
namespace {

class PaymentMeanRulesData : public LedgerFixture
{
protected:
    PaymentMeanRulesData()
    {
        ts.createTables(dictionaryFile(QStringLiteral("company"), QStringLiteral("TBLFPAGO")));
        means = ts.openTable(QStringLiteral("TBLFPAGO"), QStringLiteral("CDGOPAG"));
    }

    // The stored row of a code as "state|required|post-dated|days|user".
    std::string stored(const QString& code)
    {
        QSqlQuery q = ts.store()->execute(
            QStringLiteral("SELECT ESTIPAG, REQDPAG, POSFPAG, CNJEPAG, USERPAG FROM TBLFPAGO WHERE CDGOPAG = ?"),
            {code});
        if (!q.next())
            return "<none>";
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(q.value(0).toString(), q.value(1).toBool() ? QStringLiteral("T") : QStringLiteral("F"),
                 q.value(2).toBool() ? QStringLiteral("T") : QStringLiteral("F"), q.value(3).toString(),
                 q.value(4).toString())
            .toStdString();
    }

    data::Field* field(const char* name) { return means->fieldByName(QString::fromLatin1(name)); }

    std::unique_ptr<data::Table> means;
};

TEST_F(PaymentMeanRulesData, NewMeanIsCollectedWithoutDocumentAndStampedWithTheUser)
{
    means->insert();
    PaymentMeanRules::SetNewRowDefaults(*means, QStringLiteral("ANA"));
    field("CDGOPAG")->setAsString(QStringLiteral("EF"));
    field("DESCPAG")->setAsString(QStringLiteral("EFECTIVO"));
    field("CDGOCTA")->setAsString(QStringLiteral("110505"));
    EXPECT_EQ(PaymentMeanRules::CheckBeforePost(*means), QString());
    means->post();
    EXPECT_EQ(stored(QStringLiteral("EF")), "K|F|F|0|ANA");
}

// However the state was set (the window's combo, an import, a row edited by
// hand), a mean whose instruments are born pending or deposited is stored
// requiring a support document; a collected one keeps the user's choice.
TEST_F(PaymentMeanRulesData, StateThatNeedsTheDocumentForcesItOnSave)
{
    const struct
    {
        const char* code;
        const char* state;
        bool required;
        const char* expected;
    } cases[] = {
        {"K0", "K", false, "K|F|F|0|ANA"}, {"K1", "K", true, "K|T|F|0|ANA"}, {"P0", "P", false, "P|T|F|0|ANA"},
        {"C0", "C", false, "C|T|F|0|ANA"}, {"C1", "C", true, "C|T|F|0|ANA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        means->insert();
        PaymentMeanRules::SetNewRowDefaults(*means, QStringLiteral("ANA"));
        field("CDGOPAG")->setAsString(QString::fromLatin1(c.code));
        field("DESCPAG")->setAsString(QStringLiteral("MEDIO"));
        field("CDGOCTA")->setAsString(QStringLiteral("110505"));
        field("ESTIPAG")->setAsString(QString::fromLatin1(c.state));
        field("REQDPAG")->setAsBoolean(c.required);
        EXPECT_EQ(PaymentMeanRules::CheckBeforePost(*means), QString());
        means->post();
        EXPECT_EQ(stored(QString::fromLatin1(c.code)), c.expected);
    }
    // A stored mean edited into a deposited state follows the same rule.
    ASSERT_TRUE(means->locate(QStringLiteral("CDGOPAG"), QStringLiteral("K0")));
    means->edit();
    field("ESTIPAG")->setAsString(QStringLiteral("C"));
    EXPECT_TRUE(PaymentMeanRules::KeepSupportDocumentRule(*means));
    means->post();
    EXPECT_EQ(stored(QStringLiteral("K0")), "C|T|F|0|ANA");
}

TEST_F(PaymentMeanRulesData, ClearingDaysBelowZeroAreRefused)
{
    const struct
    {
        QVariant days;
        bool refused;
    } cases[] = {{-1, true}, {-30, true}, {0, false}, {3, false}, {QVariant(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days.toString().toStdString());
        means->insert();
        PaymentMeanRules::SetNewRowDefaults(*means, QStringLiteral("ANA"));
        field("CNJEPAG")->setValue(c.days);
        EXPECT_EQ(PaymentMeanRules::CheckBeforePost(*means),
                  c.refused ? QStringLiteral("El valor de los dias de canje debe ser mayor o igual a cero")
                            : QString());
        means->cancel();
    }
}

} // namespace
} // namespace zav::test
