#include "frame/forms/TfmOLM.h"

#include "frame/core/MoneyFields.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/RuleMessages.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataAwareControl.h"
#include "platform/ui/FocusLeaving.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldDisplay.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <vector>

namespace zav {

struct TfmOLM::Owned
{
    // In the order they were made; a source a descendant deleted itself
    // reads as null here and is skipped.
    std::vector<std::unique_ptr<data::Dataset>> datasets;
    QList<QPointer<data::DataSource>> sources;
    // Commands whose keys the form keeps from its controls.
    QList<QPointer<QAction>> commands;
    // The control of the form that had the keyboard last (a grid, for the
    // editor of one of its cells).
    QPointer<QWidget> lastControl;
};

static QAbstractItemView* viewOf(QWidget* w);

namespace {

data::Connection* orLocal(data::Connection* connection)
{
    if (connection)
        return connection;
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

// The events of a dataset are the form's handlers: once the descendant's
// part of the form is gone, a close must not call back into it.
void silence(data::Dataset& d)
{
    for (data::Dataset::Event* event :
         {&d.afterOpen, &d.beforeClose, &d.afterClose, &d.beforeInsert, &d.afterInsert, &d.onNewRecord, &d.beforeEdit,
          &d.afterEdit, &d.beforePost, &d.afterPost, &d.beforeCancel, &d.afterCancel, &d.beforeDelete, &d.afterDelete,
          &d.afterScroll, &d.onCalcFields})
        *event = nullptr;
    d.onEditError = nullptr;
}

} // namespace

// One application-wide filter stands in for each form's key preview: it sees
// a key before the focused control and hands it to the form the control lives
// in. One filter for all forms keeps the cost of a key press constant however
// many windows are open.
//
// It also hands the keyboard back when a modal window opened over a form (a
// lookup, a message, a picker) closes: the window that had it activates
// again. A window manager does that by itself; a display without one gives
// the keyboard to no window, and every key after the first lookup would be
// lost to the forms.
//
// And when the main window activates again (the box closed, the user came
// back from another program), the keyboard goes to the form the user works
// in, to the control that had it, or to the form's first control when that
// one is gone (a cell editor closed while the box was up, the lines of a
// document deleted by its answer). The toolkit would give it to the main
// window's first control instead: the toolbar's "Salir", where the next
// space ends the program.
class TfmOLM::KeyPreview : public QObject
{
public:
    static void ensureInstalled()
    {
        static KeyPreview* instance = nullptr;
        if (!instance && qApp) {
            instance = new KeyPreview(qApp);
            qApp->installEventFilter(instance);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            modalWindowShownOrHidden(watched, event->type() == QEvent::Show);
            if (event->type() == QEvent::Show && qobject_cast<TfmOLM*>(watched))
                comeFirst();
            return false;
        }
        if (event->type() == QEvent::WindowActivate)
            keepTheKeyboardInTheActiveForm(qobject_cast<QWidget*>(watched));
        if (event->type() == QEvent::FocusIn) {
            if (auto* frame = qobject_cast<QMdiSubWindow*>(watched))
                handFrameFocusToForm(frame);
            else
                rememberControl(qobject_cast<QWidget*>(watched));
        }
        if (event->type() == QEvent::ShortcutOverride && selectsInCell(watched, static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride)
            return keepsForTheForm(watched, static_cast<QKeyEvent*>(event)) ||
                   turnsPage(watched, static_cast<QKeyEvent*>(event), false);
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Qt delivers a key to the focus widget first; acting only there keeps
        // the key from being handled twice as it propagates to parents.
        TfmOLM* form = w && w == QApplication::focusWidget() ? TfmOLM::formOf(w) : nullptr;
        if (form && turnsPage(watched, key, true))
            return true;
        if (switchesWindowsBehind(watched, key))
            return true;
        if (!form)
            return false;
        return form->FormKeyDown(key);
    }

private:
    using QObject::QObject;

    // Ctrl+A in the open editor of a cell of a new row being typed selects
    // the cell's text, as in any text: taken as the form's move to the
    // previous record it would save the half-typed new row and move the
    // document away under the keyboard. On the grid itself, with no text
    // being typed, and on a stored row whose cell is retyped, it stays the
    // form's "Registro Anterior", which saves the row on its own header
    // first.
    static bool selectsInCell(QObject* watched, const QKeyEvent* key)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w != QApplication::focusWidget() || !key->matches(QKeySequence::SelectAll) ||
            qobject_cast<ui::DBGrid*>(w))
            return false;
        for (; w; w = w->parentWidget()) {
            if (auto* grid = qobject_cast<ui::DBGrid*>(w)) {
                const data::DataSource* source = grid->dataSource();
                return source && source->dataSet() && source->dataSet()->state() == data::DatasetState::Insert;
            }
        }
        return false;
    }

