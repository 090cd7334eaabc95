/*
 * Builds the window that offers the general-ledger reports as one list of radio buttons and runs
 * the chosen one. A change in the list goes to rgrOptionReportClick, which shows and rearranges
 * the option panels inherited from LedgerReportPanels, and choicesChanged then settles the panels
 * that depend on other options. The tool bar and the context menu lead to tbReportClick, which
 * hands the current choice to runReport and keeps what came of it in m_lastOutcome. The list's
 * positions and the Report enum must stay in the same order.
 */
#include "ledger_reports/launchers/TfmAccReports.h"

#include "frame/posting/PostingContext.h"
#include "frame/prints/MasterListing.h"
#include "frame/prints/ReportRegistry.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "ledger_reports/books/TrptComprobDiario.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmAccReports::TfmAccReports(QWidget* owner) : LedgerReportPanels(Variant::ReportsWindow, owner)
{
    setObjectName(QStringLiteral("fmAccReports"));
    setWindowTitle(QStringLiteral("Reportes Contabilidad"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    resize(720, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* header = new QLabel(QStringLiteral("Informes de Contabilidad"), this);
    header->setObjectName(QStringLiteral("lblEncabezado"));
    header->setAlignment(Qt::AlignCenter);
    layout->addWidget(header);
    tlbReportes = new QToolBar(this);
    tlbReportes->setObjectName(QStringLiteral("tlbReportes"));
    layout->addWidget(tlbReportes);
    tbReport = addToolButton(tlbReportes, "tbReport", QStringLiteral("Ver Reporte"), [this] { tbReportClick(); });
    tbPrint = addToolButton(tlbReportes, "tbPrint", QStringLiteral("Imprimir Reporte"), [this] { tbReportClick(); });
    tbExit = addToolButton(tlbReportes, "tbExit", QStringLiteral("Salir"), [this] { closeForm(); });

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    // Each caption's position becomes its button's id, and currentReport casts that id straight to
    // Report. "Libros Legales" stands at position 7 and LibrosLegales is 7, so a caption added or
    // moved here needs the same change in the enum.
    const QStringList reports = {QStringLiteral("Plan de Cuentas"),
                                 QStringLiteral("Comprobantes Válidos"),
                                 QStringLiteral("Movimiento Procesado"),
                                 QStringLiteral("Anexos de Balance"),
                                 QStringLiteral("Pagos a Terceros"),
                                 QStringLiteral("Libros Auxiliares "),
                                 QStringLiteral("Folios para Libros"),
                                 QStringLiteral("Libros Legales"),
                                 QStringLiteral("Estados Financieros (Def. Usuario)"),
                                 QStringLiteral("Balance de Comprobación"),
                                 QStringLiteral("Comprobante Diario"),
                                 QStringLiteral("Listado de Documentos")};
    rgrOptionReport.box = new QGroupBox(QStringLiteral("Seleccione el Reporte"), this);
    rgrOptionReport.box->setObjectName(QStringLiteral("rgrOptionReport"));
    rgrOptionReport.buttons = new QButtonGroup(rgrOptionReport.box);
    auto* list = new QVBoxLayout(rgrOptionReport.box);
    for (int i = 0; i < reports.size(); ++i) {
        auto* button = new QRadioButton(reports[i], rgrOptionReport.box);
        button->setObjectName(QStringLiteral("rgrOptionReport%1").arg(i));
        rgrOptionReport.buttons->addButton(button, i);
        list->addWidget(button);
    }
    list->addStretch(1);
    body->addWidget(rgrOptionReport.box);
    popReport = new QMenu(this);
    popReport->setObjectName(QStringLiteral("popReport"));
    connect(popReport->addAction(QStringLiteral("View Report")), &QAction::triggered, this,
            [this] { tbReportClick(); });
    // Printing goes through the preview; the entry has no action of its own.
    popReport->addAction(QStringLiteral("Print Report"));
    connect(popReport->addAction(QStringLiteral("Exit")), &QAction::triggered, this, [this] { closeForm(); });
    // Qt emits customContextMenuRequested only under this policy. The point arrives in the box's
    // own coordinates, hence mapToGlobal before the popup.
    rgrOptionReport.box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rgrOptionReport.box, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popReport->popup(rgrOptionReport.box->mapToGlobal(at)); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    body->addWidget(Panel1, 1);
    stbEstado = new QStatusBar(this);
    stbEstado->setObjectName(QStringLiteral("stbEstado"));
    layout->addWidget(stbEstado);

    buildPanels(Panel1);
    openTables();
    // A change of choice toggles two buttons, the old one off and the new one on. Reacting only to
    // the one switched on arranges the panels once per change.
    connect(rgrOptionReport.buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            rgrOptionReportClick();
    });
    // Comes last because arranging the panels needs them built and the connection above in place.
    rgrOptionReport.setIndex(PlanCuentas);
}

// With no button checked the index is negative, and the first report stands in for it.
TfmAccReports::Report TfmAccReports::currentReport() const
{
    const int id = rgrOptionReport.index();
    return id < 0 ? PlanCuentas : Report(id);
}

void TfmAccReports::setReport(Report report)
{
    rgrOptionReport.setIndex(int(report));
}

// Starts from resetPanels, so nothing of the previous report's arrangement carries over, then
// turns on what this report needs. ComprobantesValidos and ComprobanteDiario match none of the
// conditions and show no option panel.
void TfmAccReports::rgrOptionReportClick()
{
    const Report report = currentReport();
    resetPanels();
    pnlOrderby->setVisible(report == PlanCuentas);
    pnlAnexo->setVisible(report == AnexosBalance);
    pnlOpcTercero->setVisible(report == PagosTerceros);
    pnlFolio->setVisible(report == FoliosLibros);
    pnlLibro->setVisible(report == LibrosLegales);
    pnlEstadoFinanciero->setVisible(report == EstadosFinancieros);
    pnlBalanceComp->setVisible(report == BalanceComprobacion);
    pnlListaDocumentos->setVisible(report == ListadoDocumentos);
    accountRangeOnTop();
    pnlFecha->setVisible(report == MovimientoProcesado || report == ListadoDocumentos || report == LibrosAuxiliares);
    pnlCuenta->setVisible(report == AnexosBalance || report == LibrosAuxiliares);
    if (report == PagosTerceros)
        accountRangeInParties();
    // The legal books borrow two shared panels. The journal's options leave the common area for
    // pnlLibro, and the level, already placed there by levelInto, is taken out and added again so
    // that it ends up below them.
    if (report == LibrosLegales) {
        levelInto(pnlLibro);
        m_area->removeWidget(pnlLibroDiario);
        pnlLibroDiario->setParent(pnlLibro);
        pnlLibro->layout()->addWidget(pnlLibroDiario);
        // The level at the foot of the books' panel.
        pnlLibro->layout()->removeWidget(pnlNivel);
        pnlLibro->layout()->addWidget(pnlNivel);
    }
    if (report == BalanceComprobacion) {
        levelInto(pnlBalanceComp);
        pnlNivel->setVisible(true);
    }
    // Runs after the panels have been moved, since for the legal books it decides which of the
    // borrowed panels are visible.
    choicesChanged();
    orderTabs({});
}

// For the legal books, rgrLibroLegal at 0 shows the journal's options, and the level appears with
// them only when rgrLibroDiario is at 1. Any other book hides the journal's options and shows the
// level.
void TfmAccReports::choicesChanged()
{
    LedgerReportPanels::choicesChanged();
    if (currentReport() == LibrosLegales) {
        const bool journal = rgrLibroLegal.index() == 0;
        pnlLibroDiario->setVisible(journal);
        pnlNivel->setVisible(!journal || rgrLibroDiario.index() == 1);
    }
}

void TfmAccReports::tbReportClick()
{
    rgrOptionReport.buttons->checkedButton()->setFocus();
    // Reset before the run: if the command ends without assigning a result, the outcome reads
    // Stayed and not that of the run before.
    m_lastOutcome = Outcome::Stayed;
    runCommand([this] { m_lastOutcome = runReport(currentReport()); });
}

// Stayed covers both a refusal and a preview that was already open and has only been brought
// forward; Shown means something new was opened.
LedgerReportPanels::Outcome TfmAccReports::runReport(Report report)
{
    switch (report) {
    case PlanCuentas:
        return runChart();
    case ComprobantesValidos: {
        if (ActivatePreviewIfOpen(QStringLiteral("Comprobantes Válidos")))
            return Outcome::Stayed;
        // The report is created by its class name, so the cast also covers a creation that gave
        // nothing: qobject_cast of null is null.
        auto* listing = qobject_cast<MasterListing*>(CreateReportOfClass(QStringLiteral("TrptComprob"), nullptr));
        if (!listing)
            return Outcome::Stayed;
        listing->previewAndFree();
        return Outcome::Shown;
    }
    case MovimientoProcesado:
        // The options dialog passes true for the same report; the two windows differ in this
        // argument alone.
        return runProcessedMovement(false);
    case AnexosBalance:
        return runAnnex();
    case PagosTerceros:
        return runPayments();
    case LibrosAuxiliares:
        return runAuxiliaryBooks();
    case FoliosLibros:
        return runFolios();
    case LibrosLegales:
        return runLegalBooks();
    case EstadosFinancieros:
        return OpenMdiChild(this, QStringLiteral("TfmDefEstadoFinanciero"), QStringLiteral("Estados Financieros"))
                   ? Outcome::Shown
                   : Outcome::Stayed;
    case BalanceComprobacion:
        return runTrialBalance();
    case ComprobanteDiario:
        if (ActivatePreviewIfOpen(TrptComprobDiario::kTitle))
            return Outcome::Stayed;
        // Run receives ownership of the report through the unique_ptr, and outcomeOf turns its
        // result into this window's terms.
        return outcomeOf(GroupedReport::Run(std::make_unique<TrptComprobDiario>(SessionPostingContext()),
                                            QStringLiteral("Error al imprimir el reporte")));
    case ListadoDocumentos:
        return runDocumentList();
    }
    return Outcome::Stayed;
}

} // namespace zav
