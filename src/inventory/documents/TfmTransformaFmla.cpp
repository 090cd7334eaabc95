/*
 * Runs a transformation document whose component and produced lines are generated from an item's
 * formula instead of being typed. The user fills in a header with item, warehouse and planned
 * quantity. Saving a new header first checks those values against the formula, then generates the
 * lines once, and both steps read the header through the same small accessors. A flag set on
 * insert and cleared on edit or after the first save decides whether generation runs. Both grids
 * are read-only and refuse new rows, and the window will not close on a saved header whose rounded
 * debits and credits differ.
 */
#include "inventory/documents/TfmTransformaFmla.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/ItemFormulas.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

namespace zav {

namespace {

// Focus may sit on the grid itself or on a child widget within it. isAncestorOf is false for the
// widget itself, hence the separate equality test. A null on either side, as when nothing has
// focus, gives false.
bool insideFormulaGrid(QWidget* widget, QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

TfmTransformaFmla::TfmTransformaFmla(QWidget* owner) : TfmTranformacion(owner)
{
    setObjectName(QStringLiteral("fmTransformaFmla"));
    setWindowTitle(QString::fromUtf8("Transformación de Fórmulas"));
    data::Connection* companyYear = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_formulas = std::make_unique<ItemFormulas>(companyYear);
    m_document = std::make_unique<Transformation>(companyYear);
    // The rules have no window of their own, so they come back here for the codes a line's account
    // demands. A false answer means the line could not be completed.
    m_formulas->completeLine = [this](StockLine& line) { return demandLineCodes(line); };
    // A generated line's failure is told before the next line asks its codes.
    m_formulas->tellAtOnce = ShowRuleMessages;

    // The description is looked up in tblArticulo by the header's CDGOINV. The field has to exist
    // before edtNombArticulo is bound to its name below.
    tblMaestro->addLookupField(QStringLiteral("NombArticulo"), data::FieldType::Character, 50,
                               QStringLiteral("CDGOINV"), tblArticulo, QStringLiteral("CDGOINV"),
                               QStringLiteral("DESCMIN"));
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout())) {
        // Taken once, before anything is added, so the new controls land below the inherited ones:
        // with 4 rows in use, they go to rows 4 and 5.
        const int row = grid->rowCount();
        auto* item = new QLabel(QStringLiteral("Articulo"), pnlCabecera);
        item->setObjectName(QStringLiteral("lblArticulo"));
        edtArticulo =
            ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDGOINV"), QStringLiteral("edtArticulo"), pnlCabecera);
        edtArticulo->setUpperCase(true);
        spbArticulo = new QToolButton(pnlCabecera);
        spbArticulo->setObjectName(QStringLiteral("spbArticulo"));
        spbArticulo->setText(QStringLiteral("..."));
        spbArticulo->setToolTip(QString::fromUtf8("Buscar Artículo"));
        spbArticulo->setFocusPolicy(Qt::NoFocus);
        edtNombArticulo = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombArticulo"),
                                               QStringLiteral("edtNombArticulo"), pnlCabecera);
        edtNombArticulo->setControlReadOnly(true);
        edtNombArticulo->setFocusPolicy(Qt::NoFocus);
        auto* quantity = new QLabel(QStringLiteral("Cantidad Planeada"), pnlCabecera);
        quantity->setObjectName(QStringLiteral("lblCantidad"));
        edtCantidad =
            ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("CANFMLA"), QStringLiteral("edtCantidad"), pnlCabecera);
        grid->addWidget(item, row, 0);
        grid->addWidget(edtArticulo, row, 1);
        grid->addWidget(spbArticulo, row, 2);
        grid->addWidget(edtNombArticulo, row, 3);
        grid->addWidget(quantity, row + 1, 0);
        grid->addWidget(edtCantidad, row + 1, 1);
        connect(spbArticulo, &QToolButton::clicked, this, [this] { runCommand([this] { spbArticuloClick(); }); });
    }

    // The document writes its own lines: none is typed.
    dbgDetalle->setReadOnly(true);
    dbgEntran->setReadOnly(true);
    DBNavigator2->hide();
    // A read-only grid stops typing in cells; this stops new rows at the dataset as well.
    // Generation is not affected, since it is given m_document and a header table rather than this
    // dataset.
    tblEntran->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    // The stock panes belong to typed lines.
    for (QWidget* pane : std::initializer_list<QWidget*>{dbgExistencias, lblExistenciaCantidad, lblExistenciaValor})
        if (pane)
            pane->hide();
    if (auto* caption = pnlCabecera->findChild<QLabel*>(QStringLiteral("lblExistenciasTotal")))
        caption->hide();
}

