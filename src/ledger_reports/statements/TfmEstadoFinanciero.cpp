/*
 * Edits the lines of one statement at a time through a table limited to its kind and code.
 * OpenStatementLines comes first, as the handlers rely on the m_kind and m_code it sets. A new
 * line passes through three steps: before the insert the current line is remembered, the new
 * record gets its keys and a provisional number, and the save replaces that number and sets the
 * sort key. The grid's keys, the navigator and the account button all act on this same table, and
 * the print reads what it has stored.
 */
#include "ledger_reports/statements/TfmEstadoFinanciero.h"

#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger_reports/rules/StatementTables.h"
#include "ledger_reports/statements/StatementChoicesPanel.h"
#include "ledger_reports/statements/StatementPrint.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kInUse = QStringLiteral("No Puede Borrar Esta Línea porque Es utilizada para efectuar los cálculos");

QString lineText(const data::Dataset& d, const QString& field)
{
    const data::Field* f = d.findField(field);
    return f && !f->isNull() ? f->asString() : QString();
}

} // namespace

TfmEstadoFinanciero::TfmEstadoFinanciero(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmEstadoFinanciero"));
    setWindowTitle(QStringLiteral("Definición de Estados Financieros"));

    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_lines = adoptDataset(std::make_unique<FormTable>(local));
    m_lines->setName(QStringLiteral("tblReporte"));
    m_lines->setTableName(QStringLiteral("TBLBALAN"));
    m_lines->setIndexName(QStringLiteral("TPOCDGO"));
    tblReporte = m_lines;
    auto* dtsReporte = makeSource(tblReporte, QStringLiteral("dtsReporte"));
    tblCuenta = makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    makeSource(tblCuenta, QStringLiteral("dtsCuenta"));
    for (data::Table* t : {tblReporte, tblCuenta})
        t->onEditError = RecordLockedHandler;

    // The remembered line has to be read before the insert, while the old line is still the
    // current one.
    tblReporte->beforeInsert = [this](data::Dataset&) { tblReporteBeforeInsert(); };
    tblReporte->onNewRecord = [this](data::Dataset& d) { tblReporteNewRecord(d); };
    tblReporte->beforeDelete = [this](data::Dataset& d) { tblReporteBeforeDelete(d); };
    // A line and its numbers are one unit: the sort key (spreading the
    // statement's keys again when the room is used up) and the next LINEA
    // are taken inside the unit that inserts it, under the unique tag, and
    // taken again when another user took the same number meanwhile.
    m_lines->aroundWrite = [this](const FormTable::Write& write) {
        RunNumberingUnit(*tblReporte->connection()->store(), write);
    };
    m_lines->prepareInsert = [this](QVariantList& values) {
        const StatementLinePlace place =
            PlaceStatementLine(*tblReporte->connection(), m_kind, m_code, m_rememberedLine, m_placeFromNavigator);
        // The values are addressed by field index, looked up by name so that the column order of
        // the table does not matter. The LINEA written here replaces the provisional one from
        // tblReporteNewRecord.
        values[tblReporte->fieldByName(QStringLiteral("CONSEC"))->index()] = place.sortKey;
        values[tblReporte->fieldByName(QStringLiteral("LINEA"))->index()] = place.line;
    };

    auto* layout = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tbtImprimir = addToolButton(ToolBar1, "tbtImprimir", QStringLiteral("Imprimir"), [this] { tbtImprimirClick(); });
    tbtSalir = addToolButton(ToolBar1, "tbtSalir", QStringLiteral("Salir"), [this] { closeForm(); });
    layout->addWidget(ToolBar1);

    pnlTitulo = new QLabel(this);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    pnlTitulo->setAlignment(Qt::AlignCenter);
    QFont bold = pnlTitulo->font();
    bold.setBold(true);
    pnlTitulo->setFont(bold);
    layout->addWidget(pnlTitulo);

    dbgReporte = new ui::DBGrid(this);
    dbgReporte->setObjectName(QStringLiteral("dbgReporte"));
    dbgReporte->setDataSource(dtsReporte);
    dbgReporte->addColumn(QStringLiteral("LINEA"), QStringLiteral("LINEA"), 50, true);
    // The column is a copy, so the colour takes effect only once the copy is set back.
    ui::GridColumn number = dbgReporte->column(0);
    number.color = QColor(Qt::lightGray);
    dbgReporte->setColumn(0, number);
    dbgReporte->addColumn(kStatementDescriptionField, QStringLiteral("Descripción"), 220);
    const char* const titles[] = {"Columna Uno (A)", "Columna Dos (B)", "Columna Tres (C)", "Columna Cuatro(D)"};
    // The cells A to D come after LINEA and the description, so cell c stands at grid column c +
    // 2: A at 2, D at 5.
    for (int c = 0; c < 4; ++c)
        dbgReporte->addColumn(StatementCellField(c), QString::fromLatin1(titles[c]), 150);
    layout->addWidget(dbgReporte, 1);

    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(dtsReporte);
    DBNavigator1->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Edit |
                                    ui::DBNavigator::Post | ui::DBNavigator::Cancel);
    // The line's delete asks its own question.
    DBNavigator1->setConfirmDelete(false);
    // Marks an insert that comes from the navigator, which is placed by the remembered line. Lines
    // begun in other ways leave the flag down and go after the last one.
    DBNavigator1->beforeAction = [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert)
            m_navigatorInsert = true;
        return true;
    };
    bottom->addWidget(DBNavigator1);
    btnCuenta = new QToolButton(this);
    btnCuenta->setObjectName(QStringLiteral("btnCuenta"));
    btnCuenta->setText(QStringLiteral("Cuentas"));
    btnCuenta->setToolTip(QStringLiteral("Cuentas de la celda (F4)"));
    // Without focus of its own the button leaves the grid's current cell alone, and that cell is
    // the one the lookup writes to.
    btnCuenta->setFocusPolicy(Qt::NoFocus);
    connect(btnCuenta, &QToolButton::clicked, this, [this] { runCommand([this] { dbgReporteEditButtonClick(); }); });
    bottom->addWidget(btnCuenta);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    pnlOpciones = new StatementChoicesPanel(false, this);
    layout->addWidget(pnlOpciones);
}

