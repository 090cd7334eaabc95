#include "platform/ui/DBGrid.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FieldDisplay.h"
#include "platform/ui/GridDelegate_p.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QScrollBar>
#include <QTimer>
#include <functional>

namespace zav::ui {

namespace {

// Runs a step of keyboard entry: a refusal already told stays silent, any
// other data error is told; false when the step did not complete.
bool runEntry(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new DatasetModel(this)), m_delegate(new GridDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // After the view's own slot, which setItemDelegate connected.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, m_delegate, &GridDelegate::editorClosed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTabKeyNavigation(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);
    connect(m_model, &DatasetModel::currentRowChanged, this, &DBGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumnWidths);
    // While rows go in or out the view moves its current index by itself;
    // that must not move the dataset (it may be in the middle of a post).
    auto begin = [this] { ++m_modelChanging; };
    auto end = [this] {
        if (--m_modelChanging == 0)
            followDataset(m_model->currentRow());
    };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, end);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, end);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(m_model, &QAbstractItemModel::modelReset, this, end);
}

DBGrid::~DBGrid() = default;

data::DataSource* DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setDataSource(data::DataSource* source)
{
    if (data::DataSource* previous = m_model->dataSource()) {
        disconnect(previous, &data::DataSource::updateData, m_delegate, nullptr);
        disconnect(previous, &data::DataSource::focusField, this, nullptr);
    }
    m_model->setDataSource(source);
    // Direct: a cell its field refuses must stop the save that asked for it
    // (see GridDelegate).
    if (source) {
        connect(source, &data::DataSource::updateData, m_delegate, [this] { m_delegate->settleOpenCell(); },
                Qt::DirectConnection);
        // Direct too: the column is chosen before the refusal's box opens,
        // so the keyboard comes back to it when the box closes.
        connect(source, &data::DataSource::focusField, this, [this](data::Field* field) {
            for (int i = 0; i < columnCount(); ++i)
                if (!isColumnHidden(i) && columnFieldName(i).compare(field->fieldName(), Qt::CaseInsensitive) == 0) {
                    setSelectedIndex(i);
                    return;
                }
        }, Qt::DirectConnection);
    }
}

data::Dataset* DBGrid::dataSet() const
{
    return m_model->dataSet();
}

void DBGrid::setColumns(const QList<GridColumn>& columns)
{
    m_model->setColumns(columns);
}

void DBGrid::addColumn(const QString& fieldName, const QString& title, int width, bool readOnly)
{
    // Columns taken from the fields by default give way to the first one
    // the form names.
    QList<GridColumn> list = m_explicitColumns ? m_model->columns() : QList<GridColumn>();
    m_explicitColumns = true;
    GridColumn c;
    c.fieldName = fieldName;
    c.title = title;
    c.width = width;
    c.readOnly = readOnly;
    list.append(c);
    m_model->setColumns(list);
}

QList<GridColumn> DBGrid::columns() const
{
    return m_model->columns();
}

GridColumn DBGrid::column(int index) const
{
    return index >= 0 && index < columnCount() ? m_model->column(index) : GridColumn();
}

void DBGrid::setColumn(int index, const GridColumn& column)
{
    m_model->setColumn(index, column);
    applyColumnWidths();
}

int DBGrid::columnCount() const
{
    return m_model->columnCount();
}

data::Field* DBGrid::columnField(int index) const
{
    return m_model->field(index);
}

QString DBGrid::columnFieldName(int index) const
{
    const data::Field* typed = m_model->insertField(index);
    return typed && columnField(index) == typed ? column(index).insertFieldName : column(index).fieldName;
}

int DBGrid::selectedIndex() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void DBGrid::setSelectedIndex(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    const int row = m_model->currentRow();
    if (row < 0)
        return;
    m_following = true;
    setCurrentIndex(m_model->index(row, column));
    m_following = false;
}

bool DBGrid::isReadOnly() const
{
    return m_model->readOnly();
}

void DBGrid::setReadOnly(bool value)
{
    m_model->setReadOnly(value);
}

// --- Keyboard entry -------------------------------------------------------------

bool DBGrid::isEditingCell() const
{
    return state() == QAbstractItemView::EditingState && currentIndex().isValid() && indexWidget(currentIndex());
}

QString DBGrid::currentCellText() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    if (isEditingCell())
        if (auto* edit = qobject_cast<QLineEdit*>(indexWidget(current)))
            return edit->text();
    return m_model->data(current, Qt::EditRole).toString();
}

