/*
 * Edits one budget row at a time and compares it with what the ledger shows for the same account.
 * The constructor only builds the page and names the tables; FormCreate() then opens the accounts
 * and attaches validation and formats. From there a change of row, a change of field and a picked
 * account all lead to recompute(), which refreshes every derived label. The chart is drawn apart
 * from that, on its tab or button, and the two m_...Accumulated flags carry its view from one
 * drawing to the next.
 */
#include "ledger_reports/statements/TFmpresupu.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/GroupedReport.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger_reports/rules/Budgets.h"
#include "ledger_reports/statements/TRptLisPre.h"
#include "ledger_reports/statements/ChartPresenter.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageList.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kBudgetPercentMask = QStringLiteral("###.#0");

// A month without a percentage shows the same "0%" that the labels carry when they are created.
QString budgetPercentText(const std::optional<double>& percent)
{
    return percent ? report::DisplayFormat::formatFloat(*percent, kBudgetPercentMask) : QStringLiteral("0%");
}

QLabel* budgetFigureLabel(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

} // namespace

// The table, the data source and the pages come from the base class, so they exist by the time
// this body runs. The pages own the widgets made here.
TFmpresupu::TFmpresupu(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("Fmpresupu"));
    setWindowTitle(QStringLiteral("Presupuesto"));
    tblMaestro->setTableName(QStringLiteral("TBLPRESU"));
    tblMaestro->setTag(0);
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // Only the accounts that may be budgeted.
    tblCuentas->setFilter(QStringLiteral("PRESUPUEST = :si"), {{QStringLiteral("si"), true}});
    tblCuentas->setFiltered(true);

    auto* page = new QVBoxLayout(tbsDatos);
    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(QStringLiteral("CUENTA"), tbsDatos));
    edtCuenta = new ui::DBEdit(tbsDatos);
    edtCuenta->setObjectName(QStringLiteral("edtCuenta"));
    edtCuenta->setDataSource(dtsMaestro);
    edtCuenta->setDataField(QStringLiteral("CUENTA"));
    accountRow->addWidget(edtCuenta);
    sbtCuenta = new QToolButton(tbsDatos);
    sbtCuenta->setObjectName(QStringLiteral("sbtCuenta"));
    sbtCuenta->setText(QStringLiteral("..."));
    sbtCuenta->setToolTip(QStringLiteral("Buscar Cuenta"));
    // The button takes no focus, so clicking it leaves the cursor in the field being edited.
    sbtCuenta->setFocusPolicy(Qt::NoFocus);
    connect(sbtCuenta, &QToolButton::clicked, this, [this] { searchAccount(); });
    MasterFormKit::OnF4(edtCuenta, [this] { searchAccount(); });
    accountRow->addWidget(sbtCuenta);
    lblNombreCta = new QLabel(tbsDatos);
    lblNombreCta->setObjectName(QStringLiteral("lblNombreCta"));
    accountRow->addWidget(lblNombreCta, 1);
    page->addLayout(accountRow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("VALOR PROYECTADO"), tbsDatos), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("PERIODO"), tbsDatos), 0, 2, 1, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("ACUMULADO"), tbsDatos), 0, 4, 1, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("% CUMPL."), tbsDatos), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("% CUMPL."), tbsDatos), 1, 5);
    // m counts from 0, while the columns and the object names count from 1: m = 0 gives "edtMes01"
    // and month column 1, m = 11 gives "edtMes12". The grid row is m + 2 because rows 0 and 1 hold
    // the headings.
    for (int m = 0; m < 12; ++m) {
        const QString nn = QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0'));
        grid->addWidget(new QLabel(MonthNames.at(m), tbsDatos), m + 2, 0);
        edtMes[m] = new ui::DBEdit(tbsDatos);
        edtMes[m]->setObjectName(QStringLiteral("edtMes") + nn);
        edtMes[m]->setDataSource(dtsMaestro);
        edtMes[m]->setDataField(BudgetMonthColumn(m + 1));
        grid->addWidget(edtMes[m], m + 2, 1);
        lblEjecutado[m] = budgetFigureLabel(tbsDatos, QStringLiteral("lblEje") + nn);
        lblPorPeriodo[m] = budgetFigureLabel(tbsDatos, QStringLiteral("lblPorPer") + nn, QStringLiteral("0%"));
        lblAcumulado[m] = budgetFigureLabel(tbsDatos, QStringLiteral("lblAcu") + nn);
        lblPorAcumulado[m] = budgetFigureLabel(tbsDatos, QStringLiteral("lblPorAcu") + nn, QStringLiteral("0%"));
        grid->addWidget(lblEjecutado[m], m + 2, 2);
        grid->addWidget(lblPorPeriodo[m], m + 2, 3);
        grid->addWidget(lblAcumulado[m], m + 2, 4);
        grid->addWidget(lblPorAcumulado[m], m + 2, 5);
    }
    page->addLayout(grid);
    page->addStretch(1);
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));

    // Created without a parent; addTab() below hands it to the tab control, which owns it from
    // then on.
    tbsGraficas = new QWidget;
    tbsGraficas->setObjectName(QStringLiteral("tbsGraficas"));
    auto* charts = new QVBoxLayout(tbsGraficas);
    chtPresupuesto = new ChartPresenter(ChartPresenter::Shape::Lines, tbsGraficas);
    chtPresupuesto->setObjectName(QStringLiteral("chtPresupuesto"));
    charts->addWidget(chtPresupuesto, 1);
    auto* buttons = new QHBoxLayout;
    btnGrafica = new QPushButton(QStringLiteral("Gráfica"), tbsGraficas);
    btnGrafica->setObjectName(QStringLiteral("btnGrafica"));
    btnGrafica->setToolTip(QStringLiteral("Ver Grafica"));
    connect(btnGrafica, &QPushButton::clicked, this, [this] { DrawChart(); });
    buttons->addWidget(btnGrafica);
    btnImprimirGrafica = new QPushButton(QStringLiteral("Imprimir"), tbsGraficas);
    btnImprimirGrafica->setObjectName(QStringLiteral("btnImprimirGrafica"));
    btnImprimirGrafica->setToolTip(QStringLiteral("Ver Grafica"));
    connect(btnImprimirGrafica, &QPushButton::clicked, this, [this] { PrintChart(); });
    buttons->addWidget(btnImprimirGrafica);
    buttons->addStretch(1);
    charts->addLayout(buttons);
    pgcControl->addTab(tbsGraficas, QStringLiteral("Graficas"));
    // Each arrival on the chart tab draws again, and so also switches the view, just as the button
    // does.
    connect(pgcControl, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgcControl->widget(index) == tbsGraficas)
            DrawChart();
    });

    QList<ui::GridColumn> columns{MasterFormKit::Column(QStringLiteral("CUENTA"), QStringLiteral("CUENTA"))};
    // The table view shows the same twelve month columns as the fields of the data page, in the
    // same order.
    for (int m = 0; m < 12; ++m)
        columns << MasterFormKit::Column(BudgetMonthColumn(m + 1), MonthNames.at(m));
    dbgMaestro->setColumns(columns);
}

