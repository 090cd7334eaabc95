/*
 * Builds the credit purchase window on the shared party form and ties it to one carrier invoice.
 * OpenCreditPurchaseVoucher creates the window, hands it the invoice through SetCarrierInvoice and
 * then fills the header and the first line. Filling does not touch the invoice: FStampPending
 * waits until a detail line is posted, when PostDetailLine writes the voucher's key to it.
 * Deleting the voucher's lines takes that key away again.
 */
#include "partners/vouchers/TfmComprobCC.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/RuleMessages.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "frame/windows/MdiChildren.h"
#include "frame/windows/WindowRegistry.h"
#include "partners/rules/CarrierInvoiceVoucher.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace zav {

TfmComprobCC::TfmComprobCC(QWidget* owner)
    : PartyNoteForm(owner, Party::Supplier,
                    {"fmComprobCC", "Comprobantes de Compra Crédito", 5, "05", "COMPROBANTE DE COMPRA CREDITO"})
{
    pnlValores = new QWidget(pnlCabecera);
    pnlValores->setObjectName(QStringLiteral("pnlValores"));
    auto* values = new QGridLayout(pnlValores);
    values->setContentsMargins(0, 0, 0, 0);
    // Stacks a caption over its right-aligned value and returns the value label. The caption's
    // object name drops the "lbl" prefix, so "lblCalculado" gives "lblTituloCalculado".
    auto pair = [this, values](int column, const QString& caption, const QString& name) {
        auto* title = new QLabel(caption, pnlValores);
        title->setObjectName(QStringLiteral("lblTitulo") + name.mid(3));
        auto* value = new QLabel(pnlValores);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values->addWidget(title, 0, column);
        values->addWidget(value, 1, column);
        return value;
    };
    lblValorFactura = pair(0, QStringLiteral("Valor Factura"), QStringLiteral("lblValorFactura"));
    lblCalculado = pair(1, QStringLiteral("Calculado"), QStringLiteral("lblCalculado"));
    lblDiferencia = pair(2, QStringLiteral("Diferencia"), QStringLiteral("lblDiferencia"));
    // Using rowCount() as the row index puts the panel below whatever rows the base form laid out,
    // across the full width.
    if (QGridLayout* grid = headerGrid())
        grid->addWidget(pnlValores, grid->rowCount(), 0, 1, grid->columnCount());
    // Only a voucher opened from a carrier's invoice has values to show.
    pnlValores->hide();
}

void TfmComprobCC::ShowInvoiceValues(double invoiceValue, double calculatedValue)
{
    // An empty session format falls back to fixed decimals: 1500 with two decimals shows as
    // 1500.00.
    auto format = [](double value) {
        return gParams.ValueFormat.isEmpty() ? QString::number(value, 'f', gParams.ValueDecimals)
                                             : report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
    };
    lblValorFactura->setText(format(invoiceValue));
    lblCalculado->setText(format(calculatedValue));
    // Negative when the calculated value is the larger: 900 invoiced against 950 calculated gives
    // -50.
    lblDiferencia->setText(format(invoiceValue - calculatedValue));
    pnlValores->show();
}

void TfmComprobCC::FillCarrierInvoiceVoucher(const QString& source, const QString& number, double creditValue,
                                             double calculatedValue, double invoiceValue, const QString& description,
                                             const QString& supplier)
{
    auto header = [this](const char* name) { return tblMaestro->fieldByName(QString::fromLatin1(name)); };
    tblProveedor->locate(QStringLiteral("CDGOPRV"), supplier.trimmed());
    tblMaestro->insert();
    header("FNTEDCT")->setAsString(source);
    header("CBTEDCT")->setAsString(number);
    header("DESCDCT")->setAsString(description);
    header("CLPRDCT")->setAsString(supplier);
    // Set after the party, so the supplier's own account replaces any default the header already
    // had, even when it is empty.
    header("CUENDCT")->setAsString(partyAccount(supplier));

    // The line starts on the stored header, which takes its number now: the
    // reference names the voucher by the number it really got.
    bool started = false;
    try {
        tblDetalle->append();
        // The append can end without a new line, either by an abort or by simply not reaching
        // insert state, so only the state decides whether the line's fields may be written. The
        // two aborts are swallowed because the user has already seen the message.
        started = tblDetalle->state() == data::DatasetState::Insert;
    } catch (const data::OperationAborted&) {
    } catch (const SilentAbort&) {
    }
    if (started) {
        DocumentReference reference;
        reference.type = header("FNTEDCT")->asString().trimmed();
        reference.prefix = header("PREFDCT")->asString().trimmed();
        reference.number = header("CBTEDCT")->asString().trimmed();
        reference.dueDate = QDate::currentDate();
        tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(BuildDocumentReference(reference));
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(creditValue);
    }
    // Shown even when no line was started, so the figures stay in view while the header is
    // corrected.
    ShowInvoiceValues(invoiceValue, calculatedValue);
}