    // A key that is one of the form's commands is not offered to the control
    // with the keyboard first, so the command's shortcut runs.
    static bool keepsForTheForm(QObject* watched, const QKeyEvent* key)
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w != QApplication::focusWidget())
            return false;
        TfmOLM* form = TfmOLM::formOf(w);
        if (!form || form->m_owned->commands.isEmpty())
            return false;
        const QKeySequence typed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const QPointer<QAction>& command : std::as_const(form->m_owned->commands))
            if (command && command->isEnabled() && command->isVisible() && command->shortcuts().contains(typed))
                return true;
        return false;
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the page control the
    // keyboard is in (else the form's first), and the keyboard goes to the
    // new page's first control: in the main window's MDI area those keys
    // would switch windows instead. With turn false it only says whether the
    // key is one (so no control or shortcut takes it first).
    static bool turnsPage(QObject* watched, const QKeyEvent* key, bool turn)
    {
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(modifiers & Qt::ControlModifier) ||
            (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
            return false;
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || focus != QApplication::focusWidget())
            return false;
        TfmOLM* form = TfmOLM::formOf(focus);
        if (!form)
            return false;
        QTabWidget* pages = nullptr;
        for (QWidget* w = focus; w && w != form && !pages; w = w->parentWidget())
            pages = qobject_cast<QTabWidget*>(w);
        if (!pages)
            pages = form->findChild<QTabWidget*>();
        if (!pages || pages->count() < 2)
            return false;
        if (!turn)
            return true;
        const int step = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? -1 : 1;
        int page = pages->currentIndex();
        for (int pass = 0; pass < pages->count(); ++pass) {
            page = (page + step + pages->count()) % pages->count();
            if (pages->isTabEnabled(page))
                break;
        }
        pages->setCurrentIndex(page);
        // A page with no control that takes a key (a closed document's,
        // all disabled): its tab keeps the keyboard in the window, where
        // the form's keys still reach it.
        if (!TfmOLM::focusFirstControl(pages->currentWidget()))
            pages->tabBar()->setFocus(Qt::TabFocusReason);
        return true;
    }

    // The MDI area switches the main window's document windows on Ctrl+Tab
    // and Ctrl+Shift+Tab from any widget below it, and it finds itself
    // through the parents of a dialog a document window opened (the lines'
    // concepts, a look-up): typed there, the keys would activate a document
    // window behind the dialog, one the dialog blocks, and the keyboard would
    // follow it there, where the next F4 opens the same dialog again over
    // the first. Typed in a window of its own, they switch nothing.
    static bool switchesWindowsBehind(QObject* watched, const QKeyEvent* key)
    {
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QMdiArea*>(p))
                return p->window() != w->window();
        return false;
    }

    // The form's control the keyboard went to, kept for its coming back.
    static void rememberControl(QWidget* control)
    {
        TfmOLM* form = control ? TfmOLM::formOf(control) : nullptr;
        if (!form)
            return;
        // A cell's editor lasts while the cell is typed: the grid stands for it.
        if (QAbstractItemView* view = viewOf(control); view && form->isAncestorOf(view))
            control = view;
        form->m_owned->lastControl = control;
    }

    // A main window of module windows activated: the keyboard is put in the
    // form the user works in (the MDI area's active window), before the
    // toolkit gives it to the window's control that had it, when that one
    // is not in the form or cannot take it.
    static void keepTheKeyboardInTheActiveForm(QWidget* window)
    {
        if (!window || !window->isWindow())
            return;
        auto* area = window->findChild<QMdiArea*>();
        QMdiSubWindow* frame = area ? area->activeSubWindow() : nullptr;
        auto* form = frame ? qobject_cast<TfmOLM*>(frame->widget()) : nullptr;
        if (!form || !form->isVisible())
            return;
        QWidget* focus = window->focusWidget();
        // A control disabled meanwhile (a header's date once the header is
        // cancelled) would take no keyboard: the toolkit would leave it
        // nowhere.
        if (focus && focus->isVisible() && focus->isEnabled() && form->isAncestorOf(focus))
            return;
        QWidget* last = form->m_owned->lastControl;
        if (last && last->isVisible() && last->isEnabled() && form->isAncestorOf(last))
            last->setFocus(Qt::ActiveWindowFocusReason);
        else if (!TfmOLM::focusFirstControl(form))
            frame->setFocus(Qt::ActiveWindowFocusReason);
    }

    // The frame of a form that kept the keyboard itself once things settled
    // (a preview or prompt closed over a form with no control that takes a
    // key, all disabled): the form's keys would not reach it there. The
    // form's first control takes it, else the pages' tab.
    void handFrameFocusToForm(QMdiSubWindow* frame)
    {
        QMetaObject::invokeMethod(
            this,
            [frame = QPointer<QMdiSubWindow>(frame)] {
                if (!frame || QApplication::focusWidget() != frame)
                    return;
                auto* form = qobject_cast<TfmOLM*>(frame->widget());
                if (!form || !form->isVisible() || TfmOLM::focusFirstControl(form))
                    return;
                for (QTabBar* tabs : form->findChildren<QTabBar*>())
                    if (tabs->isVisibleTo(form) && tabs->isEnabled()) {
                        tabs->setFocus(Qt::OtherFocusReason);
                        return;
                    }
            },
            Qt::QueuedConnection);
    }

    // The filter installed last sees the keys first: the MDI area has one of
    // its own that takes Ctrl+Tab to switch windows. Installed again, this
    // one comes before it (once the event being filtered is through).
    void comeFirst()
    {
        QMetaObject::invokeMethod(
            this, [this] { qApp->installEventFilter(this); }, Qt::QueuedConnection);
    }

    void modalWindowShownOrHidden(QObject* watched, bool shown)
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || !window->isModal())
            return;
        if (shown) {
            QWidget* active = QApplication::activeWindow();
            if (active && active != window)
                m_keyboardOwners.insert(window, active);
            return;
        }
        const QPointer<QWidget> owner = m_keyboardOwners.take(window);
        if (!owner || !owner->isVisible())
            return;
        // The keyboard is still with the closing window, with a hidden one or
        // with none: nothing else took it.
        const QWindow* focus = QGuiApplication::focusWindow();
        if (!focus || !focus->isVisible() || focus == window->windowHandle())
            owner->activateWindow();
    }

    // The window that had the keyboard when each modal window opened.
    QHash<QWidget*, QPointer<QWidget>> m_keyboardOwners;
};

