// The withholding certificates on the fixture company, on both engines: the
// accounts listed on opening and on a later opening only the new ones; per
// concept the year's final balances by third party, the base derived from
// the percentage (a credit balance positive, a concept without percentage a
// zero base and its warning), zero certificates with and without the
// option, one chosen third party; the clause of several lines read back
// whole; the withheld total in words.
#include "frame/core/TNumWordsEspanol.h"
#include "ledger_reports/rules/WithholdingCertificates.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace withholding_certificates_test {

using namespace zav;

namespace {

class WithholdingCertificates : public test::LedgerReportEngineTest
{
protected:
    void addConcept(const char* code, const char* name, double percent)
    {
        test::VoucherLedger(&installation->global())
            .add("ZavRetef", {{"CDGORET", code}, {"DESCRET", name}, {"PORCENT", percent}});
    }
    void assign(const char* account, const char* code)
    {
        company->year().store()->executeUpdate(QStringLiteral("UPDATE TBLRETEF SET CDGORET = ? WHERE CDGOCTA = ?"),
                                               {QString::fromLatin1(code), QString::fromLatin1(account)});
    }
    QStringList listed()
    {
        QStringList accounts;
        company->year().store()->executeRows(
            QStringLiteral("SELECT CDGOCTA, CDGORET FROM TBLRETEF ORDER BY CDGOCTA"), {},
            [&](const QSqlQuery& q) { accounts << q.value(0).toString() + u'=' + q.value(1).toString(); });
        return accounts;
    }
    CertificateFigures lines(bool printZero, const QString& thirdParty = {})
    {
        CertificateRequest request;
        request.printZero = printZero;
        request.thirdParty = thirdParty;
        return CertificateLines(company->year(), ReadWithholdingConcepts(installation->global()), request);
    }
    static std::string shown(const CertificateFigures& figures)
    {
        QStringList out;
        for (const CertificateLine& l : figures.lines)
            out << l.nit + u' ' + l.name + u' ' + l.conceptCode + u' ' + l.conceptName + u' ' + QString::number(l.base) +
                       u'/' + QString::number(l.withheld);
        return out.join(u'|').toStdString();
    }
};

} // namespace

TEST_P(WithholdingCertificates, OpeningListsTheThirdPartyDetailAccountsOnceAndLaterOnlyTheNewOnes)
{
    data::Transaction undo(*company->year().store());
    EXPECT_EQ(AddCertificateAccounts(company->year()), 2);
    EXPECT_EQ(listed(), (QStringList{"3105=", "5105="}));
    assign("5105", "01");
    EXPECT_EQ(AddCertificateAccounts(company->year()), 0);
    // A new detail account that demands a third party, and a general one
    // that does not count.
    test::VoucherLedger ledger(&company->year());
    ledger.add("TBLKONCB", {{"CDGOCTA", "236515"}, {"NOMBCTA", "RETENCION"}, {"TIPOCTA", "D"}, {"PAGTCTA", true}});
    ledger.add("TBLKONCB", {{"CDGOCTA", "2365"}, {"NOMBCTA", "RETENCIONES"}, {"TIPOCTA", "G"}, {"PAGTCTA", true}});
    EXPECT_EQ(AddCertificateAccounts(company->year()), 1);
    EXPECT_EQ(listed(), (QStringList{"236515=", "3105=", "5105=01"}));
}

TEST_P(WithholdingCertificates, EachConceptSumsItsAccountsFinalBalancesByThirdParty)
{
    data::Transaction undo(*company->year().store());
    data::Transaction undoGlobal(*installation->global().store());
    AddCertificateAccounts(company->year());
    addConcept("01", "SERVICIOS", 4);
    addConcept("02", "HONORARIOS", 10);
    addConcept("03", "SIN PORCENTAJE", 0);
    // A third party whose balance came back to zero, on 5105.
    test::VoucherLedger(&company->year())
        .add("TBLKONTH", {{"CDGOCTA", "5105"}, {"NITBCTA", "700"}, {"MDB05", 80.0}, {"MCR06", 80.0}});

    // 5105: 200 of 800100200 and 400 of 900200300; 3105: a credit of 1000
    // (the closing voucher moves CLOSE, not SALDO). 800100200 has two
    // concepts on its one certificate.
    assign("5105", "01");
    assign("3105", "02");
    const char* const all = "700  01 SERVICIOS 0/0|"
                            "800100200 TERCERO UNO 01 SERVICIOS 5000/200|"
                            "800100200 TERCERO UNO 02 HONORARIOS 10000/1000|"
                            "900200300 TERCERO DOS 01 SERVICIOS 10000/400";
    const struct
    {
        bool printZero;
        const char* thirdParty;
        const char* lines;
    } cases[] = {
        {true, "", all},
        {false, "", "800100200 TERCERO UNO 01 SERVICIOS 5000/200|800100200 TERCERO UNO 02 HONORARIOS 10000/1000|"
                    "900200300 TERCERO DOS 01 SERVICIOS 10000/400"},
        {true, "900200300", "900200300 TERCERO DOS 01 SERVICIOS 10000/400"},
        {false, "700", ""},
        {true, "700", "700  01 SERVICIOS 0/0"},
        {true, "123", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.thirdParty) + (c.printZero ? " con ceros" : " sin ceros"));
        const CertificateFigures figures = lines(c.printZero, QString::fromLatin1(c.thirdParty));
        EXPECT_EQ(shown(figures), c.lines);
        EXPECT_TRUE(figures.warnings.isEmpty());
    }

    // An account without concept takes no part; a concept without
    // percentage gives a zero base and says so.
    assign("5105", "");
    assign("3105", "03");
    const CertificateFigures zero = lines(true);
    EXPECT_EQ(shown(zero), "800100200 TERCERO UNO 03 SIN PORCENTAJE 0/1000");
    ASSERT_EQ(zero.warnings.size(), 1);
    EXPECT_TRUE(zero.warnings.first().contains(QStringLiteral("03 (SIN PORCENTAJE)")))
        << zero.warnings.first().toStdString();

}

TEST(WithholdingCertificateTexts, TheClauseOfSeveralLinesReadsBackWholeAndTheTotalReadsInWords)
{
    QTemporaryDir folder;
    EXPECT_EQ(ReadCertificateClause(folder.path()), QString());
    const QString clause = QStringLiteral("Se expide a solicitud del interesado.\n"
                                          "Valores en pesos = moneda legal; sin firma autógrafa\n"
                                          "C:\\certificados\\n no es un salto");
    ASSERT_TRUE(SaveCertificateClause(folder.path(), clause));
    EXPECT_EQ(ReadCertificateClause(folder.path()), clause);
    QFile file(folder.filePath(QStringLiteral("PARACERT.INI")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One line for the section and one for the clause.
    EXPECT_EQ(file.readAll().count('\n'), 2);

    EXPECT_EQ(PesosInWords(1234567),
              "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE PESOS M/CTE");
}

ZAV_INSTANTIATE_ENGINE_SUITE(WithholdingCertificates);

} // namespace withholding_certificates_test
