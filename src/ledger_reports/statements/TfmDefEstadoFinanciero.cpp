/*
 * Keeps the catalogue of user-defined financial statements: a tree picks the kind, a grid lists
 * the statements of that kind, and the toolbar creates, edits, deletes or prints the current one.
 * The constructor only builds the window; Create() then opens the table, loads the print choices
 * and applies the first kind. ApplyStatementKind() sets m_kind and the table filter, on which all
 * the commands rely. Lines are edited in a single TfmEstadoFinanciero, remembered in m_editor and
 * pointed at another statement when needed.
 */
#include "ledger_reports/statements/TfmDefEstadoFinanciero.h"

#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmEntrada.h"
#include "frame/windows/MdiChildren.h"
#include "ledger_reports/rules/StatementCatalogue.h"
#include "ledger_reports/rules/StatementTables.h"
#include "ledger_reports/statements/StatementChoicesPanel.h"
#include "ledger_reports/statements/StatementPrint.h"
#include "ledger_reports/statements/TfmEstadoFinanciero.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

TfmDefEstadoFinanciero::TfmDefEstadoFinanciero(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmDefEstadoFinanciero"));
    setWindowTitle(QStringLiteral("Estados Financieros"));

    tblReporte = makeTable(QStringLiteral("tblReporte"), QStringLiteral("TBLREPOR"), QStringLiteral("TIPOREP"));
    // An edit that fails goes to the shared record-lock handler.
    tblReporte->onEditError = RecordLockedHandler;
    auto* dtsReporte = makeSource(tblReporte, QStringLiteral("dtsReporte"));

    auto* layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tbtAdicionar =
        addToolButton(ToolBar1, "tbtAdicionar", QStringLiteral("Nuevo Reporte"), [this] { tbtAdicionarClick(); });
    tbtModificar =
        addToolButton(ToolBar1, "tbtModificar", QStringLiteral("Modificar"), [this] { tbtModificarClick(); });
    tbtEliminar = addToolButton(ToolBar1, "tbtEliminar", QStringLiteral("Eliminar"), [this] { tbtEliminarClick(); });
    tbtImprimir = addToolButton(ToolBar1, "tbtImprimir", QStringLiteral("Imprimir"), [this] { tbtImprimirClick(); });
    tbtSalir = addToolButton(ToolBar1, "tbtSalir", QStringLiteral("Salir"), [this] { closeForm(); });
    layout->addWidget(ToolBar1);

    auto* body = new QHBoxLayout;
    trvTipoReporte = new QTreeWidget(this);
    trvTipoReporte->setObjectName(QStringLiteral("trvTipoReporte"));
    trvTipoReporte->setHeaderHidden(true);
    // Only the children get a kind in UserRole; its absence is how the selection handler
    // recognises the root.
    auto* root = new QTreeWidgetItem(trvTipoReporte, {QStringLiteral("TIPOS DE REPORTE")});
    for (int kind = 1; kind <= kStatementKinds; ++kind) {
        auto* item = new QTreeWidgetItem(root, {StatementKindCaption(kind)});
        item->setData(0, Qt::UserRole, kind);
    }
    trvTipoReporte->expandAll();
    connect(trvTipoReporte, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The root names no kind: the list stays on the last one.
        if (item && item->data(0, Qt::UserRole).isValid())
            runCommand([this, kind = item->data(0, Qt::UserRole).toInt()] { ApplyStatementKind(kind); });
    });
    body->addWidget(trvTipoReporte, 2);

    auto* right = new QVBoxLayout;
    dbgReportes = new ui::DBGrid(this);
    dbgReportes->setObjectName(QStringLiteral("dbgReportes"));
    dbgReportes->setReadOnly(true);
    dbgReportes->setDataSource(dtsReporte);
    dbgReportes->addColumn(QStringLiteral("NOMBREP"), QStringLiteral("Reportes Creados"), 320);
    dbgReportes->horizontalHeader()->setStretchLastSection(true);
    // A double click bypasses the toolbar, so it goes through runCommand, as the tree selection
    // and the Space key do.
    connect(dbgReportes, &QAbstractItemView::doubleClicked, this,
            [this] { runCommand([this] { tbtModificarClick(); }); });
    right->addWidget(dbgReportes, 1);
    pnlOpciones = new StatementChoicesPanel(true, this);
    right->addWidget(pnlOpciones);
    body->addLayout(right, 3);
    layout->addLayout(body, 1);
}

QSize TfmDefEstadoFinanciero::sizeHint() const
{
    // The size the MDI area opens it at: room for the kinds, the list and the choices.
    return QSize(720, 420);
}

TfmDefEstadoFinanciero::~TfmDefEstadoFinanciero()
{
    // The editor opened from here goes with it, as a window it owns.
    if (m_editor)
        m_editor->closeForm();
}

// Returns false when the table or the choices cannot be loaded, and the window is then left
// without a kind applied.
bool TfmDefEstadoFinanciero::Create()
{
    try {
        OpenTableOrAbort(*tblReporte);
        pnlOpciones->load(*dmGlobal->AdsLocal(), *dmGlobal->AdsGlobal(), gParams.CompanyCode, gParams.Year.toInt(),
                          gParams.Month.toInt());
    } catch (const data::DataError& e) {
        // An aborted operation ends quietly; any other data error shows its message. Both count as
        // failure.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
        return false;
    }
    trvTipoReporte->setCurrentItem(trvTipoReporte->topLevelItem(0)->child(0));
    // Applied directly as well as through the selection, so the filter, the panel and the buttons
    // are set for kind 1 by the time Create() returns.
    ApplyStatementKind(1);
    return true;
}

