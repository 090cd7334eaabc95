/*
 * Builds the window for the receivables reports and turns its choices into a report run. Choosing
 * a report refills the classification and listing boxes and shows the panels that report uses;
 * choosing a classification then refines the panels and the window's height. RunReport reads the
 * controls by index, builds a customer selection through buildSelection where the report needs
 * one, and hands a new report object to its preview. Create has to succeed before use, since it
 * opens the customers and fills the zone and salesman lists.
 */
#include "partners/reports/TfmCxCReports.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/customers/TrptDirCli.h"
#include "partners/customers/TrptEtiquetaCli.h"
#include "partners/reports/TrptAnalizCartera.h"
#include "partners/reports/TrptDiasVencidos.h"
#include "partners/reports/TrptEstCtaCliCxC.h"
#include "partners/reports/TrptExtractoCli.h"
#include "partners/reports/TrptRelRecGral.h"
#include "partners/rules/ReceivablesReports.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The values are the positions in cbReporte, so the order must match the captions added in the
// constructor. A report inserted in one place alone would make the window run its neighbour.
enum CxCReportKind
{
    kCxcDirectorio,
    kCxcExtracto,
    kCxcEstadoCuenta,
    kCxcAnalisis,
    kCxcDiasVencidos,
    kCxcEtiquetas,
    kCxcRecaudos
};

// Adds a borderless panel with a form layout of its own and returns that layout through form.
// Keeping a choice and its label in one panel lets a single setVisible hide both.
QWidget* cxcPanel(QVBoxLayout* column, const QString& name, QFormLayout*& form)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    form = new QFormLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    column->addWidget(w);
    return w;
}

} // namespace