// The accounts are opened before they become the lookup of CUENTA. The fields are set up here and
// not in the constructor, after the base class has done its own part.
void TFmpresupu::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblCuentas);
    data::Field* account = tblMaestro->fieldByName(QStringLiteral("CUENTA"));
    account->setDisplayLabel(QStringLiteral("Cuenta"));
    account->setConstraintErrorMessage(QStringLiteral("R"));
    account->setLookupDataSet(tblCuentas);
    account->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    // An account of the chart that does not handle budgets is told so, not
    // that it does not exist.
    account->onValidate = [](data::Field& field) {
        // An empty code passes without a check, and an empty refusal means the account is
        // accepted. Otherwise the user reads the reason and OperationAborted stops the change;
        // since the message has been shown already, the exception carries none.
        const QString code = field.asString().trimmed();
        if (code.isEmpty())
            return;
        const QString refusal = BudgetAccountRefusal(*dmGlobal->AdsLocal(), code);
        if (refusal.isEmpty())
            return;
        Dialogs::showMessage(refusal);
        throw data::OperationAborted();
    };
    for (int m = 1; m <= 12; ++m)
        tblMaestro->fieldByName(BudgetMonthColumn(m))->setDisplayFormat(gParams.ValueFormat);
    // Typing a month's budget recomputes the percentages at once.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field*) { recompute(); });
    recompute();
}

void TFmpresupu::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    recompute();
}

