/*
 * Builds the general audit window and runs its checks against the company's data. The main run
 * takes the chosen period, fills the balance, voucher and partner pages, and keeps the period and
 * voucher findings for the reports. Three further pages have their own buttons and run
 * independently: customer balances of one account, repeated stock rows, and invoice vouchers. The
 * result pages stay disabled until a main run has completed. Amount cells carry their raw value
 * beside the formatted text, and the balance reports read the grids through it.
 */
#include "admin/audit/TfmGralAudit.h"

#include "admin/audit/TrptAudiDoc.h"
#include "admin/audit/TrptAudiSaldo.h"
#include "admin/rules/AuditChecks.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Column 0 holds the row label and has no caption. The order of the other four is fixed:
// setFigures() and balanceRows() address them as columns 1 to 4.
const char* const kBalanceCaptions[] = {"", "Saldo Anterior", "Débitos", "Créditos", "Saldo Actual"};

// Makes an empty, read-only grid with one column per caption. The parent owns it, and the object
// name lets it be found from outside.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& captions)
{
    auto* g = new QTableWidget(0, int(captions.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(captions);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setMinimumSectionSize(90);
    return g;
}

// The captions hold accented letters in plain literals, so they are decoded as UTF-8.
QStringList balanceCaptions()
{
    QStringList out;
    for (const char* c : kBalanceCaptions)
        out << QString::fromUtf8(c);
    return out;
}

// The grid takes ownership of the new item and deletes the one previously in that cell, so a cell
// can be written again without a leak.
void setText(QTableWidget* g, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    g->setItem(row, column, item);
}

// An amount in the company's currency format, right-aligned; the value
// itself stays in the cell for the report.
void setAmount(QTableWidget* g, int row, int column, double value)
{
    auto* item = new QTableWidgetItem(report::DisplayFormat::formatFloat(value, gParams.ValueFormat));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // balanceRows() reads this value back, so a report works with the exact number and not with
    // the rounded, formatted text.
    item->setData(Qt::UserRole, value);
    g->setItem(row, column, item);
}

// Appends a row and returns its index. The count taken before the insertion is the new last row: a
// grid with 12 rows returns 12.
int addRow(QTableWidget* g)
{
    const int row = g->rowCount();
    g->insertRow(row);
    return row;
}

// Writes one set of figures in the order of the balance captions and leaves the label in column 0
// to the caller.
void setFigures(QTableWidget* g, int row, const AuditFigures& f)
{
    setAmount(g, row, 1, f.opening);
    setAmount(g, row, 2, f.debits);
    setAmount(g, row, 3, f.credits);
    setAmount(g, row, 4, f.closing);
}

// Uses the date pattern of the system. An invalid date gives an empty text.
QString shortDate(const QDate& d)
{
    return d.toString(os::SystemLocale::shortDatePattern());
}

} // namespace

// Builds every page up front and connects the buttons last. The module switches are read here, so
// they decide which partner pages this window shows for as long as it lives.
TfmGralAudit::TfmGralAudit(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmGralAudit"));
    setWindowTitle(QStringLiteral("Auditoría General"));
    auto* layout = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    auto* periodBox = new QGroupBox(QStringLiteral("Período Análisis "), Panel1);
    auto* periodLayout = new QHBoxLayout(periodBox);
    cmbMeses = new QComboBox(periodBox);
    cmbMeses->setObjectName(QStringLiteral("cmbMeses"));
    cmbMeses->setEditable(false);
    periodLayout->addWidget(cmbMeses);
    btnExecute = new QPushButton(QStringLiteral("Procesar"), Panel1);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    tbReport = new QToolButton(Panel1);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbReport->setText(QStringLiteral("Reporte"));
    tbReport->setToolTip(QStringLiteral("Reporte"));
    tbExit = new QToolButton(Panel1);
    tbExit->setObjectName(QStringLiteral("tbExit"));
    tbExit->setText(QStringLiteral("Salir"));
    tbExit->setToolTip(QStringLiteral("Salir"));
    top->addWidget(periodBox);
    top->addWidget(btnExecute);
    top->addStretch();
    top->addWidget(tbReport);
    top->addWidget(tbExit);
    layout->addWidget(Panel1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* middle = new QVBoxLayout(Panel3);
    middle->setContentsMargins(0, 0, 0, 0);
    pgcAudit = new QTabWidget(Panel3);
    pgcAudit->setObjectName(QStringLiteral("pgcAudit"));
    middle->addWidget(pgcAudit);
    layout->addWidget(Panel3, 1);

    sgrSaldo = grid(pgcAudit, QStringLiteral("sgrSaldo"), balanceCaptions());
    // Four groups of three rows: a heading, its balances and its transactions. btnExecuteClick()
    // finds them by position, so the groups must keep the order in which the audit returns its
    // histories.
    const char* const saldoRows[] = {
        "CONTABILIDAD", "     Saldos", "     Transacciones", "CENTROS DE COSTO", "     Saldos", "     Transacciones",
        "TERCEROS",     "     Saldos", "     Transacciones", "ANALISIS",         "     Saldos", "     Transacciones"};
    for (const char* r : saldoRows)
        setText(sgrSaldo, addRow(sgrSaldo), 0, QString::fromLatin1(r));
    sgrSaldo->resizeColumnsToContents();
    pgcAudit->addTab(sgrSaldo, QStringLiteral("Saldos"));
    sgrComprob = grid(pgcAudit, QStringLiteral("sgrComprob"),
                      {QStringLiteral("Ft"), QStringLiteral("Pref."), QStringLiteral("Comprobante"),
                       QStringLiteral("Fecha"), QStringLiteral("Débitos"), QStringLiteral("Créditos"),
                       QStringLiteral("Usuario"), QStringLiteral("Estado")});
    pgcAudit->addTab(sgrComprob, QStringLiteral("Comprobantes"));
    // The three partner grids are created even when their module is off, so clearResults() and the
    // filling code can use them without testing for null. A switched-off one is hidden and gets no
    // tab.
    stgCartera = grid(pgcAudit, QStringLiteral("stgCartera"), balanceCaptions());
    stgProveedores = grid(pgcAudit, QStringLiteral("stgProveedores"), balanceCaptions());
    stgInventario = grid(pgcAudit, QStringLiteral("stgInventario"), balanceCaptions());
    // The partner pages by the session's module switches.
    if (gParams.ShowReceivables)
        pgcAudit->addTab(stgCartera, QStringLiteral("Cartera"));
    else
        stgCartera->hide();
    if (gParams.ShowPayables)
        pgcAudit->addTab(stgProveedores, QStringLiteral("Proveedores"));
    else
        stgProveedores->hide();
    if (gParams.ShowInventory)
        pgcAudit->addTab(stgInventario, QStringLiteral("Inventario"));
    else
        stgInventario->hide();

    // "Verifica Saldos"
    auto* balances = new QWidget(pgcAudit);
    balances->setObjectName(QStringLiteral("tbsVerificaSaldos"));
    auto* bl = new QVBoxLayout(balances);
    auto* accountRow = new QHBoxLayout;
    edtCtaIni = new QLineEdit(balances);
    edtCtaIni->setObjectName(QStringLiteral("edtCtaIni"));
    edtCtaIni->setMaxLength(20);
    spbCtaIni = new QToolButton(balances);
    spbCtaIni->setObjectName(QStringLiteral("spbCtaIni"));
    spbCtaIni->setText(QStringLiteral("..."));
    spbCtaIni->setToolTip(QStringLiteral("Buscar Cuenta"));
    // Without focus of its own, the button does not take the focus from the account field when
    // clicked, so opening the search does not trigger the field's editingFinished lookup.
    spbCtaIni->setFocusPolicy(Qt::NoFocus);
    Label1 = new QLabel(balances);
    Label1->setObjectName(QStringLiteral("Label1"));
    Button1 = new QPushButton(QStringLiteral("<Ejecutar>"), balances);
    Button1->setObjectName(QStringLiteral("Button1"));
    accountRow->addWidget(edtCtaIni);
    accountRow->addWidget(spbCtaIni);
    accountRow->addWidget(Label1, 1);
    accountRow->addWidget(Button1);
    bl->addLayout(accountRow);
    bl->addWidget(new QLabel(QStringLiteral("Este proceso compara los saldos que hay en el saldos del cliente  y los "
                                            "compara con el  saldo que \r\naparece relacionado como tercero y con los "
                                            "saldos que tiene en las facturas."),
                             balances));
    DBGrid1 = grid(balances, QStringLiteral("DBGrid1"),
                   {QStringLiteral("Cliente"), QStringLiteral("Nit"), QStringLiteral("Saldo_cliente"),
                    QStringLiteral("Saldo_Tercero"), QStringLiteral("Saldo_Facturas"), QStringLiteral("Estado")});
    bl->addWidget(DBGrid1, 1);
    pgcAudit->addTab(balances, QStringLiteral("Verifica Saldos"));

    // "Items Doblados"
    auto* repeated = new QWidget(pgcAudit);
    repeated->setObjectName(QStringLiteral("tbsItemsDoblados"));
    auto* rl = new QVBoxLayout(repeated);
    auto* repeatedRow = new QHBoxLayout;
    repeatedRow->addWidget(
        new QLabel(QStringLiteral("Recorre las tablas de Inventario verificando que items pueden estar duplicados"),
                   repeated),
        1);
    Button2 = new QPushButton(QStringLiteral("<Ejecutar>"), repeated);
    Button2->setObjectName(QStringLiteral("Button2"));
    repeatedRow->addWidget(Button2);
    rl->addLayout(repeatedRow);
    DBGrid2 = grid(repeated, QStringLiteral("DBGrid2"),
                   {QStringLiteral("Item"), QStringLiteral("Descripcion"), QStringLiteral("Tabla"),
                    QStringLiteral("Cantidad"), QStringLiteral("Valor")});
    rl->addWidget(DBGrid2, 1);
    pgcAudit->addTab(repeated, QStringLiteral("Items Doblados"));

    // "Auditoria de Facturas"
    auto* invoices = new QWidget(pgcAudit);
    invoices->setObjectName(QStringLiteral("tbsAuditFacturas"));
    auto* il = new QVBoxLayout(invoices);
    il->addWidget(new QLabel(
        QStringLiteral(
            "Este proceso verifica que las transacciones de facturación esten creadas en las diferentes tablas"),
        invoices));
    auto* options = new QHBoxLayout;
    // The two options exclude each other because they share a parent. Neither is checked at first,
    // and cxButton1Click() treats that as a case of its own.
    cxRbtnUsuario = new QRadioButton(QStringLiteral("Verifica Usuario"), invoices);
    cxRbtnUsuario->setObjectName(QStringLiteral("cxRbtnUsuario"));
    cxRbtnFecha = new QRadioButton(QStringLiteral("Verifica Fechas"), invoices);
    cxRbtnFecha->setObjectName(QStringLiteral("cxRbtnFecha"));
    cxButton1 = new QPushButton(QStringLiteral("Ejecutar"), invoices);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    options->addWidget(cxRbtnUsuario);
    options->addWidget(cxRbtnFecha);
    options->addStretch();
    options->addWidget(cxButton1);
    il->addLayout(options);
    auto* counter = new QHBoxLayout;
    counter->addWidget(new QLabel(QStringLiteral("Se han verificado  "), invoices));
    // Shows how many lines the last completed invoice audit read.
    Label6 = new QLabel(QStringLiteral("0"), invoices);
    Label6->setObjectName(QStringLiteral("Label6"));
    counter->addWidget(Label6);
    counter->addWidget(new QLabel(QStringLiteral("Registros "), invoices));
    counter->addStretch();
    lblTerminado = new QLabel(QStringLiteral("PROCESO TERMINADO"), invoices);
    lblTerminado->setObjectName(QStringLiteral("lblTerminado"));
    // Appears only once an invoice audit has run to its end.
    lblTerminado->hide();
    counter->addWidget(lblTerminado);
    il->addLayout(counter);
    cxGrid1 = grid(invoices, QStringLiteral("cxGrid1"),
                   {QStringLiteral("Fuente"), QStringLiteral("Prefijo"), QStringLiteral("Documento"),
                    QStringLiteral("Fecha"), QStringLiteral("Descripcion")});
    il->addWidget(cxGrid1, 1);
    pgcAudit->addTab(invoices, QStringLiteral("Auditoria de Facturas"));

    // The progress strip at the bottom, visible only while the main audit runs.
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* bottom = new QHBoxLayout(Panel4);
    lblProceso = new QLabel(Panel4);
    lblProceso->setObjectName(QStringLiteral("lblProceso"));
    gauDctos = new QProgressBar(Panel4);
    gauDctos->setObjectName(QStringLiteral("gauDctos"));
    gauDctos->setRange(0, 100);
    bottom->addWidget(lblProceso);
    bottom->addWidget(gauDctos, 1);
    layout->addWidget(Panel4);

    // The month list of the session window, then the whole year.
    cmbMeses->addItems(MonthNames);
    // The whole-year entry comes after the months, so its position is one past the last of them.
    cmbMeses->addItem(kAuditWholeYearName);
    const int month = gParams.Month.toInt();
    // Entries count from 0 and months from 1, so month 7 selects index 6. A month outside 1 to 13,
    // or a text that is not a number and so reads as 0, selects the first entry.
    cmbMeses->setCurrentIndex(month >= 1 && month <= 13 ? month - 1 : 0);
    setTabOrder(cmbMeses, btnExecute);
    setTabOrder(edtCtaIni, Button1);

    connect(btnExecute, &QPushButton::clicked, this, &TfmGralAudit::btnExecuteClick);
    connect(tbReport, &QToolButton::clicked, this, &TfmGralAudit::tbReportClick);
    connect(tbExit, &QToolButton::clicked, this, &TfmGralAudit::tbExitClick);
    connect(spbCtaIni, &QToolButton::clicked, this, &TfmGralAudit::spbCtaIniClick);
    // Typing a code and leaving the field, or pressing Enter in it, looks up the account's name.
    connect(edtCtaIni, &QLineEdit::editingFinished, this, &TfmGralAudit::showAccountName);
    connect(Button1, &QPushButton::clicked, this, &TfmGralAudit::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfmGralAudit::Button2Click);
    connect(cxButton1, &QPushButton::clicked, this, &TfmGralAudit::cxButton1Click);

    // As the window opens: nothing run yet, nothing to print.
    Panel3->setEnabled(false);
    tbReport->setEnabled(false);
    Panel4->hide();
    pgcAudit->setCurrentWidget(sgrSaldo);
    // Every page tab and the four amount columns in sight.
    setMinimumSize(900, 540);
    resize(900, 560);
}

// A window can be shown more than once. The flag limits setting the focus to the first time, so a
// later show leaves it where the user had it.
void TfmGralAudit::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    cmbMeses->setFocus();
}

// Empties the results of the main audit before a new run. The pages with their own buttons keep
// theirs.
void TfmGralAudit::clearResults()
{
    // The balance page keeps its twelve rows and their labels, so only columns 1 to 4 are emptied.
    // takeItem() hands the item over to the caller, who must delete it; for an empty cell it
    // returns null, which delete accepts.
    for (int r = 0; r < sgrSaldo->rowCount(); ++r)
        for (int c = 1; c < sgrSaldo->columnCount(); ++c)
            delete sgrSaldo->takeItem(r, c);
    for (QTableWidget* g : {sgrComprob, stgCartera, stgProveedores, stgInventario})
        g->setRowCount(0);
    // The voucher report prints from this list and not from the grid, so the two are cleared
    // together.
    m_vouchers.clear();
    gauDctos->setValue(0);
}

// Runs the main audit from start to finish: fixes the period, clears old results, collects the new
// ones under a wait cursor, fills the grids and then opens the pages and the report button.
void TfmGralAudit::btnExecuteClick()
{
    // The audit counts its choices from 1: the first entry, index 0, becomes choice 1.
    const int choice = cmbMeses->currentIndex() + 1;
    // Kept in a member because the reports print it later. A month picked afterwards without a new
    // run does not change the period of the results on display.
    m_period = AuditPeriodFor(choice, gParams.Year.toInt(), gParams.FirstMonth);
    clearResults();
    // Disables the month list and all the buttons at the top, including report and exit, until the
    // results are in place.
    Panel1->setEnabled(false);
    Panel4->show();
    GeneralAuditRun run;
    run.period = m_period;
    run.valueDecimals = gParams.ValueDecimals;
    // The same switches that decide which partner pages exist also tell the audit which modules to
    // examine.
    run.customers = gParams.ShowReceivables;
    run.suppliers = gParams.ShowPayables;
    run.inventory = gParams.ShowInventory;
    // Declared outside the block so that the wait cursor ends with the audit while the result
    // stays available for the grids.
    GeneralAuditResult result;
    {
        HourglassCursor wait;
        int step = 0;
        result = RunGeneralAudit(*dmGlobal->AdsLocal(), run, [this, &step](const QString& text) {
            lblProceso->setText(text);
            // Each reported step adds 20 percent, starting from zero: the first call shows 0, the
            // second 20 and the sixth 100. The cap keeps further calls within the bar's range.
            gauDctos->setValue(std::min(100, 20 * step++));
            // The audit runs inside the click handler, so the event loop gets no chance to paint;
            // repaint() draws the new text and bar at once.
            lblProceso->repaint();
            gauDctos->repaint();
        });
    }
    for (qsizetype i = 0; i < result.histories.size(); ++i) {
        const HistoryAudit& h = result.histories[i];
        // Skips the heading of each group of three: history 0 fills rows 1 and 2, history 3 fills
        // rows 10 and 11. There is room for four histories.
        const int row = int(3 * i) + 1;
        setFigures(sgrSaldo, row, h.balances);
        // Transactions have debits and credits but no opening or closing balance, so columns 1 and
        // 4 of this row stay without an item.
        setAmount(sgrSaldo, row + 1, 2, h.movements.debits);
        setAmount(sgrSaldo, row + 1, 3, h.movements.credits);
    }
    fillPartnerGrid(stgCartera, result.customers, QStringLiteral("   Clientes"));
    fillPartnerGrid(stgProveedores, result.suppliers, QStringLiteral("   Proveedores"));
    fillPartnerGrid(stgInventario, result.inventory, QStringLiteral("   Inventario"));
    // Kept with their original types for the voucher report; the grid below holds only text and
    // formatted amounts.
    m_vouchers = result.vouchers;
    // Reading the shared list as const keeps the loop from making a deep copy of it.
    for (const VoucherFinding& v : std::as_const(m_vouchers)) {
        const int row = addRow(sgrComprob);
        setText(sgrComprob, row, 0, v.source);
        setText(sgrComprob, row, 1, v.prefix);
        setText(sgrComprob, row, 2, v.number);
        setText(sgrComprob, row, 3, shortDate(v.date));
        setAmount(sgrComprob, row, 4, v.debits);
        setAmount(sgrComprob, row, 5, v.credits);
        setText(sgrComprob, row, 6, v.user);
        setText(sgrComprob, row, 7, v.finding);
    }
    // The descriptions and amounts read whole, measured once filled.
    for (QTableWidget* g : {sgrSaldo, sgrComprob, stgCartera, stgProveedores, stgInventario})
        g->resizeColumnsToContents();
    // The number of steps reported may leave the bar short of its end, so it is set to full here.
    gauDctos->setValue(100);
    Panel1->setEnabled(true);
    Panel3->setEnabled(true);
    tbReport->setEnabled(true);
    Panel4->hide();
    // Reported last, after whatever the audit returned is on display and the window can be used
    // again.
    if (!result.error.isEmpty())
        Dialogs::error(result.error);
}

// Appends three rows per account: its ledger figures, its transactions and the partner's figures.
// A fourth row follows if the account has documents, so row positions here cannot be calculated as
// on the balance page.
void TfmGralAudit::fillPartnerGrid(QTableWidget* g, const QList<PartnerAccountAudit>& accounts, const QString& label)
{
    for (const PartnerAccountAudit& a : accounts) {
        int row = addRow(g);
        // The first row of an account is labelled with its code and name joined by a hyphen, which
        // marks where a new account begins.
        setText(g, row, 0, a.account + QLatin1Char('-') + a.name);
        setFigures(g, row, a.ledger);
        row = addRow(g);
        setText(g, row, 0, QStringLiteral("   Transacciones"));
        // Opening and closing are written as zeros here, whereas the transaction rows of the
        // balance page leave those cells empty.
        setFigures(g, row, {0, a.movements.debits, a.movements.credits, 0});
        row = addRow(g);
        setText(g, row, 0, label);
        setFigures(g, row, a.partner);
        if (a.hasDocuments) {
            row = addRow(g);
            setText(g, row, 0, QStringLiteral("   Documentos"));
            setFigures(g, row, a.documents);
        }
    }
}

// Turns a balance grid into report rows of five values: the label and the four raw amounts. A cell
// without an item, as in the group headings, gives an invalid variant, so the row keeps its length
// and empty stays distinct from zero.
QList<QVariantList> TfmGralAudit::balanceRows(QTableWidget* g)
{
    QList<QVariantList> rows;
    for (int r = 0; r < g->rowCount(); ++r) {
        QVariantList row{g->item(r, 0) ? g->item(r, 0)->text() : QString()};
        for (int c = 1; c <= 4; ++c) {
            const QTableWidgetItem* item = g->item(r, c);
            row << (item ? item->data(Qt::UserRole) : QVariant());
        }
        rows << row;
    }
    return rows;
}

// Seven values per voucher, with the date and amounts in their own types. The finding shown in the
// grid's last column is not passed on.
QList<QVariantList> TfmGralAudit::voucherRows() const
{
    QList<QVariantList> rows;
    for (const VoucherFinding& v : m_vouchers)
        rows << QVariantList{v.source, v.prefix, v.number, v.date, v.debits, v.credits, v.user};
    return rows;
}

// Asks which listing to print and builds it from the results already on display; nothing is
// queried again here.
void TfmGralAudit::tbReportClick()
{
    // The partner buttons keep their places; a switched-off module leaves
    // its place empty.
    const int choice = ShowMultiButtonDialog(
        QStringLiteral("Listado"), QStringLiteral("Seleccione Listado a Imprimir"), MsgIcon::Question,
        {QStringLiteral("Saldos"), QStringLiteral("Comprobantes"),
         gParams.ShowReceivables ? QStringLiteral("Cartera") : QString(),
         gParams.ShowPayables ? QStringLiteral("Proveedores") : QString(),
         gParams.ShowInventory ? QStringLiteral("Inventario") : QString(), QStringLiteral("Cancelar")});
    // One message for all the listings, handed to the report runner along with the report.
    const QString failure = QStringLiteral("Error generando el reporte\r");
    switch (choice) {
    case 1:
        // The report is handed over to the runner, which becomes its owner. Its rows are copied
        // from the grid before it runs.
        GroupedReport::Run(std::make_unique<TrptAudiSaldo>(QStringLiteral("Auditoría de Saldos"), m_period.from,
                                                           m_period.to, balanceRows(sgrSaldo)),
                           failure);
        break;
    case 2:
        GroupedReport::Run(std::make_unique<TrptAudiDoc>(m_period.from, m_period.to, voucherRows()), failure);
        break;
    case 3:
    case 4:
    case 5: {
        // Both arrays follow the order of the buttons, and choices 3 to 5 map to indexes 0 to 2:
        // choice 4 takes the suppliers' grid and title. A partner button that moves must move in
        // both arrays as well.
        QTableWidget* const grids[] = {stgCartera, stgProveedores, stgInventario};
        const char* const titles[] = {"Auditoría de Cartera", "Auditoría de Proveedores", "Auditoría de Inventario"};
        GroupedReport::Run(std::make_unique<TrptAudiSaldo>(QString::fromUtf8(titles[choice - 3]), m_period.from,
                                                           m_period.to, balanceRows(grids[choice - 3])),
                           failure);
        break;
    }
    // Cancelling is button 6, which has no case and so prints nothing.
    default:
        break;
    }
}

void TfmGralAudit::tbExitClick()
{
    closeForm();
}

void TfmGralAudit::spbCtaIniClick()
{
    // The detail accounts, made on the first search and read again on each.
    if (!m_accounts) {
        // The filter is set before the table is opened, so the search offers detail accounts only.
        // Later searches reuse the table and refresh it to pick up changes.
        m_accounts = makeTable(QStringLiteral("TblKoncb"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
        m_accounts->setFilter(QStringLiteral("TIPOCTA = 'D'"));
        m_accounts->setFiltered(true);
        m_accounts->open();
    } else {
        m_accounts->refresh();
    }
    data::Table* accounts = m_accounts;
    // A cancelled search leaves the account field and its name as they were. The test for an empty
    // table comes after the dialog because confirming does not guarantee that there is a record to
    // read.
    if (SearchDialog().SearchTable(nullptr, accounts, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                   QStringLiteral("Seleccione Una Cuenta")) != TfmSrchDlg::mrOk ||
        accounts->isEmpty())
        return;
    edtCtaIni->setText(accounts->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed());
    // Setting the field's text from code does not emit editingFinished, so the name is filled in
    // here as well.
    Label1->setText(accounts->fieldByName(QStringLiteral("NOMBCTA"))->asString().trimmed());
    edtCtaIni->setFocus();
}

// Looks up the name of the typed account among the detail accounts. The label becomes empty if the
// field is empty, the code is unknown or the account is not a detail account, and Button1Click()
// relies on that to reject the code.
void TfmGralAudit::showAccountName()
{
    const QString code = edtCtaIni->text().trimmed();
    QString name;
    // An empty code skips the query and simply clears the label. The code is passed as a bound
    // value, so what the user types does not become part of the SQL.
    if (!code.isEmpty())
        dmGlobal->AdsLocal()->store()->executeRows(
            QStringLiteral("SELECT NOMBCTA FROM TBLKONCB WHERE CDGOCTA = ? AND TIPOCTA = ?"),
            {code, QStringLiteral("D")}, [&name](const QSqlQuery& row) { name = row.value(0).toString(); },
            QStringLiteral("TBLKONCB"));
    Label1->setText(name);
}

// Compares, for one account, the balance of each customer with the third-party balance and the
// total of the documents.
void TfmGralAudit::Button1Click()
{
    DBGrid1->setRowCount(0);
    // Repeats the lookup so that the test below applies to the code now in the field, even if its
    // editing has not been reported as finished.
    showAccountName();
    const QString account = edtCtaIni->text().trimmed();
    // An empty name also stops the check, so a code that is typed in but is not a detail account
    // gets the same warning as an empty field.
    if (account.isEmpty() || Label1->text().isEmpty()) {
        Dialogs::warning(QStringLiteral("Seleccione una cuenta de detalle"));
        edtCtaIni->setFocus();
        return;
    }
    try {
        // Declared inside the try block, so the wait cursor has ended before the handler below
        // shows its message.
        HourglassCursor wait;
        const CustomerBalanceCheck check = CheckCustomerBalances(*dmGlobal->AdsLocal(), account, gParams.FirstMonth);
        for (const CustomerBalanceRow& r : check.byCustomer) {
            const int row = addRow(DBGrid1);
            setText(DBGrid1, row, 0, r.customer);
            setText(DBGrid1, row, 1, r.nit);
            setAmount(DBGrid1, row, 2, r.customerBalance);
            setAmount(DBGrid1, row, 3, r.thirdPartyBalance);
            setAmount(DBGrid1, row, 4, r.documentsBalance);
            setText(DBGrid1, row, 5, r.state);
        }
        DBGrid1->resizeColumnsToContents();
    } catch (const data::DataError&) {
        // The grid was emptied at the start, so a failed query does not leave the figures of an
        // earlier account on display.
        Dialogs::error(kAuditQueryFailed);
    }
}

// Lists stock rows that appear to be repeated. It takes no input: neither the audit period nor an
// account narrows the search.
void TfmGralAudit::Button2Click()
{
    DBGrid2->setRowCount(0);
    try {
        HourglassCursor wait;
        for (const RepeatedStockRow& r : FindRepeatedStockRows(*dmGlobal->AdsLocal())) {
            const int row = addRow(DBGrid2);
            setText(DBGrid2, row, 0, r.item);
            setText(DBGrid2, row, 1, r.description);
            setText(DBGrid2, row, 2, r.table);
            // Quantities have a format of their own, so setAmount(), which applies the currency
            // format, is not used. No raw value is stored either, as none of the reports reads
            // this grid.
            auto* units = new QTableWidgetItem(report::DisplayFormat::formatFloat(r.units, gParams.QuantityFormat));
            units->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid2->setItem(row, 3, units);
            setAmount(DBGrid2, row, 4, r.value);
        }
        DBGrid2->resizeColumnsToContents();
    } catch (const data::DataError&) {
        Dialogs::error(kAuditQueryFailed);
    }
}

// Checks the invoice vouchers and lists the findings. The finished mark is hidden first, so it
// cannot be left over from an earlier run if this one fails.
void TfmGralAudit::cxButton1Click()
{
    cxGrid1->setRowCount(0);
    lblTerminado->hide();
    // With neither option chosen the audit still runs, with the None check.
    const InvoiceAuditCheck check = cxRbtnUsuario->isChecked() ? InvoiceAuditCheck::User
                                    : cxRbtnFecha->isChecked() ? InvoiceAuditCheck::Dates
                                                               : InvoiceAuditCheck::None;
    try {
        HourglassCursor wait;
        const InvoiceAudit audit = AuditInvoiceVouchers(*dmGlobal->AdsLocal(), check);
        for (const InvoiceFinding& f : audit.findings) {
            const int row = addRow(cxGrid1);
            setText(cxGrid1, row, 0, f.source);
            setText(cxGrid1, row, 1, f.prefix);
            setText(cxGrid1, row, 2, f.number);
            setText(cxGrid1, row, 3, shortDate(f.date));
            setText(cxGrid1, row, 4, f.description);
        }
        cxGrid1->resizeColumnsToContents();
        // Counts the lines read and not the findings: 500 lines with 2 findings show 500 above a
        // grid of two rows. It changes only after the audit has succeeded.
        Label6->setText(QString::number(audit.linesRead));
        lblTerminado->show();
    } catch (const data::DataError&) {
        Dialogs::error(kAuditQueryFailed);
    }
}

} // namespace zav
