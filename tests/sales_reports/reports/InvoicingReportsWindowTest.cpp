// The invoicing reports window typed by keys on the invoicing fixture: a
// range given by one end told with the range warning, a customer that does
// not exist refused where the report checks it and not where it does not,
// the VAT listing asked for its kind and brought forward on a second run,
// and the pending orders by salesman and the invoices of one customer run
// to their previews.
#include "sales_reports/reports/TfmFacReports.h"

#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/reports/SalesReportsFixture.h"
#include "sales_reports/rules/DailyInvoicingVoucher.h"
#include "sales_reports/rules/OrderForms.h"
#include "sales_reports/rules/SalesVatListing.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace invoicing_reports_window_test {

using namespace zav;
using zav::test::KeyTyping;
using Choices = InvoicingReportChoices::Report;

// Works the invoicing reports window from outside, by mouse clicks and typed keys, on the March
// 2024 rows that the base fixture inserts. A test picks a report with choose(), fills fields with
// typeInto() where it needs them and presses the preview button with run(), then reads the
// messages kept in dialogs and the previews left open. Answers to a question are queued in dialogs
// before run(), because the question comes up during the click. Messages pile up from run to run,
// so dialogs is cleared before its whole list is compared again.
class InvoicingReportsWindow : public test::SalesReportsFixture
{
protected:
    InvoicingReportsWindow()
    {
        // The base constructor has already registered the windows and inserted the rows, so the
        // window can be opened by its class name. The cast leaves form null if nothing opens or
        // another type comes back, which is why each test asserts it first.
        form = qobject_cast<TfmFacReports*>(OpenMdiChild(nullptr, QStringLiteral("TfmFacReports")));
    }

    void choose(Choices report)
    {
        // The button's object name ends in the number of the enum value, so renumbering either
        // side breaks the lookup. The click lands near the left edge because a radio button
        // answers only on its indicator and label, which the centre of a wide one can miss.
        QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("rbReporte%1").arg(int(report))),
                          Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_EQ(form->CurrentReport(), report);
    }
    void typeInto(QWidget* edit, const QString& text)
    {
        QApplication::setActiveWindow(form->window());
        // Focus passes through the form first, so the edit gains it anew even if it already had
        // it.
        form->setFocus();
        edit->setFocus();
        QCoreApplication::processEvents();
        // A failed ASSERT leaves only this helper: the keys are not typed into the wrong widget,
        // but the calling test goes on.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        KeyTyping::type(text);
    }
    TfrmPreview* run()
    {
        const auto before = TfrmPreview::openPreviews().size();
        QTest::mouseClick(form->tbtPreview, Qt::LeftButton);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        // Null means that no preview was added: the run was refused, its question was closed, or
        // the report was already open. Callers tell these apart by the dialogs and the number of
        // previews.
        return previews.size() > before ? previews.last() : nullptr;
    }

    TfmFacReports* form = nullptr;
};

