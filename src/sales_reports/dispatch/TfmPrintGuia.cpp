/*
 * Renumbers the guides of a range of one carrier's invoices and prints them. Choosing a carrier
 * empties the range; each end is then typed or picked from qryFacturas, and the print button is
 * enabled once both ends hold text. tbPrintClick runs in a fixed order: check the range, parse its
 * ends, renumber through TransportGuides while the gauge follows, find the carrier's format
 * folder, then print. A data error in the renumbering ends the run before the report library is
 * called.
 */
#include "sales_reports/dispatch/TfmPrintGuia.h"

#include "frame/core/RuleError.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/ReportLibrary.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "sales_reports/rules/TransportGuides.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace TG = TransportGuides;

namespace {

// The connection the guides are renumbered on. dmGlobal and its local connection must exist before
// printing starts, as both are dereferenced here.
data::Connection& invoiceYear()
{
    return *dmGlobal->AdsLocal();
}

} // namespace

TfmPrintGuia::TfmPrintGuia(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmPrintGuia"));
    setWindowTitle(QString::fromUtf8("Impresión Guías de Despacho"));
    tblTrasp = makeTable(QStringLiteral("tblTrasp"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblTrasp->setReadOnly(true);
    qryFacturas = makeQuery(QStringLiteral("qryFacturas"));

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(bar);
    tbPrint = addToolButton(bar, "tbPrint", QString::fromUtf8("Imprimir Guías"), [this] { tbPrintClick(); });
    tbExit = addToolButton(bar, "tbExit", QStringLiteral("Salir"), [this] { closeForm(); });

    auto* form = new QFormLayout;
    layout->addLayout(form);
    dblcbTransp = new QComboBox(this);
    dblcbTransp->setObjectName(QStringLiteral("dblcbTransp"));
    form->addRow(QStringLiteral("Transportador"), dblcbTransp);
    // Builds one end of the range. The button and F4 both call edFacIniBtnClick with this edit as
    // the target, so one method serves both ends.
    auto invoiceField = [this, form](const char* name, const QString& label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        auto* button = new QPushButton(QStringLiteral("..."), this);
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Btn"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMaximumWidth(30);
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(button);
        form->addRow(label, row);
        auto search = [this, edit] { runCommand([this, edit] { edFacIniBtnClick(edit); }); };
        connect(button, &QPushButton::clicked, this, search);
        MasterFormKit::OnF4(edit, search);
        // updatePrintState reads both ends, so no text may be set on the first field before the
        // second exists.
        connect(edit, &QLineEdit::textChanged, this, [this] { updatePrintState(); });
        return edit;
    };
    edFacIni = invoiceField("edFacIni", QStringLiteral("Factura Inicial"));
    edFacFin = invoiceField("edFacFin", QStringLiteral("Factura Final"));
    edGuiaIni = new QLineEdit(this);
    edGuiaIni->setObjectName(QStringLiteral("edGuiaIni"));
    edGuiaIni->setMaxLength(10);
    // Up to ten digits: a number such as 9999999999 does not fit in 32 bits, which is why
    // tbPrintClick reads it as qint64.
    edGuiaIni->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), edGuiaIni));
    form->addRow(QString::fromUtf8("No. Guía Inicial"), edGuiaIni);
    lblProgreso = new QLabel(QString::fromUtf8("Actualizando Números de Guía"), this);
    lblProgreso->setObjectName(QStringLiteral("lblProgreso"));
    gauge = new QProgressBar(this);
    gauge->setObjectName(QStringLiteral("gauge"));
    layout->addWidget(lblProgreso);
    layout->addWidget(gauge);
    layout->addStretch(1);
    lblProgreso->setVisible(false);
    gauge->setVisible(false);

    OpenTableOrAbort(*tblTrasp);
    for (tblTrasp->first(); !tblTrasp->eof(); tblTrasp->next())
        dblcbTransp->addItem(tblTrasp->fieldByName(QStringLiteral("NOMBTRA"))->asString().trimmed(),
                             tblTrasp->fieldByName(QStringLiteral("CODITRA"))->asString().trimmed());
    // Connected after the list is filled: the first addItem already selects row 0 and would
    // otherwise run carrierChanged from inside the constructor.
    connect(dblcbTransp, &QComboBox::currentIndexChanged, this, [this] { carrierChanged(); });
    updatePrintState();
    resize(520, 260);
}

// A control of this window that already has the focus keeps it; otherwise the carrier gets it,
// also when no widget has the focus.
void TfmPrintGuia::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // The window opens with the keyboard on the carrier.
    if (!isAncestorOf(QApplication::focusWidget()))
        dblcbTransp->setFocus();
}

// The code stored with the selected item, not the name shown; empty when the list has no carriers.
QString TfmPrintGuia::carrier() const
{
    return dblcbTransp->currentData().toString();
}

// The range names invoices of the previous carrier, so it must not outlive the change.
void TfmPrintGuia::carrierChanged()
{
    edFacIni->clear();
    edFacFin->clear();
    updatePrintState();
}