TfmTransformaFmla::~TfmTransformaFmla() = default;

void TfmTransformaFmla::FormCreate()
{
    TfmTranformacion::FormCreate();
    data::Field* item = tblMaestro->fieldByName(QStringLiteral("CDGOINV"));
    item->setDisplayLabel(QStringLiteral("Articulo"));
    item->setRequired(true);
    item->onValidate = [this](data::Field& f) {
        const QString code = f.asString().trimmed();
        // An empty code passes here; the required mark and the check before saving deal with it.
        if (code.isEmpty())
            return;
        // An item counts only when its TIPOMIN is 'D'. A code that is in the table with another
        // type gets the same "No Existe" message as an unknown one.
        QSqlQuery q = tblMaestro->connection()->store()->execute(
            QStringLiteral("SELECT 1 FROM TBLINVCB WHERE CDGOINV = ? AND TIPOMIN = 'D'"), {code});
        if (!q.next()) {
            Dialogs::error(QStringLiteral("Articulo No Existe"));
            throw data::OperationAborted();
        }
    };
    data::Field* planned = tblMaestro->fieldByName(QStringLiteral("CANFMLA"));
    planned->setDisplayLabel(QStringLiteral("Cantidad Planeada"));
    // A null is let through so the field can be cleared while editing; the value is tested again
    // when a new header is saved. For instance 0.5 is refused, while 1 and 1.5 are accepted.
    planned->onValidate = [](data::Field& f) {
        if (!f.isNull() && f.asFloat() < 1) {
            Dialogs::error(kPlannedQuantityMessage);
            throw data::OperationAborted();
        }
    };
    // Enter walks the header: the date, the item, the warehouse, the planned
    // quantity and the description.
    QWidget::setTabOrder(dteFecha, edtArticulo);
    // Each call places its second widget right after its first, so the pairs must stay in chain
    // order.
    QWidget::setTabOrder(edtArticulo, edbBodega);
    QWidget::setTabOrder(edbBodega, edtCantidad);
    QWidget::setTabOrder(edtCantidad, edtConcepto);
    QWidget::setTabOrder(edtConcepto, dbgDetalle);
}

// A field that is missing, null or blank comes back as the same empty string, so callers need a
// single emptiness test.
QString TfmTransformaFmla::headerText(const char* field) const
{
    const data::Field* f = tblMaestro->findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// A missing field reads as 0, which falls below the minimum of 1 and is refused on saving.
double TfmTransformaFmla::plannedQuantity() const
{
    const data::Field* f = tblMaestro->findField(QStringLiteral("CANFMLA"));
    return f ? f->asFloat() : 0;
}

void TfmTransformaFmla::setItemEditable(bool editable)
{
    edtArticulo->setControlReadOnly(!editable);
    edtCantidad->setControlReadOnly(!editable);
}

void TfmTransformaFmla::dtsMaestroDataChange()
{
    TfmTranformacion::dtsMaestroDataChange();
    // The button follows the warehouse editor: once lines exist, editing the header makes the
    // warehouse read-only and the button disappears with it.
    if (spbArticulo)
        spbArticulo->setVisible(tblMaestro->isEditing() && edbBodega && !edbBodega->isControlReadOnly());
}

// Undoes the locks that editing an earlier document may have left, and marks the coming save as
// one that generates lines.
void TfmTransformaFmla::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmTranformacion::tblMaestroBeforeInsert(dataset);
    setItemEditable(true);
    m_newDocument = true;
}

void TfmTransformaFmla::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmTranformacion::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("CANFMLA"))->setAsFloat(1);
    edtNumero->setFocus();
}

void TfmTransformaFmla::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmTranformacion::tblMaestroBeforeEdit(dataset);
    // What the lines were made from stays as they show it.
    const bool hasLines =
        (tblDetalle->active() && !tblDetalle->isEmpty()) || (tblEntran->active() && !tblEntran->isEmpty());
    // A row in either grid is enough to lock the item and the planned quantity; with both empty
    // they are unlocked again.
    setItemEditable(!hasLines);
    if (hasLines && edbBodega)
        edbBodega->setControlReadOnly(true);
    // Saving an edited header generates nothing, even when it has no lines yet.
    m_newDocument = false;
}