// Builds the controls first and connects the boxes last, because the change handlers touch nearly
// every panel and would meet null pointers earlier.
TfmCxCReports::TfmCxCReports(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmCxCReports"));
    setWindowTitle(QStringLiteral("Reportes de Cuentas por Cobrar"));
    auto* column = new QVBoxLayout(this);
    QFormLayout* form = nullptr;

    auto* top = new QWidget;
    auto* topForm = new QFormLayout(top);
    cbReporte = new QComboBox;
    cbReporte->setObjectName(QStringLiteral("cbReporte"));
    cbReporte->addItems({QStringLiteral("Directorio de Clientes"), QStringLiteral("Extracto Movimiento Cuenta"),
                         QStringLiteral("Estado de Cuenta"), QStringLiteral("Análisis de Vencimientos"),
                         QStringLiteral("Clientes > 'N' Días Vencidos"), QStringLiteral("Etiquetas de Correspondencia"),
                         QStringLiteral("Relación de Recaudos")});
    topForm->addRow(QStringLiteral("Seleccione el Reporte"), cbReporte);
    cbClasificacion = new QComboBox;
    cbClasificacion->setObjectName(QStringLiteral("cbClasificacion"));
    topForm->addRow(QStringLiteral("Clasificación"), cbClasificacion);
    column->addWidget(top);

    m_customers = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    // The receivable accounts, opened by their search.
    m_accounts = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // Reads the same chart table as the payables window, narrowed to IFSECTA "1" where that window
    // takes "2". The values are bound, not written into the expression.
    m_accounts->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfaz"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfaz"), QStringLiteral("1")}});
    m_accounts->setFiltered(true);

    pnlRango = cxcPanel(column, QStringLiteral("pnlRango"), form);
    // A look-up closed without a choice leaves a blank, which selects no
    // range.
    const CodeRange range =
        codeRange(QStringLiteral("edtCodigoIni"), QStringLiteral("edtCodigoFin"), QStringLiteral("btnBuscarIni"),
                  QStringLiteral("btnBuscarFin"), QStringLiteral("Buscar Cliente"),
                  {m_customers,
                   nullptr,
                   QStringLiteral("CDGOCLI"),
                   QStringLiteral("NOMBCLI"),
                   {QStringLiteral("Código"), QStringLiteral("Nombre")},
                   QStringLiteral("Seleccione Cliente"),
                   true},
                  false);
    edtCodigoIni = range.from;
    edtCodigoFin = range.to;
    btnBuscarIni = range.searchFrom;
    btnBuscarFin = range.searchTo;
    form->addRow(QStringLiteral("Código Inicial"), EditWithButton(edtCodigoIni, btnBuscarIni));
    form->addRow(QStringLiteral("Código Final"), EditWithButton(edtCodigoFin, btnBuscarFin));

    pnlListado = cxcPanel(column, QStringLiteral("pnlListado"), form);
    cbListado = new QComboBox;
    cbListado->setObjectName(QStringLiteral("cbListado"));
    form->addRow(QStringLiteral("Orden"), cbListado);

    pnlZona = cxcPanel(column, QStringLiteral("pnlZona"), form);
    cbZona = new QComboBox;
    cbZona->setObjectName(QStringLiteral("cbZona"));
    form->addRow(QStringLiteral("Zona"), cbZona);

    pnlVendedor = cxcPanel(column, QStringLiteral("pnlVendedor"), form);
    cbVendedor = new QComboBox;
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    form->addRow(QStringLiteral("Rep. Ventas"), cbVendedor);

    pnlCuenta = cxcPanel(column, QStringLiteral("pnlCuenta"), form);
    edtCuenta = codeEdit(QStringLiteral("edtCuenta"), false);
    btnBuscarCuenta = searchButton(edtCuenta, QStringLiteral("btnBuscarCuenta"), QStringLiteral("Buscar Cuenta"),
                                   {m_accounts,
                                    nullptr,
                                    QStringLiteral("CDGOCTA"),
                                    QStringLiteral("NOMBCTA"),
                                    {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                    QStringLiteral("Seleccione una Cuenta"),
                                    false});
    form->addRow(QStringLiteral("Cuenta Contable"), EditWithButton(edtCuenta, btnBuscarCuenta));

    pnlFechas = cxcPanel(column, QStringLiteral("pnlFechas"), form);
    dtpDel = periodStartEdit(QStringLiteral("dtpDel"));
    dtpAl = periodEndEdit(QStringLiteral("dtpAl"));
    form->addRow(QStringLiteral("Del"), dtpDel);
    form->addRow(QStringLiteral("Al"), dtpAl);

    pnlAnalisis = cxcPanel(column, QStringLiteral("pnlAnalisis"), form);
    dtpAnalisis = periodEndEdit(QStringLiteral("dtpAnalisis"));
    form->addRow(QStringLiteral("Fecha Análisis"), dtpAnalisis);
    cbRangos = new QComboBox;
    cbRangos->setObjectName(QStringLiteral("cbRangos"));
    cbRangos->addItems(
        {QStringLiteral("5, 10, 15 Dias"), QStringLiteral("30, 60, 90 Dias"), QStringLiteral("Total por Cliente")});
    // The label is empty so that reportChanged can hide this box alone, for the account statement,
    // and leave no stray caption beside it.
    form->addRow(QString(), cbRangos);

    pnlVencidos = cxcPanel(column, QStringLiteral("pnlVencidos"), form);
    dtpCorte = periodEndEdit(QStringLiteral("dtpCorte"));
    form->addRow(QStringLiteral("Fecha Corte"), dtpCorte);
    edtDias = new QSpinBox;
    edtDias->setObjectName(QStringLiteral("edtDias"));
    // The lower limit of 1 keeps zero and negative day counts out of the overdue report.
    edtDias->setRange(1, 99999999);
    edtDias->setValue(10);
    form->addRow(QStringLiteral("Dias de Vencido"), edtDias);

    pnlInteres = cxcPanel(column, QStringLiteral("pnlInteres"), form);
    chkInteres = new QCheckBox(QStringLiteral("Calcular Interés por mora"));
    chkInteres->setObjectName(QStringLiteral("chkInteres"));
    edtTasa = new QDoubleSpinBox;
    edtTasa->setObjectName(QStringLiteral("edtTasa"));
    edtTasa->setDecimals(2);
    edtTasa->setRange(0, 100);
    // Starts hidden to match the unchecked box; the connection below keeps the two in step.
    edtTasa->setVisible(false);
    form->addRow(chkInteres, edtTasa);
    connect(chkInteres, &QCheckBox::toggled, edtTasa, &QWidget::setVisible);

    column->addLayout(printButtons(btnVista, btnImprimir, btnSalir, [this] { RunReport(); }));
    column->addStretch();
    connect(cbReporte, &QComboBox::currentIndexChanged, this, [this] { reportChanged(); });
    connect(cbClasificacion, &QComboBox::currentIndexChanged, this, [this] { classificationChanged(); });
    // Adding the items made the first report current before the signals were connected, so the
    // first layout has to be asked for here.
    reportChanged();
}

