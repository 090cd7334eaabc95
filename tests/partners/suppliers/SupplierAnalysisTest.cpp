// The supplier analysis on a small company: the supplier typed by code (or
// one that does not exist), the follow-up on a pending order line, and what
// each tab shows of the stored figures for a May cut-off.
#include "partners/suppliers/TfmAnalisisProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/menu/FollowUpWindows.h"
#include "frame/forms/TfmFollowOrdc.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/windows/MdiChildren.h"
#include "partners/PartnersWindows.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace supplier_analysis_test {

using namespace zav;

namespace {

// The global dictionary and the company's tables go into one text because a single temporary store
// serves both the global and the local connection of these tests.
QString analysisDictionary()
{
    return test::dictionaryFile(QStringLiteral("global"), QStringLiteral("ZavRefer")) + QLatin1Char('\n') +
           test::companyTables({"TBLPRVCB", "TBLPRVHI", "TBLPRVFC", "TBLOCPCB", "TBLOCPIT", "TBLSHPBK", "TBLINVCB",
                                "TBLKONTR", "TBLKONCB", "TBLTRASP"});
}

// Suppliers A0 (nothing stored about it), P1 (orders, consignment, history,
// journal lines and documents) and P2 (one order line fully received).
class SupplierAnalysisWindow : public ::testing::Test
{
protected:
    // The order matters: parameters and connections first, then the rows, then a shown and active
    // main window, and the form last, since it is expected to stand on a supplier as soon as it
    // opens.
    SupplierAnalysisWindow()
    {
        // The parameters are global to the program, so the destructor has to put them back for the
        // tests that follow.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.PeriodStart = gParams.CutStartDate = QDate(2006, 5, 1);
        gParams.PeriodEnd = gParams.CutOffDate = QDate(2006, 5, 31);
        // The month decides which stored columns the window shows: with 05 it is expected to take
        // MDB05 and MCR05 for the movement and the columns ending in 06 for the closing balance.
        gParams.Month = QStringLiteral("05");
        // Both connections are closed before their path is changed, and both end on the same
        // temporary store.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        insertFixture();

        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(1100, 750);
        SetMainMdiArea(area);
        main->show();
        QApplication::setActiveWindow(main.get());
        // The tests type through the focused widget, which needs an active window. The check is an
        // EXPECT because a fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // The windows are opened by class name, so both groups are registered before the first one
        // is asked for; the follow-up group serves the button tested below.
        RegisterPartnersWindows();
        RegisterFollowUpWindows();
        // Null if no window or one of another class comes back, which is why the tests begin by
        // asserting `form`.
        form = qobject_cast<TfmAnalisisProv*>(OpenMdiChild(nullptr, QStringLiteral("TfmAnalisisProv")));
    }
    // Takes things down in the reverse sense: the children close while the area still exists, the
    // global pointer to the area is cleared before the main window deletes it, and the parameters
    // return once no window is left.
    ~SupplierAnalysisWindow() override
    {
        // Makes closing also delete the window; otherwise a closed child would merely be hidden.
        for (QWidget* w : MdiChildWindows())
            w->setAttribute(Qt::WA_DeleteOnClose);
        area->closeAllSubWindows();
        QApplication::processEvents();
        SetMainMdiArea(nullptr);
        main.reset();
        UnregisterWindowClass(QStringLiteral("TfmFollowOrdc"));
        gParams = saved;
    }

