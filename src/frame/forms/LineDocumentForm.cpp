#include "frame/forms/LineDocumentForm.h"
#include "frame/forms/TypedCodes.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/VoucherHeader.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataAwareControl.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace zav {

// ---------------------------------------------------------------------------
// Units of work

namespace {

// Runs block as one unit of work on the lines' store. While it runs, the
// lines do not follow the header: an operation that posts the header (its
// totals) must not make the line being written re-read its rows. When the
// unit fails, a header left in edit is cancelled and both are read again,
// so the window shows what is stored.
void runLineUnit(FormTable& header, FormTable& lines, data::DataSource& headerSource,
                 const std::function<void()>& block)
{
    auto store = lines.store();
    if (!store)
        throw data::DataError(QStringLiteral("La tabla de detalle no está abierta"));
    const bool linked = headerSource.details().contains(&lines);
    if (linked)
        headerSource.removeDetail(&lines);
    if (store->inTransaction()) {
        // Part of a larger unit (a document delete, an instrument saved with
        // its line): that unit restores on failure.
        try {
            data::UnitOfWork::run(*store, block);
        } catch (...) {
            if (linked)
                headerSource.addDetail(&lines);
            throw;
        }
        if (linked)
            headerSource.addDetail(&lines);
        return;
    }
    HourglassCursor hourglass;
    try {
        data::UnitOfWork::run(*store, block);
    } catch (...) {
        try {
            if (header.isEditing())
                header.cancel();
            if (header.active())
                header.refresh();
        } catch (const data::DataError&) {
        }
        if (linked)
            headerSource.addDetail(&lines);
        throw;
    }
    if (linked)
        headerSource.addDetail(&lines);
}

// The header totals, with the lines' widgets not told of each step.
void updateTotals(FormTable& lines, const std::function<void()>& update)
{
    lines.disableControls();
    try {
        update();
    } catch (...) {
        lines.enableControls();
        throw;
    }
    lines.enableControls();
}

// The widgets a layout shows, in reading order: a grid row by row and
// column by column, a form row by row (label, then field), a box in its
// order; a widget that holds a layout of its own (a group) in its place.
void collectInReadingOrder(QLayout* layout, QList<QWidget*>& out)
{
    if (!layout)
        return;
    struct Placed
    {
        int row;
        int column;
        QLayoutItem* item;
    };
    QList<Placed> items;
    for (int i = 0; i < layout->count(); ++i) {
        int row = i;
        int column = 0;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role;
            form->getItemPosition(i, &row, &role);
            column = int(role);
        }
        items.append({row, column, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Placed& p : items) {
        if (QWidget* w = p.item->widget()) {
            if (w->layout() && !dynamic_cast<ui::DataAwareControl*>(w))
                collectInReadingOrder(w->layout(), out);
            else
                out << w;
        } else {
            collectInReadingOrder(p.item->layout(), out);
        }
    }
}

// Whether the line being written carries the header's key in the fields
// the lines are linked by (the detail fields named for the link, else the
// line's fields named as the header's); a key field the line does not
// carry by name is not compared.
bool lineOfHeaderShown(const data::Table& lines, const data::Table& header)
{
    const QStringList headerKey = lines.masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList named = lines.detailFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i < headerKey.size(); ++i) {
        const data::Field* own =
            lines.findField((i < named.size() ? named[i] : headerKey[i]).trimmed());
        const data::Field* shown = header.findField(headerKey[i].trimmed());
        if (!own || !shown)
            continue;
        // Character keys are stored right-trimmed.
        if (own->isNull() != shown->isNull() || own->asString().trimmed() != shown->asString().trimmed())
            return false;
    }
    return true;
}

void reloadLines(data::Table& lines)
{
    try {
        if (lines.active() && lines.isEditing())
            lines.cancel();
        lines.close();
        lines.open();
    } catch (const data::DataError&) {
    }
}

// A line save: postLine, the write, updateTotals; a line delete: unpostLine,
// the delete, updateTotals unless all lines are going; a header delete:
// deleteAllLines (false refuses), the delete. Each is one unit of work; a
// failed one leaves the header and the lines as stored.
void installUnits(FormTable& header, FormTable& lines, data::DataSource& headerSource, LineDocumentForm& form,
                  const bool& deletingAll, const std::function<void()>& checkHeader)
{
    lines.aroundWrite = [&header, &lines, &headerSource, &form, checkHeader](const FormTable::Write& write) {
        runLineUnit(header, lines, headerSource, [&] {
            checkHeader();
            form.PostDetailLine();
            write();
            updateTotals(lines, [&form] { form.UpdateHeaderTotals(); });
        });
    };
    lines.aroundDelete = [&header, &lines, &headerSource, &form, &deletingAll,
                          checkHeader](const FormTable::Write& remove) {
        runLineUnit(header, lines, headerSource, [&] {
            checkHeader();
            form.UnpostDetailLine();
            remove();
            if (!deletingAll)
                updateTotals(lines, [&form] { form.UpdateHeaderTotals(); });
        });
    };
    header.aroundDelete = [&header, &lines, &form](const FormTable::Write& remove) {
        auto store = header.store();
        try {
            data::UnitOfWork::run(*store, [&] {
                if (!form.DeleteAllDetailLines())
                    throw data::OperationAborted();
                form.ReleaseNumberOnDelete();
                remove();
            });
        } catch (...) {
            // The lines deleted before the failure are back in the table.
            reloadLines(lines);
            throw;
        }
    };
}

} // namespace

