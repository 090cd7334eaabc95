/*
 * Browses a bar chart of one master code at a time and prints the same comparison as a report.
 * Setup comes first: it connects the chosen years and loads the codes of the range. After that
 * m_current points into the codes and m_row into the rows of the current code. Control runs one
 * way, from moveTo, which reads the rows, to moveToRow, which picks one, to drawChart, which shows
 * it. The typed code and the lookup both end in locateTyped, which joins that path.
 */
#include "ledger_reports/statements/TrptComparativo.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/StatementRun.h"
#include "ledger_reports/statements/ChartPresenter.h"
#include "ledger_reports/statements/ComparativeReport.h"
#include "ledger_reports/statements/TfmComparativo.h"
#include "platform/data/Connection.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Builds one tool button of the form. Without a hint the text serves as one, and without focus a
// click leaves the keyboard where it was.
QToolButton* comparativeTool(QWidget* parent, const QString& name, const QString& text, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint.isEmpty() ? text : hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TrptComparativo::TrptComparativo(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("rptComparativo"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnVerReporte = comparativeTool(this, QStringLiteral("btnVerReporte"), QStringLiteral("Ver Reporte"));
    btnSalir = comparativeTool(this, QStringLiteral("btnSalir"), QStringLiteral("Salir"));
    btnPrimero = comparativeTool(this, QStringLiteral("btnPrimero"), QStringLiteral("|<"), QStringLiteral("Primero"));
    btnAnterior = comparativeTool(this, QStringLiteral("btnAnterior"), QStringLiteral("<"), QStringLiteral("Anterior"));
    btnSiguiente = comparativeTool(this, QStringLiteral("btnSiguiente"), QStringLiteral(">"), QStringLiteral("Siguiente"));
    btnUltimo = comparativeTool(this, QStringLiteral("btnUltimo"), QStringLiteral(">|"), QStringLiteral("Último"));
    btnRefrescar = comparativeTool(this, QStringLiteral("btnRefrescar"), QStringLiteral("R"), QStringLiteral("Refrescar"));
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    sbtCodigo = comparativeTool(this, QStringLiteral("sbtCodigo"), QStringLiteral("..."), QStringLiteral("Buscar Código"));
    lblNombre = new QLabel(this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    for (QWidget* w : {static_cast<QWidget*>(btnVerReporte), static_cast<QWidget*>(btnSalir),
                       static_cast<QWidget*>(btnPrimero), static_cast<QWidget*>(btnAnterior),
                       static_cast<QWidget*>(btnSiguiente), static_cast<QWidget*>(btnUltimo),
                       static_cast<QWidget*>(btnRefrescar), static_cast<QWidget*>(edtCodigo),
                       static_cast<QWidget*>(sbtCodigo)})
        bar->addWidget(w);
    bar->addWidget(lblNombre, 1);
    layout->addLayout(bar);
    chtComparativo = new ChartPresenter(ChartPresenter::Shape::Bars, this);
    chtComparativo->setObjectName(QStringLiteral("chtComparativo"));
    layout->addWidget(chtComparativo, 1);
    pnlCuenta = new QWidget(this);
    pnlCuenta->setObjectName(QStringLiteral("pnlCuenta"));
    auto* accountBar = new QHBoxLayout(pnlCuenta);
    lblCuenta = new QLabel(pnlCuenta);
    lblCuenta->setObjectName(QStringLiteral("lblCuenta"));
    btnCtaPrimero = comparativeTool(pnlCuenta, QStringLiteral("btnCtaPrimero"), QStringLiteral("|<"));
    btnCtaAnterior = comparativeTool(pnlCuenta, QStringLiteral("btnCtaAnterior"), QStringLiteral("<"));
    btnCtaSiguiente = comparativeTool(pnlCuenta, QStringLiteral("btnCtaSiguiente"), QStringLiteral(">"));
    btnCtaUltimo = comparativeTool(pnlCuenta, QStringLiteral("btnCtaUltimo"), QStringLiteral(">|"));
    accountBar->addWidget(lblCuenta, 1);
    for (QToolButton* b : {btnCtaPrimero, btnCtaAnterior, btnCtaSiguiente, btnCtaUltimo})
        accountBar->addWidget(b);
    // Hidden until Setup knows whether the choice asks for a row per account.
    pnlCuenta->hide();
    layout->addWidget(pnlCuenta);

    connect(btnVerReporte, &QToolButton::clicked, this, [this] { VerReporte(); });
    connect(btnSalir, &QToolButton::clicked, this, [this] { closeForm(); });
    connect(btnPrimero, &QToolButton::clicked, this, [this] { moveTo(0); });
    // The neighbours are asked for without a check at either end, as moveTo and moveToRow clamp
    // what they get.
    connect(btnAnterior, &QToolButton::clicked, this, [this] { moveTo(m_current - 1); });
    connect(btnSiguiente, &QToolButton::clicked, this, [this] { moveTo(m_current + 1); });
    connect(btnUltimo, &QToolButton::clicked, this, [this] { moveTo(int(m_masters.size()) - 1); });
    // Moving to the same index reads the rows again, which is all a refresh needs.
    connect(btnRefrescar, &QToolButton::clicked, this, [this] { moveTo(m_current); });
    connect(btnCtaPrimero, &QToolButton::clicked, this, [this] { moveToRow(0); });
    connect(btnCtaAnterior, &QToolButton::clicked, this, [this] { moveToRow(m_row - 1); });
    connect(btnCtaSiguiente, &QToolButton::clicked, this, [this] { moveToRow(m_row + 1); });
    connect(btnCtaUltimo, &QToolButton::clicked, this, [this] { moveToRow(int(m_rows.size()) - 1); });
    connect(sbtCodigo, &QToolButton::clicked, this, [this] { search(); });
    MasterFormKit::OnF4(edtCodigo, [this] { search(); });
}

// Told from the destructor, the options form learns of the closing whichever way this form goes
// away.
TrptComparativo::~TrptComparativo()
{
    if (m_options)
        m_options->ComparativeClosed();
}

// Prepares the form for one kind and choice. Call it once, as m_years is only added to, and with
// at least one year, as the first one serves for the master table and every search in it.
void TrptComparativo::Setup(const ComparativeKind& kind, const ComparativeChoice& choice, TfmComparativo* options)
{
    m_kind = kind;
    m_choice = choice;
    m_options = options;
    setWindowTitle(QStringLiteral("COMPARATIVOS DE ") + kind.kind +
                   (choice.balances ? QStringLiteral(" (SALDOS)") : QStringLiteral(" (MOVIMIENTO)")));
    pnlCuenta->setVisible(choice.detailed && !kind.accounts());
    const int sessionYear = gParams.Year.toInt();
    m_store = std::make_unique<StatementYears>(*dmGlobal->AdsGlobal(), *dmGlobal->AdsLocal(), gParams.CompanyCode,
                                               sessionYear);
    // The list holds addresses of connections handed out by m_store, so m_store has to live as
    // long as they are used.
    for (int year : choice.years)
        m_years << &m_store->ConnectYear(gParams.CompanyCode, year);
    m_master = makeTable(QStringLiteral("tblMaestro"), kind.masterTable, kind.masterIndex, m_years.first());
    m_masters = ComparativeMasters(*m_years.first(), kind, choice.from, choice.to);
    moveTo(0);
}

QString TrptComparativo::currentCode() const
{
    return m_current >= 0 && m_current < m_masters.size() ? m_masters.at(m_current).code : QString();
}

int TrptComparativo::furtherYears() const
{
    // Counts the years after the first: three years give 2, and no years give 0 rather than -1.
    return std::max(0, int(m_years.size()) - 1);
}

// Makes a code current and loads its rows from all the years, then starts at the first row. With
// no codes at all it empties the captions and still draws, so that no earlier chart stays on
// screen.
void TrptComparativo::moveTo(int index)
{
    if (m_masters.isEmpty()) {
        m_current = -1;
        m_rows.clear();
        lblNombre->clear();
        edtCodigo->clear();
        drawChart();
        return;
    }
    // With five codes, going back from 0 asks for -1 and stays at 0, and going on from 4 asks for
    // 5 and stays at 4.
    m_current = std::clamp(index, 0, int(m_masters.size()) - 1);
    const ComparativeMaster& master = m_masters.at(m_current);
    lblNombre->setText(master.name);
    m_rows = ComparativeRows(m_years, m_kind, m_choice, master.code, gParams.ValueDecimals);
    m_row = 0;
    moveToRow(0);
}

// Picks one row of the current code and redraws. With no rows m_row is 0, which drawChart does not
// use as an index because it tests for the empty list itself.
void TrptComparativo::moveToRow(int row)
{
    m_row = m_rows.isEmpty() ? 0 : std::clamp(row, 0, int(m_rows.size()) - 1);
    // A child of a form not yet shown does not count as visible, and Setup moves here before that,
    // so the choice is tested as well.
    if (pnlCuenta->isVisible() || (m_choice.detailed && !m_kind.accounts())) {
        QString account = m_rows.isEmpty() ? QString() : m_rows.at(m_row).account;
        // The account's name comes from the first year's chart of accounts; when it is not found
        // there, the code stands alone.
        if (!account.isEmpty())
            if (const auto found =
                    FindComparativeMaster(*m_years.first(), *ComparativeKindNamed(QStringLiteral("CUENTAS")), account))
                account += QStringLiteral("  ") + found->name;
        lblCuenta->setText(account);
    }
    drawChart();
}

void TrptComparativo::drawChart()
{
    // Each draw puts the current code back in the edit, over anything typed but not located.
    edtCodigo->setText(currentCode());
    const ComparativeRow row = m_rows.isEmpty() ? ComparativeRow{} : m_rows.at(m_row);
    ComparativeRow shown = row;
    // The chart gets an entry for every chosen year: a row with one value out of three years is
    // filled up with two empty ones, and a missing row is all empty.
    while (shown.years.size() < m_choice.years.size())
        shown.years << std::nullopt;
    chtComparativo->show(ComparativeChart(m_kind, m_choice, shown));
}

// Goes to the typed code, first among the loaded codes and then in the first year's master. An
// unknown code brings a warning, and the edit returns to the current one.
void TrptComparativo::locateTyped()
{
    const QString typed = edtCodigo->text().trimmed();
    for (qsizetype i = 0; i < m_masters.size(); ++i)
        if (m_masters.at(i).code == typed) {
            moveTo(int(i));
            return;
        }
    // Outside the range but in the master: browsing reaches it too.
    if (const auto found = FindComparativeMaster(*m_years.first(), m_kind, typed)) {
        m_masters << *found;
        // Browsing follows the order of the codes, so the added one is sorted in and its index
        // looked up afterwards: 20 typed into a list of 10 and 30 ends at index 1.
        std::sort(m_masters.begin(), m_masters.end(),
                  [](const ComparativeMaster& a, const ComparativeMaster& b) { return a.code < b.code; });
        for (qsizetype i = 0; i < m_masters.size(); ++i)
            if (m_masters.at(i).code == found->code)
                moveTo(int(i));
        return;
    }
    Dialogs::warning(m_kind.label + QStringLiteral("no Existe"));
    edtCodigo->setText(currentCode());
}

bool TrptComparativo::FormKeyDown(QKeyEvent* event)
{
    // Enter in the code edit locates the code instead of walking on.
    if (focusWidget() == edtCodigo && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        locateTyped();
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

void TrptComparativo::search()
{
    // There is no master table until Setup has made it.
    if (!m_master)
        return;
    const QString caption = m_kind.kind == QStringLiteral("AUXILIARES") ? QStringLiteral("Seleccione un Código de Análisis")
                                                                        : m_kind.searchCaption;
    // Opened at the first search, not in Setup, so browsing alone does without it.
    if (!m_master->active())
        OpenTableOrAbort(*m_master);
    if (SearchDialog().SearchTable(nullptr, m_master, {m_kind.codeField, m_kind.nameField},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   caption) == TfmSrchDlg::mrOk &&
        !m_master->isEmpty()) {
        // The chosen code takes the same way as a typed one, so a code outside the range is added
        // to the list too.
        edtCodigo->setText(m_master->fieldByName(m_kind.codeField)->asString().trimmed());
        locateTyped();
    }
}

// Prints the code in the edit, or the whole master when the edit is blank; the range of the choice
// is not applied in either case.
void TrptComparativo::VerReporte()
{
    QList<ComparativeMaster> masters;
    const QString typed = edtCodigo->text().trimmed();
    if (!typed.isEmpty()) {
        if (const auto found = FindComparativeMaster(*m_years.first(), m_kind, typed))
            masters << *found;
    } else {
        masters = ComparativeMasters(*m_years.first(), m_kind, {}, {});
    }
    GroupedReport::Run(std::make_unique<ComparativeReport>(m_kind, m_choice, masters, m_years),
                       QStringLiteral("Error al imprimir el reporte"), false);
    // Browsing then shows every code of the master, the range let go.
    const QString current = currentCode();
    m_masters = ComparativeMasters(*m_years.first(), m_kind, {}, {});
    for (qsizetype i = 0; i < m_masters.size(); ++i)
        if (m_masters.at(i).code == current)
            m_current = int(i);
}

} // namespace zav
