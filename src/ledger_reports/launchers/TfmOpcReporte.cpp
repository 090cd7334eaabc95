/*
 * Shows the options of a single ledger report in a small window and runs that report on "Aceptar".
 * The constructor builds the panels, and SetReportKind must follow to choose the kind, arrange its
 * panels and show the window. bbtOkClick then runs runKind with closing blocked through
 * m_mayClose, and closes the window unless the outcome is Stayed. The kind held in m_kind steers
 * both the panels and the run.
 */
#include "ledger_reports/launchers/TfmOpcReporte.h"

#include "frame/core/Parametros.h"
#include "ledger_reports/rules/LedgerReportKinds.h"
#include "platform/ui/DateEdit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

TfmOpcReporte::TfmOpcReporte(QWidget* owner) : LedgerReportPanels(Variant::OptionsDialog, owner)
{
    setObjectName(QStringLiteral("fmOpcReporte"));
    setWindowTitle(QStringLiteral("ZAVRINO REPORTES"));
    setWindowFlags(Qt::Tool);
    // The window deletes itself once closed, so a pointer kept by the caller does not outlive the
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    lblTitulo = new QLabel(QStringLiteral("Opciones del Reporte"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblTitulo);
    pnlOpciones = new QWidget(this);
    pnlOpciones->setObjectName(QStringLiteral("pnlOpciones"));
    layout->addWidget(pnlOpciones, 1);
    buildPanels(pnlOpciones);
    // After the panels, so the keyboard reaches them first.
    auto* buttons = new QHBoxLayout;
    bbtOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    bbtOk->setDefault(true);
    bbtCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
    buttons->addStretch(1);
    buttons->addWidget(bbtOk);
    buttons->addWidget(bbtCancel);
    layout->addLayout(buttons);
    connect(bbtOk, &QPushButton::clicked, this, [this] { bbtOkClick(); });
    connect(bbtCancel, &QPushButton::clicked, this, [this] { closeForm(); });

    // The closing period has no dates of its own to choose.
    if (gParams.Month == QLatin1String("13")) {
        dtmFchaIni->setEnabled(false);
        dtmFchaFin->setEnabled(false);
    }
    // The account range is taken from the chart only when the tables could be opened.
    if (openTables())
        accountRangeToChart();
}

void TfmOpcReporte::SetReportKind(int kind)
{
    using K = LedgerReportKind;
    // Stored before anything else because choicesChanged, called below, reads it.
    m_kind = kind;
    resetPanels();
    const bool closingPeriod = gParams.Month == QLatin1String("13");
    pnlOrderby->setVisible(kind == int(K::Chart));
    pnlAnexo->setVisible(kind == int(K::Annex));
    pnlOpcTercero->setVisible(kind == int(K::Payments));
    pnlFolio->setVisible(kind == int(K::Folios));
    pnlLibro->setVisible(kind == int(K::LegalBooks));
    pnlLibroDiario->setVisible(kind == int(K::LegalBooks));
    pnlEstadoFinanciero->setVisible(kind == int(K::Statements));
    pnlBalanceComp->setVisible(kind == int(K::TrialBalance));
    // In period 13 the dates are disabled, and the document list's own panel is left out as well.
    pnlListaDocumentos->setVisible(kind == int(K::DocumentList) && !closingPeriod);
    accountRangeOnTop();
    pnlNivel->setVisible(kind == int(K::LegalBooks) && rgrLibroLegal.index() == 1);
    switch (K(kind)) {
    case K::ProcessedMovement:
    case K::DocumentList:
        pnlFecha->setVisible(true);
        break;
    case K::Annex:
        pnlCuenta->setVisible(true);
        break;
    case K::AuxiliaryBooks:
        pnlFecha->setVisible(true);
        pnlCuenta->setVisible(true);
        break;
    case K::Payments:
        accountRangeInParties();
        break;
    case K::TrialBalance:
        levelInto(pnlBalanceComp);
        pnlNivel->setVisible(true);
        break;
    default:
        break;
    }
    choicesChanged();
    orderTabs({bbtOk, bbtCancel});
    // Never narrower than 420, while the height comes from the kind.
    resize(qMax(width(), 420), LedgerOptionsHeight(kind));
    // A small window of its own over the window that asked for it.
    if (QWidget* owner = parentWidget()) {
        // A top-level window's geometry is in screen coordinates, as move expects here. With the
        // owner's centre at (500, 400) and a size of 420 by 300, the corner goes to (290, 250).
        const QRect over = owner->window()->geometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    focusFirstControl(pnlOpciones);
}

// Same rule as in the reports window: the journal's options go with book 0, and the level with the
// other books or with journal format 1.
void TfmOpcReporte::choicesChanged()
{
    LedgerReportPanels::choicesChanged();
    if (m_kind == int(LedgerReportKind::LegalBooks)) {
        const bool journal = rgrLibroLegal.index() == 0;
        pnlLibroDiario->setVisible(journal);
        pnlNivel->setVisible(!journal || rgrLibroDiario.index() == 1);
    }
}

void TfmOpcReporte::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window, and with it the object whose method is still running
    // the report.
    if (!m_mayClose) {
        event->ignore();
        return;
    }
    LedgerReportPanels::closeEvent(event);
}

LedgerReportPanels::Outcome TfmOpcReporte::runKind()
{
    using K = LedgerReportKind;
    switch (K(m_kind)) {
    case K::Chart:
        return runChart();
    case K::ProcessedMovement:
        return runProcessedMovement(true);
    case K::Annex:
        return runAnnex();
    case K::Payments:
        return runPayments();
    case K::AuxiliaryBooks:
        return runAuxiliaryBooks();
    case K::Folios:
        return runFolios();
    case K::LegalBooks:
        return runLegalBooks();
    case K::TrialBalance:
        return runTrialBalance();
    case K::DocumentList:
        return runDocumentList();
    // Statements has no case here and ends up in this branch, as does the -1 held before any kind
    // is set. Close is not Stayed, so "Aceptar" simply closes the window.
    default:
        return Outcome::Close;
    }
}

void TfmOpcReporte::bbtOkClick()
{
    // Both buttons are off during the run, so a second click cannot start another report or ask to
    // close.
    bbtOk->setEnabled(false);
    bbtCancel->setEnabled(false);
    m_mayClose = false;
    // Stays as it is when the command ends before a result is assigned, which leaves the window
    // open for another try.
    Outcome outcome = Outcome::Stayed;
    runCommand([&] { outcome = runKind(); });
    // Must be set back before closeForm, or closeEvent would refuse the closing.
    m_mayClose = true;
    bbtOk->setEnabled(true);
    bbtCancel->setEnabled(true);
    if (outcome != Outcome::Stayed)
        closeForm();
}

} // namespace zav