QSize TfmEstadoFinanciero::sizeHint() const
{
    // The size the MDI area opens it at: room for the six columns of the lines.
    return QSize(1000, 560);
}

TfmEstadoFinanciero::~TfmEstadoFinanciero() = default;

void TfmEstadoFinanciero::OpenStatementLines(const QString& kind, const QString& code, const QString& name)
{
    // A line still being typed is settled while m_kind and m_code name the old statement; the save
    // takes its place and number from them, and after the change they would point to the new one.
    if (tblReporte->active())
        tblReporte->checkBrowseMode();
    m_kind = kind;
    m_code = code;
    m_name = name.trimmed();
    pnlTitulo->setText(m_name);
    // The statement's own lines, whatever the catalogue shows meanwhile.
    tblReporte->close();
    OpenTableOrAbort(*tblReporte);
    // Equal bounds at both ends keep just the lines of this kind and code. The range works on the
    // index chosen in the constructor.
    tblReporte->setRange({kind, code}, {kind, code});
    if (!tblCuenta->active())
        OpenTableOrAbort(*tblCuenta);
    // The four cells alone get the formula check; a description that begins with "=" is not taken
    // for a formula here.
    for (int c = 0; c < 4; ++c)
        tblReporte->fieldByName(StatementCellField(c))->onValidate = [this](data::Field& f) { ValidarExpresion(f); };

    const int k = kind.toInt();
    pnlOpciones->load(*dmGlobal->AdsLocal(), *dmGlobal->AdsGlobal(), gParams.CompanyCode, gParams.Year.toInt(),
                      gParams.Month.toInt());
    pnlOpciones->setKind(k);
    // Kinds 3 to 5 keep their sign in C and D: column B takes nothing.
    for (int i = 0; i < dbgReporte->columnCount(); ++i) {
        ui::GridColumn column = dbgReporte->column(i);
        if (column.fieldName == StatementCellField(1)) {
            // Assigned both ways, not just switched on: the form is used again for other
            // statements, and going from kind 3 to kind 1 must open column B again.
            column.readOnly = StatementKindHasSigns(k);
            dbgReporte->setColumn(i, column);
        }
    }
    ResetFormulaCompiler(m_compiler);
    // An insert mark left from the previous statement must not decide where the first new line of
    // this one goes.
    m_navigatorInsert = false;
}

// Keeps the number of the line that is current when an insert begins, for PlaceStatementLine to
// use at the save. In an empty statement there is none, and the reset keeps an earlier number from
// staying behind.
void TfmEstadoFinanciero::tblReporteBeforeInsert()
{
    m_rememberedLine.reset();
    if (!tblReporte->isEmpty())
        m_rememberedLine = tblReporte->fieldByName(QStringLiteral("LINEA"))->asInteger();
}

