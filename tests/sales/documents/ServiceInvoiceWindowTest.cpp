// The service invoice window on the service fixture's company (concepts AS,
// taxed at 19 %, and CU, exempt, both on 4155; source FV numbered by month;
// March 2024), typed from the keyboard: an invoice of two services picked
// with F4, saved and posted, then closed to new lines and printed with its
// lead text; additional concepts typed in their grid and posted with it; the
// refusals of a date, an account, a quantity and a header
// without lines; the default date on the period's last day; the delete and
// annulment refused while goods were returned or a payment is applied, then
// done, the delete giving its number back.
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/ServiceInvoiceFixture.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/ServiceInvoice.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/RowsText.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace service_invoice_window_test {

using namespace zav;
using namespace zav::test;

namespace {

class ServiceInvoiceWindowTest : public ServiceInvoiceFixture
{
protected:
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 14 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new header typed from the source to the customer, then on to the lines.
    void typeHeader(TfmFactServ* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
        KeyTyping::type(QStringLiteral("fv"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c1"));
    }
    void toLines()
    {
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    }
    // A new line: F4 on the account, the concept found by its first
    // letters in the picker, then the quantity and discount typed; saved by
    // leaving the row.
    void typeServiceLine(TfmFactServ* form, const QString& service, const QString& quantity, const QString& discount)
    {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
        QString title;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&title, service] {
            title = SearchDialog().windowTitle();
            KeyTyping::type(service.toUpper());
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_EQ(title, QStringLiteral("Seleccione un servicio"));
        goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
        if (!quantity.isEmpty())
            KeyTyping::type(quantity);
        goToColumn(form->dbgDetalle, QStringLiteral("PDESFAC"));
        if (!discount.isEmpty())
            KeyTyping::type(discount);
        goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
        KeyTyping::press(Qt::Key_Return);
    }
    // An invoice of one taxed service saved and posted.
    TfmFactServ* postedInvoice()
    {
        TfmFactServ* form = openService();
        if (!form)
            return nullptr;
        typeHeader(form);
        toLines();
        typeServiceLine(form, QStringLiteral("as"), QStringLiteral("1"), QString());
        KeyTyping::press(Qt::Key_Escape);
        dialogs.reply(Ok);
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(form->InvoicePosted()) << told();
        dialogs.clear();
        return form;
    }
    // The invoice shown deleted, as the navigator's delete does it.
    static void deleteShown(TfmFactServ* form)
    {
        try {
            form->tblMaestro->deleteRecord();
        } catch (const data::OperationAborted&) {
        }
    }
    // The texts a grid shows in a column, row by row.
    static QString cells(ui::DBGrid* grid, const QString& field)
    {
        int c = 0;
        while (c < grid->columns().size() && grid->columns().at(c).fieldName != field)
            ++c;
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, c).data().toString().trimmed();
        return shown.join(QLatin1Char(','));
    }
    // A concept typed in the grid of "Miscelaneos": a new row, its code (F4
    // picks the list's first when code is empty), its base when given, and
    // on to the row's end, which saves it; the next new row is dropped.
    void typeConcept(TfmFactServ* form, const QString& code, const QString& base)
    {
        form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
        form->dbgConceptos->setFocus();
        KeyTyping::press(form->TblConcAdi->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->TblConcAdi->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(form->dbgConceptos), QStringLiteral("CDGOCON"));
        if (code.isEmpty()) {
            QString title;
            KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&title] {
                title = SearchDialog().windowTitle();
                SearchDialog().accept();
            });
            KeyTyping::press(Qt::Key_F4);
            EXPECT_EQ(title, QStringLiteral("Seleccione concepto a aplicar"));
        } else {
            KeyTyping::type(code);
        }
        goToColumn(form->dbgConceptos, QStringLiteral("BASE"));
        if (!base.isEmpty())
            KeyTyping::type(base);
        goToColumn(form->dbgConceptos, QStringLiteral("PIVACON"));
        KeyTyping::press(Qt::Key_Return);
        if (form->TblConcAdi->state() == data::DatasetState::Insert && !form->TblConcAdi->modified())
            KeyTyping::press(Qt::Key_Escape);
    }
    // What a refused delete or annulment must leave as it was.
    QString books()
    {
        return row(QStringLiteral("SELECT (SELECT COUNT(*) FROM TBLFACIT), (SELECT SUBTFAC FROM TBLFACCB), "
                                  "(SELECT DETFAC FROM TBLFACCB), (SELECT COUNT(*) FROM TBLKONTR), "
                                  "(SELECT SUM(VRCRMVK) FROM TBLKONTR), (SELECT COUNT(*) FROM TBLCLIFC), "
                                  "(SELECT COUNT(*) FROM TBLKONDC)"));
    }
};

} // namespace