// ---------------------------------------------------------------------------
// LineDocumentForm

LineDocumentForm::LineDocumentForm(QWidget* owner) : TfmMaestroSimple(owner)
{
    m_tblDetalle = adoptDataset(std::make_unique<FormTable>(dmGlobal ? dmGlobal->AdsLocal() : nullptr));
    tblDetalle = m_tblDetalle;
    tblDetalle->setName(QStringLiteral("tblDetalle"));
    tblDetalle->setMasterSource(dtsMaestro);
    dtsDetalle = makeSource(tblDetalle, QStringLiteral("dtsDetalle"));
    // Every document's lines: Enter and the keys typed pass the columns the
    // user cannot type in, and Enter from the last one the user types in
    // saves the line and starts the next. A window whose lines are no
    // document's (a master with lines) keeps them.
    FColumnsNotTyped = ColumnsNotTyped::Passed;

    m_dataPage = new QVBoxLayout(tbsDatos);
    pnlCabecera = new QWidget(tbsDatos);
    pnlCabecera->setObjectName(QStringLiteral("pnlCabecera"));
    m_dataPage->addWidget(pnlCabecera);

    // The handlers are virtual: a descendant's override runs.
    using Handler = void (LineDocumentForm::*)(data::Dataset&);
    const std::pair<data::Dataset::Event*, Handler> events[] = {
        {&tblDetalle->afterOpen, &LineDocumentForm::tblDetalleAfterOpen},
        {&tblDetalle->beforeInsert, &LineDocumentForm::tblDetalleBeforeInsert},
        {&tblDetalle->afterInsert, &LineDocumentForm::tblDetalleAfterInsert},
        {&tblDetalle->beforeEdit, &LineDocumentForm::tblDetalleBeforeEdit},
        {&tblDetalle->beforePost, &LineDocumentForm::tblDetalleBeforePost},
        {&tblDetalle->afterPost, &LineDocumentForm::tblDetalleAfterPost},
        {&tblDetalle->beforeDelete, &LineDocumentForm::tblDetalleBeforeDelete},
        {&tblDetalle->afterDelete, &LineDocumentForm::tblDetalleAfterDelete},
    };
    for (const auto& [event, handler] : events)
        *event = [this, handler](data::Dataset& d) { (this->*handler)(d); };

    installUnits(*formTable(), *m_tblDetalle, *dtsMaestro, *this, FDeletingAllDetail, [this] {
        // A line is written or deleted with its own header current: the
        // totals and every posting that reads the header go there, never to
        // another header the window shows.
        if (m_voucherHeader)
            m_voucherHeader->checkLineHeader();
        else if (!lineOfHeaderShown(*m_tblDetalle, *tblMaestro))
            throw data::DataError(QStringLiteral("La línea no pertenece al documento que se muestra"));
    });

    FormTable* header = formTable();
    header->aroundWrite = [this](const FormTable::Write& write) {
        if (tblMaestro->state() != data::DatasetState::Insert) {
            write();
            return;
        }
        m_numberRefusal.clear();
        try {
            data::UnitOfWork::run(*tblMaestro->store(), write);
        } catch (const data::OperationAborted&) {
            if (!m_numberRefusal.isEmpty())
                Dialogs::error(m_numberRefusal);
            throw;
        }
    };
    header->prepareInsert = [this](QVariantList& values) { TakeNumberOnInsert(values); };
}

