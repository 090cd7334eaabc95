// The import liquidation and its concept master, typed from the keyboard on
// the receipts' company-year (GoodsReceiptFixture.h) with order 200001 of
// supplier P1 placed in the foreign currency "D" (10 units of LOCAL at
// 10.00) and the import concepts FLETE and SEGURO, credited to 233595.
#include "purchasing/imports/TfmliqImp.h"

#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/documents/TfmItemsOrden.h"
#include "purchasing/imports/TfmConceliq.h"
#include "purchasing/imports/TfmConceptosLiqImp.h"
#include "purchasing/imports/TrptConcepLiquidacion.h"
#include "support/PrintedPageChecks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace import_liquidation_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class ImportLiquidationWindowTest : public test::GoodsReceiptFixture
{
protected:
    ImportLiquidationWindowTest()
    {
        gParams.SecondaryCurrencyCode = QStringLiteral("D");
        gParams.ForeignDecimals = 2;
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "IFCCTO"},
               {{"233595", "FLETES POR PAGAR", 4, "D", "0", false, false},
                {"220505", "PROVEEDORES NACIONALES", 4, "D", "2", true, false}});
        insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP", "VLR_TASA"},
               {{"200001", "P1", QDate(2024, 3, 1), "D", 0.0}});
        insert("TBLOCPIT",
               {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP", "PIVAOCP",
                "BODEGENT", "SANU04", "SALDOU", "SALDOV"},
               {{"200001", "P1", "LOCAL", "1", 10.0, 0.0, 10.0, 0.0, 0.0, "01", 10.0, 10.0, 100.0}});
        insert("TBLCPLIQ", {"CDGOLIQ", "DESCLIQ"}, {{"01", "FLETE"}, {"02", "SEGURO"}});
    }

    // Every row the query finds, each as "a|b|c".
    QStringList rows(const QString& sql)
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(sql, {});
        QStringList out;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            out << columns.join(u'|');
        }
        return out;
    }

    TfmliqImp* open() { return test::OpenFromMenu<TfmliqImp>("TfmliqImp", [this] { return told(); }); }

    // Ctrl+Insert, the series digit, the date, the supplier, the concept.
    void startLiquidation(TfmliqImp* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->DBEdit2, "the date hands over to the supplier");
        KeyTyping::type(QStringLiteral("p1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("IMPORTACION"));
    }

    // A cell of the concepts grid typed and left with Enter.
    static void typeCell(const QString& text)
    {
        KeyTyping::type(text);
        KeyTyping::press(Qt::Key_Return); // the cell's editor takes it
        KeyTyping::press(Qt::Key_Return); // on to the next cell
    }
};

} // namespace

