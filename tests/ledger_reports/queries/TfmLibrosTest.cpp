// "Libros Auxiliares" as the bookkeeper uses it on the report company: a
// code typed with Enter (and told when the kind's master lacks it), the
// period's balances and lines, a new period emptying the lines until the
// next refresh, the kinds' panels, two windows on their own periods, and
// the books as the printer gets them.
#include "ledger_reports/queries/TfmLibros.h"

#include "frame/core/Parametros.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger/LedgerWindows.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>

namespace tfm_libros_test {

using namespace zav;
using test::KeyTyping;

namespace {

const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

class AuxiliaryBooksWindowTest : public test::LedgerReportsFixture
{
protected:
    AuxiliaryBooksWindowTest()
    {
        gParams.ShowReceivables = gParams.ShowPayables = gParams.ShowInventory = true;
    }
    TfmLibros* open()
    {
        auto* form = new TfmLibros;
        EXPECT_TRUE(form->Create()) << told();
        m_area->addSubWindow(form);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    // The code typed over the one shown, then Enter.
    static void typeCode(TfmLibros* form, const QString& code)
    {
        // Back to the window when a preview took the keyboard.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        form->edtCodCta->setFocus();
        form->edtCodCta->selectAll();
        KeyTyping::type(code);
        KeyTyping::press(Qt::Key_Return);
    }
    // A period chosen on the chooser with the arrow keys, from the first.
    static void choosePeriod(TfmLibros* form, const QString& name)
    {
        form->cmbMeses->setFocus();
        KeyTyping::press(Qt::Key_Home);
        for (int i = 0; i < form->cmbMeses->count() && form->cmbMeses->currentText() != name; ++i)
            KeyTyping::press(Qt::Key_Down);
        EXPECT_EQ(form->cmbMeses->currentText(), name);
    }
    // The lines shown: document, account and value.
    static QStringList lines(TfmLibros* form)
    {
        QStringList out;
        if (!form->qryMvto->active())
            return out;
        for (form->qryMvto->first(); !form->qryMvto->eof(); form->qryMvto->next())
            out << form->qryMvto->fieldByName(QStringLiteral("Document"))->asString() + u' ' +
                       form->qryMvto->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed() + u' ' +
                       QString::number(form->qryMvto->fieldByName(QStringLiteral("Value"))->asFloat());
        return out;
    }
    static QString balances(TfmLibros* form)
    {
        return form->lblSaldoAnterior->text() + u' ' + form->lblSaldoActual->text();
    }
};

} // namespace

TEST_F(AuxiliaryBooksWindowTest, AnAccountTypedShowsItsPeriodAndADetailAccountIsAskedFor)
{
    TfmLibros* form = open();
    EXPECT_EQ(form->cmbMeses->currentText(), QStringLiteral("Marzo"));
    EXPECT_FALSE(form->linesShown()); // nothing queried yet
    EXPECT_EQ(KeyTyping::focusName(), "edtCodCta");
    KeyTyping::type(QStringLiteral("1105"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(told(), "");
    // March: SAN03 and SAN04 of the account's history; the month's lines.
    EXPECT_EQ(form->columns().opening, QStringLiteral("SAN03"));
    EXPECT_EQ(form->columns().closing, QStringLiteral("SAN04"));
    EXPECT_EQ(balances(form), QStringLiteral("$1.100,00 $900,00"));
    EXPECT_EQ(lines(form), QStringList{QStringLiteral("NC-03-000002 1105 -200")});
    // Nothing was sold on the line: its profit is left empty, not 0 %.
    QAbstractItemModel* grid = form->DBGrid1->model();
    int profit = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("% Utilidad"))
            profit = c;
    ASSERT_GE(profit, 0);
    EXPECT_EQ(grid->index(0, profit).data().toString(), QString());
    EXPECT_TRUE(form->pnlCuenta->isVisible());
    EXPECT_FALSE(form->pnlCliente->isVisible());
    EXPECT_FALSE(form->rdgExistencias->isVisible());
    const QLineEdit* parent = form->findChild<QLineEdit*>(QStringLiteral("dbtCta_NombCta_1"));
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->text().trimmed(), QStringLiteral("DISPONIBLE"));

    // A general account, a code not there and one holding a quote are told;
    // the account shown stays.
    for (const char* code : {"11", "9999", "1'05"}) {
        SCOPED_TRACE(code);
        dialogs.clear();
        typeCode(form, QString::fromUtf8(code));
        EXPECT_EQ(told(), "Cuenta no es de detalle o no existe");
        EXPECT_EQ(form->currentCode(), QStringLiteral("1105"));
        EXPECT_EQ(balances(form), QStringLiteral("$1.100,00 $900,00"));
    }
}

TEST_F(AuxiliaryBooksWindowTest, ANewPeriodEmptiesTheLinesUntilTheNextRefresh)
{
    TfmLibros* form = open();
    typeCode(form, QStringLiteral("4135"));
    EXPECT_EQ(lines(form), QStringList{QStringLiteral("NC-03-000001 4135 -500")});
    // "Cierre": SALDO and CLOSE, and the lines wait.
    choosePeriod(form, QStringLiteral("Cierre"));
    EXPECT_EQ(form->columns().opening, QStringLiteral("SALDO"));
    EXPECT_EQ(form->columns().closing, QStringLiteral("CLOSE"));
    EXPECT_EQ(balances(form), QStringLiteral("-$750,00 $0,00"));
    EXPECT_FALSE(form->linesShown());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);
    // The refresh lists the closing vouchers' lines only.
    typeCode(form, QStringLiteral("4135"));
    EXPECT_EQ(lines(form), QStringList{QStringLiteral("55-00-000001 4135 750")});
    // A double click on a line tells the period's condition.
    dialogs.clear();
    const QModelIndex first = form->DBGrid1->model()->index(0, 0);
    const QPoint at = form->DBGrid1->visualRect(first).center();
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(told(), " AND ((FNTEMVK = 'CC' AND PREFMVK = '13') OR FNTEMVK = '55')");
    // The navigator moves the lines with the account.
    form->tblCuenta->first();
    EXPECT_EQ(form->currentCode(), QStringLiteral("1105"));
    EXPECT_EQ(form->edtCodCta->text(), QStringLiteral("1105"));
    EXPECT_TRUE(lines(form).isEmpty());
    EXPECT_TRUE(form->linesShown());
}

TEST_F(AuxiliaryBooksWindowTest, EachKindShowsItsMasterAndItsBalances)
{
    TfmLibros* form = open();
    const struct
    {
        AuxiliaryKind kind;
        const char* code;
        const char* missing;
        const char* label;
        QStringList lines;
    } cases[] = {
        {AuxiliaryKind::CostCentre, "001", "Centro de Costo no existe", "Centro de Costo",
         {"NC-03-000002 5105 200"}},
        {AuxiliaryKind::ThirdParty, "800100200", "Tercero no existe", "Tercero", {"NC-03-000002 5105 200"}},
        {AuxiliaryKind::Analysis, "A1", "Análisis no no existe", "Análisis", {"NC-03-000002 5105 200"}},
        {AuxiliaryKind::Customer, "C001", "Cliente no no existe", "Cliente", {"NC-03-000001 1305 500"}},
        {AuxiliaryKind::Supplier, "P001", "Proveedor no no existe", "Proveedor", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTest::mouseClick(form->rbAux[int(c.kind)], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(form->kind(), c.kind);
        EXPECT_TRUE(form->pnlCliente->isVisible());
        EXPECT_FALSE(form->pnlCuenta->isVisible());
        EXPECT_EQ(form->lblNombre->text(), QString::fromUtf8(c.label));
        dialogs.clear();
        typeCode(form, QStringLiteral("ZZZ"));
        EXPECT_EQ(told(), c.missing);
        dialogs.clear();
        typeCode(form, QString::fromLatin1(c.code));
        EXPECT_EQ(told(), "");
        EXPECT_EQ(form->currentCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(lines(form), c.lines);
    }
    // The customer over the whole year: its opening and closing summed over
    // its history rows (the year's closing having carried its balance into
    // the closing columns), the lines of its receivable account only.
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLCLIHI SET CLOSE = SALDO"));
    QTest::mouseClick(form->rbAux[int(AuxiliaryKind::Customer)], Qt::LeftButton, {}, QPoint(5, 5));
    typeCode(form, QStringLiteral("C001"));
    choosePeriod(form, QStringLiteral("Año Completo"));
    typeCode(form, QStringLiteral("C001"));
    EXPECT_EQ(form->columns().opening, QStringLiteral("SAN01"));
    EXPECT_EQ(form->columns().closing, QStringLiteral("CLOSE"));
    EXPECT_EQ(balances(form), QStringLiteral("$0,00 $200,00"));
    EXPECT_EQ(lines(form), (QStringList{QStringLiteral("NC-03-000001 1305 500"), QStringLiteral("NC-04-000001 1305 -300")}));
}

TEST_F(AuxiliaryBooksWindowTest, AnItemShowsItsStockKindsAndHowItIsCosted)
{
    TfmLibros* form = open();
    QTest::mouseClick(form->rbAux[int(AuxiliaryKind::Item)], Qt::LeftButton, {}, QPoint(5, 5));
    typeCode(form, QStringLiteral("I001"));
    EXPECT_EQ(told(), "");
    EXPECT_TRUE(form->rdgExistencias->isVisible());
    EXPECT_TRUE(form->lblCantidadAnterior->isVisible());
    // The stock kinds take a row of their own: the code keeps its room and
    // the tool bar its buttons.
    QTest::qWait(20);
    EXPECT_GE(form->edtCodCta->width(), 120);
    EXPECT_TRUE(form->tbReport->isVisible());
    EXPECT_TRUE(form->tbExit->isVisible());
    EXPECT_EQ(form->columns().openingUnits, QStringLiteral("SANU03"));
    // Costed by warehouse: said so, the warehouses' accounts read.
    EXPECT_EQ(form->lbltipoInventario->text(), QStringLiteral("Costo por Bodega"));
    EXPECT_EQ(form->accountLists().stock, (QStringList{QStringLiteral("1435"), QStringLiteral("1435")}));
    QTest::mouseClick(form->rbExistencias[int(StockKind::ReceivedOnConsignment)], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->stockKind(), StockKind::ReceivedOnConsignment);
    // Costed globally with no inventory group: nothing to say, no lines.
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLINVCB SET TPCSMIN = ? WHERE CDGOINV = ?"),
                                          {true, QStringLiteral("I001")});
    QTest::mouseClick(form->rbExistencias[int(StockKind::Physical)], Qt::LeftButton, {}, QPoint(5, 5));
    typeCode(form, QStringLiteral("I001"));
    EXPECT_EQ(form->lbltipoInventario->text(), QString());
    EXPECT_TRUE(form->accountLists().stock.isEmpty());
    EXPECT_TRUE(lines(form).isEmpty());
    // Back to the accounts: no stock kinds, no units.
    QTest::mouseClick(form->rbAux[int(AuxiliaryKind::Account)], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(form->rdgExistencias->isVisible());
    EXPECT_FALSE(form->lblCantidadAnterior->isVisible());
}

TEST_F(AuxiliaryBooksWindowTest, TwoWindowsKeepTheirOwnPeriods)
{
    TfmLibros* march = open();
    typeCode(march, QStringLiteral("1105"));
    TfmLibros* closing = open();
    choosePeriod(closing, QStringLiteral("Cierre"));
    typeCode(closing, QStringLiteral("1105"));
    EXPECT_EQ(march->columns().opening, QStringLiteral("SAN03"));
    EXPECT_EQ(march->periodColumns().closing, QStringLiteral("SAN04"));
    EXPECT_EQ(closing->columns().opening, QStringLiteral("SALDO"));
    EXPECT_EQ(closing->periodColumns().closing, QStringLiteral("CLOSE"));
    // Refreshing the first reads its own period still.
    typeCode(march, QStringLiteral("1105"));
    EXPECT_EQ(balances(march), QStringLiteral("$1.100,00 $900,00"));
    EXPECT_EQ(lines(march), QStringList{QStringLiteral("NC-03-000002 1105 -200")});
}

TEST_F(AuxiliaryBooksWindowTest, TheBooksAsThePrinterGetsThem)
{
    TfmLibros* form = open();
    choosePeriod(form, QStringLiteral("Año Completo"));
    typeCode(form, QStringLiteral("1105"));
    TfrmPreview* account = form->tbReportClick();
    ASSERT_NE(account, nullptr) << told();
    EXPECT_TRUE(test::paperFaults(account->pages()).isEmpty())
        << test::paperFaults(account->pages()).join(u'\n').toStdString();
    EXPECT_TRUE(paperTexts(account).contains(QStringLiteral("Libros Auxiliares por Cuenta")));
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/libro_auxiliar_cuenta.txt"),
                           test::printedTwinText(account, kPrintedAt));
    delete account;

    QTest::mouseClick(form->rbAux[int(AuxiliaryKind::Customer)], Qt::LeftButton, {}, QPoint(5, 5));
    typeCode(form, QStringLiteral("C001"));
    TfrmPreview* customer = form->tbReportClick();
    ASSERT_NE(customer, nullptr) << told();
    EXPECT_TRUE(test::paperFaults(customer->pages()).isEmpty())
        << test::paperFaults(customer->pages()).join(u'\n').toStdString();
    const QStringList paper = paperTexts(customer);
    for (const char* text : {"Libro Auxiliar por Cliente", "Cliente :", "C001", "SALDO ANTERIOR", "% UTILIDAD",
                             "NC-04-000001", "-$300,00"})
        EXPECT_TRUE(paper.contains(QString::fromUtf8(text))) << text;
    delete customer;

    // Nothing held and nothing moved: nothing to print.
    QTest::mouseClick(form->rbAux[int(AuxiliaryKind::Item)], Qt::LeftButton, {}, QPoint(5, 5));
    typeCode(form, QStringLiteral("I002"));
    dialogs.clear();
    EXPECT_EQ(form->tbReportClick(), nullptr);
    EXPECT_EQ(told(), "No hay información para imprimir");
}

TEST_F(AuxiliaryBooksWindowTest, TheAccountBookKeepsEachValueClearOfItsThirdParty)
{
    TfmLibros* form = open();
    choosePeriod(form, QStringLiteral("Año Completo"));
    typeCode(form, QStringLiteral("3105"));
    TfrmPreview* account = form->tbReportClick();
    ASSERT_NE(account, nullptr) << told();
    // Where each text's ink lies on the first page.
    const auto inkOf = [&](const QString& text) {
        for (const report::PagePrimitive& item : account->pages().page(0).items)
            if (item.kind == report::PagePrimitive::Kind::Text && item.text == text)
                return test::inkRect(item);
        ADD_FAILURE() << "no " << text.toStdString();
        return QRectF();
    };
    // The heading and a line: the value ends short of where the third
    // party begins.
    const struct
    {
        const char* value;
        const char* party;
    } pairs[] = {{"VALOR", "TERCERO"}, {"-$1.000,00", "800100200"}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.value);
        EXPECT_GE(inkOf(QString::fromUtf8(p.party)).left() - inkOf(QString::fromUtf8(p.value)).right(), 0.5);
    }
    delete account;
}

TEST_F(AuxiliaryBooksWindowTest, TheThreeQueriesOpenFromTheirMenuCommands)
{
    RegisterLedgerWindows();
    RegisterLedgerReportWindows();
    for (const char* name : {"TfmLibros", "TfmEstadoCuenta", "TfmMovtoXComprob"})
        EXPECT_TRUE(IsWindowClassRegistered(QString::fromLatin1(name))) << name;
    QWidget* made = CreateWindowOfClass(QStringLiteral("TfmLibros"), nullptr);
    auto* books = qobject_cast<TfmLibros*>(made);
    ASSERT_NE(books, nullptr) << told();
    EXPECT_EQ(books->windowTitle(), QStringLiteral("Libros Auxiliares"));
    EXPECT_EQ(books->cmbMeses->currentText(), QStringLiteral("Marzo"));
    delete made;
}

} // namespace tfm_libros_test