bool TfmCxCReports::Create()
{
    data::Table* salesmen = makeTable(QStringLiteral("tblRepVentas"), QStringLiteral("TBLRPVCB"));
    // The lambda runs in order and stops at the first table that will not open; the salesmen must
    // be open before fillChoices reads them. The accounts are not opened here.
    return OpenedForWindow([&] {
        OpenTableOrAbort(*salesmen);
        OpenTableOrAbort(*m_customers);
        // Nothing chosen at first: the classifications that need one refuse.
        fillCodeList(cbZona, QStringLiteral("03"), true);
        fillChoices(cbVendedor, *salesmen, QStringLiteral("CDGORPV"), QStringLiteral("NOMBRPV"), true);
    });
}

// Sets everything that depends on the report alone, then leaves the rest to classificationChanged.
// Switching reports resets both boxes to their first entry.
void TfmCxCReports::reportChanged()
{
    const int r = cbReporte->currentIndex();
    // This listing serves the directory. The collections replace it with detail or summary, so
    // index 0 of cbListado means a different thing for each of the two.
    QStringList classes, listing{QStringLiteral("Alfabético"), QStringLiteral("Por Código")};
    if (r == kCxcDirectorio)
        classes = {QStringLiteral("Cliente"), QStringLiteral("Zona"), QStringLiteral("Rep. Cuenta")};
    else if (r == kCxcAnalisis || r == kCxcDiasVencidos)
        classes = {QStringLiteral("Cliente"), QStringLiteral("Zona"), QStringLiteral("Vendedor")};
    else if (r == kCxcRecaudos) {
        classes = {QStringLiteral("General"), QStringLiteral("Zona y Vendedor")};
        listing = {QStringLiteral("Detallado"), QStringLiteral("Res Zona y Vend")};
    } else
        classes = {QStringLiteral("Cliente"), QStringLiteral("Zona")};
    {
        // Clearing and refilling the box would signal index changes and run classificationChanged
        // against half-updated panels. It is called once at the end instead. cbListado has no
        // handler and needs no blocker.
        const QSignalBlocker block(cbClasificacion);
        cbClasificacion->clear();
        cbClasificacion->addItems(classes);
        cbClasificacion->setCurrentIndex(0);
    }
    cbListado->clear();
    cbListado->addItems(listing);
    cbListado->setCurrentIndex(0);
    pnlRango->setVisible(r != kCxcRecaudos);
    pnlFechas->setVisible(r == kCxcExtracto || r == kCxcRecaudos);
    pnlAnalisis->setVisible(r == kCxcEstadoCuenta || r == kCxcAnalisis);
    cbRangos->setVisible(r == kCxcAnalisis);
    pnlVencidos->setVisible(r == kCxcDiasVencidos);
    pnlInteres->setVisible(r == kCxcEstadoCuenta);
    classificationChanged();
}