TEST_F(ImportLiquidationWindowTest, ALiquidationTypedFromItsRateAndConceptsLoadsTheChargesOnTheItems)
{
    TfmliqImp* form = open();
    ASSERT_NE(form, nullptr);
    startLiquidation(form);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmConceptosLiqImp>(), [this, form] {
        TfmConceptosLiqImp* dialog = form->FConceptos;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->dbgConceliq->rowCount(), 2);
        EXPECT_EQ(KeyTyping::focusName(), "edtTasaCambio");
        KeyTyping::type(QStringLiteral("2"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "dbgConceliq");
        typeCell(QStringLiteral("233595"));          // CUENTA
        KeyTyping::press(Qt::Key_Return);             // CLI / PROV: none
        typeCell(QStringLiteral("FLETE MARITIMO"));  // DETALLE
        typeCell(QStringLiteral("20"));               // VALOR US$
        typeCell(QStringLiteral("24"));               // VALOR PESOS: on to SEGURO
        EXPECT_EQ(dialog->lblTotal->text().remove(QLatin1Char(' ')), QStringLiteral("Total:64,00")) << told();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        QTest::mouseClick(dialog->bbtOk, Qt::LeftButton);
    });
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmItemsOrden>(), [this, form] {
        // The sheet can be previewed while the liquidation is prepared: on
        // top of the dialog, which waits, and as designed only.
        EXPECT_TRUE(form->FItemsOrden->bbtVistaPrevia->isVisible());
        QTest::mouseClick(form->FItemsOrden->bbtVistaPrevia, Qt::LeftButton);
        TfrmPreview* sheet = nullptr;
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == QString::fromUtf8("Liquidación de Mercancía Recibida"))
                sheet = p;
        ASSERT_NE(sheet, nullptr) << told();
        EXPECT_TRUE(sheet->isWindow());
        EXPECT_EQ(sheet->parentWidget(), form->FItemsOrden);
        EXPECT_TRUE(sheet->windowFlags() & Qt::WindowStaysOnTopHint);
        auto* text = sheet->findChild<QToolButton*>(QStringLiteral("Sbt_PrintText"));
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->isVisibleTo(sheet));
        // Which liquidation, as typed: its header is not saved yet, so the
        // counter has given it no number (the "1" typed is its series).
        const QStringList texts = pageTexts(sheet->pages());
        const QString which = texts.filter(QString::fromUtf8("Liquidación E1-03")).value(0);
        EXPECT_TRUE(which.startsWith(QString::fromUtf8("Liquidación E1-03 (se numera al grabar)"))) << which.toStdString();
        EXPECT_TRUE(which.contains(QStringLiteral("Fecha: ") +
                                   form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate().toString(
                                       QStringLiteral("dd/MM/yyyy"))))
            << which.toStdString();
        EXPECT_TRUE(which.contains(QStringLiteral("Proveedor: P1 PROVEEDOR UNO"))) << which.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("CARGOS Y GASTOS PRORRATEADOS")));
        sheet->close();
        QTest::mouseClick(form->FItemsOrden->bbtOk, Qt::LeftButton);
    });
    QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // 10 x 10.00 at 2 is 200, the charges 64: the line carries 264 (its
    // consumption-tax line follows it), the charges are its credits, the
    // order keeps the rate.
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOINT, CANEMVI, VRDBMVK, VRCRMVK FROM TBLKONTR ORDER BY RECNO")),
              QStringList({"LOCAL|10|264|0", "LOCAL|0|500|0", "|0|0|64"}))
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_TASA FROM TBLOCPCB")), "2");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOLIQ, VLRDOLAR, VLRPESOS, TASA, DESCMVK FROM TBLCPLHI")),
              "01|20|24|2|FLETE MARITIMO");
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VLRDOLAR) + SUM(VLRPESOS) FROM TBLCPLIQ")), "0");
    // Item lines are never typed.
    EXPECT_THROW(form->tblDetalle->insert(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe Seleccionar una orden de compra")});
}

TEST_F(ImportLiquidationWindowTest, TheConceptsDialogRefusesARateOfZeroAndAnInventoryAccount)
{
    TfmliqImp* form = open();
    ASSERT_NE(form, nullptr);
    startLiquidation(form);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmConceptosLiqImp>(), [this, form] {
        TfmConceptosLiqImp* dialog = form->FConceptos;
        KeyTyping::type(QStringLiteral("0"));
        QTest::mouseClick(dialog->bbtOk, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El valor de la tasa de cambio debe ser mayor que cero")});
        dialogs.clear();
        dialog->edtTasaCambio->setFocus();
        KeyTyping::press(Qt::Key_Return);
        typeCell(QStringLiteral("143501"));
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No Puede Afectar una Cuenta de Inventarios")});
        EXPECT_EQ(dialog->dbgConceliq->item(0, TfmConceptosLiqImp::ColAccount)->text(), QString());
        QTest::mouseClick(dialog->bbtCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCPLHI")), 0);
}

TEST_F(ImportLiquidationWindowTest, TheReprintShowsThePostedLiquidationAndANormalReceiptIsTold)
{
    // A written liquidation (10 units with 10 % discount: 180 at the rate,
    // 64 of charges) and a normal receipt of an order in pesos. Pesos print
    // with their sign.
    gParams.ValueFormat = QStringLiteral("$###,##0.00");
    insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP"}, {{"100099", "P1", QDate(2024, 3, 1), "P"}});
    insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "NPEDMVI", "DESCDCT"},
           {{"E1", "03", "000007", QDate(2024, 3, 10), "P1", "200001", "LIQUIDACION"},
            {"E1", "03", "000008", QDate(2024, 3, 11), "P1", "100099", "ENTRADA"}});
    insert("TBLKONTR",
           {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "CDGOINT", "BODEMVI", "CANEMVI", "VRDBMVK", "PDSCMVI",
            "NPEDMVI", "NUCJMVK", "NRRGMVK", "ORITMVK"},
           {{"E1", "03", "000007", "143501", "LOCAL", "01", 10.0, 244.0, 10.0, "200001", "1", 1, "11"},
            {"E1", "03", "000008", "143501", "LOCAL", "01", 2.0, 500.0, 0.0, "100099", "1", 1, "11"}});
    insert("TBLCPLHI", {"FNTEDCT", "PREFDCT", "CBTEDCT", "CDGOLIQ", "DESCLIQ", "VLRDOLAR", "VLRPESOS", "TASA"},
           {{"E1", "03", "000007", "01", "FLETE", 20.0, 24.0, 2.0}});
    TfmliqImp* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBTEDCT"), {QStringLiteral("000007")})) << told();
    // Printed twice: each print runs anew (another voucher's sheet has the
    // same title), with "Imprimir sin formato".
    QStringList texts;
    for (int print = 1; print <= 2; ++print) {
        dialogs.reply(2); // "Liquidación"
        form->tbtImprimir->click();
        int sheets = 0;
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == QString::fromUtf8("Liquidación de Mercancía Recibida")) {
                ++sheets;
                texts = pageTexts(p->pages());
                const QStringList faults = test::paperFaults(p->pages());
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
                auto* text = p->findChild<QToolButton*>(QStringLiteral("Sbt_PrintText"));
                ASSERT_NE(text, nullptr);
                EXPECT_TRUE(text->isVisibleTo(p));
            }
        EXPECT_EQ(sheets, print) << told();
    }
    // What was posted: the line's 244 over 10 received units, the charges;
    // the dollars with no peso sign, the pesos with theirs.
    EXPECT_TRUE(texts.contains(QStringLiteral("$244,00"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("$24,40"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("10,00"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("$10,00"))) << texts.join(u'|').toStdString();
    // Which liquidation: its voucher, date and supplier.
    const QString which = texts.filter(QString::fromUtf8("Liquidación E1-03-000007")).value(0);
    EXPECT_TRUE(which.contains(QStringLiteral("Fecha: 10/03/2024"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(which.contains(QStringLiteral("Proveedor: P1 PROVEEDOR UNO"))) << which.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("CARGOS Y GASTOS PRORRATEADOS")));
    // The items' heads stand over the items alone, the charges under heads
    // of their own; the items' totals are the last of the items' rows.
    EXPECT_EQ(texts.count(QString::fromUtf8("Código")), 1) << texts.join(u'|').toStdString();
    for (const char* head : {"COD", "VALOR US$", "VALOR $", "TOTAL"})
        EXPECT_EQ(texts.count(QString::fromLatin1(head)), 1) << head;
    const auto at = [&](const QString& text) { return texts.indexOf(text); };
    EXPECT_LT(at(QString::fromUtf8("TOTAL MERCANCÍA")), at(QStringLiteral("CARGOS Y GASTOS PRORRATEADOS")));
    EXPECT_LT(at(QStringLiteral("CARGOS Y GASTOS PRORRATEADOS")), at(QStringLiteral("COD")));
    // 64 of charges on the 180 of the goods, in the program's decimals.
    EXPECT_TRUE(texts.contains(QStringLiteral("35,5556"))) << texts.join(u'|').toStdString();
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBTEDCT"), {QStringLiteral("000008")}));
    dialogs.clear();
    dialogs.reply(2);
    form->tbtImprimir->click();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8(
        "Documento corresponde a una entrada normal y no a una liquidación de importación")))
        << told();
}

// The concepts on a payables account (220505, the supplier P1's invoice)
// and on a receivables account (130505 of the fixture, the invoice of
// customer P1, whose NIT is no third party yet) take their party and detail
// from the picked open document; the detail of such an account is not
// typed.
TEST_F(ImportLiquidationWindowTest, AConceptOnAnInterfaceAccountTakesThePickedOpenDocument)
{
    insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "NUIDMCL"}, {{"P1", "CLIENTE UNO", "900555666"}});
    insert("TBLPRVFC",
           {"CDGOPRV", "TIDOMFP", "PREFMFP", "NUDOMFP", "VCTOMFP", "CODKMFP", "REFEMFP", "VALOINI", "VALOMFP",
            "MCR01", "SALDO", "SAN04"},
           {{"P1", "FA", "03", "000123", QDate(2024, 4, 30), "220505", "FLETE", 500.0, -500.0, 500.0, -500.0,
             -500.0}});
    insert("TBLCLIFC",
           {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "CODKMFC", "REFEMFC", "VALOINI", "VALOMFC",
            "MDB01", "SALDO", "SAN04"},
           {{"P1", "FA", "03", "000456", QDate(2024, 4, 30), "130505", "ANTICIPO", 300.0, 300.0, 300.0, 300.0,
             300.0}});
    TfmliqImp* form = open();
    ASSERT_NE(form, nullptr);
    startLiquidation(form);
    // F4 on the current cell: the picker, where Enter takes the document;
    // the party search is not offered (documents are not crossed here).
    auto pickWithF4 = [this](const char* kind) {
        bool picked = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocumentos>(), [&picked, kind] {
            auto* picker = qobject_cast<TfmDocumentos*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picked = true;
            EXPECT_EQ(picker->lblParty->text(), QString::fromLatin1(kind));
            EXPECT_FALSE(picker->sbSrchCust->isVisibleTo(picker));
            KeyTyping::press(Qt::Key_Return);
            QTimer::singleShot(3000, picker, [picker] {
                ADD_FAILURE() << "Enter did not take the document";
                picker->reject();
            });
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_TRUE(picked) << "no picker had the keyboard " << told();
    };
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmConceptosLiqImp>(), [this, form, pickWithF4] {
        TfmConceptosLiqImp* dialog = form->FConceptos;
        ASSERT_NE(dialog, nullptr);
        KeyTyping::type(QStringLiteral("2"));
        KeyTyping::press(Qt::Key_Return);
        typeCell(QStringLiteral("220505"));          // CUENTA, on to CLI / PROV
        pickWithF4("Proveedor");
        KeyTyping::press(Qt::Key_Return);             // on to DETALLE
        KeyTyping::type(QStringLiteral("TYPED"));     // not taken: the document's
        KeyTyping::press(Qt::Key_Return);             // on to VALOR US$
        typeCell(QStringLiteral("20"));
        KeyTyping::press(Qt::Key_Return);             // VALOR PESOS: on to SEGURO
        typeCell(QStringLiteral("130505"));
        KeyTyping::press(Qt::Key_Return);             // on to DETALLE
        pickWithF4("Clientes");
        KeyTyping::press(Qt::Key_Return);
        typeCell(QStringLiteral("0"));
        typeCell(QStringLiteral("24"));
        const QList<ImportLiquidation::Concept>& concepts = dialog->concepts();
        ASSERT_EQ(concepts.size(), 2);
        EXPECT_TRUE(concepts[0].detail.startsWith(QStringLiteral("FA 03 000123"))) << concepts[0].detail.toStdString();
        EXPECT_EQ(dialog->dbgConceliq->item(0, TfmConceptosLiqImp::ColDetail)->text(), concepts[0].detail);
        EXPECT_EQ(concepts[0].party, QStringLiteral("P1"));
        EXPECT_EQ(concepts[0].thirdParty, QStringLiteral("800111222"));
        EXPECT_TRUE(concepts[1].detail.startsWith(QStringLiteral("FA 03 000456"))) << concepts[1].detail.toStdString();
        EXPECT_EQ(concepts[1].thirdParty, QStringLiteral("900555666"));
        EXPECT_EQ(concepts[1].thirdPartyName, QStringLiteral("CLIENTE UNO"));
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        QTest::mouseClick(dialog->bbtOk, Qt::LeftButton);
    });
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmItemsOrden>(),
                         [form] { QTest::mouseClick(form->FItemsOrden->bbtOk, Qt::LeftButton); });
    QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // The concepts kept and their credit lines name the document's party.
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOCTA, CDGOINT, NITBMVK, SUBSTR(DESCMVK, 1, 12) FROM TBLCPLHI "
                                  "ORDER BY CDGOLIQ")),
              QStringList({"220505|P1|800111222|FA 03 000123", "130505|P1|900555666|FA 03 000456"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOCTA, CDGOINT, NITBMVK, VRCRMVK FROM TBLKONTR WHERE VRCRMVK > 0 "
                                  "ORDER BY CDGOCTA")),
              QStringList({"130505|P1|900555666|24", "220505|P1|800111222|40"}))
        << told();
    // The customer's NIT became a third party.
    EXPECT_EQ(row(QStringLiteral("SELECT BENETCR FROM TBLKONTC WHERE NITBTCR = '900555666'")), "CLIENTE UNO");
}

