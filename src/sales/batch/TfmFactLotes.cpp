/*
 * Validates, generates and takes back whole batches of invoices from a stored format. The current
 * record of tblFormatos drives the window: its lines and concepts follow it as detail tables, and
 * formatChanged() renews the header, the tabs and the instalment plan when the code changes.
 * btnValidarClick() has to succeed before btnProcesarClick() goes on; m_validated carries that
 * permission, and another format or an edited plan withdraws it. The invoicing is left to the
 * BatchInvoicing rules, which receive a Settings value gathered from the screen and return an
 * outcome to show. Undoing and annulling need no validation, since they work on a recorded run
 * picked from m_runs.
 */
#include "sales/batch/TfmFactLotes.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DateEdit.h"
#include "sales/documents/TfmAddCuota.h"
#include "sales/rules/BatchFormats.h"
#include "sales/rules/BatchInvoicing.h"
#include "sales/rules/InventoryInvoice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

namespace BI = BatchInvoicing;
namespace BF = BatchFormats;

const QString kNotAllowedInsert = QStringLiteral("Usuario No autorizado para ingresar registro");
const QString kNotAllowedDelete = QStringLiteral("Usuario No autorizado para retirar registro");

// Makes a box that only displays: read-only, and skipped by Tab because it takes no focus. The
// parent owns it, so callers keep a plain pointer.
QLineEdit* shownText(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Shows how a rule ended. An empty message shows nothing, so a call with nothing to report stays
// silent; a refusal comes up as a warning and other messages as errors.
void tell(const BI::Outcome& outcome)
{
    if (outcome.message.isEmpty())
        return;
    if (outcome.refused)
        Dialogs::warning(outcome.message);
    else
        Dialogs::error(outcome.message);
}

} // namespace