TfmOLM::TfmOLM(QWidget* owner) : QWidget(owner), m_owned(std::make_unique<Owned>())
{
    setObjectName(QStringLiteral("fmOLM"));
    setWindowTitle(QStringLiteral("fmOLM"));
    setAttribute(Qt::WA_DeleteOnClose);
    KeyPreview::ensureInstalled();
    // Money looks the same on every window, marked by it or not.
    ui::FieldDisplay::setMoneyFieldRule(&IsMoneyField);
    if (!owner) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

TfmOLM::~TfmOLM()
{
    releaseOwned();
}

void TfmOLM::releaseOwned()
{
    // The descendants' parts are already destroyed here: nothing may reach
    // their handlers. Signals of the form's own objects (data sources,
    // controls) stop first, then the dataset events.
    const QList<QObject*> objects = findChildren<QObject*>();
    for (QObject* object : objects)
        disconnect(object, nullptr, this, nullptr);
    for (const auto& dataset : m_owned->datasets)
        silence(*dataset);

    // Widgets before the sources they show, sources before their datasets.
    const QList<QWidget*> widgets = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(widgets);
    for (const QPointer<data::DataSource>& source : std::as_const(m_owned->sources))
        delete source.data();
    m_owned->sources.clear();

    for (const auto& dataset : m_owned->datasets)
        dataset->close();
    while (!m_owned->datasets.empty())
        m_owned->datasets.pop_back();
}

data::Table* TfmOLM::makeTable(const QString& name, const QString& tableName, const QString& indexName,
                               data::Connection* connection)
{
    auto* table = adoptDataset(std::make_unique<data::Table>(orLocal(connection)));
    table->setName(name);
    if (!tableName.isEmpty())
        table->setTableName(tableName);
    if (!indexName.isEmpty())
        table->setIndexName(indexName);
    return table;
}

data::Query* TfmOLM::makeQuery(const QString& name, data::Connection* connection)
{
    auto* query = adoptDataset(std::make_unique<data::Query>(orLocal(connection)));
    query->setName(name);
    return query;
}

data::DataSource* TfmOLM::makeSource(data::Dataset* dataset, const QString& objectName)
{
    auto* source = new data::DataSource(dataset, this);
    if (!objectName.isEmpty())
        source->setObjectName(objectName);
    m_owned->sources << source;
    return source;
}

void TfmOLM::addFormCommand(QAction* action)
{
    m_owned->commands << action;
}

void TfmOLM::keepDataset(data::Dataset* dataset)
{
    m_owned->datasets.emplace_back(dataset);
}

TfmOLM* TfmOLM::formOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TfmOLM*>(w))
            return form;
        // A dialog the form opened (the document picker, a receipt's
        // instruments) keeps its keys: Enter there chooses or moves on in the
        // dialog, never in the form behind it. A popup (a list, a calendar)
        // still belongs to the control that opened it.
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return nullptr;
    }
    return nullptr;
}