// Fills a new line before the user types: the keys that put it in this statement, the provisional
// number and, for kinds with signs, "+" in C and "-" in D, the pair toggleSign swaps.
void TfmEstadoFinanciero::tblReporteNewRecord(data::Dataset& d)
{
    d.fieldByName(QStringLiteral("TIPOREP"))->setAsString(m_kind);
    d.fieldByName(QStringLiteral("CDGOREP"))->setAsString(m_code);
    // The number the line will take unless another user takes it first;
    // the save takes it for good.
    d.fieldByName(QStringLiteral("LINEA"))->setAsInteger(NextStatementLineNumber(*d.connection(), m_kind, m_code));
    // The mark is moved, not copied: this line keeps its origin until it is saved, while the next
    // one starts unmarked unless the button is pressed again.
    m_placeFromNavigator = m_navigatorInsert;
    m_navigatorInsert = false;
    if (StatementKindHasSigns(m_kind.toInt())) {
        d.fieldByName(StatementCellField(2))->setAsString(QStringLiteral("+"));
        d.fieldByName(StatementCellField(3))->setAsString(QStringLiteral("-"));
    }
}

// Stops the delete by throwing OperationAborted, either because a formula uses the line or because
// the user does not answer Yes. The use is checked first, so nobody is asked about a line that
// cannot go. The lines are read from the table again for this, not taken from the grid.
void TfmEstadoFinanciero::tblReporteBeforeDelete(data::Dataset& d)
{
    const int line = d.fieldByName(QStringLiteral("LINEA"))->asInteger();
    if (IsLineUsed(line, ReadStatementLines(*d.connection(), m_kind, m_code))) {
        Dialogs::warning(kInUse);
        throw data::OperationAborted();
    }
    if (Dialogs::message(MsgIcon::Question, QStringLiteral("Está seguro de borrar esta línea?"), Yes | No) != Yes)
        throw data::OperationAborted();
}

// Checks a cell's text as a formula and aborts the write when the compiler refuses it. The line
// numbers a formula may name are read afresh each time, so lines added or deleted since the last
// check count.
void TfmEstadoFinanciero::ValidarExpresion(data::Field& field)
{
    const QString text = field.asString();
    // A single character passes unchecked, so a lone "=" or a sign goes through, as does an
    // account list such as "C1105;". Leading spaces do not hide a formula: " =" is already
    // checked.
    if (text.size() <= 1 || !text.trimmed().startsWith(u'='))
        return;
    const QSet<int> lines = StatementLineNumbers(ReadStatementLines(*tblReporte->connection(), m_kind, m_code));
    // The cell being written is passed along with its line number and its column letter, the first
    // character of the field name in upper case.
    const FormulaCell current{tblReporte->fieldByName(QStringLiteral("LINEA"))->asInteger(),
                              field.fieldName().at(0).toUpper()};
    const FormulaCheck check = CheckFormula(m_compiler, text, lines, current);
    if (check.ok)
        return;
    Dialogs::error(check.message);
    throw data::OperationAborted();
}

int TfmEstadoFinanciero::currentCellColumn() const
{
    const int index = dbgReporte->selectedIndex();
    if (index < 0 || index >= dbgReporte->columnCount())
        return -1;
    const QString field = dbgReporte->column(index).fieldName;
    // The match goes by field name, not by position. With the columns built here, index 3 gives 1
    // (column B), while LINEA and the description give -1.
    for (int c = 0; c < 4; ++c)
        if (field.compare(StatementCellField(c), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Handles the grid's own keys before the form's. F4 and the sign swap end here; a printable key
// only gets its target cell prepared and then goes on to the base class.
bool TfmEstadoFinanciero::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == dbgReporte || dbgReporte->isAncestorOf(focus));
    if (inGrid && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { dbgReporteEditButtonClick(); });
            return true;
        }
        if (event->key() == Qt::Key_Space && StatementKindHasSigns(m_kind.toInt()) &&
            (currentCellColumn() == 2 || currentCellColumn() == 3)) {
            runCommand([this] { toggleSign(); });
            return true;
        }
    }
    // Shift is let through, since capitals and signs need it, while Ctrl and Alt combinations are
    // commands and must not move the cell. A cell already in edit keeps its key.
    if (inGrid && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !event->text().isEmpty() &&
        event->text().at(0).isPrint() && !dbgReporte->isEditingCell())
        typeIntoEditableCell();
    return TfmOLM::FormKeyDown(event);
}