TEST_F(ServiceInvoiceWindowTest, TwoServicesAreTypedSavedWithTheirPostingAndPrintedWithTheLeadText)
{
    TfmFactServ* form = openService();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    // AS: two at 100,000, 10 % off, 19 % VAT; CU: one at 50,000, exempt.
    typeServiceLine(form, QStringLiteral("as"), QStringLiteral("2"), QStringLiteral("10"));
    typeServiceLine(form, QStringLiteral("cu"), QStringLiteral("1"), QString());
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(test::RowsText(*ts.store(),
                             QStringLiteral("SELECT CDGOINV, DESCFAC, GRAVAME, CDGOIVA, PIVAFAC, VTVTFAC, VTDSFAC, "
                                            "VTIVFAC FROM TBLFACIT") +
                                 test::InWrittenOrder(*ts.store()),
                             {}, QStringLiteral(":"), QStringLiteral(" ")),
              QStringLiteral("4155:ASESORIA:G:01:19:200000:20000:34200 4155:CURSO:E::0:50000:0:0"));
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEFAC, PEDIPDC IS NULL OR PEDIPDC = '', SUBTFAC, VTDSFAC, VTIVFAC "
                                 "FROM TBLFACCB")),
              QStringLiteral("100001|1|250000|20000|34200"));
    EXPECT_EQ(form->lblTotal->text().trimmed(), QStringLiteral("264.200,00"));
    // The class reads as the entry of its list.
    EXPECT_EQ(cells(form->dbgDetalle, QStringLiteral("GRAVAME")), QStringLiteral("G - Gravado,E - Exento"));
    EXPECT_GE(form->dbgDetalle->columnWidth(6),
              form->dbgDetalle->fontMetrics().horizontalAdvance(QStringLiteral("X - Excluido")))
        << "the class's text fits its column";

    // The save asks; confirmed, each line's value goes to 4155, the discount
    // to the taxed class's account and the VAT to its code's account.
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveInvoiceQuestion}) << told();
    EXPECT_TRUE(form->InvoicePosted());
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '4155'), "
                                 "(SELECT SUM(VRDBMVK) FROM TBLKONTR WHERE CDGOCTA = '417501'), "
                                 "(SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '240801'), "
                                 "(SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR), "
                                 "(SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA LIKE '14%' OR CDGOCTA LIKE '61%')")),
              QStringLiteral("250000|20000|34200|0|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE CBTEDCT = '100001'")), QStringLiteral("1"));
    // The stored invoice shows its whole number.
    EXPECT_EQ(form->dedNumber->text(), QStringLiteral("100001"));

    // The posted invoice takes no new line.
    dialogs.clear();
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(dialogs.texts(), QStringList{kInvoiceClosedMessage}) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());

    // The standard print with the services' lead text, on paper and on the
    // text printer.
    form->PrintDocumentStandard();
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
    TfrmPreview* preview = TfrmPreview::openPreviews().first();
    QStringList shown;
    for (int p = 0; p < preview->pages().pageCount(); ++p)
        for (const report::PagePrimitive& item : preview->pages().page(p).items)
            shown << item.text;
    EXPECT_TRUE(shown.contains(ServiceInvoice::kPrintLead)) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("ASESORIA"))) << shown.join(u'|').toStdString();
    const std::string twin = printedTwinText(preview, QDateTime(QDate(2024, 3, 20), QTime(9, 30)));
    EXPECT_NE(twin.find(ServiceInvoice::kPrintLead.toStdString()), std::string::npos) << twin;
    EXPECT_NE(twin.find("CURSO"), std::string::npos) << twin;
}

TEST_F(ServiceInvoiceWindowTest, TheHeaderBoxesAndPagesCarryTheServiceInvoicesCaptions)
{
    TfmFactServ* form = openService();
    ASSERT_NE(form, nullptr);
    // Each box with the caption beside it, as the user reads the header.
    auto* header = qobject_cast<QGridLayout*>(form->pnlCabecera->layout());
    ASSERT_NE(header, nullptr);
    auto captionOf = [header, form](QWidget* box) {
        int row = 0, column = 0, rows = 0, columns = 0;
        header->getItemPosition(header->indexOf(box), &row, &column, &rows, &columns);
        QLayoutItem* left = header->itemAtPosition(row, column - 1);
        auto* label = left ? qobject_cast<QLabel*>(left->widget()) : nullptr;
        return label && label->isVisibleTo(form->pnlCabecera) ? label->text() : QStringLiteral("?");
    };
    const QStringList shown{form->windowTitle(),
                            form->pgcControl->tabText(form->pgcControl->indexOf(form->tbsDatos)),
                            form->pgcControl->tabText(form->pgcControl->indexOf(form->tbsGrid)),
                            form->pgcDetalle->tabText(form->pgcDetalle->indexOf(form->tbsArticulos)),
                            captionOf(form->ddFecha),
                            captionOf(form->dedCustOrd),
                            captionOf(form->dblcbSRep),
                            captionOf(form->dedNumber),
                            captionOf(form->dblcbPago)};
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("Facturación de Servicios"), QStringLiteral("Detalle Factura"),
                                  QStringLiteral("Facturas"), QStringLiteral("Detalle"), QStringLiteral("Fecha Factura"),
                                  QStringLiteral("O. Compra"), QStringLiteral("Rep. Venta"),
                                  QStringLiteral("Factura No."), QStringLiteral("Forma de Pago")}));
}

