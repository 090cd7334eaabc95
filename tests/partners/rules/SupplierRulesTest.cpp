// The supplier master's rules on a real company-year: the year's purchase
// lines recounted from the journal (credits summed, returns taken off), the
// third party that mirrors a supplier and a mirror the database refuses, and
// the checks of the credit term and the discount.
#include "partners/rules/SupplierRules.h"

#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/WriteRefusal.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace zav::test::supplier_rules_test {
namespace {

class SupplierRulesData : public ::testing::Test
{
protected:
    SupplierRulesData()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        ts.insertRows(QStringLiteral("TBLPRVCB"),
                      {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"), QStringLiteral("NUIDMPR"),
                       QStringLiteral("NFA3MPR"), QStringLiteral("CMP3MPR")},
                      {{"P001", "PAPELERIA LA OFICINA", "830987654", 0.0, 0.0},
                       {"P002", "ACEROS DEL VALLE", "890300400", 0.0, 0.0},
                       {"P003", "SIN MOVIMIENTO", "71888999", 7.0, 7.0}});
        ts.insertRows(QStringLiteral("TBLKONTC"),
                      {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR"), QStringLiteral("DIRECCION"),
                       QStringLiteral("TELEFONO"), QStringLiteral("USERTCR")},
                      {{"830987654", "NOMBRE ANTERIOR", "CALLE VIEJA", "1111111", "PEDRO"}});
    }
    ~SupplierRulesData() override { gParams = saved; }

    static QString dictionary() { return test::companyTables({"TBLKONTC", "TBLKONTR", "TBLPRVCB"}); }
    // Journal lines: supplier code, date, debit, credit, origin.
    void journal(const QList<QVariantList>& lines)
    {
        ts.insertRows(QStringLiteral("TBLKONTR"),
                      {QStringLiteral("CDGOINT"), QStringLiteral("FECHMVK"), QStringLiteral("VRDBMVK"),
                       QStringLiteral("VRCRMVK"), QStringLiteral("ORITMVK")},
                      lines);
    }
    QVariantList stored(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QVariantList columns;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i);
        return columns;
    }

    Parametros saved;
    TempStore ts{dictionary()};
};

TEST_F(SupplierRulesData, RecountCountsEveryLineSumsCreditsAndTakesOffReturns)
{
    journal({
        // P001: the first and last day of the period count; a payment (a
        // debit of another origin) is a line but takes nothing off.
        {"P001", QDate(2024, 1, 1), 0.0, 1000.0, "14"},
        {"P001", QDate(2024, 3, 31), 0.0, 500.5, "14"},
        {"P001", QDate(2024, 2, 10), 200.0, 0.0, "47"},
        {"P001", QDate(2024, 2, 15), 300.0, 0.0, "30"},
        // Outside the period: the year before and after the period's end.
        {"P001", QDate(2023, 12, 31), 0.0, 9999.0, "14"},
        {"P001", QDate(2024, 4, 1), 0.0, 8888.0, "14"},
        {"P001", QDate(2024, 4, 1), 7777.0, 0.0, "47"},
        // P002: returns above its purchases.
        {"P002", QDate(2024, 3, 1), 0.0, 400.0, "14"},
        {"P002", QDate(2024, 3, 2), 700.0, 0.0, "47"},
        // A code that is no supplier changes nothing.
        {"C001", QDate(2024, 3, 2), 0.0, 50.0, "14"},
    });
    std::unique_ptr<data::Table> suppliers = ts.openTable(QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    ASSERT_TRUE(suppliers->locate(QStringLiteral("CDGOPRV"), QStringLiteral("P002")));

    SupplierRules::RecountYearPurchases(*suppliers, QDate(2024, 1, 1), QDate(2024, 3, 31));

    const struct
    {
        const char* supplier;
        int lines;
        double value;
    } expected[] = {
        {"P001", 4, 1300.5},
        {"P002", 2, -300.0}, // returns above the credits
        {"P003", 0, 0.0},    // no lines: its old figures are cleared
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.supplier);
        const QVariantList got =
            stored(QStringLiteral("SELECT NFA3MPR, CMP3MPR FROM TBLPRVCB WHERE CDGOPRV = ?"), {e.supplier});
        ASSERT_EQ(got.size(), 2);
        EXPECT_EQ(got.at(0).toInt(), e.lines);
        EXPECT_DOUBLE_EQ(got.at(1).toDouble(), e.value);
    }
    EXPECT_FALSE(suppliers->isEditing());
    EXPECT_EQ(suppliers->fieldByName(QStringLiteral("CDGOPRV"))->asString(), QStringLiteral("P002"))
        << "back on the supplier that was current";

    // A period without lines counts nothing.
    EXPECT_TRUE(SupplierRules::CountYearPurchases(ts.connection(), QDate(2022, 1, 1), QDate(2022, 12, 31)).isEmpty());
}