// Reads the position in the box, not its text: 1 includes the zone in every list reportChanged
// builds, and 2, where offered, is the salesman.
void TfmCxCReports::classificationChanged()
{
    const int r = cbReporte->currentIndex();
    const int c = cbClasificacion->currentIndex();
    // The listing order applies to the directory by customer and to the general collections;
    // elsewhere the box is hidden and RunReport does not use it.
    pnlListado->setVisible(c == 0 && (r == kCxcDirectorio || r == kCxcRecaudos));
    pnlZona->setVisible(c == 1);
    // The collections have no third entry: their second one, by zone and salesman, needs both
    // lists at once.
    pnlVendedor->setVisible(c == 2 || (r == kCxcRecaudos && c == 1));
    pnlCuenta->setVisible(r == kCxcExtracto || r == kCxcAnalisis || r == kCxcDiasVencidos ||
                          (r == kCxcDirectorio && c == 0));
    // The panels shown change the window's height: grow or shrink it (and its
    // MDI frame) to them, or the fields above get squeezed.
    layout()->activate();
    // Inside the MDI area the frame is what must be resized, as its size hint includes the title
    // bar and borders. The width is kept in both cases, so a window the user widened stays wide.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->resize(frame->width(), frame->sizeHint().height());
    else if (isWindow())
        resize(width(), sizeHint().height());
}

// Gathers the controls into plain choices and lets BuildCustomerSelection judge them. The output
// argument is written on success alone, so a refusal leaves the caller's selection as it was.
bool TfmCxCReports::buildSelection(PartnerFilter& selection, bool withAccount)
{
    const int r = cbReporte->currentIndex();
    CustomerSelectionChoices choices;
    choices.codeFrom = edtCodigoIni->text();
    choices.codeTo = edtCodigoFin->text();
    choices.classification = cbClasificacion->currentIndex();
    // Only the directory, the ageing and the overdue report classify by
    // salesman; their third classification is the salesman's.
    if (choices.classification == 2 && r != kCxcDirectorio && r != kCxcAnalisis && r != kCxcDiasVencidos)
        choices.classification = 0;
    // The item data holds the code and the item text the name. With no entry current the data is
    // null and reads as an empty code.
    choices.zone = cbZona->currentData().toString();
    choices.zoneName = cbZona->currentText();
    choices.salesman = cbVendedor->currentData().toString();
    choices.salesmanName = cbVendedor->currentText();
    // For the directory and the overdue report the account is part of the selection. The statement
    // of movements and the ageing receive it as an argument of their own, so it is left out here
    // for them.
    if (withAccount)
        choices.account = edtCuenta->text();
    const CustomerSelectionResult result = BuildCustomerSelection(choices);
    if (!result.refusal.isEmpty()) {
        Dialogs::error(result.refusal);
        return false;
    }
    selection = result.selection;
    return true;
}