void LineDocumentForm::RefuseNumber(const QString& message)
{
    m_numberRefusal = message;
    throw data::OperationAborted();
}

void LineDocumentForm::buildLines(QWidget* holder)
{
    auto* layout = new QVBoxLayout(holder);
    dbgDetalle = new ui::DBGrid(holder);
    dbgDetalle->setObjectName(QStringLiteral("dbgDetalle"));
    dbgDetalle->setDataSource(dtsDetalle);
    DBNavigator2 = new ui::DBNavigator(holder);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(dtsDetalle);
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Post |
                                    ui::DBNavigator::Cancel);
    DBNavigator2->setConfirmDelete(false);
    layout->addWidget(dbgDetalle, 1);
    layout->addWidget(DBNavigator2);
    dbgDetalle->installEventFilter(this);
    connect(dbgDetalle->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid() && !runCommand([this, previous] { dbgDetalleColExit(previous.column()); }))
                    dbgDetalle->refuseColumnExit();
            });
}

void LineDocumentForm::dbgDetalleColExit(int) {}

bool LineDocumentForm::dbgDetalleKeyPress(QKeyEvent* event)
{
    if (event->text().isEmpty() || !event->text().at(0).isPrint())
        return false;
    const int column = dbgDetalle->selectedIndex();
    if (column < 0 || column >= dbgDetalle->columnCount() || dbgDetalle->columnTakesTyping(column))
        return false;
    if (column < dbgDetalle->columnCount() - 1) {
        dbgDetalle->setSelectedIndex(column + 1);
    } else if (FColumnsNotTyped == ColumnsNotTyped::PassedSteppingBack) {
        dbgDetalle->setSelectedIndex(column - 1);
    } else {
        dbgDetalle->setSelectedIndex(0);
        if (!tblDetalle->isEditing())
            tblDetalle->next();
    }
    return true;
}

bool LineDocumentForm::EnterStopsAt(const QTableView* grid, int column) const
{
    // A grid whose lines are only shown is walked column by column. In one
    // the user types, a column stops Enter when it takes typing or has a
    // button: its look-up picks the value, or opens the editor it is typed in.
    if (FColumnsNotTyped != ColumnsNotTyped::Kept && dbgDetalle && grid == dbgDetalle && !dbgDetalle->isReadOnly())
        return dbgDetalle->columnTakesTyping(column) ||
               (!dbgDetalle->isColumnHidden(column) &&
                dbgDetalle->column(column).button != ui::GridColumn::CellButton::None);
    return TfmMaestroSimple::EnterStopsAt(grid, column);
}

bool LineDocumentForm::eventFilter(QObject* watched, QEvent* event)
{
    if (FColumnsNotTyped != ColumnsNotTyped::Kept && dbgDetalle && watched == dbgDetalle &&
        event->type() == QEvent::KeyPress) {
        bool taken = false;
        runCommand([this, event, &taken] { taken = dbgDetalleKeyPress(static_cast<QKeyEvent*>(event)); });
        if (taken)
            return true;
    }
    return TfmMaestroSimple::eventFilter(watched, event);
}

void LineDocumentForm::FormCreate()
{
    if (m_voucherHeader)
        m_voucherHeader->formCreating();
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblDetalle);
    FConfirmDetailDelete = true;
    FDeletingAllDetail = false;
    if (m_voucherHeader)
        m_voucherHeader->formCreated();
    orderHeaderKeyboardWalk();
    takeDigitsAloneInTheNumber();
}

void LineDocumentForm::takeDigitsAloneInTheNumber()
{
    // A document's number is the series digit or the whole manual number,
    // digits alone. A letter is refused as it is typed, not at the save of
    // the first line.
    const QString number = TypedNumberField();
    if (number.isEmpty())
        return;
    for (ui::DBEdit* edit : findChildren<ui::DBEdit*>()) {
        if (edit->dataSource() == dtsMaestro && !edit->validator() &&
            edit->dataField().compare(number, Qt::CaseInsensitive) == 0)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
}

QString LineDocumentForm::TypedNumberField()
{
    const QList<data::Field*> key = keyFields(*tblMaestro);
    return key.size() == 3 ? key.last()->fieldName() : QString();
}

// ---------------------------------------------------------------------------
// The header's steps: the master-file form's, then the voucher header's

void LineDocumentForm::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterOpen(dataset);
    if (m_voucherHeader)
        m_voucherHeader->headerOpened(dataset);
}