TEST_F(ImportLiquidationWindowTest, AReceivablesConceptOfAPartyThatIsNoCustomerIsTold)
{
    TfmliqImp* form = open();
    ASSERT_NE(form, nullptr);
    startLiquidation(form);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmConceptosLiqImp>(), [this, form] {
        TfmConceptosLiqImp* dialog = form->FConceptos;
        ASSERT_NE(dialog, nullptr);
        KeyTyping::type(QStringLiteral("2"));
        KeyTyping::press(Qt::Key_Return);
        typeCell(QStringLiteral("130505"));
        KeyTyping::press(Qt::Key_F4);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cliente no Existe")});
        EXPECT_EQ(dialog->concepts()[0].detail, QString());
        QTest::mouseClick(dialog->bbtCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
}

TEST_F(ImportLiquidationWindowTest, AConceptIsTypedAndItsListingComesForwardWhenPrintedAgain)
{
    auto* form = test::OpenFromMenu<TfmConceliq>("TfmConceliq", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("03"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("ARANCEL"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOLIQ, DESCLIQ FROM TBLCPLIQ WHERE CDGOLIQ = '03'")), "03|ARANCEL")
        << told();
    form->tbtImprimir->click();
    form->tbtImprimir->click();
    int found = 0;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (p->FReportTitle == TrptConcepLiquidacion::Title())
            ++found;
    EXPECT_EQ(found, 1);
}

} // namespace import_liquidation_window_test