void TfmDefEstadoFinanciero::ApplyStatementKind(int kind)
{
    // A kind out of range is held to the nearest valid one, so 0 becomes 1. The table stores the
    // kind as text, hence the conversion in the filter below.
    m_kind = qBound(1, kind, kStatementKinds);
    tblReporte->setFilter(QStringLiteral("TIPOREP = :tipo"), {{QStringLiteral("tipo"), QString::number(m_kind)}});
    tblReporte->setFiltered(true);
    tblReporte->first();
    pnlOpciones->setKind(m_kind);
    // Comes last because it looks at the filtered table: a kind without statements disables the
    // grid.
    followStatements();
}

void TfmDefEstadoFinanciero::followStatements()
{
    // active() is tested first so that a closed table is not asked for its rows. Only Modificar
    // and the grid follow the result; Eliminar and Imprimir test for an empty list themselves.
    const bool any = tblReporte->active() && !tblReporte->isEmpty();
    tbtModificar->setEnabled(any);
    dbgReportes->setEnabled(any);
}

QString TfmDefEstadoFinanciero::currentCode() const
{
    // An empty list gives an empty code instead of reading a field without a row.
    return tblReporte->isEmpty() ? QString() : tblReporte->fieldByName(QStringLiteral("CDGOREP"))->asString();
}

QString TfmDefEstadoFinanciero::currentName() const
{
    return tblReporte->isEmpty() ? QString() : tblReporte->fieldByName(QStringLiteral("NOMBREP"))->asString();
}

bool TfmDefEstadoFinanciero::FormKeyDown(QKeyEvent* event)
{
    // Space on the list opens the statement, and goes no further.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        QApplication::focusWidget() == dbgReportes) {
        runCommand([this] { tbtModificarClick(); });
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmDefEstadoFinanciero::tbtAdicionarClick()
{
    QString name;
    // Cancelling and entering nothing but blanks both end the command without a message.
    if (!AskText(QStringLiteral("Nombre Del Reporte"), name) || name.trimmed().isEmpty())
        return;
    StatementCreated created;
    try {
        // Creation can fail in two ways: a data error gives a general message, while a refusal is
        // returned in the result with its own text.
        created = CreateStatement(*tblReporte->connection(), QString::number(m_kind), name);
    } catch (const data::DataError&) {
        Dialogs::error(QStringLiteral("Error Insertando Reporte"));
        return;
    }
    if (!created.ok()) {
        Dialogs::error(created.refusal);
        return;
    }
    // The statement was added through the connection, not through tblReporte, so the table must be
    // reread before the new row can be found. The row has to be current before openEditor(), which
    // takes the code and name from it.
    tblReporte->refresh();
    tblReporte->locate(QStringLiteral("TIPOREP;CDGOREP"), QVariantList{QString::number(m_kind), created.code});
    followStatements();
    openEditor();
}

void TfmDefEstadoFinanciero::tbtModificarClick()
{
    // Double click and Space also arrive here, so the disabled button alone is not enough of a
    // guard.
    if (tblReporte->isEmpty())
        return;
    openEditor();
}

TfmEstadoFinanciero* TfmDefEstadoFinanciero::editor()
{
    // The open editor is brought forward; only when none is open is one
    // made. Opened from here, not from a menu command: the session's access
    // level stays the catalogue's.
    const QChar level = gParams.OptionLevel;
    // The level is saved before this call and put back after it. The cast gives null when no
    // window of this type results, and openEditor() then stops.
    m_editor = qobject_cast<TfmEstadoFinanciero*>(OpenMdiChild(nullptr, QStringLiteral("TfmEstadoFinanciero")));
    gParams.OptionLevel = level;
    return m_editor;
}

void TfmDefEstadoFinanciero::openEditor()
{
    TfmEstadoFinanciero* form = editor();
    if (!form)
        return;
    // An editor already open is switched to the current statement, so two statements are not
    // edited side by side.
    form->OpenStatementLines(QString::number(m_kind), currentCode(), currentName());
    form->dbgReporte->setFocus();
}

void TfmDefEstadoFinanciero::tbtEliminarClick()
{
    if (tblReporte->isEmpty())
        return;
    // Any answer other than Ok leaves the statement alone.
    if (Dialogs::message(MsgIcon::Question, QStringLiteral("Está seguro que desea borrar el Reporte?"), Ok | No) != Ok)
        return;
    // Kind and code are copied now because the row is gone after the deletion, and they are still
    // needed to recognise the editor.
    const QString kind = QString::number(m_kind);
    const QString code = currentCode();
    try {
        DeleteStatement(*tblReporte->connection(), kind, code);
    } catch (const data::DataError&) {
        Dialogs::error(QStringLiteral("Error borrando el Reporte"));
        // On failure the editor stays open and the list is not reread.
        return;
    }
    // An editor on the deleted statement has nothing left to edit.
    if (m_editor && m_editor->statementKind() == kind && m_editor->statementCode() == code)
        m_editor->closeForm();
    // The deletion also went through the connection, so the grid shows it only after this;
    // followStatements() then disables Modificar if that was the last statement.
    tblReporte->refresh();
    followStatements();
}

void TfmDefEstadoFinanciero::tbtImprimirClick()
{
    if (tblReporte->isEmpty())
        return;
    // The choices are read from the panel at this moment, so a change made just before printing
    // counts.
    PrintUserStatement(m_kind, currentCode(), currentName(), pnlOpciones->choices());
}

} // namespace zav