TEST_F(ServiceInvoiceWindowTest, ConceptsAreTypedInTheirGridMoveTheTotalsAndArePostedWithTheInvoice)
{
    TfmFactServ* form = openService();
    ASSERT_NE(form, nullptr);
    // The pages of a service invoice: nothing is shipped.
    QStringList pages;
    for (int i = 0; i < form->pgcDetalle->count(); ++i)
        if (form->pgcDetalle->isTabVisible(i))
            pages << form->pgcDetalle->tabText(i);
    EXPECT_EQ(pages, (QStringList{QStringLiteral("Detalle"), QStringLiteral("Miscelaneos"), QStringLiteral("Notas")}));
    QStringList titles;
    for (const ui::GridColumn& c : form->dbgConceptos->columns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Código"), QStringLiteral("Concepto"), QStringLiteral("Cuenta"),
                                   QStringLiteral("Base"), QStringLiteral("Valor"), QStringLiteral("% I.V.A.")}));
    EXPECT_EQ(form->dbnConceptos->button(ui::DBNavigator::Insert)->toolTip(), QStringLiteral("Adicionar Concepto"));
    EXPECT_EQ(form->dbnConceptos->button(ui::DBNavigator::Delete)->toolTip(), QStringLiteral("Eliminar Concepto"));

    typeHeader(form);
    toLines();
    typeServiceLine(form, QStringLiteral("cu"), QStringLiteral("1"), QString());
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT SUBTFAC, VTIVFAC FROM TBLFACCB")), QStringLiteral("50000|0")) << told();

    // Freight picked with F4: 10 % of the services, taxed at 19 %; insurance
    // typed by its code on a base of 20.000 typed (5 %, no VAT).
    dialogs.clear();
    typeConcept(form, QString(), QString());
    typeConcept(form, QStringLiteral("se"), QStringLiteral("20000"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(test::RowsText(*ts.store(),
                             QStringLiteral("SELECT CDGOCON, CDGOCTA, BASE, VALOR, PIVACON, VIVACON FROM TBLFACAD") +
                                 test::InWrittenOrder(*ts.store()),
                             {}, QStringLiteral(":")),
              QStringLiteral("FL:4250:50000:5000:19:950,SE:4250:20000:1000:0:0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTFAC, VTIVFAC FROM TBLFACCB")), QStringLiteral("56000|950"));
    // Each row shows the concept's name beside its code.
    EXPECT_EQ(cells(form->dbgConceptos, QStringLiteral("Concepto")), QStringLiteral("FLETES,SEGURO"));
    // A saved concept is deleted, not changed: its share of the totals goes.
    form->TblConcAdi->last();
    ASSERT_EQ(form->TblConcAdi->fieldByName(QStringLiteral("CDGOCON"))->asString(), QStringLiteral("SE"));
    form->dbnConceptos->button(ui::DBNavigator::Delete)->click();
    EXPECT_EQ(test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOCON FROM TBLFACAD")) + u'|' +
                  row(QStringLiteral("SELECT SUBTFAC, VTIVFAC FROM TBLFACCB")),
              QStringLiteral("FL|55000|950"))
        << told();

    // Saved: the freight is credited to its account and its VAT to the VAT
    // code's; the voucher balances.
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(form->InvoicePosted()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '4250'), "
                                 "(SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = '240801'), "
                                 "(SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR)")),
              QStringLiteral("5000|950|0"));
    // The posted invoice takes no more concepts.
    dialogs.clear();
    form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
    form->dbgConceptos->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(dialogs.texts(), QStringList{kExistingInvoiceConceptMessage}) << told();
    EXPECT_FALSE(form->TblConcAdi->isEditing());
}

