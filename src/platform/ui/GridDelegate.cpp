#include "platform/ui/GridDelegate_p.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"
#include "platform/ui/DatasetModel.h"

#include <QAction>
#include <QFocusEvent>
#include <QStyle>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace zav::ui {

namespace {

// The text an editor was opened (or last loaded) with.
constexpr const char* kLoadedText = "zavLoadedText";

// A cell's line edit. In a number cell the numeric keypad's decimal key
// types the system's decimal separator, whichever character the keyboard
// layout gives that key: bookkeepers type amounts on the keypad.
class CellEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    void setNumber(bool value) { m_number = value; }
    void setUpperCase(bool value)
    {
        if (value && !m_upperCase)
            connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
                const QString upper = text.toUpper();
                if (upper == text)
                    return;
                const int pos = cursorPosition();
                setText(upper);
                setCursorPosition(pos);
            });
        m_upperCase = value;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = TypedNumberText(*event);
        if (m_number && text != event->text()) {
            QKeyEvent typed(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat());
            QLineEdit::keyPressEvent(&typed);
            event->setAccepted(typed.isAccepted());
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    bool m_number = false;
    bool m_upperCase = false;
};

// What can form a number of the field as it is typed: integers take no
// separator, fixed decimals take that many digits after it, floating
// numbers any.
QString typedNumberPattern(const data::Field& field)
{
    const QString sep = QRegularExpression::escape(QString(os::SystemLocale::decimalSeparator()));
    switch (field.dataType()) {
    case data::FieldType::Integer:
    case data::FieldType::Short:
        return QStringLiteral("-?\\d*");
    case data::FieldType::Numeric:
        if (field.decimals() <= 0)
            return QStringLiteral("-?\\d*");
        return QStringLiteral("-?\\d*(%1\\d{0,%2})?").arg(sep).arg(field.decimals());
    default:
        return QStringLiteral("-?\\d*(%1\\d*)?").arg(sep);
    }
}

} // namespace

GridDelegate::GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::settleOpenCell()
{
    if (m_settling || !m_grid->isEditingCell())
        return;
    // Only the row being saved: an editor left on another row is the
    // view's, not this save's.
    if (m_grid->currentIndex().row() != m_grid->datasetModel()->currentRow())
        return;
    m_settling = true;
    bool written = false;
    try {
        written = m_grid->submitCell();
    } catch (...) {
        m_settling = false;
        throw;
    }
    m_settling = false;
    if (!written)
        throw data::OperationAborted();
}

void GridDelegate::cellTyped(QWidget* editor)
{
    data::Dataset* ds = m_grid->dataSet();
    if (!ds || !ds->active() || ds->isEditing() || m_settling)
        return;
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || m_grid->indexWidget(current) != editor ||
        current.row() != m_grid->datasetModel()->currentRow())
        return;
    try {
        ds->edit();
        m_editStartedBy = editor;
        return;
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    // The row cannot be edited: what was typed goes, unwritten.
    QPointer<QWidget> typed(editor);
    QTimer::singleShot(0, this, [this, typed] {
        if (typed && m_grid->indexWidget(m_grid->currentIndex()) == typed)
            Q_EMIT closeEditor(typed, QAbstractItemDelegate::RevertModelCache);
    });
}

void GridDelegate::editorClosed(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!editor || editor != m_editStartedBy.data())
        return;
    m_editStartedBy = nullptr;
    // Esc in the cell whose typing started the edit: nothing reached the
    // row, which is left as it was.
    data::Dataset* ds = m_grid->dataSet();
    if (hint != QAbstractItemDelegate::RevertModelCache || !ds || !ds->active() ||
        ds->state() != data::DatasetState::Edit || ds->modified())
        return;
    // The rows are read again: the cell stays the current one.
    const int column = m_grid->selectedIndex();
    try {
        ds->cancel();
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    m_grid->setSelectedIndex(column);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Logical cells keep the base editor (a choice of true or false).
    if (index.data(Qt::EditRole).typeId() != QMetaType::QString)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new CellEdit(parent);
    edit->setFrame(false);
    auto* self = const_cast<GridDelegate*>(this);
    connect(edit, &QLineEdit::textEdited, self, [self, edit] { self->cellTyped(edit); });
    const auto* model = qobject_cast<const DatasetModel*>(index.model());
    const data::Field* field = model ? model->field(index.column()) : nullptr;
    if (!field)
        return edit;
    if (data::fieldTypeNumeric(field->dataType())) {
        edit->setNumber(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(typedNumberPattern(*field)), edit));
    } else if (field->dataType() == data::FieldType::Date) {
        // Digits and separators, as a date edit takes them.
        edit->setMaxLength(10);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/.\\- ]*")), edit));
    } else if (field->dataType() == data::FieldType::Character && field->size() > 0) {
        edit->setMaxLength(field->size());
    }
    if (model->column(index.column()).upperCase)
        edit->setUpperCase(true);
    // The column's lookup button rides in its editor too.
    if (auto* grid = qobject_cast<DBGrid*>(this->parent()); grid && grid->cellButtonShown(index.column())) {
        QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
        button->setObjectName(QStringLiteral("actCellButton"));
        button->setToolTip(QStringLiteral("..."));
        connect(button, &QAction::triggered, grid, [grid] { grid->clickCellButton(); }, Qt::QueuedConnection);
    }
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The view loads an open editor again whenever its row changes (an edit
    // starting, another field set): what the user typed stays unless this
    // field got another value meanwhile.
    const QString text = index.data(Qt::EditRole).toString();
    const QVariant loaded = edit->property(kLoadedText);
    if (loaded.isValid() && loaded.toString() == text)
        return;
    edit->setText(text);
    edit->setProperty(kLoadedText, text);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (edit->text() == edit->property(kLoadedText).toString())
        return;
    if (!model->setData(index, edit->text(), Qt::EditRole))
        m_refused = true;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace zav::ui