bool TfmOLM::focusFirstControl(QWidget* within)
{
    if (!within)
        return false;
    for (QWidget* w = within->nextInFocusChain(); w && w != within; w = w->nextInFocusChain()) {
        if (within->isAncestorOf(w) && w->isVisibleTo(within) && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

bool TfmOLM::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        growFrameToFit();
    return handled;
}

void TfmOLM::growFrameToFit()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || !isVisible() || frame->isMaximized() || frame->isMinimized() || frame->isShaded())
        return;
    const QSize need = minimumSizeHint();
    const QSize lacking(qMax(0, need.width() - width()), qMax(0, need.height() - height()));
    if (lacking.width() > 0 || lacking.height() > 0)
        frame->resize(frame->size() + lacking);
}

bool TfmOLM::closeForm()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame->close();
    return close();
}

bool TfmOLM::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_T && event->modifiers() == Qt::ControlModifier) {
        closeForm();
        return true;
    }
    return EnterAsTab(event);
}

static QAbstractItemView* viewOf(QWidget* w)
{
    // An in-place editor lives inside the view's viewport: the view is an
    // ancestor, not the focus widget itself.
    for (; w; w = w->parentWidget())
        if (auto* v = qobject_cast<QAbstractItemView*>(w))
            return v;
    return nullptr;
}

