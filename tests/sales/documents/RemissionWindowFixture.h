/*
 * Builds a dictionary text and a temporary store from it, points both of the program's connections
 * at that store, fills it and shows the main window, all before a derived fixture's own members
 * are made. That is why the key walk can hand the local store to its ledger checks in a member
 * initializer. Teardown drops unfinished edits, closes the windows and puts the global parameters
 * back.
 */
#pragma once
// The remissions' company (sales/rules/RemissionRulesFixture.h) behind an
// offscreen main window in March 2024, for the remission window's tests and
// its key walk.
#include "frame/data/TdmGlobal.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "sales/documents/TfmRemision.h"
#include "sales/rules/RemissionRulesFixture.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace zav::test {

inline QString remissionWindowDictionary()
{
    QString text = remissionDictionary() + companyTables({"TBLRPVCB", "TBLCLILC", "TBLTRASP", "TBLTFTRA", "TBLPARCD"});
    // Each file is ended with a newline so that one table's text does not run into the next.
    for (const char* t : {"ZavRefer", "RBFOLDER", "RBITEM"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

class RemissionWindowFixture : public ::testing::Test
{
protected:
    RemissionWindowFixture()
    {
        // Saved before the first assignment below, since gParams is shared by every test in the
        // process.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2024");
        // These bounds agree with Month and Year: a date typed as 10 April 2024 is refused, and a
        // header of 5 February is not listed.
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.OrdersNumbering = 1;
        gParams.WorkPath = ts.path();
        // Both connections are moved to the temporary store before any company row is added
        // through them.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        RemissionCompany(dm.AdsLocal()).addRemissionCompany();
        RegisterForm<TfmRemision>(QStringLiteral("TfmRemision"));
        area = ShowMainWithMdiArea(main, QSize(1200, 900));
        // EXPECT, because ASSERT cannot return from a constructor; a failure is recorded and the
        // test still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~RemissionWindowFixture() override
    {
        for (QWidget* w : MdiChildWindows()) {
            if (auto* form = qobject_cast<TfmRemision*>(w)) {
                // The line is cancelled before the header it belongs to, so the window closes with
                // neither table in edit.
                if (form->tblDetalle->isEditing())
                    form->tblDetalle->cancel();
                if (form->tblMaestro->isEditing())
                    form->tblMaestro->cancel();
            }
        }
        CloseTestWindows(area);
        // Restored last, after the windows that ran under the test's values are closed.
        gParams = saved;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // The first row's columns as "a|b|c", each as it reads on every engine.
    QString row(const QString& sql) { return FirstRowText(*ts.store(), sql); }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{remissionWindowDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
};

} // namespace zav::test