void TfmComprobCC::SetCarrierInvoice(const QString& carrier, const QString& invoice)
{
    FCarrier = carrier.trimmed();
    FCarrierInvoice = invoice.trimmed();
    // Both parts are needed to find the invoice; if either is blank after trimming, the voucher
    // behaves as an ordinary one and stamps nothing.
    FStampPending = !FCarrier.isEmpty() && !FCarrierInvoice.isEmpty();
}

// Reads the key from the header at the moment of the call, so callers get the number the voucher
// holds then, not the one it was opened with.
VoucherKey TfmComprobCC::currentKey() const
{
    return {tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
            tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
            tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString()};
}

// The base posts first, so a line that fails with an exception never reaches the stamp. The
// pending flag stays set here because the unit may still be undone; a second attempt must stamp
// again.
void TfmComprobCC::PostDetailLine()
{
    PartyNoteForm::PostDetailLine();
    // In the line's unit: the carrier invoice is accounted only once the
    // voucher has a saved line, under the voucher's final number.
    if (FStampPending && dmGlobal && dmGlobal->AdsLocal())
        StampCarrierInvoiceVoucher(*dmGlobal->AdsLocal(), FCarrier, FCarrierInvoice, currentKey(),
                                   SessionPostingContext());
}

void TfmComprobCC::tblDetalleAfterPost(data::Dataset& dataset)
{
    PartyNoteForm::tblDetalleAfterPost(dataset);
    // The post has gone through, so later lines of this voucher do not stamp the invoice again.
    FStampPending = false;
}

// A refusal by the base leaves the invoices as they are. The clearing goes by the voucher's key
// and not by FCarrier or FStampPending, so it also works for a voucher that was reopened later.
bool TfmComprobCC::DeleteAllDetailLines()
{
    if (!PartyNoteForm::DeleteAllDetailLines())
        return false;
    // The invoices it accounted for are open again, in the delete's unit.
    if (dmGlobal && dmGlobal->AdsLocal())
        ClearCarrierInvoiceVoucher(*dmGlobal->AdsLocal(), currentKey());
    return true;
}

TfmComprobCC* OpenCreditPurchaseVoucher(const QString& source, const QString& number, double creditValue,
                                        double calculatedValue, double invoiceValue, const QString& description,
                                        const QString& supplier, const QString& invoiceNumber)
{
    QMdiArea* area = MainMdiArea();
    auto* form = new TfmComprobCC(area ? area->window() : nullptr);
    if (!form->Create()) {
        delete form;
        return nullptr;
    }
    SetWindowClassName(form, QStringLiteral("TfmComprobCC"));
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        form->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QMdiSubWindow> frame(sub);
        // Closing either the form or its frame must remove both. When the form goes first, its
        // empty frame is deleted too; the guarded pointer covers the case where the frame is
        // already gone.
        QObject::connect(form, &QObject::destroyed, area, [frame] {
            if (frame)
                frame->deleteLater();
        });
        sub->show();
        area->setActiveSubWindow(sub);
    }
    form->show();
    // Must come before the fill, so the stamp is already pending when the first line can be saved.
    form->SetCarrierInvoice(supplier, invoiceNumber);
    form->FillCarrierInvoiceVoucher(source, number, creditValue, calculatedValue, invoiceValue, description, supplier);
    return form;
}

} // namespace zav
