#pragma once
// A company-year of a real installation (every table of the dictionary) with
// what the inventory masters need to be used: inventory accounts, the
// accounts of the sales families (two summary accounts with zone accounts
// under them), a consumption-tax account and two sales zones; the data
// module points at it and the main window's MDI area is there for the
// windows to open in, registered as the program registers them.
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "inventory/InventoryWindows.h"
#include "inventory/documents/TfmNotaInv.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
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

class InventoryFixture : public ::testing::Test
{
protected:
    InventoryFixture()
    {
        saved = gParams;
        RegisterInventoryWindows();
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
        gParams.Year = QStringLiteral("2024");
        gParams.Month = QStringLiteral("03");
        gParams.FirstMonth = 1;
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.CutStartDate = gParams.PeriodStart;
        gParams.CutOffDate = gParams.PeriodEnd;

        insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
               {{"03", "01", "NORTE"}, {"03", "02", "SUR"}, {"11", "01", "LISTA GENERAL"}});
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"1435", "MERCANCIAS", 3, "G", "3"},
                {"143501", "INVENTARIO FISICO", 4, "D", "3"},
                {"143502", "MCIA EN CONSIGNACION", 4, "D", "3"},
                {"143503", "MCIA RECIBIDA", 4, "D", "3"},
                {"143511", "INVENTARIO REPUESTOS", 4, "D", "3"},
                {"143512", "REPUESTOS EN CONSIGNACION", 4, "D", "3"},
                {"143513", "REPUESTOS RECIBIDOS", 4, "D", "3"},
                {"240801", "IMPUESTO AL CONSUMO", 4, "D", "0"},
                {"4135", "COMERCIO", 3, "G", "0"},
                {"413501", "COMERCIO NORTE", 4, "D", "0"},
                {"413502", "COMERCIO SUR", 4, "D", "0"},
                {"4175", "DEVOLUCIONES", 3, "G", "0"},
                {"417501", "DEVOLUCIONES NORTE", 4, "D", "0"},
                {"530535", "DESCUENTOS", 4, "D", "0"},
                {"613505", "COSTO DE VENTAS", 4, "D", "0"},
                {"130505", "CLIENTES", 4, "D", "1"}});

        m_area = test::ShowMainWithMdiArea(m_main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    ~InventoryFixture() override
    {
        CloseTestWindows(m_area);
        gParams = saved;
    }

    void insert(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsLocal()->store(), QLatin1String(table), fields);
        for (const QVariantList& row : rows)
            bulk.add(row);
        bulk.finish();
    }
    // An item's stock at a warehouse and under an inventory account: the
    // same units and value from March to the year's end, March's unit cost.
    void insertItemStock(const QString& item, const QString& warehouse, const QString& account, double units,
                         double value, double unitCost)
    {
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV", "VUCOSTO03"};
        QVariantList values{item, warehouse, units, value, unitCost};
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV", "VUCS03"};
        QVariantList accountValues{account, item, units, value, unitCost};
        for (int m = 4; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            stock << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            byAccount << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            values << units << value;
            accountValues << units << value;
        }
        insert("TBLINVHB", stock, {values});
        insert("TBLINVHI", byAccount, {accountValues});
    }
    // Ctrl+Insert starts a document, its number 1 typed, and Enter walks the
    // date and the concept to the lines.
    static void startDocumentByKeys(TfmNotaInv* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::pressTimes(3, Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");
    }

    // On a stock line's value column: the value typed, the cursor taken back
    // over the quantity (the column before) and forward again, then the
    // quantity typed anew; the line's value read after each, as a value the
    // user typed must stay through both.
    static std::pair<double, double> typeValueAndRevisitQuantity(const QString& value, const QString& quantity,
                                                                 const std::function<double()>& read)
    {
        KeyTyping::type(value);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::pressTimes(2, Qt::Key_Left);
        KeyTyping::press(Qt::Key_Right);
        const double passed = read();
        KeyTyping::press(Qt::Key_Left);
        KeyTyping::type(quantity);
        KeyTyping::press(Qt::Key_Return);
        return {passed, read()};
    }

    // The columns of the first row the query finds, as "a|b|c", each as
    // StoredText reads it so that a figure or a mark reads alike on every engine.
    std::string row(const QString& sql, const QVariantList& values = {})
    {
        return FirstRowText(*dm.AdsLocal()->store(), sql, values).toStdString();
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
    // The open preview of that title; nullptr when there is none.
    static TfrmPreview* previewTitled(const QString& title)
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == title)
                return p;
        return nullptr;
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