// Builds the tables, sources and widgets but opens no table; Create() does that and fills the
// window, so it has to be called before the window is used.
TfmFactLotes::TfmFactLotes(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmFactLotes"));
    setWindowTitle(QString::fromUtf8("Facturación en Lotes"));
    // Copied once here, so allowed() judges by the level in force when the window was built.
    m_level = gParams.OptionLevel;

    tblFormatos = makeTable(QStringLiteral("tblFormatos"), QStringLiteral("TBLFLOTE"), QStringLiteral("CODIGO"));
    // Headers, lines and concepts live in the same physical table, TBLFLOTE, and ID_CAMPO tells
    // them apart. Three table objects read it, each with its own filter.
    tblFormatos->setFilter(QStringLiteral("ID_CAMPO = :id"), {{QStringLiteral("id"), BF::kHeaderRow}});
    tblFormatos->setFiltered(true);
    tblFormatos->setReadOnly(true);
    auto* formats = makeSource(tblFormatos, QStringLiteral("dtsFormatos"));
    tblLineas = makeTable(QStringLiteral("tblLineas"), QStringLiteral("TBLFLOTE"), QStringLiteral("CODIGO"));
    tblLineas->setFilter(QStringLiteral("ID_CAMPO = :id"), {{QStringLiteral("id"), BF::kLineRow}});
    tblLineas->setFiltered(true);
    // Linked by CODIGO, the lines follow the format on which tblFormatos stands. The ID_CAMPO
    // filter is still needed, because header and concept rows carry the same code.
    tblLineas->setMasterSource(formats);
    tblLineas->setMasterFields(QStringLiteral("CODIGO"));
    tblLineas->setReadOnly(true);
    tblConceptos = makeTable(QStringLiteral("tblConceptos"), QStringLiteral("TBLFLOTE"), QStringLiteral("CODIGO"));
    tblConceptos->setFilter(QStringLiteral("ID_CAMPO = :id"), {{QStringLiteral("id"), BF::kConceptRow}});
    tblConceptos->setFiltered(true);
    tblConceptos->setMasterSource(formats);
    tblConceptos->setMasterFields(QStringLiteral("CODIGO"));
    tblConceptos->setReadOnly(true);
    tblConceptos->addCalculatedField(QStringLiteral("VlrIva"), data::FieldType::Double);
    // Worked out per row and not stored. With two value decimals, 1250.55 at 16 percent gives
    // 200.088, shown as 200.09.
    tblConceptos->onCalcFields = [](data::Dataset& row) {
        // The concept's VAT: its value at the format's percent.
        row.fieldByName(QStringLiteral("VlrIva"))
            ->setValue(RoundToDecimals(row.fieldByName(QStringLiteral("VLR_CONC"))->asFloat() *
                                           row.fieldByName(QStringLiteral("P_IVA"))->asFloat() / 100.0,
                                       gParams.ValueDecimals));
    };
    m_sources = makeTable(QStringLiteral("tblFuentes"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    m_paymentForms = makeTable(QStringLiteral("tblFormasPago"), QStringLiteral("TBLPARLC"), QStringLiteral("CDGOLIN"));
    m_runs = makeTable(QStringLiteral("tblProcesos"), QStringLiteral("TBLPROCE"), QStringLiteral("NUMPROC"));
    m_runs->addCalculatedField(QStringLiteral("Documentos"), data::FieldType::Character, 500);
    // Repeats DCTOS as a text field of 500 characters, which the run picker in takeBack() lists as
    // its last column.
    m_runs->onCalcFields = [](data::Dataset& row) {
        row.fieldByName(QStringLiteral("Documentos"))->setAsString(row.fieldByName(QStringLiteral("DCTOS"))->asString());
    };

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    navFormatos = new ui::DBNavigator(this);
    navFormatos->setObjectName(QStringLiteral("navFormatos"));
    navFormatos->setDataSource(formats);
    // Movement buttons only, in keeping with the read-only table: formats are chosen here, not
    // edited.
    navFormatos->setVisibleButtons(ui::DBNavigator::Buttons(ui::DBNavigator::First | ui::DBNavigator::Prior |
                                                           ui::DBNavigator::Next | ui::DBNavigator::Last));
    bar->addWidget(navFormatos);
    // Creates a button, stores it in the member passed by reference and puts it on the bar. The
    // handler captures click by value because it outlives this lambda's parameters; capturing it
    // by reference would leave it dangling once the constructor returns.
    auto button = [this, bar](QPushButton*& b, const char* name, const QString& caption, const QString& hint,
                              void (TfmFactLotes::*click)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        // A click then leaves the keyboard focus in the field where the user was working.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, click] { runCommand([this, click] { (this->*click)(); }); });
    };
    button(btnValidar, "btnValidar", QStringLiteral("Validar"), QStringLiteral("Validar Factura"),
           &TfmFactLotes::btnValidarClick);
    button(btnProcesar, "btnProcesar", QStringLiteral("Procesar"), QString::fromUtf8("Generar Facturación"),
           &TfmFactLotes::btnProcesarClick);
    button(btnDeshacer, "btnDeshacer", QStringLiteral("Deshacer"), QStringLiteral("Deshacer un proceso"),
           &TfmFactLotes::btnDeshacerClick);
    button(btnAnular, "btnAnular", QString::fromUtf8("Anulación de Facturas"), QString::fromUtf8("Anulación de Facturas"),
           &TfmFactLotes::btnAnularClick);
    bar->addStretch(1);

    auto* header = new QFormLayout;
    layout->addLayout(header);
    edtFormato = shownText(this, "edtFormato");
    header->addRow(QStringLiteral("Formato"), edtFormato);
    dedFecha = new ui::DateEdit(this);
    dedFecha->setObjectName(QStringLiteral("dedFecha"));
    // The date can be left blank, which is why btnProcesarClick() and sbAddQuotaClick() test
    // isValid() before they use it.
    dedFecha->setAllowEmpty(true);
    header->addRow(QStringLiteral("Fecha"), dedFecha);
    auto* sourceRow = new QHBoxLayout;
    edtFuente = shownText(this, "edtFuente");
    edtPrefijo = shownText(this, "edtPrefijo");
    edtPrefijo->setMaximumWidth(40);
    sourceRow->addWidget(edtFuente, 1);
    sourceRow->addWidget(edtPrefijo);
    header->addRow(QStringLiteral("Fuente"), sourceRow);
    edtCons = shownText(this, "edtCons");
    edtCons->setMaximumWidth(40);
    header->addRow(QStringLiteral("Cons."), edtCons);
    edtFormaPago = shownText(this, "edtFormaPago");
    header->addRow(QStringLiteral("Forma de Pago"), edtFormaPago);

    pgcFactura = new QTabWidget(this);
    pgcFactura->setObjectName(QStringLiteral("pgcFactura"));
    pgcFactura->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(pgcFactura, 1);
    // The page is created without a parent because addTab() hands it to the tab widget, which then
    // owns it. The layout installs itself on the page, so the code below reaches it through
    // layout().
    auto page = [this](QWidget*& tab, const char* name, const QString& caption) {
        tab = new QWidget;
        tab->setObjectName(QString::fromLatin1(name));
        new QVBoxLayout(tab);
        pgcFactura->addTab(tab, caption);
    };
    page(tbsArticulos, "tbsArticulos", QString::fromUtf8("Artículos"));
    dbgLineas = new ui::DBGrid(tbsArticulos);
    dbgLineas->setObjectName(QStringLiteral("dbgLineas"));
    dbgLineas->setReadOnly(true);
    dbgLineas->setDataSource(makeSource(tblLineas, QStringLiteral("dtsLineas")));
    dbgLineas->setColumns({MasterFormKit::Column(QStringLiteral("CDGO_ITEM"), QString::fromUtf8("Código Item")),
                           MasterFormKit::Column(QStringLiteral("DESCR"), QString::fromUtf8("Descripción")),
                           MasterFormKit::Column(QStringLiteral("BDGA_ITEM"), QStringLiteral("Bodega")),
                           MasterFormKit::Column(QStringLiteral("CAN_ITEM"), QStringLiteral("Cantidad")),
                           MasterFormKit::Column(QStringLiteral("VUNI_ITEM"), QStringLiteral("V. Unitario")),
                           MasterFormKit::Column(QStringLiteral("P_DCTO"), QStringLiteral("% Dscto")),
                           MasterFormKit::Column(QStringLiteral("P_IVA"), QStringLiteral("% I.V.A."))});
    tbsArticulos->layout()->addWidget(dbgLineas);
    page(tbsMiscelaneos, "tbsMiscelaneos", QStringLiteral("Miscelaneos"));
    tbsMiscelaneos->layout()->addWidget(new QLabel(QStringLiteral("CONCEPTOS ADICIONALES"), tbsMiscelaneos));
    dbgConceptos = new ui::DBGrid(tbsMiscelaneos);
    dbgConceptos->setObjectName(QStringLiteral("dbgConceptos"));
    dbgConceptos->setReadOnly(true);
    dbgConceptos->setDataSource(makeSource(tblConceptos, QStringLiteral("dtsConceptos")));
    dbgConceptos->setColumns({MasterFormKit::Column(QStringLiteral("CDGO_CONC"), QString::fromUtf8("Código")),
                              MasterFormKit::Column(QStringLiteral("DESCR"), QStringLiteral("Concepto")),
                              MasterFormKit::Column(QStringLiteral("CDGO_ITEM"), QStringLiteral("Cuenta")),
                              MasterFormKit::Column(QStringLiteral("VLR_CONC"), QStringLiteral("Valor ")),
                              MasterFormKit::Column(QStringLiteral("P_IVA"), QStringLiteral("% I.V.A.")),
                              MasterFormKit::Column(QStringLiteral("VlrIva"), QStringLiteral("Valor I.V.A."))});
    tbsMiscelaneos->layout()->addWidget(dbgConceptos);
    // The page is always built, but formatChanged() shows its tab only for formats whose payment
    // form calls for it.
    page(tbsCartera, "tbsCartera", QStringLiteral("Cartera"));
    {
        // The enclosing block keeps these local names to itself; totals is declared again further
        // down for another layout.
        auto* tools = new QHBoxLayout;
        sbAddQuota = new QToolButton(tbsCartera);
        sbAddQuota->setObjectName(QStringLiteral("sbAddQuota"));
        sbAddQuota->setText(QStringLiteral("+ I"));
        sbAddQuota->setToolTip(QStringLiteral("Adicionar Cuotas"));
        sbAddQuota->setFocusPolicy(Qt::NoFocus);
        sbDelQuota = new QToolButton(tbsCartera);
        sbDelQuota->setObjectName(QStringLiteral("sbDelQuota"));
        sbDelQuota->setText(QStringLiteral("+ D"));
        sbDelQuota->setToolTip(QStringLiteral("Borrar Cuota"));
        sbDelQuota->setFocusPolicy(Qt::NoFocus);
        connect(sbAddQuota, &QToolButton::clicked, this, [this] { runCommand([this] { sbAddQuotaClick(); }); });
        connect(sbDelQuota, &QToolButton::clicked, this, [this] { runCommand([this] { sbDelQuotaClick(); }); });
        tools->addWidget(sbAddQuota);
        tools->addWidget(sbDelQuota);
        tools->addStretch(1);
        // layout() returns the base QLayout, which has no addLayout(). The cast holds because
        // page() gave this tab a QVBoxLayout; changing the layout there means changing it here.
        static_cast<QVBoxLayout*>(tbsCartera->layout())->addLayout(tools);
        stgCartera = new QTableWidget(tbsCartera);
        stgCartera->setObjectName(QStringLiteral("stgCartera"));
        stgCartera->setColumnCount(Instalments::kColumns);
        stgCartera->setHorizontalHeaderLabels(Instalments::Titles());
        // The grid is only a picture of m_plan. Rows change through the two buttons and are
        // redrawn by showPlan(), so text typed into a cell would never reach the plan.
        stgCartera->setEditTriggers(QAbstractItemView::NoEditTriggers);
        stgCartera->setSelectionBehavior(QAbstractItemView::SelectRows);
        tbsCartera->layout()->addWidget(stgCartera);
        auto* totals = new QFormLayout;
        edTotalCartera = shownText(tbsCartera, "edTotalCartera");
        edTotalFactura = shownText(tbsCartera, "edTotalFactura");
        totals->addRow(QStringLiteral("Total Aplicado a Cartera"), edTotalCartera);
        totals->addRow(QStringLiteral("Total Factura"), edTotalFactura);
        static_cast<QVBoxLayout*>(tbsCartera->layout())->addLayout(totals);
    }
    page(tbsNotas, "tbsNotas", QStringLiteral("Notas"));
    memNotas = new QPlainTextEdit(tbsNotas);
    memNotas->setObjectName(QStringLiteral("memNotas"));
    tbsNotas->layout()->addWidget(memNotas);

    pnlTotales = new QWidget(this);
    pnlTotales->setObjectName(QStringLiteral("pnlTotales"));
    auto* totals = new QHBoxLayout(pnlTotales);
    // Adds a caption and a right-aligned box to the totals panel, and stores the box in the member
    // passed by reference.
    auto total = [this, totals](QLineEdit*& e, const char* name, const QString& caption) {
        totals->addWidget(new QLabel(caption, pnlTotales));
        e = shownText(pnlTotales, name);
        e->setAlignment(Qt::AlignRight);
        // Wide enough for a total in the millions with its currency sign.
        e->setMinimumWidth(130);
        totals->addWidget(e);
    };
    total(edtSubTotal, "edtSubTotal", QStringLiteral("Sub-Total"));
    total(edtDescuento, "edtDescuento", QStringLiteral("Descuento"));
    total(edtIva, "edtIva", QStringLiteral("I.V.A."));
    total(edtTotal, "edtTotal", QStringLiteral("TOTAL"));
    layout->addWidget(pnlTotales);
    // Stays hidden until a validation succeeds, so that no figures show for a format that has not
    // been checked.
    pnlTotales->hide();
    lblProceso = new QLabel(this);
    lblProceso->setObjectName(QStringLiteral("lblProceso"));
    layout->addWidget(lblProceso);

    // Connected last, when every widget that formatChanged() writes to already exists.
    connect(formats, &data::DataSource::dataChanged, this, [this] { formatChanged(); });
    resize(760, 560);
}

// Opens the tables and shows the first format. It returns false when the invoicing parameters
// cannot be read or opening a table is aborted, and the window is then not ready for use.
bool TfmFactLotes::Create()
{
    if (!ReadInvoicingParameters(m_params, gParams.WorkPath)) {
        Dialogs::error(BI::kSetupMessage);
        return false;
    }
    // Only OperationAborted ends in false here; other exceptions pass on to the caller. The two
    // lookup tables open before tblFormatos because formatChanged() searches them for the names it
    // shows.
    try {
        for (data::Table* t : {m_sources, m_paymentForms, tblFormatos, tblLineas, tblConceptos, m_runs})
            OpenTableOrAbort(*t);
    } catch (const data::OperationAborted&) {
        return false;
    }
    // Both ends of the period are included, so a run dated on its first or last day can still be
    // picked in takeBack().
    m_runs->setFilter(QStringLiteral("FCHPROC >= :desde AND FCHPROC <= :hasta"),
                      {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    m_runs->setFiltered(true);
    m_validated = false;
    dedFecha->setDate(gParams.PeriodStart);
    // A marker that matches no shown code, not even the empty one of a table without formats. The
    // call below therefore does its full work instead of returning early.
    m_shownFormat = QStringLiteral("\x01");
    formatChanged();
    dedFecha->setFocus();
    return true;
}

// Trimmed code of the current format, or an empty string when the table is closed or has no rows.
// The other methods take the empty string to mean that there is no format, and read no fields
// then.
QString TfmFactLotes::formatCode() const
{
    return tblFormatos->active() && !tblFormatos->isEmpty()
               ? tblFormatos->fieldByName(QStringLiteral("CODIGO"))->asString().trimmed()
               : QString();
}

// Goes from the format's F_PAGO to the matching row of the payment forms and returns its TIPOLIN.
// F_PAGO is the key of that row, not the kind itself.
QString TfmFactLotes::paymentKind() const
{
    if (formatCode().isEmpty())
        return {};
    return m_paymentForms
        ->lookup(QStringLiteral("CDGOLIN"), tblFormatos->fieldByName(QStringLiteral("F_PAGO"))->asString().trimmed(),
                 QStringLiteral("TIPOLIN"))
        .toString()
        .trimmed();
}

// Called whenever the formats' source reports a change, but acts only when the code differs from
// the one last shown. A mere refresh of the same format thus keeps its instalment plan and its
// validation.
void TfmFactLotes::formatChanged()
{
    const QString code = formatCode();
    if (code == m_shownFormat)
        return;
    // Noted before the rest, so a nested call for the same format returns at once.
    m_shownFormat = code;
    auto text = [this](const char* f) {
        return formatCode().isEmpty() ? QString() : tblFormatos->fieldByName(QString::fromLatin1(f))->asString().trimmed();
    };
    edtFormato->setText(text("DESCR"));
    const QString source = text("FUENTE");
    edtFuente->setText(source.isEmpty() ? QString()
                                        : m_sources->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("DESCFTE"))
                                              .toString()
                                              .trimmed());
    // The source's TIPOCONS and the session's month decide the prefix.
    const QString numbering =
        source.isEmpty() ? QString()
                         : m_sources->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString().trimmed();
    // More than display: sbAddQuotaClick() passes the text of this box on to the instalment
    // series.
    edtPrefijo->setText(source.isEmpty() ? QString() : DocumentPrefix(numbering, gParams.Month));
    edtCons->setText(text("CONS_FAC"));
    edtFormaPago->setText(code.isEmpty() ? QString()
                                         : m_paymentForms
                                               ->lookup(QStringLiteral("CDGOLIN"), text("F_PAGO"), QStringLiteral("NOMBLIN"))
                                               .toString()
                                               .trimmed());
    // Another format: validated again, with a plan of its own.
    pnlTotales->hide();
    // Cleared before showPlan(), which would otherwise print the previous format's total.
    m_invoiceTotal = 0;
    m_validated = false;
    m_plan.Reset();
    // The tab is hidden, not removed, so indexOf() still finds it when a later format needs it.
    pgcFactura->setTabVisible(pgcFactura->indexOf(tbsCartera), paymentKind() == QLatin1String("03"));
    showPlan();
}

// Redraws the grid and both Cartera totals from m_plan. The plan's fixed rows are left out: with
// one fixed row, plan row 1 becomes grid row 0. sbDelQuotaClick() reverses this shift, so the two
// must change together.
void TfmFactLotes::showPlan()
{
    // The plan's cells are text, so the sum has to read them with the same separator that
    // sbAddQuotaClick() gives to InstalmentSeries().
    const QChar separator = QLocale().decimalPoint().at(0);
    const int first = m_plan.fixedRows();
    // Keeps the count from going negative should the plan hold fewer rows than its fixed ones.
    stgCartera->setRowCount(std::max(0, m_plan.rowCount() - first));
    // setItem() takes ownership of each new item and deletes the one it replaces, so repeated
    // redraws do not pile up items.
    for (int r = first; r < m_plan.rowCount(); ++r)
        for (int c = 0; c < Instalments::kColumns; ++c)
            stgCartera->setItem(r - first, c, new QTableWidgetItem(m_plan.cell(r, c)));
    edTotalCartera->setText(report::DisplayFormat::formatFloat(m_plan.SumInstalments(separator), gParams.ValueFormat));
    edTotalFactura->setText(report::DisplayFormat::formatFloat(m_invoiceTotal, gParams.ValueFormat));
}

// Passes when m_level occurs in levels: a level B is accepted by ABC. The refusal is shown here,
// so callers just return on false.
bool TfmFactLotes::allowed(const QString& levels, const QString& refusal) const
{
    if (levels.contains(m_level))
        return true;
    Dialogs::error(refusal);
    return false;
}

namespace {

// Gathers what both validation and run need, so that the two work from the same kind of input. The
// picker and progress callbacks are not set here; btnProcesarClick() adds them for the run.
BI::Settings settingsOf(const QString& format, const QDate& date, const QString& note, const ParametrosFact& params,
                        const Instalments::Grid& plan)
{
    BI::Settings s;
    s.connection = dmGlobal->AdsLocal();
    s.format = format;
    s.date = date;
    s.note = note;
    s.params = params;
    s.context = SessionPostingContext();
    s.machineCode = gParams.MachineCode;
    s.ordersSeries = gParams.OrdersNumbering;
    s.plan = plan;
    s.decimalSeparator = QLocale().decimalPoint().at(0);
    return s;
}

} // namespace

// Has the rules check the format with the date, notes and plan on screen, then either opens the
// way to btnProcesarClick() or closes it again. Without a format it does nothing.
void TfmFactLotes::btnValidarClick()
{
    if (formatCode().isEmpty())
        return;
    BI::Validation v;
    {
        // The inner block ends the wait cursor before tell() can open a message.
        HourglassCursor wait;
        v = BI::ValidateBatch(settingsOf(formatCode(), dedFecha->date(), memNotas->toPlainText(), m_params, m_plan));
    }
    // Taken over before the outcome is tested, so even a failed validation leaves its total on the
    // Cartera tab. sbAddQuotaClick() needs that figure when instalments are added ahead of the
    // next validation.
    m_invoiceTotal = v.totals.invoiceTotal();
    showPlan();
    if (!v.outcome.done) {
        m_validated = false;
        pnlTotales->hide();
        tell(v.outcome);
        return;
    }
    m_validated = true;
    edtSubTotal->setText(report::DisplayFormat::formatFloat(v.totals.subtotal, gParams.ValueFormat));
    edtDescuento->setText(report::DisplayFormat::formatFloat(v.totals.discount, gParams.ValueFormat));
    edtIva->setText(report::DisplayFormat::formatFloat(v.totals.vat, gParams.ValueFormat));
    // Computed from the three figures above so that the boxes add up: 100000 less 5000 plus 18050
    // shows 113050.
    edtTotal->setText(report::DisplayFormat::formatFloat(v.totals.subtotal - v.totals.discount + v.totals.vat, gParams.ValueFormat));
    pnlTotales->show();
}

// Runs the batch once the validation, the date and the user's access level have been checked, in
// that order. Each failed check shows its message and leaves before anything is handed to the
// rules.
void TfmFactLotes::btnProcesarClick()
{
    if (!m_validated) {
        Dialogs::warning(BI::kNotValidatedMessage);
        return;
    }
    if (!dedFecha->date().isValid()) {
        Dialogs::warning(BI::kNoDateMessage);
        return;
    }
    if (!allowed(gInsertAccessLevels, kNotAllowedInsert))
        return;
    BI::Settings s = settingsOf(formatCode(), dedFecha->date(), memNotas->toPlainText(), m_params, m_plan);
    // Lets the user choose a value from the table named in the request and returns the first
    // requested field of the chosen row. Cancelling returns an empty string. The table is local,
    // so each request opens its own.
    s.picker = [](const DimensionRequest& r) {
        data::Table table(dmGlobal->AdsLocal());
        table.setTableName(r.table);
        table.open();
        // OK can also be pressed on a table without rows, where there is no record to read, so
        // that counts as no choice.
        if (SearchDialog().SearchTable(nullptr, &table, r.fields, r.titles, r.title) != TfmSrchDlg::mrOk ||
            table.isEmpty())
            return QString();
        return table.fieldByName(r.fields.value(0))->asString().trimmed();
    };
    // repaint() draws the label immediately. The run keeps the event loop busy, so the update that
    // setText() schedules would otherwise wait until the end.
    s.progress = [this](int done, int total) {
        lblProceso->setText(QStringLiteral("Procesando : %1 / %2").arg(done).arg(total));
        lblProceso->repaint();
    };
    BI::RunResult r;
    {
        HourglassCursor wait;
        r = BI::RunBatchInvoicing(s);
    }
    // Run 12 with invoices 501 and 502 reads "Proceso No. 12 : 501,502". Without a positive run
    // number the label is cleared, which also removes the last progress text.
    lblProceso->setText(r.runNumber > 0 ? QStringLiteral("Proceso No. %1 : %2").arg(r.runNumber).arg(r.numbers.join(QLatin1Char(',')))
                                        : QString());
    tell(r.outcome);
}

// Common path of Deshacer and Anular: access check, choice of a run, then the rule. The flag
// decides only the question asked and the rule called.
void TfmFactLotes::takeBack(bool annul)
{
    if (!allowed(gDeleteAccessLevels, kNotAllowedDelete))
        return;
    // Brings in runs recorded since the table was opened, including those just made by
    // btnProcesarClick(). The period filter still applies.
    m_runs->refresh();
    m_runs->first();
    if (m_runs->isEmpty()) {
        Dialogs::info(BI::kNoRunsMessage);
        return;
    }
    // The search works on m_runs itself, so after OK the table stands on the chosen run and its
    // number can be read from there.
    if (SearchDialog().SearchTable(nullptr, m_runs,
                                   {QStringLiteral("NUMPROC"), QStringLiteral("FCHPROC"), QStringLiteral("FNTEFAC"),
                                    QStringLiteral("PREFFAC"), QStringLiteral("Documentos")},
                                   {QStringLiteral("NUMERO"), QStringLiteral("FECHA"), QStringLiteral("FT "),
                                    QStringLiteral("PREF"), QStringLiteral("DOCUMENTOS")},
                                   QStringLiteral("Seleccione un Proceso")) != TfmSrchDlg::mrOk ||
        m_runs->isEmpty())
        return;
    const int run = m_runs->fieldByName(QStringLiteral("NUMPROC"))->asInteger();
    BI::TakeBack tb;
    tb.connection = dmGlobal->AdsLocal();
    tb.context = SessionPostingContext();
    tb.params = m_params;
    // The rule asks for confirmation through this callback. Its argument is ignored, as the
    // question depends only on whether the run is annulled or deleted.
    tb.confirm = [annul](const QString&) { return Dialogs::confirm(annul ? BI::kAnnulQuestion : BI::kDeleteQuestion); };
    BI::Outcome outcome;
    {
        HourglassCursor wait;
        outcome = annul ? BI::AnnulBatchRun(tb, run) : BI::UndoBatchRun(tb, run);
    }
    // Done whatever the outcome, so the list matches the table again before the message appears.
    m_runs->refresh();
    tell(outcome);
}

void TfmFactLotes::btnDeshacerClick()
{
    takeBack(false);
}

void TfmFactLotes::btnAnularClick()
{
    takeBack(true);
}

// Adds a series of instalments to the plan from the terms entered in the dialog. Leaving the
// dialog without accepting changes nothing, and an earlier validation then still stands.
void TfmFactLotes::sbAddQuotaClick()
{
    if (!dedFecha->date().isValid()) {
        Dialogs::warning(BI::kNoDateMessage);
        return;
    }
    const QChar separator = QLocale().decimalPoint().at(0);
    TfmAddCuota dialog(this, dmGlobal->AdsLocal());
    // The total comes from the last validation of this format and is zero if there has been none.
    dialog.setDocument(dedFecha->date(), m_plan.SumInstalments(separator), m_invoiceTotal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read from the table because edtFuente shows the source's description, not its code.
    const QString source = tblFormatos->active() && !tblFormatos->isEmpty()
                               ? tblFormatos->fieldByName(QStringLiteral("FUENTE"))->asString().trimmed()
                               : QString();
    for (const QStringList& row :
         Instalments::InstalmentSeries(dialog.form(), source, edtPrefijo->text(), QStringLiteral("Factura No."), separator)) {
        // The row has to be added first: the next call fills the plan's current row, and without a
        // new one it would write over an existing instalment.
        m_plan.AddInstalmentRow();
        m_plan.SetInstalmentRow(row, m_plan.currentRow());
    }
    // A plan changed after the validation is checked again.
    m_validated = false;
    showPlan();
}

// Removes the selected instalment. The grid gives -1 when no row is current, and a plan without
// data rows has nothing to delete; both cases leave the plan and its validation as they were.
void TfmFactLotes::sbDelQuotaClick()
{
    const int row = stgCartera->currentRow();
    if (row < 0 || !m_plan.hasDataRows())
        return;
    // Turns the grid row back into a plan row: with one fixed row, grid row 2 is plan row 3.
    // Without the shift another instalment, or a fixed row, would be the target.
    m_plan.setCurrentRow(row + m_plan.fixedRows());
    m_plan.DeleteInstalmentRow();
    // The plan is part of what was validated, so it must be checked again before the batch can
    // run.
    m_validated = false;
    showPlan();
}

} // namespace zav