TEST_F(InvoicingReportsWindow, OneEndOfARangeOrAMissingCustomerIsRefusedWhereItIsChecked)
{
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Informes de Facturación"));
    choose(Choices::PedidosPendientes);
    EXPECT_TRUE(form->pnlPendientes->isVisible());
    EXPECT_FALSE(form->pnlFechas->isVisible());
    typeInto(form->edtCliIni, QStringLiteral("C1"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{InvoicingReportChoices::kRangeMessage});
    // Focus ends on the filled end of the range, not on the blank one.
    EXPECT_EQ(QApplication::focusWidget(), form->edtCliIni);

    // A code of the range that does not exist.
    dialogs.clear();
    // C1 is still in the first field, so C9 completes the range and the run gets past the range
    // warning to the check of the codes.
    typeInto(form->edtCliFin, QStringLiteral("C9"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cliente Inexistente")});
    EXPECT_EQ(QApplication::focusWidget(), form->edtCliFin);

    // The invoices check their customer; the remissions to invoice do not.
    dialogs.clear();
    choose(Choices::FacturasClientes);
    EXPECT_TRUE(form->edtCliente->isVisible());
    typeInto(form->edtCliente, QStringLiteral("ZZ"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cliente Inexistente")});
    EXPECT_EQ(QApplication::focusWidget(), form->edtCliente);
    dialogs.clear();
    choose(Choices::RemisionesPorFacturar);
    typeInto(form->edtCliente, QStringLiteral("ZZ"));
    EXPECT_EQ(run(), nullptr);
    // ZZ is not looked up as a customer here; it only selects no rows, hence the message about
    // nothing to print.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay información para imprimir")});
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(InvoicingReportsWindow, TheVatListingAsksItsKindAndASecondRunBringsItsPreviewForward)
{
    ASSERT_NE(form, nullptr) << told();
    choose(Choices::ListadoIva);
    EXPECT_TRUE(form->pnlFechas->isVisible());
    EXPECT_FALSE(form->edtCliente->isVisible());
    dialogs.reply(1);
    TfrmPreview* listing = run();
    ASSERT_NE(listing, nullptr) << told();
    EXPECT_EQ(listing->FReportTitle, SalesVatListing::kTitle);
    // ASSERT rather than EXPECT, since the next line indexes the first request.
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].text, QStringLiteral("Tipo de Listado"));
    // Open: it comes forward without asking again.
    EXPECT_EQ(run(), nullptr);
    // Still the single request of the first run, so the null above was not a question asked again
    // and cancelled.
    EXPECT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 1);
}

TEST_F(InvoicingReportsWindow, PendingOrdersBySalesmanAndOneCustomersInvoicesRunToTheirPreviews)
{
    ASSERT_NE(form, nullptr) << told();
    choose(Choices::PedidosPendientes);
    QTest::mouseClick(form->rbtPorVendedor, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(form->edtVendIni->isVisible());
    EXPECT_FALSE(form->edtCliIni->isVisible());
    // Both salesman ends are blank, which counts as no range and runs; only one end alone draws
    // the warning.
    TfrmPreview* pending = run();
    ASSERT_NE(pending, nullptr) << told();
    EXPECT_EQ(pending->FReportTitle, QStringLiteral("Pedidos Pendientes Vendedor"));

    choose(Choices::FacturasClientes);
    typeInto(form->edtCliente, QStringLiteral("C1"));
    TfrmPreview* invoices = run();
    ASSERT_NE(invoices, nullptr) << told();
    EXPECT_EQ(invoices->FReportTitle, QStringLiteral("Facturas Clientes"));
    // The DIAN voucher of this machine.
    choose(Choices::ListadoDian);
    TfrmPreview* voucher = run();
    ASSERT_NE(voucher, nullptr) << told();
    EXPECT_EQ(voucher->FReportTitle, DailyInvoicingVoucher::kTitle);
}

TEST_F(InvoicingReportsWindow, OrdersOnTheFormAskTheFormatAndPrintTheRangeTyped)
{
    ASSERT_NE(form, nullptr) << told();
    choose(Choices::PedidosFormato);
    EXPECT_TRUE(form->gbxSeleccion->isVisible());
    QTest::mouseClick(form->rbtRango, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(form->edtCliente->isEnabled());
    // Orders 000102 to 000104 are asked for, so 000103 must print though it was never typed, and
    // 000101 must not.
    typeInto(form->edtPedIni, QStringLiteral("000102"));
    typeInto(form->edtPedFin, QStringLiteral("000104"));
    // Closing the question prints nothing.
    dialogs.replyCancel();
    EXPECT_EQ(run(), nullptr);
    dialogs.reply(2);
    // The range was not typed again after the cancelled question, so the form has to have kept it.
    TfrmPreview* preprinted = run();
    ASSERT_NE(preprinted, nullptr) << told();
    EXPECT_EQ(preprinted->FReportTitle, OrderForms::kPreprintedTitle);
    const std::string twin = test::printedTwinText(preprinted, QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    EXPECT_NE(twin.find("000103"), std::string::npos);
    EXPECT_NE(twin.find("CALLE 2"), std::string::npos);
    EXPECT_EQ(twin.find("000101"), std::string::npos);
    // Another report takes its customer and dates again.
    choose(Choices::FacturasClientes);
    EXPECT_TRUE(form->edtCliente->isEnabled());
    EXPECT_TRUE(form->dtpDel->isEnabled());
}

} // namespace invoicing_reports_window_test