bool TfmTransformaFmla::CheckFormula()
{
    return told([&] {
        m_formulas->CheckFormula(headerText("CDGOINV"), headerText("CDGOWHS"), plannedQuantity(),
                                 SessionPostingContext());
    });
}

bool TfmTransformaFmla::CheckComponentStock()
{
    return told([&] {
        m_formulas->CheckComponentStock(headerText("CDGOINV"), headerText("CDGOWHS"), plannedQuantity(),
                                        SessionPostingContext());
    });
}

// Turns a rule's refusal into a shown message and a false result. Only RuleError is caught; any
// other exception, such as a database failure, goes on to the caller.
bool TfmTransformaFmla::told(const std::function<void()>& check)
{
    try {
        check();
        return true;
    } catch (const RuleError& refusal) {
        ShowRuleMessages(refusal.messages());
        return false;
    }
}

void TfmTransformaFmla::tblMaestroBeforePost(data::Dataset& dataset)
{
    if (dataset.state() == data::DatasetState::Insert) {
        // Checked before the number is taken: a refused header takes none.
        if (headerText("CDGOINV").isEmpty()) {
            Dialogs::error(QStringLiteral("El Campo \"ARTICULO\" debe tener un valor"));
            throw data::OperationAborted();
        }
        // Written as a negation so that a value which is not a number is refused too.
        if (!(plannedQuantity() >= 1)) {
            Dialogs::error(kPlannedQuantityMessage);
            throw data::OperationAborted();
        }
        // Comes after the two checks above because it passes the item and quantity on to the
        // rules. The reason has already been shown by then, so the abort adds no message.
        if (!CheckFormula())
            throw data::OperationAborted();
    }
    TfmTranformacion::tblMaestroBeforePost(dataset);
}

void TfmTransformaFmla::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmTranformacion::tblMaestroAfterPost(dataset);
    if (!m_newDocument)
        return;
    // Cleared before generating, so that neither a further save during generation nor one after a
    // failure there generates the lines a second time.
    m_newDocument = false;
    InsertFormulaLines();
}

// Copies the saved header into a plain structure, lets the rules write lines and totals, then
// rereads what the window shows.
void TfmTransformaFmla::InsertFormulaLines()
{
    TransformationHeader header;
    header.source = headerText("FNTEDCT");
    header.prefix = headerText("PREFDCT");
    header.number = headerText("CBTEDCT");
    header.date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    header.description = headerText("DESCDCT");
    header.warehouse = headerText("CDGOWHS");
    // The totals are written on a header table of the generation's own: the
    // window's header stays where the grids hang from it.
    data::Table headers(tblMaestro->connection());
    headers.setTableName(QStringLiteral("TBLKONDC"));
    headers.open();
    // Source, prefix and number together identify the voucher. The locate also puts this table on
    // the row that receives the totals; if the row is not found, no lines are generated.
    if (!headers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
                        QVariantList{header.source, header.prefix, header.number}))
        return;
    const ItemFormulas::Generation generated = m_formulas->GenerateLines(
        *m_document, headers, header, headerText("CDGOINV"), plannedQuantity(), SessionPostingContext());
    m_producedValue = generated.producedValue;
    // The rows were written outside these datasets and show only after a reread. A table that is
    // closed or being edited is left alone.
    for (data::Table* lines : {tblDetalle, tblEntran})
        if (lines->active() && !lines->isEditing())
            lines->refresh();
    // The window's own header still holds the totals from before generation. FormClose compares
    // the debits and credits of this dataset, so it must be reread.
    if (tblMaestro->active() && !tblMaestro->isEditing())
        tblMaestro->refresh();
}