TEST_F(SupplierRulesData, TaxIdOfAnotherThirdPartyRenamesIt)
{
    std::unique_ptr<data::Table> thirdParties = ts.openTable(QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    const ThirdPartySyncResult result = SupplierRules::SyncSupplierThirdParty(
        *thirdParties, {QStringLiteral("830987654"), QStringLiteral("PAPELERIA LA OFICINA"),
                        QStringLiteral("CRA 7 # 12-30"), QStringLiteral("6013334455"), QStringLiteral("ANA")});
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.created);
    EXPECT_EQ(stored(QStringLiteral("SELECT BENETCR, DIRECCION, TELEFONO, USERTCR FROM TBLKONTC WHERE NITBTCR = ?"),
                     {QStringLiteral("830987654")}),
              (QVariantList{"PAPELERIA LA OFICINA", "CRA 7 # 12-30", "6013334455", "ANA"}));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLKONTC"), {}), QVariantList{1});
}

TEST_F(SupplierRulesData, RefusedMirrorIsReportedAsTheSuppliersAndChangesNothing)
{
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_third_parties"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLKONTC"));
    std::unique_ptr<data::Table> thirdParties = ts.openTable(QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    const ThirdPartySyncResult result = SupplierRules::SyncSupplierThirdParty(
        *thirdParties, {QStringLiteral("830987654"), QStringLiteral("PAPELERIA LA OFICINA"), {}, {}});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("No se pudo actualizar el tercero 830987654 del proveedor.\n")))
        << result.error.toStdString();
    EXPECT_TRUE(result.error.contains(QStringLiteral("disco lleno")));
    EXPECT_FALSE(thirdParties->isEditing());
    EXPECT_EQ(stored(QStringLiteral("SELECT BENETCR FROM TBLKONTC WHERE NITBTCR = ?"), {QStringLiteral("830987654")}),
              QVariantList{"NOMBRE ANTERIOR"});

    // A supplier without a tax id names no third party.
    const ThirdPartySyncResult blank =
        SupplierRules::SyncSupplierThirdParty(*thirdParties, {QStringLiteral("  "), QStringLiteral("X"), {}, {}});
    EXPECT_FALSE(blank.ok);
    EXPECT_EQ(blank.error,
              QStringLiteral("El proveedor no tiene número de identificación: no se actualizó su tercero."));
}

TEST(SupplierChecks, TermAndDiscountNeverBelowZero)
{
    const char* term = "El plazo no puede ser menor que cero";
    const std::pair<int, const char*> terms[] = {{-1, term}, {0, ""}, {30, ""}};
    for (const auto& [days, error] : terms) {
        SCOPED_TRACE(days);
        EXPECT_EQ(SupplierRules::CreditTermError(days).toStdString(), error);
    }
    const char* percent = "porcentaje no puede ser menor que cero";
    // The discount is judged rounded to a whole percentage.
    const std::pair<double, const char*> discounts[] = {
        {-5.0, percent}, {-0.6, percent}, {-0.4, ""}, {0.0, ""}, {12.5, ""}};
    for (const auto& [value, error] : discounts) {
        SCOPED_TRACE(value);
        EXPECT_EQ(SupplierRules::DiscountError(value).toStdString(), error);
    }
}

} // namespace
} // namespace zav::test
