/*
 * Builds a complete working environment for each test and takes it down afterwards. The
 * constructor fills the global parameters, points both data connections at one temporary store,
 * writes the parameter file, posts the invoice and only then shows the main window. Tests open the
 * form from there, type into it, and check the outcome through the scripted dialogs and SQL on the
 * same store. The destructor drops unfinished edits before it closes the windows.
 */
#pragma once
// The returns' company (sales/rules/ReturnRulesFixture.h) behind an
// offscreen main window in March 2024, with an invoice of C2 posted (2 of A
// at 150, sequence 0; 1 of G at 200, sequence 1), for the return window's
// tests and its key walk.
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "sales/documents/TfmDevVentas.h"
#include "sales/rules/ReturnRulesFixture.h"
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

inline QString returnWindowDictionary()
{
    QString text = returnDictionary() + companyTables({"TBLRPVCB", "TBLCLILC", "TBLTRASP", "TBLTFTRA", "TBLPARCD"});
    for (const char* t : {"ZavRefer", "RBFOLDER", "RBITEM"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

class ReturnWindowFixture : public ::testing::Test
{
protected:
    ReturnWindowFixture()
    {
        // gParams is global and outlives the fixture, so the old values are kept here for the
        // destructor to put back.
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
        gParams.WorkPath = ts.path();
        // Both connections get the same directory, so global and local tables are found in the one
        // temporary store.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        // The parameters' VAT, returns VAT and cash accounts; cash sales on.
        QFile file(QDir(ts.path()).filePath(QStringLiteral("PARAMFA.INI")));
        file.open(QIODevice::WriteOnly);
        file.write("[CUENTAS]\nIVA=240810\nDEV_IVA=240811\nAPLI_CAJA=1\nCTA_CAJA=110505\n");
        file.close();
        ReturnCompany company(dm.AdsLocal());
        company.addReturnCompany();
        // Returning both units of A therefore gives a subtotal of 2 x 150 = 300 and a cost of 2 x
        // 100 = 200.
        invoice = company.invoice({{"A", 2, 150, 100}, {"G", 1, 200, 250, "02", 5, "1"}});
        RegisterForm<TfmDevVentas>(QStringLiteral("TfmDevVentas"));
        area = ShowMainWithMdiArea(main, QSize(1200, 900));
        // Typed keys need an active window to reach the focused control. EXPECT is used because
        // ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~ReturnWindowFixture() override
    {
        // A test or walk may stop in the middle of an entry. The detail line is cancelled before
        // its header.
        for (QWidget* w : MdiChildWindows()) {
            if (auto* form = qobject_cast<TfmDevVentas*>(w)) {
                if (form->tblDetalle->isEditing())
                    form->tblDetalle->cancel();
                if (form->tblMaestro->isEditing())
                    form->tblMaestro->cancel();
            }
        }
        CloseTestWindows(area);
        // Restored last, so the forms still see the test's parameters while they close.
        gParams = saved;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    void execute(const QString& sql) { ts.store()->execute(sql, {}); }
    // The first row's columns as "a|b|c", each as it reads on every engine.
    QString row(const QString& sql) { return FirstRowText(*ts.store(), sql); }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{returnWindowDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
    InvoiceKey invoice;
};

} // namespace zav::test
