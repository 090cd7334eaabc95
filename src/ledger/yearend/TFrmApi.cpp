/*
 * Runs the window of the inventory inflation adjustment: it calculates the adjustment, shows it in
 * tabbed lists, and writes or deletes its voucher. Create fills the session labels and marks the
 * inventory accounts once the constructor has built the controls. ToolButton1Click first checks
 * that the period isn't adjusted yet, then runs the calculator and keeps its result in m_result,
 * which showResult and the exits audit read. Both voucher buttons start disabled: saving opens
 * after a calculation that found every account, deleting after a monthly check that came back with
 * a voucher number.
 */
#include "ledger/yearend/TFrmApi.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/TdmGlobal.h"
#include "ledger/rules/InflationAdjustment.h"
#include "ledger/rules/InventoryAdjustmentVoucher.h"
#include "ledger/yearend/ShowAdjustmentOutcome.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kInventoryWindowTitle = QString::fromUtf8("Ajustes Por InFlación Inventario");
const QString kDetailedExitsQuestion =
    QString::fromUtf8("Las cuentas de costo, manejan centro de costo o Cuenta de análisis?");
const QString kPeriodCaption = QStringLiteral("Verificando  Movimientos de ");

QTableWidget* makeList(QWidget* page, const char* name, const QStringList& headers)
{
    // The list is for reading only. Its columns are known by position alone, so the order of the
    // headers given here must match the order in which the filling code lists the texts of a row.
    auto* grid = new QTableWidget(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

QString dateText(const QDate& date)
{
    // The system's short date pattern is used when it has one. Otherwise 5 March 2024 is written
    // "05/03/2024".
    const QString pattern = os::SystemLocale::shortDatePattern();
    return date.toString(pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern);
}

QString unitsText(double value)
{
    // Quantities keep two decimals whatever the session's money format says, so 3 units show as
    // "3.00".
    return QString::number(value, 'f', 2);
}

} // namespace

TFrmApi::TFrmApi(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("FrmApi"));
    setWindowTitle(kInventoryWindowTitle);
    // The window deletes itself once it is closed, so it must be created with new, and no pointer
    // to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
}

TFrmApi::~TFrmApi() = default;