    void insertFixture()
    {
        // Lets the column names below be written as plain literals while insertRows gets a
        // QStringList.
        auto f = [](std::initializer_list<const char*> names) {
            QStringList list;
            for (const char* n : names)
                list << QString::fromLatin1(n);
            return list;
        };
        // A0 sorts first and is where the window is expected to open. P1's NFA1MPR of 3 is the
        // figure looked for in dbeFacturas1.
        ts.insertRows(QStringLiteral("TBLPRVCB"),
                      f({"CDGOPRV", "NOMBPRV", "TIIDMPR", "NUIDMPR", "TIPOMPR", "NFA1MPR", "CMP3MPR", "NFAMMPR"}),
                      {{"A0", "ALFA SIN MOVIMIENTO", "N", "800001", "01", 0.0, 0.0, 0.0},
                       {"P1", "PROVEEDORA ANDINA", "N", "900100", "02", 3.0, 4500.0, 2.0},
                       {"P2", "SURTIDORA DEL SUR", "C", "71000200", "01", 0.0, 0.0, 0.0}});
        ts.insertRows(QStringLiteral("TBLINVCB"), f({"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN"}),
                      {{"IT1", "TORNILLO", "R-1", "D"}, {"IT2", "TUERCA", "R-2", "D"}});
        ts.insertRows(QStringLiteral("TBLOCPCB"),
                      f({"NUMEOCP", "CDGOPRV", "FECHOCP", "FLLEOCP", "NORDPRV", "FORDPRV", "PIVAOCP"}),
                      {{"000101", "P1", QDate(2006, 4, 2), QDate(2006, 6, 1), "CF-77", QDate(2006, 4, 5), 16.0},
                       {"000201", "P2", QDate(2006, 4, 3), QDate(2006, 6, 2), "", QDate(), 16.0}});
        // 000101/IT1 pending with a shipment, 000101/IT2 received in full,
        // 000102/IT2 pending without order header, two consigned lines (one
        // no longer held).
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      f({"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "DCRCOCP",
                         "SANU06", "SANV06", "SALDOU", "SALDOV"}),
                      {{"000101", "P1", "IT1", "1", 10.0, 4.0, 250.0, "000033", 0.0, 0.0, 0.0, 0.0},
                       {"000101", "P1", "IT2", "2", 5.0, 5.0, 100.0, "", 0.0, 0.0, 0.0, 0.0},
                       {"000102", "P1", "IT2", "1", 3.0, 0.0, 90.0, "", 0.0, 0.0, 0.0, 0.0},
                       {"000150", "P1", "IT1", "1", 0.0, 0.0, 0.0, "", 8.0, 400.0, 4.0, 300.0},
                       {"000151", "P1", "IT2", "1", 0.0, 0.0, 0.0, "", 1.0, 10.0, 0.0, 0.0},
                       {"000201", "P2", "IT1", "1", 2.0, 2.0, 10.0, "", 0.0, 0.0, 0.0, 0.0}});
        // Matches the pending line by order, item and sequence together; 000102/IT2 finds no
        // shipment and shows blanks.
        ts.insertRows(QStringLiteral("TBLSHPBK"), f({"NUMEPDC", "CDGOINV", "SEQUPDC", "FCHKBSK", "GUIABSK"}),
                      {{"000101", "IT1", "1", QDate(2006, 5, 10), "GUIA-55"}});
        // Two accounts of the same supplier, to prove that the balances are summed: -300 - 40 =
        // -340 before May and -250 - 10 = -260 after it.
        ts.insertRows(QStringLiteral("TBLPRVHI"), f({"CDGOCTA", "CDGOPRV", "SAN05", "SAN06"}),
                      {{"220505", "P1", -300.0, -250.0}, {"238095", "P1", -40.0, -10.0}});
        // Aged on 31 May 2006, the period's last day.
        ts.insertRows(QStringLiteral("TBLPRVFC"),
                      f({"CDGOPRV", "TIDOMFP", "NUDOMFP", "VCTOMFP", "MDB05", "MCR05", "SAN06", "ORFTMFP"}),
                      {{"P1", "FP", "000001", QDate(2006, 5, 31), 0.0, 100.0, -100.0, "30"},
                       {"P1", "FP", "000002", QDate(2006, 5, 16), 0.0, 50.0, -50.0, "30"},
                       {"P1", "FP", "000003", QDate(2006, 5, 1), 20.0, 20.0, 0.0, "30"},
                       {"P1", "FP", "000004", QDate(2006, 3, 1), 0.0, 0.0, -7.0, "30"}});
        // IFSECTA is 2 on the two payable accounts and 0 on cash; the journal tab is expected to
        // leave the cash account out.
        ts.insertRows(QStringLiteral("TBLKONCB"), f({"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA"}),
                      {{"220505", "PROVEEDORES NACIONALES", "D", "2"},
                       {"238095", "OTROS ACREEDORES", "D", "2"},
                       {"110505", "CAJA GENERAL", "D", "0"}});
        // The 999 on cash is P1's but on the wrong kind of account, and the 999 on 220505 is on
        // the right account but P2's. Neither may show up under P1.
        ts.insertRows(QStringLiteral("TBLKONTR"),
                      f({"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "CBTEMVK", "VRDBMVK", "VRCRMVK"}),
                      {{"220505", "P1", QDate(2006, 5, 2), "30", "000001", 0.0, 100.0},
                       {"110505", "P1", QDate(2006, 5, 3), "10", "000002", 999.0, 0.0},
                       {"238095", "P1", QDate(2006, 5, 4), "60", "000003", 40.0, 0.0},
                       {"220505", "P2", QDate(2006, 5, 5), "30", "000004", 0.0, 999.0}});
    }

    // The user clears the code, types another and presses Enter.
    void typeSupplier(const QString& code)
    {
        // A click in the code entry.
        form->edtCodigo->setFocus(Qt::MouseFocusReason);
        // A failure here leaves this helper only, not the test that called it; the checks on
        // current() after the call then show that the supplier did not change.
        ASSERT_EQ(test::KeyTyping::focusName(), "edtCodigo");
        // Selecting everything first matters because a code that was not found stays in the entry,
        // and the next one would be typed onto it.
        test::KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        test::KeyTyping::press(Qt::Key_Delete);
        test::KeyTyping::type(code);
        test::KeyTyping::press(Qt::Key_Return);
    }

    // Reads the table's record and not the entry, so it tells whether the search really moved to
    // another supplier.
    QString current() const { return form->tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString(); }

    Parametros saved;
    // Decimal comma and day-first dates, which is why the grid fields read "16,00" and
    // "01/06/2006". The balance labels are expected with a point regardless, as in "-157.00".
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    // Declared ahead of the window, so it is ready before the form opens and outlives it. It
    // collects the messages shown, which the tests then look up.
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{analysisDictionary()};
    // Owns the area, and through it the windows inside; the two raw pointers below own nothing and
    // dangle once this is reset.
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    TfmAnalisisProv* form = nullptr;
};

} // namespace

TEST_F(SupplierAnalysisWindow, TypedCodeFindsTheSupplierOrSaysItDoesNotExist)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Análisis de Proveedores"));
    EXPECT_EQ(current(), QStringLiteral("A0"));
    // The cases share one window and build on each other: after P2 is found, the two missing codes
    // must leave P2 showing, and P1 then proves that the search still works after a failure.
    const struct
    {
        const char* typed;
        const char* current;
        const char* name;
        bool missing;
    } cases[] = {
        {"P2", "P2", "SURTIDORA DEL SUR", false},
        {"P9", "P2", "SURTIDORA DEL SUR", true},
        // A prefix of a code names no supplier.
        {"P", "P2", "SURTIDORA DEL SUR", true},
        {"P1", "P1", "PROVEEDORA ANDINA", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Forgets the messages of the case before, so that an earlier "Proveedor no existe" is not
        // taken for this one.
        dialogs.clear();
        typeSupplier(QString::fromLatin1(c.typed));
        EXPECT_EQ(current().toStdString(), c.current);
        EXPECT_EQ(form->dbeNombre->text().toStdString(), c.name);
        // Compares in both directions: the message must appear for a missing code and must not for
        // one that exists.
        EXPECT_EQ(dialogs.shown(QStringLiteral("Proveedor no existe")), c.missing);
        if (c.missing) {
            EXPECT_EQ(test::KeyTyping::focusName(), "edtCodigo") << "the code stays to be corrected";
            EXPECT_EQ(form->edtCodigo->text().toStdString(), c.typed);
        } else {
            EXPECT_NE(test::KeyTyping::focusName(), "edtCodigo") << "Enter moves on";
        }
    }
}

// The button depends on the pending line, not on the supplier: P2 has an order, but its line has 2
// ordered and 2 received, so nothing is left to follow.
TEST_F(SupplierAnalysisWindow, FollowUpOpensTheOrderFollowUpOnTheSupplierOfThePendingLine)
{
    ASSERT_NE(form, nullptr);
    // A0 has no pending line: nothing to follow.
    EXPECT_FALSE(form->tbtSeguimiento->isEnabled());
    typeSupplier(QStringLiteral("P2"));
    EXPECT_FALSE(form->tbtSeguimiento->isEnabled()) << "P2's only line is received in full";

    typeSupplier(QStringLiteral("P1"));
    ASSERT_TRUE(form->tbtSeguimiento->isEnabled());
    EXPECT_TRUE(form->tbtSeguimiento->isVisible());
    form->pgcAnalisis->setCurrentWidget(form->tbsDocumentos);
    // Lets the tab change take effect before the button's visibility is read.
    QApplication::processEvents();
    EXPECT_FALSE(form->tbtSeguimiento->isVisible()) << "the button belongs to the pending orders' tab";
    form->pgcAnalisis->setCurrentWidget(form->tbsPendientes);
    QApplication::processEvents();
    ASSERT_TRUE(form->tbtSeguimiento->isVisible());

    QTest::mouseClick(form->tbtSeguimiento, Qt::LeftButton);
    TfmFollowOrdc* followUp = nullptr;
    // The click returns no window, so the follow-up is searched among the open children by its
    // class.
    for (QWidget* w : MdiChildWindows())
        if (auto* f = qobject_cast<TfmFollowOrdc*>(w))
            followUp = f;
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString(), QStringLiteral("P1"));
    EXPECT_EQ(followUp->edtProveedor->text(), QStringLiteral("P1"));
    // Both tables are checked, because the new window has to stand on the supplier and also hold
    // that supplier's orders.
    EXPECT_FALSE(followUp->tblMaestro->isEmpty());
    EXPECT_EQ(followUp->tblMaestro->fieldByName(QStringLiteral("CDGOPRV"))->asString(), QStringLiteral("P1"));
    // The window must open without asking or warning; if it did, the texts are printed with the
    // failure.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(SupplierAnalysisWindow, TabsShowTheSupplierFiguresOfTheCutOff)
{
    ASSERT_NE(form, nullptr);
    const QStringList tabs{QStringLiteral("Ordenes Pendientes"), QStringLiteral("Mcia. Recibida en Consignación"),
                           QStringLiteral("Estado de Cuenta"), QStringLiteral("Auxiliar Movimiento"),
                           QStringLiteral("Documentos")};
    QStringList shown;
    for (int i = 0; i < form->pgcAnalisis->count(); ++i)
        shown << form->pgcAnalisis->tabText(i);
    EXPECT_EQ(shown, tabs);

    // A supplier without history shows no balance rather than a zero one.
    EXPECT_EQ(current(), QStringLiteral("A0"));
    EXPECT_EQ(form->lblSaldoAnteriorMov->text(), QString());
    EXPECT_EQ(form->lblSaldoActualDoc->text(), QString());
    // The ageing total behaves otherwise than the two balances above: with no documents it shows
    // 0.00 and not an empty label.
    EXPECT_EQ(form->lblActual->text(), QStringLiteral("0.00"));

    typeSupplier(QStringLiteral("P1"));
    // Fatal, since the figures below would mean nothing on another supplier.
    ASSERT_EQ(current(), QStringLiteral("P1"));

    // Pending lines with their order's and shipment's details; a line whose
    // order header is missing keeps those empty.
    data::Table& pending = *form->tblPendientes;
    EXPECT_EQ(test::columnValues(pending, QStringLiteral("NUMEOCP")), (QStringList{"000101", "000102"}));
    EXPECT_EQ(test::columnValues(pending, QStringLiteral("NordOrden")), (QStringList{"CF-77", ""}));
    EXPECT_EQ(test::columnValues(pending, QStringLiteral("FlleOrden")), (QStringList{"01/06/2006", ""}));
    EXPECT_EQ(test::columnValues(pending, QStringLiteral("PivaOrden")), (QStringList{"16,00", ""}));
    EXPECT_EQ(test::columnValues(pending, QStringLiteral("GUIABSK")), (QStringList{"GUIA-55", ""}));
    EXPECT_EQ(test::columnValues(pending, QStringLiteral("FCHKBSK")), (QStringList{"10/05/2006", ""}));

    // Consigned goods still held, on the May cut-off's columns, with the
    // unit cost of what is held at the end.
    data::Table& consigned = *form->tblConsignados;
    // 000151 still has one unit in SANU06 but nothing in SALDOU, and is left out.
    EXPECT_EQ(test::columnValues(consigned, QStringLiteral("NUMEOCP")), (QStringList{"000150"}));
    EXPECT_EQ(test::columnValues(consigned, QStringLiteral("DESCMIN")), (QStringList{"TORNILLO"}));
    // The value held at the end over the units held at the end, 300 / 4 = 75. The cut-off's own
    // columns would give 400 / 8 = 50.
    EXPECT_EQ(test::columnValues(consigned, QStringLiteral("CostoUnit")), (QStringList{"75"}));
    QStringList consignedFields;
    for (int i = 0; i < form->dbgConsignados->columnCount(); ++i)
        consignedFields << form->dbgConsignados->column(i).fieldName;
    // The names carry the month after the cut-off: May closes in the columns ending in 06.
    EXPECT_EQ(consignedFields, (QStringList{"CDGOINV", "DESCMIN", "SANU06", "SANV06", "CostoUnit"}));

    // The ageing on 31 May: due that day, 15 days, 30 days, 90 days.
    const struct
    {
        QLabel* label;
        const char* text;
    } ageing[] = {{form->lblActual, "-157.00"},
                  {form->lblAgeing[0], "-100.00"},
                  {form->lblAgeing[1], "-50.00"},
                  {form->lblAgeing[2], "0.00"},
                  {form->lblAgeing[3], "0.00"},
                  {form->lblAgeing[4], "-7.00"},
                  {form->lblAnio[0], "2004"},
                  {form->lblAnio[2], "2006"},
                  {form->lblSaldoAnteriorMov, "-340.00"},
                  {form->lblSaldoActualMov, "-260.00"},
                  {form->lblSaldoAnteriorDoc, "-340.00"},
                  {form->lblSaldoActualDoc, "-260.00"}};
    // The documents fall into bands by days overdue: -100 at 0 days, -50 at 15 and -7 in the last
    // band, together -157. The one at 30 days was paid, 20 against 20, so its band stays at 0.00.
    // The year labels run up to the cut-off's year, 2006 being the third.
    for (const auto& a : ageing) {
        SCOPED_TRACE(a.label->objectName().toStdString());
        EXPECT_EQ(a.label->text().toStdString(), a.text);
    }
    auto* purchases = form->findChild<ui::DBEdit*>(QStringLiteral("dbeFacturas1"));
    ASSERT_NE(purchases, nullptr);
    // Compared as a number, so that the decimals the field is shown with do not matter.
    EXPECT_EQ(purchases->text().toDouble(), 3);

    // Journal lines on payable accounts only.
    data::Table& journal = *form->tblMovimientos;
    EXPECT_EQ(test::columnValues(journal, QStringLiteral("Documento")), (QStringList{"30-000001", "60-000003"}));
    // Debits less credits: 0 - 100 = -100 for the purchase and 40 - 0 = 40 for the payment, so
    // what is owed reads as negative.
    EXPECT_EQ(test::columnValues(journal, QStringLiteral("Valor")), (QStringList{"-100", "40"}));

    // Open documents with a balance at the cut-off, with their days overdue.
    data::Table& documents = *form->tblDocumentos;
    EXPECT_EQ(test::columnValues(documents, QStringLiteral("NUDOMFP")), (QStringList{"000001", "000002", "000004"}));
    // The 90 fits months of thirty days: from 1 March to 31 May are two months and thirty days, 60
    // + 30. Counting calendar days would give 91.
    EXPECT_EQ(test::columnValues(documents, QStringLiteral("DiasVencido")), (QStringList{"0", "15", "90"}));
    QStringList documentFields;
    for (int i = 0; i < form->dbgDocumentos->columnCount(); ++i)
        documentFields << form->dbgDocumentos->column(i).fieldName;
    // The May movement and the balance after it have to be among the columns; the others and their
    // order are left open.
    EXPECT_TRUE(documentFields.contains(QStringLiteral("MDB05")) && documentFields.contains(QStringLiteral("MCR05")) &&
                documentFields.contains(QStringLiteral("SAN06")))
        << documentFields.join(u',').toStdString();

    // Another supplier shows its own figures.
    typeSupplier(QStringLiteral("P2"));
    // Nothing of P1 may remain after the change, and the balance label goes back to empty because
    // P2 has no history.
    EXPECT_TRUE(test::columnValues(*form->tblDocumentos, QStringLiteral("NUDOMFP")).isEmpty());
    EXPECT_EQ(test::columnValues(*form->tblMovimientos, QStringLiteral("Documento")), (QStringList{"30-000004"}));
    EXPECT_EQ(form->lblSaldoAnteriorMov->text(), QString());
}

}  // namespace supplier_analysis_test