bool TfmOLM::EnterAsTab(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;

    if (auto* view = viewOf(focus)) {
        if (qobject_cast<QTreeView*>(view))
            return true; // the outline keeps the focus: Enter does nothing there
        if (auto* grid = qobject_cast<QTableView*>(view)) {
            QAbstractItemModel* model = grid->model();
            if (!model)
                return true;
            // What was typed in a data grid's cell goes into its field before
            // the selection moves; a value the field refuses keeps the cell.
            auto* dataGrid = qobject_cast<ui::DBGrid*>(grid);
            if (dataGrid && !dataGrid->submitCell())
                return true;
            QModelIndex cur = grid->currentIndex();
            const int row = cur.isValid() ? cur.row() : 0;
            const int col = cur.isValid() ? cur.column() : -1;
            int lastCol = model->columnCount() - 1;
            while (lastCol > 0 && grid->isColumnHidden(lastCol))
                --lastCol;
            const auto stop = [this, grid](int column) {
                return !grid->isColumnHidden(column) && EnterStopsAt(grid, column);
            };
            int next = col + 1;
            while (next <= lastCol && !stop(next))
                ++next;
            if (next <= lastCol) {
                grid->setCurrentIndex(model->index(row, next));
                return true;
            }
            // Past the last column Enter stops at: back to the first and on
            // to the next record. At the end of the data the selection stays
            // on the first column.
            int first = 0;
            while (first < lastCol && !stop(first))
                ++first;
            if (dataGrid) {
                // The dataset moves, posting the row being typed; a new line
                // that posts at the end is followed by another new one.
                dataGrid->advanceFromLastColumn(first);
                return true;
            }
            if (row + 1 >= model->rowCount() && model->canFetchMore({}))
                model->fetchMore({});
            const int nextRow = row + 1 < model->rowCount() ? row + 1 : row;
            grid->setCurrentIndex(model->index(nextRow, first));
            return true;
        }
    }
    if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus))
        return false; // a memo takes Enter as a new line
    // A date edit reads what was typed before the keyboard leaves it: a
    // refused date keeps it, and the next control never sees it arrive.
    if (auto* date = qobject_cast<ui::DateEdit*>(focus); date && !date->acceptTyped())
        return true;
    focusNextChild();
    enterChoiceOnItsChosenButton();
    return true;
}

bool TfmOLM::EnterStopsAt(const QTableView*, int) const
{
    return true;
}

void TfmOLM::enterChoiceOnItsChosenButton()
{
    // The tab stop of a set of exclusive buttons is the one that had the
    // keyboard last, not the one chosen: on a new record it may be an
    // unchosen one, from which an arrow would move the choice the wrong way.
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || !button->isCheckable() || button->isChecked())
        return;
    QAbstractButton* chosen = nullptr;
    if (QButtonGroup* group = button->group()) {
        chosen = group->exclusive() ? group->checkedButton() : nullptr;
    } else if (button->autoExclusive() && button->parentWidget()) {
        const auto siblings = button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
        for (QAbstractButton* other : siblings)
            if (other != button && other->autoExclusive() && other->isCheckable() && other->isChecked())
                chosen = other;
    }
    if (chosen && chosen->isVisible() && chosen->isEnabled())
        chosen->setFocus(Qt::TabFocusReason);
}

bool TfmOLM::runCommand(const std::function<void()>& command)
{
    // A command of the window reads what is being typed in it, as when the
    // keyboard moves on; a value its field refuses stops the command there.
    // A command that gives the edit up, or a look-up that replaces it, asks
    // the field nothing.
    QWidget* typing = QApplication::focusWidget();
    if (auto* control = dynamic_cast<ui::DataAwareControl*>(typing);
        control && isAncestorOf(typing) && !ui::isCancelCommand(sender()) && !ui::isLookUpCommand(sender()) &&
        !control->updateRecord())
        return false;
    try {
        command();
        return true;
    } catch (const SilentAbort& e) {
        TellAbort(e);
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

QToolButton* TfmOLM::addToolButton(QToolBar* bar, const char* name, const QString& caption,
                                   const std::function<void()>& command)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(caption);
    bar->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, command] { runCommand(command); });
    return button;
}

} // namespace zav
