/*
 * Builds a small installation with one company-year, 000001 of 2024, and fills its tables before
 * showing a main window, so a test body starts with data, session parameters and an MDI area in
 * place. The global connection points at the installation folder and the local one at the year
 * folder; insert, row and count work through the local store. The session parameters in gParams
 * outlive a single test, so the constructor keeps a copy before changing them and the destructor
 * puts it back once the windows are closed.
 */
#pragma once
// A company-year of a real installation (every table of the dictionary) with
// what the customer master needs to be used: the code lists it offers, a
// receivable account, departments and cities (one of them foreign), a
// carrier with its tariffs to one city, a credit-line kind, a third party
// and two customers; the data module points at it and the main window's MDI
// area is there for the windows to open in.
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <gtest/gtest.h>

namespace zav::test {

// Members are destroyed in reverse order of declaration: the main window goes first, then the
// connections in dm, and the installation whose folders they point at outlives both. Keep inst
// above dm when adding members.
class CustomerFixture : public ::testing::Test
{
protected:
    CustomerFixture()
    {
        saved = gParams;
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow. A failure here is recorded but the set-up still runs on, so
        // the first message reported is the one to read.
        EXPECT_TRUE(inst.ok()) << inst.error().toStdString();
        EXPECT_TRUE(inst.addCompanyYear(QStringLiteral("000001"), 2024));
        yearFolder =
            FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("000001"), 2024);
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(inst.installPath());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.Year = QStringLiteral("2024");
        gParams.Month = QStringLiteral("03");
        gParams.FirstMonth = 1;
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.CutStartDate = gParams.PeriodStart;
        gParams.CutOffDate = gParams.PeriodEnd;

        // TIPOPMX tells the lists in this one table apart. Code 01 stands under 03, 10, 11 and 12
        // with a different name each time, so a lookup needs both columns.
        insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
               {{"02", "C", "CEDULA"},
                {"02", "N", "NIT"},
                {"03", "01", "NORTE"},
                {"03", "02", "SUR"},
                {"05", "SR", "SEÑOR"},
                {"10", "01", "FONDOS INSUFICIENTES"},
                {"11", "01", "LISTA GENERAL"},
                {"12", "01", "MAYORISTA"},
                {"12", "02", "DETAL"}});
        // Both customers below carry 130505. Account 110505 has the same level and type but
        // IFSECTA 0, which gives tests a row that differs in that mark alone.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"1305", "CLIENTES", 3, "G", "1"},
                {"130505", "CLIENTES NACIONALES", 4, "D", "1"},
                {"110505", "CAJA GENERAL", 4, "D", "0"}});
        insert("TBLDEPTO", {"DEPTO", "NOMBRE"}, {{"05", "ANTIOQUIA"}, {"11", "BOGOTA D.C."}});
        // City codes repeat between departments: 001 is MEDELLIN under 05 and BOGOTA under 11.
        // CODINT appears as false, as null (BELLO) and as true (MIAMI), so code reading it meets
        // all three states.
        insert("TBLPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY", "CODINT"},
               {{"001", "05", "MEDELLIN", false},
                {"088", "05", "BELLO", QVariant()},
                {"001", "11", "BOGOTA", false},
                {"900", "11", "MIAMI", true}});
        insert("TBLTRASP", {"CODITRA", "NOMBTRA", "NCUETRA"}, {{"T01", "TRANSPORTES RAPIDOS", "CTA-7788"}});
        insert("TBLTFTRA", {"CODITRA", "DEPTO", "CITYTRA", "DESCTF1", "DESCTF2", "DESCTF3"},
               {{"T01", "05", "001", "10", "50", "100"}});
        insert("TBLPARLC", {"CDGOLIN", "TIPOLIN", "NOMBLIN", "ENTILIN", "MAXDLIN"},
               {{"01", "PG", "CREDITO ORDINARIO", "BANCO POPULAR", 30}});
        insert("TBLRPVCB", {"CDGORPV", "NOMBRPV"}, {{"01", "PEDRO VENDEDOR"}});
        insert("TBLKONTC", {"NITBTCR", "BENETCR", "DIRECCION", "TELEFONO"},
               {{"800100", "NOMBRE ANTERIOR", "CALLE VIEJA", "111"}});
        // The second customer is the contrast to the first: its DIR2MCL is empty and its HOLD is
        // true. Neither identification number equals the 800100 of the third party above.
        insert("TBLCLICB",
               {"CDGOCLI", "NOMBCLI", "TIIDMCL", "NUIDMCL", "TIPOMCL", "CDGOCTA", "DIR1MCL", "DIR2MCL", "PHPBCLI",
                "ZONAMCL", "HOLD"},
               {{"A001", "ALMACEN UNO", "N", "900111", "01", "130505", "CRA 1", "PISO 2", "2223344", "01", false},
                {"B002", "BODEGA DOS", "C", "71234567", "02", "130505", "CLL 9", "", "5556677", "02", true}});

        m_area = test::ShowMainWithMdiArea(m_main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    ~CustomerFixture() override
    {
        // The windows close while the connections and the test's parameters are still in place,
        // since member destruction starts only after this body ends.
        CloseTestWindows(m_area);
        gParams = saved;
    }

    // The values of a row stand in the order of fields, and the rows go to the company-year's
    // store, not to the global one.
    void insert(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsLocal()->store(), QLatin1String(table), fields);
        for (const QVariantList& row : rows)
            bulk.add(row);
        bulk.finish();
    }
    // The columns of the first row the query finds, as "a|b|c".
    std::string row(const QString& sql, const QVariantList& values = {})
    {
        return FirstRowText(*dm.AdsLocal()->store(), sql, values).toStdString();
    }
    // Returns -1 when the query yields no row, so that case cannot be mistaken for a count of 0.
    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    Parametros saved;
    TestInstallation inst;
    QString yearFolder;
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace zav::test