TEST_F(ServiceInvoiceWindowTest, ADateAnAccountAQuantityAndAHeaderWithoutLinesAreRefused)
{
    TfmFactServ* form = openService();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    // A date of April on a March session.
    form->ddFecha->setFocus();
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("10/04/2024"));
    form->dedCustOrd->setFocus();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(dialogs.texts().value(0), ServiceInvoice::kDateOutsidePeriodMessage) << told();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate().month(), 3);
    // The box keeps what was typed until a date of the month is.
    EXPECT_EQ(KeyTyping::focusName(), "ddFecha");
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("15/03/2024"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate(), QDate(2024, 3, 15)) << told();

    // Saving the header alone.
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{ServiceInvoice::kNoLinesMessage}) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);

    // Accounts typed in the line: missing, or a summary account.
    toLines();
    for (const auto& [account, refusal] : {std::pair{"9999", &ServiceInvoice::kAccountMissingMessage},
                                           std::pair{"4135", &ServiceInvoice::kAccountNotDetailMessage}}) {
        SCOPED_TRACE(account);
        dialogs.clear();
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told() << KeyTyping::focusName();
        KeyTyping::type(QString::fromLatin1(account));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts().value(0), *refusal) << told();
        for (int i = 0; i < 3 && form->tblDetalle->isEditing(); ++i)
            KeyTyping::press(Qt::Key_Escape);
    }
    // A service without quantity.
    dialogs.clear();
    typeServiceLine(form, QStringLiteral("as"), QString(), QString());
    EXPECT_EQ(dialogs.texts().value(0), kQuantityNotPositiveMessage) << told();
    for (int i = 0; i < 3 && form->tblDetalle->isEditing(); ++i)
        KeyTyping::press(Qt::Key_Escape);
    // A discount without the discount account of its class in the invoicing
    // parameters would post to no account.
    form->document().params.GeneralDiscountAccount.clear();
    dialogs.clear();
    typeServiceLine(form, QStringLiteral("as"), QStringLiteral("1"), QStringLiteral("10"));
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Cuenta de descuentos  Inexistente")) << told();
    for (int i = 0; i < 3 && form->tblDetalle->isEditing(); ++i)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM TBLFACIT) FROM TBLFACCB")),
              QStringLiteral("0|0"));
}

TEST_F(ServiceInvoiceWindowTest, OnThePeriodsLastDayANewInvoiceProposesItsFirstDay)
{
    const QDate today = QDate::currentDate();
    gParams.Year = QString::number(today.year());
    gParams.Month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    gParams.PeriodStart = QDate(today.year(), today.month(), 1);
    for (const auto& [end, proposed] : {std::pair{today, gParams.PeriodStart},
                                        std::pair{today.addDays(1), today > gParams.PeriodStart ? today
                                                                                                 : gParams.PeriodStart}}) {
        gParams.PeriodEnd = end;
        TfmFactServ* form = openService();
        ASSERT_NE(form, nullptr);
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate(), proposed) << told();
        form->tblMaestro->cancel();
        form->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(ServiceInvoiceWindowTest, DeleteAndAnnulAreRefusedWhileGoodsCameBackOrAPaymentIsAppliedThenDone)
{
    TfmFactServ* form = postedInvoice();
    ASSERT_NE(form, nullptr);
    const QString posted = books();
    const struct
    {
        const char* why;
        const char* change;
        const char* undo;
        QString refusal;
    } refusals[] = {
        {"goods returned", "UPDATE TBLFACIT SET BACKFAC = 1", "UPDATE TBLFACIT SET BACKFAC = 0", kInvoiceReturnsMessage},
        {"a payment applied", "UPDATE TBLCLIFC SET MCR03 = 1000", "UPDATE TBLCLIFC SET MCR03 = 0",
         kInvoicePaymentsMessage},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.why);
        ts.store()->execute(QString::fromLatin1(r.change), {});
        form->RefreshDocument();
        dialogs.clear();
        form->ToolButton1->click();
        EXPECT_EQ(dialogs.texts(), QStringList{r.refusal}) << told();
        dialogs.clear();
        deleteShown(form);
        EXPECT_EQ(dialogs.texts(), QStringList{r.refusal}) << told();
        EXPECT_EQ(books(), posted);
        ts.store()->execute(QString::fromLatin1(r.undo), {});
    }
    // Annulled: the invoice stays, zeroed and marked, its receivable gone.
    form->RefreshDocument();
    dialogs.clear();
    dialogs.reply(Yes);
    form->ToolButton1->click();
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTFAC, VTIVFAC, DETFAC, (SELECT COUNT(*) FROM TBLCLIFC), "
                                 "(SELECT COUNT(*) FROM TBLFACIT) FROM TBLFACCB")),
              QStringLiteral("0|0|Anulado|0|1"))
        << told();

    // A new invoice deleted before its save gives its number back.
    dialogs.clear();
    typeHeader(form);
    toLines();
    typeServiceLine(form, QStringLiteral("cu"), QStringLiteral("1"), QString());
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT MAX(CBTEFAC), (SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3) "
                                 "FROM TBLFACCB")),
              QStringLiteral("100002|2"))
        << told();
    dialogs.reply(Yes);
    deleteShown(form);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MAX(CBTEFAC), (SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' "
                                 "AND MES = 3) FROM TBLFACCB")),
              QStringLiteral("1|100001|1"))
        << told();
}

} // namespace service_invoice_window_test
