#pragma once
// A company-year of a real installation (every table of the dictionary) with
// what the sales masters and the invoice prints need: a chart with the
// invoicing accounts (detail accounts without interface, a summary account
// and a receivables account), two VAT codes, and a session in pesos with a
// dollar secondary currency; the data module points at it and the main
// window's MDI area is there for the windows to open in, registered as the
// program registers them.
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/report/PageList.h"
#include "sales/SalesWindows.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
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

class SalesFixture : public ::testing::Test
{
protected:
    SalesFixture()
    {
        saved = gParams;
        RegisterSalesWindows();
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
        gParams.PrimaryCurrencyName = QStringLiteral("Pesos");
        gParams.SecondaryCurrencyCode = QStringLiteral("D");
        gParams.SecondaryCurrencySymbol = QStringLiteral("US$");
        gParams.SecondaryCurrencyName = QStringLiteral("Dolares");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ForeignDecimals = 2;
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        gParams.ForeignFormat = QStringLiteral("US$###,##0.00");
        gParams.Year = QStringLiteral("2024");
        gParams.Month = QStringLiteral("03");
        gParams.FirstMonth = 1;
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.CutStartDate = gParams.PeriodStart;
        gParams.CutOffDate = gParams.PeriodEnd;

        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"2408", "IVA POR PAGAR", 3, "G", "0"},
                {"240801", "IVA GENERADO", 4, "D", "0"},
                {"240802", "IVA DEVOLUCIONES", 4, "D", "0"},
                {"110505", "CAJA GENERAL", 4, "D", "0"},
                {"130505", "CLIENTES", 4, "D", "1"},
                {"135515", "AUTORRETENCION", 4, "D", "0"},
                {"236540", "RETENCION POR PAGAR", 4, "D", "0"},
                {"425050", "REINTEGRO DE FLETES", 4, "D", "0"},
                {"530535", "DESCUENTOS", 4, "D", "0"}});
        insert("TBLPAIVA", {"CDGOIVA", "NOMBIVA", "PORCIVA"}, {{"01", "IVA GENERAL", 19.0}, {"02", "IVA 5", 5.0}});

        m_area = test::ShowMainWithMdiArea(m_main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    ~SalesFixture() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        for (QWidget* w : MdiChildWindows())
            w->setAttribute(Qt::WA_DeleteOnClose);
        m_area->closeAllSubWindows();
        QApplication::processEvents();
        SetMainMdiArea(nullptr);
        gParams = saved;
    }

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
        QSqlQuery q = dm.AdsLocal()->store()->execute(sql, values);
        QStringList columns;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
        return columns.join(u'|').toStdString();
    }
    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    // Every text of the pages of a preview.
    static QStringList pageTexts(const report::PageList& pages)
    {
        QStringList texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                texts << item.text;
        return texts;
    }
    // The open previews of that title.
    static QList<TfrmPreview*> previewsTitled(const QString& title)
    {
        QList<TfrmPreview*> found;
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == title)
                found << p;
        return found;
    }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    TestInstallation inst;
    QString yearFolder;
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace zav::test