void TfmPrintGuia::updatePrintState()
{
    tbPrint->setEnabled(!edFacIni->text().trimmed().isEmpty() && !edFacFin->text().trimmed().isEmpty());
}

bool TfmPrintGuia::OpenCarrierInvoices()
{
    try {
        // Closed before the SQL and the carrier are set, so each search reads the invoices again
        // for the carrier now selected.
        qryFacturas->close();
        // FACTURA is the text that goes into the range fields and is later read by
        // ParseInvoiceText: source A, prefix B and number 25 give AB-25. Invoices without a guide
        // are left out.
        qryFacturas->setSql(QStringLiteral(
            "SELECT A.FNTEFAC || A.PREFFAC || '-' || A.CBTEFAC AS FACTURA, A.CDGOCLI, A.PEDIPDC, A.FECHFAC, "
            "A.FLLEFAC, A.GUIA, A.CDGOTRP, C.NOMBCLI FROM TBLFACCB A LEFT OUTER JOIN TBLCLICB C "
            "ON A.CDGOCLI = C.CDGOCLI WHERE A.GUIA IS NOT NULL AND A.GUIA <> '' AND A.CDGOTRP = :Transportador "
            "ORDER BY A.FNTEFAC, A.PREFFAC, A.CBTEFAC"));
        qryFacturas->bind(QStringLiteral("Transportador"), carrier());
        qryFacturas->open();
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Generando Consulta facturas Transportador\r") + e.message());
        return false;
    }
    return true;
}

void TfmPrintGuia::edFacIniBtnClick(QLineEdit* target)
{
    if (!OpenCarrierInvoices())
        return;
    if (SearchDialog().SearchQueryByColumns(nullptr, qryFacturas,
                                            {QStringLiteral("FACTURA"), QStringLiteral("GUIA"), QStringLiteral("PEDIPDC"),
                                             QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                            {QStringLiteral("Factura"), QString::fromUtf8("Guía"), QStringLiteral("Pedido"),
                                             QStringLiteral("C. Cliente"), QStringLiteral("Cliente")},
                                            QStringLiteral("Seleccione Factura"), {true, true, true, true, true},
                                            QColor(), QColor()) != TfmSrchDlg::mrOk ||
        qryFacturas->isEmpty())
        return;
    target->setText(qryFacturas->fieldByName(QStringLiteral("FACTURA"))->asString().trimmed());
    target->setFocus();
}

void TfmPrintGuia::tbPrintClick()
{
    // Empty text becomes 0 here, and ValidateGuideRange judges it together with the two ends.
    const qint64 initial = edGuiaIni->text().trimmed().toLongLong();
    const QString refusal = TG::ValidateGuideRange(initial, edFacIni->text(), edFacFin->text());
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        // Only a wrong order clears a field: the last invoice goes, while the first and the guide
        // number stay for a new try.
        if (refusal == TG::kRangeOrderMessage) {
            edFacFin->clear();
            updatePrintState();
        }
        return;
    }
    const TG::InvoiceKey first = TG::ParseInvoiceText(edFacIni->text());
    const TG::InvoiceKey last = TG::ParseInvoiceText(edFacFin->text());
    const QString code = carrier();
    // The cursor is pushed on a stack, so the error return and the normal end below each pop it
    // once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gauge->setValue(0);
    lblProgreso->setVisible(true);
    gauge->setVisible(true);
    try {
        TG::RenumberInvoiceGuides(invoiceYear(), code, first, last, initial, [this](int done, int count) {
            // With 3 of 8 done the gauge shows 38 (37.5 rounded); a count of 0 shows 100 instead
            // of dividing by zero.
            gauge->setValue(count > 0 ? qRound(double(done) / count * 100.0) : 100);
            // The event loop does not run during the renumbering, so the window is painted
            // directly.
            repaint();
        });
    } catch (const data::DataError& e) {
        lblProgreso->setVisible(false);
        gauge->setVisible(false);
        QApplication::restoreOverrideCursor();
        Dialogs::error(QStringLiteral("Error Generando Consulta facturas a imprimir\r") + e.message());
        return;
    }
    lblProgreso->setVisible(false);
    gauge->setVisible(false);
    // Without a global connection the folder is 0, and the format name is built with that.
    const int folder = dmGlobal->AdsGlobal() ? TG::FindCarrierFormatFolder(*dmGlobal->AdsGlobal(), code) : 0;
    try {
        ReportLibrary::ImprimirGuia(TG::kFormatModule, TG::GuideFormatName(code, folder), first.joined(), last.joined(),
                                    code, folder);
    } catch (const ReportLibraryError& e) {
        // The renumbering is already done at this point; a failed print is reported and leaves the
        // new numbers as they are.
        Dialogs::error(QString::fromUtf8("Error Generando Impresión\r") + e.message());
    }
    QApplication::restoreOverrideCursor();
    // The signal comes only when the index really changes, so going back to the first carrier
    // empties the range after a run for another one and keeps it after a run for the first.
    if (dblcbTransp->count() > 0)
        dblcbTransp->setCurrentIndex(0);
}

} // namespace zav