bool DBGrid::columnTakesTyping(int index) const
{
    if (index < 0 || index >= columnCount() || isColumnHidden(index) || column(index).readOnly)
        return false;
    const data::Field* field = columnField(index);
    return field && !field->readOnly() && !field->isCalculated();
}

bool DBGrid::submitCell()
{
    if (!isEditingCell())
        return true;
    QWidget* editor = indexWidget(currentIndex());
    m_delegate->clearRefused();
    commitData(editor);
    if (m_delegate->refused()) {
        // The refused value stays to be seen, selected: what the user types
        // next takes its place, with no Backspace first.
        editor->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->selectAll();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool DBGrid::canEnterRows() const
{
    const data::Dataset* ds = dataSet();
    return ds && ds->active() && isEnabled() && !isReadOnly() && editTriggers() != NoEditTriggers && ds->canModify() &&
           (ds->isEditing() || !dataSource() || dataSource()->autoEdit());
}

bool DBGrid::atLastRow() const
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return true;
    const QModelIndex current = currentIndex();
    return current.isValid() && current.row() == rows - 1 && !m_model->canFetchMore({});
}

int DBGrid::firstShownColumn() const
{
    for (int i = 0; i < columnCount(); ++i)
        if (!isColumnHidden(i))
            return i;
    return 0;
}

void DBGrid::appendFromLastRow()
{
    data::Dataset* ds = dataSet();
    // A new row nothing was typed into yet is the one to type into.
    if (ds->state() == data::DatasetState::Insert && !ds->modified())
        return;
    runEntry([&] {
        // Moving on posts the row being entered; a row that sorts before
        // others has them below it, and the first of them becomes current.
        ds->next();
        if (!ds->eof())
            return;
        m_model->appendRow();
        setSelectedIndex(firstShownColumn());
    });
}

void DBGrid::insertAtCurrentRow()
{
    runEntry([&] {
        dataSet()->insert();
        setSelectedIndex(firstShownColumn());
    });
}

bool DBGrid::cancelRow()
{
    data::Dataset* ds = dataSet();
    if (!ds || !ds->active() || !ds->isEditing())
        return false;
    runEntry([ds] { ds->cancel(); });
    return true;
}

void DBGrid::advanceFromLastColumn(int firstColumn)
{
    data::Dataset* ds = dataSet();
    if (!ds || !ds->active())
        return;
    m_columnExitRefused = false;
    setSelectedIndex(firstColumn);
    if (m_columnExitRefused)
        return;
    const bool typedNewRow = ds->state() == data::DatasetState::Insert && ds->modified();
    runEntry([&] {
        ds->next();
        if (typedNewRow && ds->eof() && !ds->isEditing() && canEnterRows()) {
            m_model->appendRow();
            setSelectedIndex(firstColumn);
        }
    });
}

bool DBGrid::awaitsFirstRow() const
{
    return m_model->rowCount() == 0 && hasFocus() && canEnterRows();
}

QRect DBGrid::firstRowCell() const
{
    const int column = firstShownColumn();
    return QRect(columnViewportPosition(column), 0, columnWidth(column), verticalHeader()->defaultSectionSize());
}

bool DBGrid::cellButtonShown(int column) const
{
    if (column < 0 || column >= columnCount())
        return false;
    switch (m_model->column(column).button) {
    case GridColumn::CellButton::None:
        return false;
    case GridColumn::CellButton::Ellipsis:
        return true;
    case GridColumn::CellButton::EllipsisWhileInserting: {
        const data::Dataset* ds = dataSet();
        return ds && ds->active() && ds->state() == data::DatasetState::Insert;
    }
    }
    return false;
}

QRect DBGrid::cellButtonRect() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !cellButtonShown(current.column()) || current.row() != m_model->currentRow())
        return {};
    const QRect cell = visualRect(current);
    const int side = qMin(cell.height(), cell.width() / 2);
    return QRect(cell.right() - side + 1, cell.top(), side, cell.height());
}

void DBGrid::clickCellButton()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !cellButtonShown(current.column()))
        return;
    if (isEditingCell())
        closeEditor(indexWidget(current), QAbstractItemDelegate::NoHint);
    Q_EMIT editButtonClicked(current.column());
}

void DBGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isEditingCell() && cellButtonRect().contains(event->position().toPoint())) {
        event->accept();
        clickCellButton();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DBGrid::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // The open editor carries its own button.
    if (const QRect button = cellButtonRect(); !button.isEmpty() && !isEditingCell()) {
        QPainter painter(viewport());
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = button;
        option.text = QStringLiteral("...");
        option.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    }
    if (!awaitsFirstRow())
        return;
    QPainter painter(viewport());
    const QRect cell = firstRowCell();
    painter.fillRect(cell, palette().brush(QPalette::Active, QPalette::Highlight));
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = cell.adjusted(1, 1, -1, -1);
    focus.backgroundColor = palette().color(QPalette::Active, QPalette::Highlight);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void DBGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void DBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    // A character typed into an empty grid starts its first row and goes
    // into that row's first cell, as it would into any other cell.
    if (m_model->rowCount() == 0 && canEnterRows() && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        appendFromLastRow();
        if (currentIndex().isValid())
            QTableView::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    // The keys reach here from the grid and from an open cell editor that
    // did not take them.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (!submitCell()) {
                event->accept();
                return;
            }
            if (event->key() == Qt::Key_Down && atLastRow() && canEnterRows()) {
                appendFromLastRow();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Insert:
            if (canEnterRows()) {
                if (submitCell())
                    insertAtCurrentRow();
                event->accept();
                return;
            }
            break;
        case Qt::Key_Escape:
            // An open editor took the first Esc (dropping what was typed in
            // the cell); this one cancels the row.
            if (cancelRow()) {
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::followDataset(int row)
{
    m_following = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        const int column =
            qBound(0, currentIndex().isValid() ? currentIndex().column() : 0, qMax(0, columnCount() - 1));
        const QModelIndex target = m_model->index(row, column);
        if (target != currentIndex())
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || m_modelChanging > 0 || !current.isValid())
        return;
    if (current.row() == m_model->currentRow())
        return;
    if (!m_model->moveToRow(current.row()))
        followDataset(m_model->currentRow());
}

void DBGrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // The view moves its current index off rows about to go; the dataset
    // stays where it is.
    ++m_modelChanging;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    --m_modelChanging;
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolled to the top of the rows held: read the page above, keeping the
    // same rows in view.
    if (dy != 0 && verticalScrollBar()->value() == 0 && m_model->canFetchBefore()) {
        QTimer::singleShot(0, this, [this] {
            if (verticalScrollBar()->value() != 0 || !m_model->canFetchBefore())
                return;
            const int before = m_model->rowCount();
            m_model->fetchBefore();
            verticalScrollBar()->setValue(m_model->rowCount() - before);
        });
    }
}

void DBGrid::applyColumnWidths()
{
    const int charWidth = fontMetrics().averageCharWidth();
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn c = m_model->column(i);
        int width = c.width;
        if (width <= 0) {
            int chars = 0;
            QString widest;
            // A column that shows another field on a new row is as wide as
            // the wider of the two.
            for (const data::Field* f : {m_model->fieldAt(-1, i), m_model->insertField(i)}) {
                if (!f)
                    continue;
                chars = qMax(chars, f->dataType() == data::FieldType::Date ? 10 : f->displayWidth());
                const QString text = FieldDisplay::widestText(f);
                if (text.size() > widest.size())
                    widest = text;
            }
            if (chars == 0)
                chars = 10;
            // A number takes the room of the widest amount its field holds as
            // shown (symbol, separators, sign), measured in the grid's font:
            // digits are wider than the average character.
            width = qBound(40, qMax(chars * charWidth, fontMetrics().horizontalAdvance(widest)) + 12, 400);
        }
        // The title is never cut: measured as the header draws it (its font,
        // margins and sort mark), not in characters of the cells' font.
        width = qMax(width, horizontalHeader()->sectionSizeHint(i));
        setColumnWidth(i, width);
    }
}

void DBGrid::keepTitlesWhole()
{
    // The header takes its final font when the window is polished, after the
    // widths were first laid; a title in it must still show whole.
    for (int i = 0; i < columnCount(); ++i) {
        const int title = horizontalHeader()->sectionSizeHint(i);
        if (columnWidth(i) < title)
            setColumnWidth(i, title);
    }
}

void DBGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    keepTitlesWhole();
}

void DBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        keepTitlesWhole();
}

} // namespace zav::ui