bool TfmTransformaFmla::demandLineCodes(StockLine& line)
{
    // What the line's account demands is asked for as on a typed line, until
    // a code is chosen; with nothing to choose from the line is refused.
    const LineAccount demands = rules().ledger().ReadAccount(line.account);
    // True means the code is not demanded, is already filled in, or has just been chosen.
    // Cancelling the search repeats the message: two cancels and then a choice show it three
    // times. The first entry of fields is the code column and the second the name column.
    auto ask = [&](bool demanded, QString& value, const QString& what, data::Table* table, data::DataSource* source,
                   const QStringList& fields, const QStringList& titles, const QString& caption, QString* name) {
        if (!demanded || !value.trimmed().isEmpty())
            return true;
        if (!table->active())
            OpenTableOrAbort(*table);
        // Reread so that codes added since the table was opened can be chosen.
        table->refresh();
        for (;;) {
            Dialogs::error(QStringLiteral("La Cuenta ") + line.account + QStringLiteral(" Requiere Código de ") + what);
            // Tested inside the loop because a search over no rows could never end in a choice;
            // this is the one way out with false.
            if (table->isEmpty())
                return false;
            if (SearchDialog().SearchTable(source, table, fields, titles, caption) == TfmSrchDlg::mrOk) {
                value = table->fieldByName(fields.at(0))->asString().trimmed();
                if (name)
                    *name = table->fieldByName(fields.at(1))->asString().trimmed();
                return true;
            }
        }
    };
    // Codes are asked in the order third party, analysis, cost centre, and the first one that
    // cannot be supplied ends the questions. Only the third party's name is kept on the line.
    return ask(demands.takesThirdParty, line.thirdParty, QStringLiteral("Tercero"), tblTercero, dtsTercero,
               {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
               {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione un Tercero"),
               &line.thirdPartyName) &&
           ask(demands.takesAnalysis, line.analysis, QString::fromUtf8("Análisis"), tblAnalisis, dtsAnalisis,
               {QStringLiteral("CDGOANA"), QStringLiteral("DESCANA")},
               {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
               QString::fromUtf8("Seleccione un código de análisis"), nullptr) &&
           ask(demands.takesCostCentre, line.costCentre, QStringLiteral("Centro de Costo"), tblCCosto, dtsCCosto,
               {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")},
               {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione un Centro de Costo"),
               nullptr);
}

void TfmTransformaFmla::tblDetalleBeforeInsert(data::Dataset&)
{
    // Lines come from the formula only.
    throw data::OperationAborted();
}

bool TfmTransformaFmla::FormClose()
{
    if (!TfmTranformacion::FormClose())
        return false;
    // With no header, or one still being edited, the totals are not compared here.
    if (tblMaestro->active() && !tblMaestro->isEmpty() && !tblMaestro->isEditing()) {
        // Both totals are rounded before comparing, so floating-point residue does not hold the
        // window open. With ValueDecimals at 2, 100.004 and 100.001 both become 100.00 and it
        // closes; 100.01 against 100.00 keeps it open.
        const double debits =
            RoundToDecimals(tblMaestro->fieldByName(QStringLiteral("SUDBDCT"))->asFloat(), gParams.ValueDecimals);
        const double credits =
            RoundToDecimals(tblMaestro->fieldByName(QStringLiteral("SUCRDCT"))->asFloat(), gParams.ValueDecimals);
        if (debits != credits) {
            Dialogs::error(kUnequalTotalsMessage);
            return false;
        }
    }
    return true;
}

void TfmTransformaFmla::spbArticuloClick()
{
    // F4 in the item editor arrives here without the button, so editability is tested again.
    if (!tblMaestro->isEditing() || edtArticulo->isControlReadOnly())
        return;
    if (SearchDialog().SearchTable(dtsArticulo, tblArticulo,
                                   {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA")},
                                   QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(QStringLiteral("CDGOINV"))
            ->setValue(tblArticulo->fieldByName(QStringLiteral("CDGOINV"))->value());
}

// Moves only the keyboard. The inherited behaviour also starts a line in the other grid, which
// this document does not allow.
void TfmTransformaFmla::switchGrids(bool fromComponents)
{
    (fromComponents ? static_cast<QWidget*>(dbgEntran) : dbgDetalle)->setFocus();
}

// Keys that would start or look up a line are taken here first; whatever is not handled goes on to
// the inherited window.
bool TfmTransformaFmla::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inComponents = insideFormulaGrid(focus, dbgDetalle);
    const bool inProduced = insideFormulaGrid(focus, dbgEntran);
    if (focus && focus == edtArticulo && event->key() == Qt::Key_F4) {
        runCommand([this] { spbArticuloClick(); });
        return true;
    }
    if ((inComponents || inProduced) && event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        switchGrids(inComponents);
        return true;
    }
    // Swallowed so that the inherited handling of these keys never sees them from the produced
    // grid.
    if (inProduced && (event->key() == Qt::Key_Insert || event->key() == Qt::Key_F4))
        return true;
    // The description is the header's last control: Enter goes on to the
    // components without starting one.
    if (focus && focus == edtConcepto && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter on the numeric keypad carries the keypad modifier, which the test above masks out
        // so that both Enter keys work. Enter with Shift, Ctrl or Alt goes to the inherited
        // handler.
        dbgDetalle->setFocus();
        return true;
    }
    return TfmTranformacion::FormKeyDown(event);
}

} // namespace zav