void LineDocumentForm::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    if (m_voucherHeader)
        m_voucherHeader->headerInserting();
}

void LineDocumentForm::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    if (m_voucherHeader)
        m_voucherHeader->headerNew(dataset);
}

void LineDocumentForm::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    if (m_voucherHeader)
        m_voucherHeader->headerEditing();
}

void LineDocumentForm::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The voucher header's own checks come first: a header they refuse
    // takes no number.
    if (m_voucherHeader)
        m_voucherHeader->headerPosting(dataset);
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
}

void LineDocumentForm::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    if (m_voucherHeader)
        m_voucherHeader->headerPosted(dataset);
}

void LineDocumentForm::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterCancel(dataset);
    if (m_voucherHeader)
        m_voucherHeader->headerCancelled();
}

void LineDocumentForm::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    if (m_voucherHeader)
        m_voucherHeader->headerShown();
}

void LineDocumentForm::TakeNumberOnInsert(QVariantList& values)
{
    if (m_voucherHeader)
        m_voucherHeader->takeNumber(values);
}

void LineDocumentForm::ReleaseNumberOnDelete()
{
    if (m_voucherHeader)
        m_voucherHeader->releaseNumber();
}

void LineDocumentForm::UpdateHeaderTotals()
{
    if (m_voucherHeader)
        m_voucherHeader->addLineToTotals();
}

bool LineDocumentForm::FormKeyDown(QKeyEvent* event)
{
    if (m_voucherHeader && m_voucherHeader->keyDown(event))
        return true;
    return TfmMaestroSimple::FormKeyDown(event);
}

void LineDocumentForm::orderHeaderKeyboardWalk()
{
    // Enter moves on like Tab: through the header as it reads, whatever
    // order its controls were made in (a descendant adds its own rows), and
    // from its last control into the lines. A control of the line that sits
    // in the header panel comes after the grid.
    QList<QWidget*> header;
    collectInReadingOrder(pnlCabecera->layout(), header);
    QList<QWidget*> walk;
    QList<QWidget*> lineControls;
    for (QWidget* w : std::as_const(header)) {
        // A widget that never takes the keyboard (a caption) is no link of
        // the chain: the toolkit ignores an order given through it, which
        // would leave the control after it where it was made.
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        auto* control = dynamic_cast<ui::DataAwareControl*>(w);
        (control && control->dataSource() == dtsDetalle ? lineControls : walk) << w;
    }
    if (dbgDetalle)
        walk << dbgDetalle;
    walk << lineControls;
    for (int i = 1; i < walk.size(); ++i)
        QWidget::setTabOrder(walk.at(i - 1), walk.at(i));
}

bool LineDocumentForm::FormClose()
{
    if (tblDetalle->active() && tblDetalle->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        return false;
    }
    return TfmMaestroSimple::FormClose();
}

bool LineDocumentForm::TypingPending() const
{
    return (tblDetalle->active() && tblDetalle->isEditing()) || TfmMaestroSimple::TypingPending();
}

bool LineDocumentForm::SaveTyping()
{
    bool saved = false;
    runCommand([this, &saved] {
        if (tblDetalle->active() && tblDetalle->isEditing())
            tblDetalle->post();
        saved = true;
    });
    return saved && TfmMaestroSimple::SaveTyping();
}

void LineDocumentForm::DiscardTyping()
{
    runCommand([this] {
        if (tblDetalle->active() && tblDetalle->isEditing())
            tblDetalle->cancel();
    });
    TfmMaestroSimple::DiscardTyping();
}