void TFrmApi::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 =
        addToolButton(ToolBar1, "ToolButton1", QString::fromUtf8("Hacer Cálculo"), [this] { ToolButton1Click(); });
    ToolButton3 = addToolButton(ToolBar1, "ToolButton3", QStringLiteral("Grabar y Crear Comprobante"),
                                [this] { ToolButton3Click(); });
    ToolButton4 =
        addToolButton(ToolBar1, "ToolButton4", QStringLiteral("Borrar el Comprobante"), [this] { ToolButton4Click(); });
    tbtSalir = addToolButton(ToolBar1, "tbtSalir", QStringLiteral("Salir"), [this] { closeForm(); });
    ToolButton3->setEnabled(false);
    ToolButton4->setEnabled(false);
    layout->addWidget(ToolBar1);

    auto* head = new QHBoxLayout;
    auto* session = new QFormLayout;
    lblMes = new QLabel(this);
    lblMes->setObjectName(QStringLiteral("lblMes"));
    lblAno = new QLabel(this);
    lblAno->setObjectName(QStringLiteral("lblAno"));
    session->addRow(new QLabel(QStringLiteral("Mes"), this), lblMes);
    session->addRow(new QLabel(QString::fromUtf8("AÑO"), this), lblAno);
    head->addLayout(session);

    rgrGenerar = new QGroupBox(QStringLiteral("Generar Ajuste del"), this);
    rgrGenerar->setObjectName(QStringLiteral("rgrGenerar"));
    auto* modes = new QVBoxLayout(rgrGenerar);
    rbMes = new QRadioButton(QStringLiteral("Mes"), rgrGenerar);
    rbMes->setObjectName(QStringLiteral("rbMes"));
    // The window starts in monthly mode. The two radio buttons exclude each other because they
    // share the group box as parent, so Mode() needs to look at only one of them.
    rbMes->setChecked(true);
    rbAno = new QRadioButton(QString::fromUtf8("Año"), rgrGenerar);
    rbAno->setObjectName(QStringLiteral("rbAno"));
    modes->addWidget(rbMes);
    modes->addWidget(rbAno);
    head->addWidget(rgrGenerar);

    auto* values = new QFormLayout;
    edtFactor = new QDoubleSpinBox(this);
    edtFactor->setObjectName(QStringLiteral("edtFactor"));
    // Values are rounded to five decimals on entry: 1.234567 becomes 1.23457, and that is what
    // Factor() gives to the calculation.
    edtFactor->setDecimals(5);
    edtFactor->setRange(-100, 100);
    edtFactor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    values->addRow(new QLabel(QStringLiteral("Factor"), this), edtFactor);
    dtpFechaFinal = new ui::DateEdit(this);
    dtpFechaFinal->setObjectName(QStringLiteral("dtpFechaFinal"));
    dtpFechaFinal->setAllowEmpty(false);
    values->addRow(new QLabel(QStringLiteral("Fecha Final"), this), dtpFechaFinal);
    // Every change of the final date rewrites the period caption at once. Create blocks this
    // signal while it sets the first date.
    connect(dtpFechaFinal, &ui::DateEdit::dateChanged, this, [this](const QDate& d) { showPeriod(d); });
    head->addLayout(values);

    auto* progress = new QVBoxLayout;
    lblPeriodo = new QLabel(this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    progress->addWidget(lblPeriodo);
    // The bar is passed as a reference to the member pointer, so the lambda both creates the bar
    // and stores it. Each one starts on a scale of 0 to 100, which the progress callbacks later
    // replace or stretch.
    auto gauge = [this, progress](QProgressBar*& bar, const char* name, const QString& caption) {
        progress->addWidget(new QLabel(caption, this));
        bar = new QProgressBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setRange(0, 100);
        bar->setValue(0);
        progress->addWidget(bar);
    };
    gauge(pgbArticulos, "pgbArticulos", QString::fromUtf8("Artículos"));
    gauge(pgbTransacciones, "pgbTransacciones", QStringLiteral("Transacciones"));
    head->addLayout(progress);

    auto* totals = new QFormLayout;
    lblComprobante = new QLabel(this);
    lblComprobante->setObjectName(QStringLiteral("lblComprobante"));
    // A QLabel has no clicked signal, so the window watches the label's events itself; eventFilter
    // turns a click on the voucher number into the exits audit.
    lblComprobante->installEventFilter(this);
    totals->addRow(new QLabel(QString::fromUtf8("Número de Comprobante"), this), lblComprobante);
    lblTotalAjustado = new QLabel(this);
    lblTotalAjustado->setObjectName(QStringLiteral("lblTotalAjustado"));
    totals->addRow(new QLabel(QStringLiteral("Valor Total Ajustado"), this), lblTotalAjustado);
    lblAjusteSalidas = new QLabel(this);
    lblAjusteSalidas->setObjectName(QStringLiteral("lblAjusteSalidas"));
    totals->addRow(new QLabel(QStringLiteral("Ajuste a las Salidas"), this), lblAjusteSalidas);
    head->addLayout(totals);
    layout->addLayout(head);

    lblFaltanCuentas = new QLabel(kInventoryAccountsMissingMessage, this);
    lblFaltanCuentas->setObjectName(QStringLiteral("lblFaltanCuentas"));
    lblFaltanCuentas->setStyleSheet(QStringLiteral("color: red"));
    lblFaltanCuentas->setVisible(false);
    layout->addWidget(lblFaltanCuentas);

    pgcPaginas = new QTabWidget(this);
    pgcPaginas->setObjectName(QStringLiteral("pgcPaginas"));
    auto page = [this](QWidget*& p, const char* name, const QString& caption) {
        p = new QWidget(pgcPaginas);
        p->setObjectName(QString::fromLatin1(name));
        // Giving the page as parent installs the layout on it. The later tsItems->layout() calls,
        // and the cast in the total lambda, depend on this being a QVBoxLayout.
        new QVBoxLayout(p);
        pgcPaginas->addTab(p, caption);
    };
    // Adds a line with a caption and an amount, pushed to the right by the stretch. It goes to the
    // end of the page's layout, so it must be called after the page's list has been added if the
    // total is to stand below it.
    auto total = [this](QWidget* p, QLabel*& label, const char* name, const QString& caption) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(new QLabel(caption, p));
        label = new QLabel(p);
        label->setObjectName(QString::fromLatin1(name));
        row->addWidget(label);
        static_cast<QVBoxLayout*>(p->layout())->addLayout(row);
    };
    page(tsItems, "tsItems", QStringLiteral("Items"));
    // The twenty headers here pair by position with the twenty texts showResult builds for each
    // row; a column added, moved or dropped in one place needs the same change in the other.
    grdItems = makeList(tsItems, "grdItems",
                        {QStringLiteral("Articulo"),
                         QStringLiteral("Bodega"),
                         QStringLiteral("Nombre"),
                         QStringLiteral("Saldo"),
                         QStringLiteral("Vlr Mcia"),
                         QStringLiteral("Costo"),
                         QStringLiteral("Ajuste"),
                         QStringLiteral("Ajuste Uni"),
                         QStringLiteral("NvoCosto"),
                         QStringLiteral("Entradas"),
                         QStringLiteral("VlrEntrada"),
                         QStringLiteral("Salidas"),
                         QStringLiteral("VlrSalidas"),
                         QStringLiteral("Ajuste Salidas"),
                         QStringLiteral("Transformar"),
                         QStringLiteral("Cuenta"),
                         QStringLiteral("Contrapartida"),
                         QStringLiteral("Costo.Global"),
                         QStringLiteral("Debito Ajuste Salida"),
                         QStringLiteral("Credito Ajuste Salida")});
    tsItems->layout()->addWidget(grdItems);

    page(tsDocumentos, "tsDocumentos", QStringLiteral("Documentos"));
    grdDocumentos = makeList(tsDocumentos, "grdDocumentos",
                             {QStringLiteral("Documento"), QStringLiteral("Nombre"), QStringLiteral("Entradas"),
                              QStringLiteral("Salidas"), QStringLiteral("VlrEntradas"), QStringLiteral("VlrSalida")});
    tsDocumentos->layout()->addWidget(grdDocumentos);
    total(tsDocumentos, lblTotalEntradas, "lblTotalEntradas", QStringLiteral("Total Entradas"));
    total(tsDocumentos, lblTotalSalidas, "lblTotalSalidas", QStringLiteral("Total Salidas"));

    page(tsCuentas, "tsCuentas", QStringLiteral("Cuentas"));
    grdCuentas = makeList(
        tsCuentas, "grdCuentas",
        {QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Debito"), QStringLiteral("Credito")});
    tsCuentas->layout()->addWidget(grdCuentas);
    total(tsCuentas, lblTotalDebito, "lblTotalDebito", QString::fromUtf8("Total Débito"));
    total(tsCuentas, lblTotalCredito, "lblTotalCredito", QString::fromUtf8("Total Crédito"));

    page(tsTransformaciones, "tsTransformaciones", QStringLiteral("Transformaciones"));
    grdTransformaciones = makeList(tsTransformaciones, "grdTransformaciones",
                                   {QStringLiteral("Comprobante"), QStringLiteral("Fecha"), QStringLiteral("Articulo"),
                                    QStringLiteral("Operacion"), QStringLiteral("Cantidad"), QStringLiteral("Valor"),
                                    QStringLiteral("AjusteUni"), QStringLiteral("AjusteTotal")});
    tsTransformaciones->layout()->addWidget(grdTransformaciones);

    page(tsDetallado, "tsDetallado", QStringLiteral("Detallado"));
    grdDetallado = makeList(tsDetallado, "grdDetallado",
                            {QStringLiteral("Articulo"), QStringLiteral("Bodega"), QStringLiteral("Fecha"),
                             QStringLiteral("Fuente"), QStringLiteral("Prefijo"), QStringLiteral("Comprobante"),
                             QStringLiteral("CuentaAnalisis"), QStringLiteral("CentroCosto"),
                             QStringLiteral("Cantidad"), QStringLiteral("Valor"), QStringLiteral("AjusteUni"),
                             QStringLiteral("AjusteTotal"), QStringLiteral("Ctadebito"), QStringLiteral("ctacredito")});
    tsDetallado->layout()->addWidget(grdDetallado);
    total(tsDetallado, lblTotalDetallado, "lblTotalDetallado", QStringLiteral("Ajuste a las Salidas"));

    page(tsAuditoria, "tsAuditoria", QStringLiteral("Auditoria"));
    grdAuditoria = makeList(tsAuditoria, "grdAuditoria",
                            {QStringLiteral("Articulo"), QStringLiteral("ValorGeneral"),
                             QStringLiteral("ValorDetallado"), QStringLiteral("CantidadGeneral"),
                             QStringLiteral("CantidadDetallado"), QStringLiteral("Diferencia")});
    tsAuditoria->layout()->addWidget(grdAuditoria);
    // The audit page stays hidden until ShowExitsAudit fills it.
    showPage(tsAuditoria, false);
    layout->addWidget(pgcPaginas, 1);
}

bool TFrmApi::Create()
{
    // Second step after the constructor, which leaves the month, year and date unset. A false
    // result means that the window couldn't be prepared: either the user has been shown the data
    // error or a SilentAbort ended the attempt with no message from here.
    try {
        data::Connection* session = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
        // A missing connection is thrown as a DataError so that it takes the same path as a
        // database failure: message, then false.
        if (!session)
            throw data::DataError(QStringLiteral("No hay una empresa abierta"));
        QString failure;
        m_inventoryAccounts = MarkInventoryAccounts(*session, &failure);
        // A failure reported through this text, unlike a thrown one, is shown but doesn't stop the
        // window from opening.
        if (!failure.isEmpty())
            Dialogs::error(failure);
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // Months count from 1 and the list from 0, so "03" reads entry 2. Text that isn't a number
    // converts to 0, falls outside the range and is shown as it stands.
    const int month = gParams.Month.toInt();
    lblMes->setText(month >= 1 && month <= MonthNames.size() ? MonthNames.at(month - 1) : gParams.Month);
    lblAno->setText(gParams.Year);
    // Opening shows the period up to today; the final date replaces it
    // once it changes or a calculation starts.
    {
        // Without the blocker, setting the date would run showPeriod with the period's end through
        // the connected signal. The inner braces end the block right after the date is set, so
        // later changes by the user are noticed.
        const QSignalBlocker quiet(dtpFechaFinal);
        dtpFechaFinal->setDate(gParams.PeriodEnd);
    }
    showPeriod(QDate::currentDate());
    return true;
}

void TFrmApi::showPeriod(const QDate& end)
{
    // The start is always that of the session's period; only the end varies with the caller.
    lblPeriodo->setText(kPeriodCaption + dateText(gParams.PeriodStart) + QStringLiteral(" a ") + dateText(end));
}

void TFrmApi::showPage(QWidget* page, bool visible)
{
    // The tab is found through its page and not by a fixed number, so reordering the pages doesn't
    // disturb this.
    pgcPaginas->setTabVisible(pgcPaginas->indexOf(page), visible);
}

QString TFrmApi::money(double value) const
{
    // The session's own format wins when it has one. Otherwise a pattern is built from the number
    // of decimals: 2 gives "###,##0.00", and a negative count is taken as 0.
    if (!gParams.ValueFormat.isEmpty())
        return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
    return report::DisplayFormat::formatFloat(value, QStringLiteral("###,##0.") +
                                                         QString(qMax(gParams.ValueDecimals, 0), QLatin1Char('0')));
}

InventoryAdjustmentMode TFrmApi::Mode() const
{
    return rbAno->isChecked() ? InventoryAdjustmentMode::Yearly : InventoryAdjustmentMode::Monthly;
}

double TFrmApi::Factor() const
{
    return edtFactor->value();
}

QString TFrmApi::FactorText() const
{
    // The factor as the box displays it, handed to the voucher next to the numeric value from
    // Factor().
    return edtFactor->text();
}

QDate TFrmApi::FinalDate() const
{
    return dtpFechaFinal->date();
}

QString TFrmApi::VoucherNumber() const
{
    // The label itself holds the current voucher number; there is no separate field for it. An
    // empty label therefore means no voucher, and ToolButton4Click deletes whichever number stands
    // here.
    return lblComprobante->text().trimmed();
}

void TFrmApi::SetVoucherNumber(const QString& number)
{
    lblComprobante->setText(number);
}

void TFrmApi::VoucherSaved(const QString& number)
{
    // Saving is closed again after a success, so the same calculation can't be written twice from
    // this window; showResult reopens it after the next one.
    SetVoucherNumber(number);
    ToolButton3->setEnabled(false);
}

void TFrmApi::VoucherDeleted()
{
    // Number and button are cleared together, since without a number there is nothing left to
    // delete.
    SetVoucherNumber(QString());
    ToolButton4->setEnabled(false);
}

void TFrmApi::ToolButton1Click()
{
    // The answer is taken before anything else and travels in the request as detailedExits.
    const bool detailed = Dialogs::confirm(kDetailedExitsQuestion);
    // A new calculation offers saving only once it has found every account.
    ToolButton3->setEnabled(false);
    pgcPaginas->setCurrentWidget(tsItems);

    // With no data module or with either connection missing, the command ends here without a
    // message; saving has already been disabled.
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    data::Connection* session = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    if (!global || !session)
        return;
    if (Mode() == InventoryAdjustmentMode::Monthly) {
        QString found;
        // A false outcome stops the calculation after its message has been shown. In monthly mode
        // the check also hands back the voucher number it found, which goes to the label and
        // enables deletion when it isn't empty. The yearly check has no such output and simply
        // stops.
        if (!ShowAdjustmentOutcome(
                InventoryMonthNotAdjusted(*global, gParams.CompanyCode, gParams.Year, gParams.Month, &found))) {
            SetVoucherNumber(found);
            ToolButton4->setEnabled(!found.isEmpty());
            return;
        }
    } else if (!ShowAdjustmentOutcome(InventoryYearNotAdjusted(*global, gParams.CompanyCode, gParams.Year))) {
        return;
    }

    showPeriod(FinalDate());
    // The request gathers the session's month and period start with the mode, factor and final
    // date from the controls. The end is the date chosen in the window, which can differ from the
    // session's PeriodEnd.
    InventoryAdjustmentRequest request;
    request.mode = Mode();
    request.month = gParams.Month;
    request.factor = Factor();
    request.periodStart = gParams.PeriodStart;
    request.periodEnd = FinalDate();
    request.detailedExits = detailed;

    InventoryAdjustmentProgress progress;
    // A positive maximum fixes the scale. Without one, the scale grows with the position: at 130
    // on a bar that ends at 100, the maximum becomes 130 first, because QProgressBar ignores a
    // value outside its range.
    progress.items = [this](int position, int maximum) {
        if (maximum > 0)
            pgbArticulos->setMaximum(maximum);
        else if (position > pgbArticulos->maximum())
            pgbArticulos->setMaximum(position);
        pgbArticulos->setValue(position);
    };
    // No maximum is reported for transactions, so this bar only stretches. It is put back to
    // 0..100 before each run, or it would keep the length reached by the run before.
    progress.transactions = [this](int position) {
        if (position > pgbTransacciones->maximum())
            pgbTransacciones->setMaximum(position);
        pgbTransacciones->setValue(position);
    };
    pgbArticulos->setValue(0);
    pgbTransacciones->setRange(0, 100);
    pgbTransacciones->setValue(0);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    InventoryAdjustmentCalculator calculator(*session, request, progress);
    bool done = false;
    // Override cursors are stacked, so the one set above has to be taken off exactly once on each
    // way out. An exception is passed on after the cursor is restored.
    try {
        done = ShowAdjustmentOutcome(calculator.Calculate());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // On a failed calculation m_result and the lists keep their earlier content, while the save
    // button stays disabled from the start of this command.
    if (!done)
        return;
    m_result = calculator.result();
    // The bar is filled to its end whatever position the calculator reported last.
    pgbArticulos->setValue(pgbArticulos->maximum());
    showResult();
}

void TFrmApi::showResult()
{
    // Empties a list, sizes it and writes one cell for each text, the first text into column 0 and
    // so on. The table takes ownership of the items, so nothing has to be deleted here.
    const auto fill = [](QTableWidget* grid, int rows, const std::function<QStringList(int)>& rowTexts) {
        grid->clearContents();
        grid->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            const QStringList texts = rowTexts(r);
            for (int c = 0; c < texts.size(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(texts.at(c)));
        }
    };
    const InventoryAdjustmentResult& r = m_result;
    fill(grdItems, int(r.rows.size()), [&](int i) {
        const InventoryAdjustmentRow& row = r.rows.at(i);
        return QStringList{row.item,
                           row.warehouse,
                           row.name,
                           unitsText(row.units),
                           money(row.value),
                           money(row.unitCost),
                           money(row.adjustment),
                           money(row.unitAdjustment),
                           money(row.newValue),
                           unitsText(row.entries),
                           money(row.entryValue),
                           unitsText(row.exits),
                           money(row.exitValue),
                           money(row.exitAdjustment),
                           unitsText(row.transformUnits),
                           row.account,
                           row.counterAccount,
                           row.globalCost ? QStringLiteral("S") : QStringLiteral("N"),
                           row.exitDebitAccount,
                           row.exitCreditAccount};
    });
    fill(grdDocumentos, int(r.documents.size()), [&](int i) {
        const InventoryDocumentTotal& d = r.documents.at(i);
        return QStringList{d.origin,          d.name, unitsText(d.entries), unitsText(d.exits), money(d.entryValue),
                           money(d.exitValue)};
    });
    fill(grdCuentas, int(r.accounts.size()), [&](int i) {
        const InventoryAccountTotal& a = r.accounts.at(i);
        return QStringList{a.account, a.name, money(a.debit), money(a.credit)};
    });
    fill(grdTransformaciones, int(r.transformations.size()), [&](int i) {
        const InventoryTransformation& t = r.transformations.at(i);
        return QStringList{t.voucher,
                           dateText(t.date),
                           t.item,
                           t.operation,
                           unitsText(t.units),
                           money(t.value),
                           money(t.unitAdjustment),
                           money(t.totalAdjustment)};
    });
    // Fourteen texts, in the order of the Detallado headers. As in the other lists, dates,
    // quantities and amounts are turned into text here, so the cells hold no numbers to calculate
    // with.
    fill(grdDetallado, int(r.detailedExits.size()), [&](int i) {
        const InventoryExitDetail& e = r.detailedExits.at(i);
        return QStringList{e.item,
                           e.warehouse,
                           dateText(e.date),
                           e.source,
                           e.prefix,
                           e.number,
                           e.analysisCode,
                           e.costCentre,
                           unitsText(e.units),
                           money(e.value),
                           money(e.unitAdjustment),
                           money(e.totalAdjustment),
                           e.debitAccount,
                           e.creditAccount};
    });

    // The totals come from the result object, not from adding up the cells, so the rounding done
    // for display doesn't enter them.
    lblTotalAjustado->setText(money(r.totalAdjustment()));
    lblAjusteSalidas->setText(money(r.totalExitAdjustment()));
    lblTotalEntradas->setText(money(r.totalEntryValue()));
    lblTotalSalidas->setText(money(r.totalExitValue()));
    lblTotalDebito->setText(money(r.totalDebit()));
    lblTotalCredito->setText(money(r.totalCredit()));
    // Left blank, not shown as zero, when the calculation wasn't made in detailed mode.
    lblTotalDetallado->setText(r.detailedMode ? money(r.totalDetailedAdjustment()) : QString());

    // The save button and the red warning follow the same flag in opposite ways: either every
    // account was found and saving is offered, or the warning explains why it isn't.
    ToolButton3->setEnabled(r.accountsComplete);
    lblFaltanCuentas->setVisible(!r.accountsComplete);
}

void TFrmApi::ShowExitsAudit()
{
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function of the same name. The audit works from the stored result, so no new
    // calculation is run.
    const QList<InventoryExitAudit> audit = zav::ShowExitsAudit(m_result);
    grdAuditoria->clearContents();
    grdAuditoria->setRowCount(int(audit.size()));
    for (int r = 0; r < audit.size(); ++r) {
        const InventoryExitAudit& a = audit.at(r);
        const QStringList texts{a.item,
                                money(a.generalValue),
                                money(a.detailedValue),
                                unitsText(a.generalUnits),
                                unitsText(a.detailedUnits),
                                money(a.difference)};
        for (int c = 0; c < texts.size(); ++c)
            grdAuditoria->setItem(r, c, new QTableWidgetItem(texts.at(c)));
    }
    // The page is made visible before it is selected, since it starts out hidden.
    showPage(tsAuditoria, true);
    pgcPaginas->setCurrentWidget(tsAuditoria);
}

bool TFrmApi::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release of any mouse button over the voucher number. Returning true ends the
    // event here; events of other objects and other kinds go on to the base class.
    if (watched == lblComprobante && event->type() == QEvent::MouseButtonRelease) {
        runCommand([this] { ShowExitsAudit(); });
        return true;
    }
    return TfmOLM::eventFilter(watched, event);
}

void TFrmApi::ToolButton3Click()
{
    runCommand([this] {
        InventoryVoucherProgress progress;
        // The start callback sets the scale and returns the bar to zero. At least 1 is used
        // because a bar running from 0 to 0 would show as busy instead of empty.
        progress.start = [this](int maximum) {
            pgbArticulos->setMaximum(qMax(maximum, 1));
            pgbArticulos->setValue(0);
        };
        // Positions past the announced maximum are held at the end: step 12 of 10 shows as 10,
        // where QProgressBar would otherwise ignore the value.
        progress.step = [this](int position) { pgbArticulos->setValue(qMin(position, pgbArticulos->maximum())); };
        const AdjustmentOutcome outcome = WriteInventoryAdjustmentVoucher(
            *dmGlobal->AdsLocal(), *dmGlobal->AdsGlobal(),
            InventoryVoucherRun::FromSession(SessionPostingContext(), Mode(), Factor(), FactorText(), FinalDate()),
            Result(), progress);
        // Unless the step was done, the number and the buttons stay as they are, so the user can
        // try again with the same result.
        if (!ShowAdjustmentOutcome(outcome))
            return;
        pgbArticulos->setValue(pgbArticulos->maximum());
        // The number comes from the outcome, so the label shows the voucher that was written. This
        // also runs when the step was done with its record pending, as ShowAdjustmentOutcome
        // returns true then too.
        VoucherSaved(outcome.voucherNumber);
    });
}

void TFrmApi::ToolButton4Click()
{
    runCommand([this] {
        InventoryVoucherProgress progress;
        // Deletion reports on the transactions bar, while saving uses the items bar; the same
        // lower limit of 1 applies to the scale.
        progress.start = [this](int maximum) {
            pgbTransacciones->setMaximum(qMax(maximum, 1));
            pgbTransacciones->setValue(0);
        };
        progress.step = [this](int position) {
            pgbTransacciones->setValue(qMin(position, pgbTransacciones->maximum()));
        };
        // The voucher to delete is the number in the label, within the session's company, year and
        // month. The label and button are cleared only when the deletion was done; after a refusal
        // or failure they stay, so the command can be repeated.
        if (ShowAdjustmentOutcome(DeleteAdjustmentVoucher(*dmGlobal->AdsLocal(), *dmGlobal->AdsGlobal(),
                                                          gParams.CompanyCode, gParams.Year, VoucherNumber(),
                                                          gParams.Month, SessionPostingContext(), progress)))
            VoucherDeleted();
    });
}

} // namespace zav
