#pragma once
// The inventory invoice window's company (the sales posting rules' company:
// customer C1 on credit line 01, items A and G in warehouse 01, sources FV
// by month and FA by year, the order 100007 of C1; March 2024) with its
// invoicing parameters file, the main window and the scripted dialogs.
#include "frame/data/TdmGlobal.h"
#include "frame/windows/WindowRegistry.h"
#include "sales/documents/TfmFactInv.h"
#include "sales/documents/SalesWindowsClosing.h"
#include "sales/rules/SalesRulesFixture.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace zav::test {

inline QString inventoryInvoiceDictionary()
{
    QString text = salesRulesDictionary() +
                   companyTables({"TBLRPVCB", "TBLCLILC", "TBLTRASP", "TBLTFTRA", "TBLPARCD", "TBLSERIAL", "TBLAUTORIZ", "TBLCFAEF", "TBLREMCB", "TBLREMIT", "TBLINVMC", "TBLPARLC", "TBLFLOTE", "TBLCLIFL", "TBLPROCE"});
    for (const char* t : {"ZavRefer", "RBFOLDER", "RBITEM"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

class InventoryInvoiceFixture : public ::testing::Test
{
protected:
    InventoryInvoiceFixture()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2024");
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.DecimalSeparator = QLatin1Char(',');
        gParams.OrdersNumbering = 1;
        gParams.WorkPath = ts.path();
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        SalesCompany company(dm.AdsLocal());
        company.addCompany();
        // Customer C1 on credit line 01 of kind 02, thirty days.
        company.add(QStringLiteral("TBLCLILC"),
                    {{"CDGOCLI", "C1"}, {"CDGOLIN", "01"}, {"TIPLMLC", "02"}, {"PZMDMLC", 30}});
        QFile file(QDir(ts.path()).filePath(QStringLiteral("PARAMFA.INI")));
        file.open(QIODevice::WriteOnly);
        file.write("[CUENTAS]\nFACT_NEG=0\nCOSTOS=1\n[LNS_FACTURA]\nNUMERO=20\n");
        file.close();
        RegisterForm<TfmFactInv>(QStringLiteral("TfmFactInv"));
        area = ShowMainWithMdiArea(main, QSize(1300, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~InventoryInvoiceFixture() override
    {
        CloseSalesWindows(area);
        gParams = saved;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // The first row's columns as "a|b|c", each as it reads on every engine.
    QString row(const QString& sql) { return FirstRowText(*ts.store(), sql); }
    TfmFactInv* open() { return OpenFromMenu<TfmFactInv>("TfmFactInv", [this] { return told(); }); }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{inventoryInvoiceDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
};

} // namespace zav::test