bool LineDocumentForm::ValidateHeaderKey()
{
    for (data::Field* f : keyFields(*tblMaestro)) {
        if (f->isNull()) {
            Dialogs::error(QStringLiteral("El Campo ") + f->displayLabel() + QStringLiteral(" Debe tener un valor"));
            // Back to the empty key's control, so the user types it there
            // instead of walking back to it from the lines.
            for (QWidget* w : pnlCabecera->findChildren<QWidget*>()) {
                auto* control = dynamic_cast<ui::DataAwareControl*>(w);
                if (control && control->dataSource() == dtsMaestro &&
                    control->dataField().compare(f->fieldName(), Qt::CaseInsensitive) == 0 && w->isEnabled()) {
                    w->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
            return false;
        }
    }
    return ValidarRequeridos(*tblMaestro);
}

bool LineDocumentForm::DeleteAllDetailLines()
{
    // Every line of the current header deleted from the first, without
    // asking each time; the flags are put back however the walk ends.
    const bool confirm = FConfirmDetailDelete;
    FDeletingAllDetail = true;
    FConfirmDetailDelete = false;
    auto restore = [&] {
        FDeletingAllDetail = false;
        FConfirmDetailDelete = confirm;
    };
    try {
        if (!tblDetalle->active())
            OpenTableOrAbort(*tblDetalle);
        tblDetalle->first();
        while (!tblDetalle->isEmpty())
            tblDetalle->deleteRecord();
    } catch (const data::LockError&) {
        // Another user holds a line: the document's unit rolls back and
        // runs again; there is nothing to tell yet.
        restore();
        throw;
    } catch (const data::BusyError&) {
        restore();
        throw;
    } catch (const data::OperationAborted&) {
        restore();
        return false;
    } catch (const RuleError&) {
        // Told when the document's unit has rolled back.
        restore();
        throw;
    } catch (const SilentAbort&) {
        restore();
        return false;
    } catch (const data::DataError& e) {
        restore();
        Dialogs::error(QStringLiteral("Error borrando los registros del detalle\r") + e.message());
        return false;
    }
    restore();
    return true;
}

void LineDocumentForm::tblDetalleAfterOpen(data::Dataset& dataset)
{
    hookLookupValidation(dataset);
}

void LineDocumentForm::tblDetalleBeforeInsert(data::Dataset&)
{
    dbgDetalle->setFocus();
    StartLineOnStoredHeader();
}

void LineDocumentForm::StartLineOnStoredHeader()
{
    BeforeChangeHook();
    if (!ValidateHeaderKey())
        throw data::OperationAborted();
    // Lines always hang from a stored header.
    if (tblMaestro->isEditing())
        tblMaestro->post();
}

void LineDocumentForm::tblDetalleAfterInsert(data::Dataset&) {}

void LineDocumentForm::tblDetalleBeforeEdit(data::Dataset&)
{
    BeforeChangeHook();
}

namespace {

// A code set without its change handler (see TrimTypedCodes).
void SetCodeQuietly(data::Field& code, const QString& value)
{
    data::Field::Event change = std::exchange(code.onChange, {});
    try {
        code.setAsString(value);
    } catch (...) {
        code.onChange = std::move(change);
        throw;
    }
    code.onChange = std::move(change);
}

} // namespace

void TrimTypedCodes(data::Dataset& dataset, std::initializer_list<const char*> columns)
{
    for (const char* name : columns) {
        data::Field* code = dataset.findField(QString::fromLatin1(name));
        if (!code)
            continue;
        const QString typed = code->asString();
        if (typed != typed.trimmed())
            SetCodeQuietly(*code, typed.trimmed());
    }
}

void StoreFoundCode(data::Dataset& dataset, const char* column, const QString& found)
{
    data::Field* code = dataset.findField(QString::fromLatin1(column));
    if (code && !found.isEmpty() && code->asString() != found)
        SetCodeQuietly(*code, found);
}

void LineDocumentForm::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    RoundFloatFields(dataset, SessionPostingContext());
    // PostDetailLine runs with the line's write, in its unit of work.
}

void LineDocumentForm::tblDetalleAfterPost(data::Dataset&)
{
    // The header totals were updated in the line's unit of work.
}

void LineDocumentForm::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    BeforeChangeHook();
    if (FConfirmDetailDelete && !Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Registro?")))
        throw data::OperationAborted();
    // UnpostDetailLine runs with the delete, in its unit of work.
    if (m_voucherHeader)
        m_voucherHeader->lineDeleting(dataset.recNo());
}

void LineDocumentForm::tblDetalleAfterDelete(data::Dataset&)
{
    if (m_voucherHeader)
        m_voucherHeader->lineDeleted();
}

} // namespace zav