// Rebuilds every derived label from the current row and keeps nothing between calls, so it may be
// called at any time and as often as needed. Each call with an account reads the actual figures
// again.
void TFmpresupu::recompute()
{
    // Data events can arrive while the table is closed or the labels are not made yet; there is
    // nothing to show then.
    if (!tblMaestro || !tblMaestro->active() || !lblNombreCta)
        return;
    const QString code = tblMaestro->fieldByName(QStringLiteral("CUENTA"))->asString().trimmed();
    QString nature;
    lblNombreCta->clear();
    // locate() moves the cursor of tblCuentas to the account. When the account isn't found there,
    // for example because the filter leaves it out, the name stays blank and the nature is passed
    // on empty.
    if (!code.isEmpty() && tblCuentas->active() && tblCuentas->locate(QStringLiteral("CDGOCTA"), code)) {
        lblNombreCta->setText(tblCuentas->fieldByName(QStringLiteral("NOMBCTA"))->asString().trimmed());
        nature = tblCuentas->fieldByName(QStringLiteral("NATUCTA"))->asString();
    }
    QList<double> budget;
    // Position 0 holds month 1, the order that ComplianceOf and the labels below rely on.
    for (int m = 1; m <= 12; ++m)
        budget << tblMaestro->fieldByName(BudgetMonthColumn(m))->asFloat();
    // Without an account, as on a new row, no query is run and default figures are used.
    const BudgetActuals actual =
        code.isEmpty() ? BudgetActuals{} : ReadBudgetActuals(*dmGlobal->AdsLocal(), code);
    const BudgetCompliance c = ComplianceOf(budget, actual, BudgetSign(nature));
    for (int m = 0; m < 12; ++m) {
        // found separates an account without figures from one whose figures are zero: the first
        // leaves the label blank, the second prints a formatted zero. It also keeps at(m) from
        // being evaluated on lists that may be empty.
        lblEjecutado[m]->setText(
            actual.found ? report::DisplayFormat::formatFloat(actual.executed.at(m), gParams.ValueFormat) : QString());
        lblAcumulado[m]->setText(actual.found ? report::DisplayFormat::formatFloat(actual.accumulated.at(m),
                                                                                   gParams.ValueFormat)
                                              : QString());
        // at() demands that both compliance lists hold twelve entries, whether or not figures were
        // found.
        lblPorPeriodo[m]->setText(budgetPercentText(c.period.at(m)));
        lblPorAcumulado[m]->setText(budgetPercentText(c.accumulated.at(m)));
    }
}

// Draws from the values in the current row, including a budget just typed. With the table closed
// it passes twelve zeros and no account. The name comes from lblNombreCta, so recompute() must
// have run for this row first.
void TFmpresupu::DrawChart()
{
    const QString code = tblMaestro->active() ? tblMaestro->fieldByName(QStringLiteral("CUENTA"))->asString() : QString();
    QList<double> budget;
    for (int m = 1; m <= 12; ++m)
        budget << (tblMaestro->active() ? tblMaestro->fieldByName(BudgetMonthColumn(m))->asFloat() : 0.0);
    const BudgetActuals actual =
        code.trimmed().isEmpty() ? BudgetActuals{} : ReadBudgetActuals(*dmGlobal->AdsLocal(), code);
    chtPresupuesto->show(BudgetChart(lblNombreCta->text(), budget, actual, m_nextAccumulated));
    // The view just drawn is kept apart from the next one, since chartAccumulated() has to answer
    // for what is on screen. The first drawing uses false and leaves true for the second; the
    // third is back at false.
    m_drawnAccumulated = m_nextAccumulated;
    m_nextAccumulated = !m_nextAccumulated;
}

// Prints the chart last drawn and doesn't draw again, so neither the view nor its turn changes. If
// the row has changed since, the print still shows what the chart tab shows.
void TFmpresupu::PrintChart()
{
    const ChartDescription& chart = chtPresupuesto->shown();
    if (chart.series.isEmpty()) {
        Dialogs::info(QStringLiteral("No hay información para imprimir"));
        return;
    }
    // value(0) gives an empty title when the chart has no title lines, where at(0) would fail.
    const QString title = chart.title.value(0);
    // Each account's chart is a print of its own: an open one is not
    // brought forward in its place.
    RunPreviewCommand(QString(), QStringLiteral("Error al imprimir la gráfica"), [&]() -> TfrmPreview* {
        auto* preview = new TfrmPreview(nullptr);
        preview->FReportTitle = title;
        preview->showPreview();
        preview->setPages(chtPresupuesto->printedPages(title));
        return preview;
    });
}

// Both the button and F4 come here. Outside editing the call does nothing and gives no message.
void TFmpresupu::searchAccount()
{
    // The account is chosen only while the row is being written.
    if (!tblMaestro->isEditing())
        return;
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, QStringLiteral("CUENTA"));
    // Runs whether or not an account was picked, and brings the name, figures and percentages in
    // line with the field.
    recompute();
}

// The list covers the whole budget, not the current row: the report reads its rows through the
// connection and takes nothing from tblMaestro.
void TFmpresupu::tbtImprimirClick()
{
    GroupedReport::Run(std::make_unique<TRptLisPre>(), QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