// Checks the choices before creating any report object; each refusal shows its message and returns
// nullptr.
TfrmPreview* TfmCxCReports::RunReport()
{
    const int r = cbReporte->currentIndex();
    // The collections are handled before the customer selection is built: they take dates and, by
    // zone, the two codes directly, and their code range panel is hidden.
    if (r == kCxcRecaudos) {
        if (cbClasificacion->currentIndex() == 1)
            return TrptRelRecGral::RunCollectionsByZone(
                QStringLiteral("Relación de Recaudos (Por Zona y Vendedor)"), true, cbZona->currentData().toString(),
                cbVendedor->currentData().toString(), dtpDel->date(), dtpAl->date());
        const bool detailed = cbListado->currentIndex() == 0;
        return TrptRelRecGral::RunCollectionsReport(detailed ? QStringLiteral("Relación de Recaudos (Detallado)")
                                                             : QStringLiteral("Relación de Recaudos (Resumen)"),
                                                    detailed, dtpDel->date(), dtpAl->date());
    }
    CustomerSelection selection;
    if (!buildSelection(selection, r == kCxcDirectorio || r == kCxcDiasVencidos))
        return nullptr;
    const QString account = edtCuenta->text().trimmed();
    // Lets the cases below pass their own report type as a GroupedReport. Ownership moves into
    // Run, so the report must not be touched afterwards.
    const auto run = [](std::unique_ptr<GroupedReport> report, const QString& failure) {
        return GroupedReport::Run(std::move(report), failure);
    };
    switch (r) {
    case kCxcDirectorio: {
        // The listing counts only while classified by customer. Its hidden box still stands at 0,
        // alphabetical, so without the first test a directory by zone would be sorted by name.
        const QString order = cbClasificacion->currentIndex() == 0 && cbListado->currentIndex() == 0
                                  ? QStringLiteral("NOMBCLI")
                                  : QStringLiteral("CDGOCLI");
        // The factory captures order and selection by reference, so it has to be called before
        // RunReport returns.
        return PreviewCommand(
            QStringLiteral("Directorio de Clientes"), QStringLiteral("Error al imprimir el directorio"), [&] {
                return std::make_unique<TrptDirCli>(order, selection.expression, selection.params, selection.caption);
            });
    }
    case kCxcEstadoCuenta: {
        // A rate of 0 tells the statement to charge no interest. With the box checked, 0 is
        // therefore refused; at two decimals the smallest rate accepted is 0.01.
        double rate = 0;
        if (chkInteres->isChecked()) {
            rate = edtTasa->value();
            if (rate <= 0) {
                Dialogs::error(QStringLiteral("Tasa de Interés Incorrecta"));
                edtTasa->setFocus();
                return nullptr;
            }
        }
        return run(std::make_unique<TrptEstCtaCliCxC>(selection, rate, dtpAnalisis->date()),
                   QStringLiteral("Error al imprimir el estado de cuenta"));
    }
    case kCxcAnalisis: {
        // The salesman is named to the report just when the third classification is the one
        // chosen; otherwise the line is empty.
        const QString salesmanLine = cbClasificacion->currentIndex() == 2 ? cbVendedor->currentText() : QString();
        // Asked after the selection was accepted, so a refused run does not raise the question. An
        // answer of 2 means by name, and whatever else comes back falls to code order.
        const QString order = MasterFormKit::AskListingOrder(QStringLiteral("Código"), QStringLiteral("Nombre")) == 2
                                  ? QStringLiteral("NOMBCLI")
                                  : QStringLiteral("CDGOCLI");
        const int ranges = cbRangos->currentIndex();
        // Index 0 gives 5, 10, 15; indexes 1 and 2 both give 30, 60, 90. Index 2, the total per
        // customer, differs by the false that ranges != 2 passes below.
        const AgeingBuckets buckets = ranges == 0 ? AgeingBuckets{5, 10, 15} : AgeingBuckets{30, 60, 90};
        return run(std::make_unique<TrptAnalizCartera>(selection, order, account, dtpAnalisis->date(), buckets,
                                                       ranges != 2, salesmanLine),
                   QStringLiteral("Error al imprimir el análisis de cartera"));
    }
    case kCxcExtracto:
        return run(std::make_unique<TrptExtractoCli>(selection, dtpDel->date(), dtpAl->date(), account),
                   QStringLiteral("Error al imprimir el extracto"));
    case kCxcDiasVencidos:
        // No account argument is needed here, as buildSelection already put it into the selection
        // for this report.
        return run(
            std::make_unique<TrptDiasVencidos>(selection, edtDias->value(), dtpCorte->date(), gParams.PeriodStart),
            QStringLiteral("Error al imprimir los clientes vencidos"));
    case kCxcEtiquetas:
        // Labels have no heading, so the selection's caption is not passed on, and the command's
        // title is empty.
        return RunPreviewCommand(QString(), QStringLiteral("Error al imprimir las etiquetas"), [&] {
            return TrptEtiquetaCli::Preview(std::make_unique<TrptEtiquetaCli>(selection.expression, selection.params));
        });
    // Reached when no report is current, with the index at -1.
    default:
        return nullptr;
    }
}

} // namespace zav