// Chooses the cell that will take the key and writes nothing itself. The search runs to the right
// only: from LINEA (0) it tries 1, and from a read-only B (3) it tries 4, which is C. When no
// column takes text, the selection stays where it was.
void TfmEstadoFinanciero::typeIntoEditableCell()
{
    if (!tblReporte->active())
        return;
    // The first key into an empty statement starts its first line.
    if (tblReporte->isEmpty() && !tblReporte->isEditing())
        runCommand([this] { tblReporte->append(); });
    // A key typed on the line number (or on column B of a kind with signs)
    // goes into the next cell that takes it, as the user means it to.
    auto editable = [this](int index) {
        if (index < 0 || index >= dbgReporte->columnCount() || dbgReporte->column(index).readOnly)
            return false;
        const data::Field* field = dbgReporte->columnField(index);
        return field && !field->readOnly();
    };
    // With no column selected the index is negative, and the search then starts at the first
    // column.
    int index = qMax(0, dbgReporte->selectedIndex());
    while (index < dbgReporte->columnCount() && !editable(index))
        ++index;
    if (index < dbgReporte->columnCount() && index != dbgReporte->selectedIndex())
        dbgReporte->setSelectedIndex(index);
}

// Swaps the signs of C and D on the current line. The other cell is set to the opposite whatever
// it held, so "+" and "+" with the cursor on C become "-" and "+". A cell holding neither sign is
// left as it is.
bool TfmEstadoFinanciero::toggleSign()
{
    const int column = currentCellColumn();
    if (!tblReporte->active() || (column != 2 && column != 3))
        return false;
    // What was typed in the cell goes in first; then the line is edited.
    if (dbgReporte->isEditingCell() && !dbgReporte->submitCell())
        return false;
    // A line already in edit needs no new lock. Failing to get one ends the swap before either
    // cell changes.
    if (!tblReporte->isEditing() && !LockRecordWithRetry(*tblReporte))
        return false;
    data::Field* here = tblReporte->fieldByName(StatementCellField(column));
    data::Field* other = tblReporte->fieldByName(StatementCellField(column == 2 ? 3 : 2));
    const QString sign = here->asString().trimmed();
    if (sign == QLatin1String("+")) {
        here->setAsString(QStringLiteral("-"));
        other->setAsString(QStringLiteral("+"));
    } else if (sign == QLatin1String("-")) {
        here->setAsString(QStringLiteral("+"));
        other->setAsString(QStringLiteral("-"));
    }
    return true;
}

// Writes the accounts chosen in the lookup into the current cell, replacing what it held. It does
// nothing outside A to D, nor on column B of a kind with signs, which takes no text.
void TfmEstadoFinanciero::dbgReporteEditButtonClick()
{
    const int column = currentCellColumn();
    if (!tblReporte->active() || column < 0 || (column == 1 && StatementKindHasSigns(m_kind.toInt())))
        return;
    if (dbgReporte->isEditingCell() && !dbgReporte->submitCell())
        return;
    // Read again at each lookup, so the dialog offers the accounts as they are stored now.
    tblCuenta->refresh();
    auto* dtsCuenta = tblCuenta->dataSources().isEmpty() ? nullptr : tblCuenta->dataSources().first();
    if (SearchDialog().SearchTable(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                   QStringLiteral("Seleccione una Cuenta")) != TfmSrchDlg::mrOk)
        return;
    // The codes in the order they were selected; the dialog's own row (the
    // last one chosen) names an empty description.
    const qint64 left = tblCuenta->bookmark();
    // Accounts 1105 and 1110 give "C1105;1110;", 11 characters long. A bookmark that can no longer
    // be reached is passed over.
    QString list = QStringLiteral("C");
    for (const qint64 mark : SearchDialog().selectedBookmarks())
        if (tblCuenta->gotoBookmark(mark))
            list += tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed() + u';';
    tblCuenta->gotoBookmark(left);
    const QString name = tblCuenta->fieldByName(QStringLiteral("NOMBCTA"))->asString().trimmed();

    data::Field* cell = tblReporte->fieldByName(StatementCellField(column));
    // Checked before the line is locked, so a refused list leaves the line untouched. A field size
    // of 0 skips the check; with a size of 10 the example above would be refused.
    if (cell->size() > 0 && list.size() > cell->size()) {
        // Cut, the list would drop accounts from the figure without a word.
        Dialogs::warning(QStringLiteral("Las cuentas escogidas no caben en la celda; escoja menos cuentas"));
        return;
    }
    if (!tblReporte->isEditing() && !LockRecordWithRetry(*tblReporte))
        return;
    cell->setAsString(list);
    data::Field* description = tblReporte->fieldByName(kStatementDescriptionField);
    if (description->asString().trimmed().isEmpty())
        description->setAsString(name);
}

void TfmEstadoFinanciero::tbtImprimirClick()
{
    // An empty code means no statement has been loaded yet.
    if (m_code.isEmpty())
        return;
    // The print reads the stored lines: the one being typed is saved first.
    if (tblReporte->active())
        tblReporte->checkBrowseMode();
    PrintUserStatement(m_kind.toInt(), m_code, m_name, pnlOpciones->choices());
}

} // namespace zav
