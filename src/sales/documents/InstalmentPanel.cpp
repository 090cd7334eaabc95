/*
 * Shows the instalment plan of a sales document in a grid and lets the user change it by buttons,
 * Ctrl keys or typing in the value column. The plan itself lives in the document: the handlers
 * change it there, and refresh() then rebuilds the table from it. Typed values take a shorter
 * path: eventFilter() screens the key presses, valueTyped() stores and checks the text when a key
 * is released, and itemChanged stores what the editor commits. setDocument() has to supply a
 * document before any of this has an effect.
 */
#include "sales/documents/InstalmentPanel.h"

#include "frame/core/Parametros.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "sales/documents/TfmAddCuota.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/SalesDocument.h"

#include <QApplication>
#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace zav {

namespace {

using Instalments::Value;

QChar decimalSeparator()
{
    return gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
}

// QString::number writes a dot and no thousands separators, so the replacement touches only the
// decimal mark. With two decimals and a comma as separator, 1234.56 becomes "1234,56". A negative
// number of decimals counts as none.
QString money(double value)
{
    QString text = QString::number(value, 'f', std::max(0, gParams.ValueDecimals));
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

// The value cell's editor reports its keys to the panel.
class ValueDelegate : public QStyledItemDelegate
{
public:
    ValueDelegate(QObject* filter, QObject* parent) : QStyledItemDelegate(parent), m_filter(filter) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("edtValorCuota"));
        // While a cell is being edited the keys go to this editor and not to the table, so the
        // filter set on the table alone would miss them.
        editor->installEventFilter(m_filter);
        return editor;
    }

private:
    QObject* m_filter;
};

} // namespace

InstalmentPanel::InstalmentPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCartera"));
    auto* layout = new QGridLayout(this);
    stgCartera = new QTableWidget(this);
    stgCartera->setObjectName(QStringLiteral("stgCartera"));
    stgCartera->setColumnCount(Instalments::kColumns);
    stgCartera->horizontalHeader()->hide();
    stgCartera->verticalHeader()->hide();
    for (int c = 0; c < Instalments::kColumns; ++c)
        stgCartera->setColumnWidth(c, 70);
    stgCartera->verticalHeader()->setDefaultSectionSize(18);
    // Typing on a selected cell opens its editor, so the first key of a value reaches the table
    // first. That is why eventFilter() handles both widgets.
    stgCartera->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
    // The view does not take ownership of a delegate; the table is passed as its parent so that
    // both are destroyed together.
    stgCartera->setItemDelegateForColumn(Value, new ValueDelegate(this, stgCartera));
    stgCartera->installEventFilter(this);
    layout->addWidget(stgCartera, 0, 0, 1, 6);

    auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edTotalCartera = field("edTotalCartera");
    edTotalFactura = field("edTotalFactura");
    for (QLineEdit* e : {edTotalCartera, edTotalFactura}) {
        // Both totals are computed by showTotals(), so they take neither typing nor focus.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    EdTotalCuotas = field("EdTotalCuotas");
    // With a validator set, editingFinished is held back until the text is a whole number in
    // range, so its handler converts the text without checking it.
    EdTotalCuotas->setValidator(new QIntValidator(0, Instalments::kMaxInstalmentCount, EdTotalCuotas));
    EdTotalCuotas->installEventFilter(this);
    layout->addWidget(new QLabel(QStringLiteral("Total Aplicado a Cartera"), this), 1, 0);
    layout->addWidget(edTotalCartera, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Total Factura"), this), 1, 2);
    layout->addWidget(edTotalFactura, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Total Cuotas"), this), 2, 0);
    layout->addWidget(EdTotalCuotas, 2, 1);

    auto button = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromLatin1(text));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    sbAddQuota = button("sbAddQuota", "+ I");
    sbJoinDocs = button("sbJoinDocs", "+ U");
    sbDelQuota = button("sbDelQuota", "+ D");
    lblCtrlAlt = new QLabel(QStringLiteral("Ctr - Alt"), this);
    lblCtrlAlt->setObjectName(QStringLiteral("lblCtrlAlt"));
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{sbAddQuota, sbJoinDocs, sbDelQuota, lblCtrlAlt})
        buttons->addWidget(w);
    buttons->addStretch();
    layout->addLayout(buttons, 2, 2, 1, 4);
    connect(sbAddQuota, &QToolButton::clicked, this, &InstalmentPanel::sbAddQuotaClick);
    connect(sbJoinDocs, &QToolButton::clicked, this, &InstalmentPanel::sbJoinDocsClick);
    connect(sbDelQuota, &QToolButton::clicked, this, &InstalmentPanel::sbDelQuotaClick);

    // A value committed by the editor goes into the plan.
    connect(stgCartera, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // refresh() fills the table under m_showing; without this test its own filling could be
        // taken for user input and written back to the plan while it is being read.
        if (m_showing || !m_document || item->column() != Value)
            return;
        m_document->instalments.setCell(item->row(), Value, item->text());
        showTotals();
    });
    connect(EdTotalCuotas, &QLineEdit::editingFinished, this, [this] {
        if (!m_document)
            return;
        // This runs on Enter and also when the field loses focus. The count must be in the
        // document before a series is added, because sbAddQuotaClick() refuses a count of zero.
        m_document->instalmentCount = EdTotalCuotas->text().toInt();
        // On to the plan itself.
        stgCartera->setCurrentCell(std::max(0, stgCartera->rowCount() - 1), 0);
        stgCartera->setFocus(Qt::OtherFocusReason);
    });
    refresh();
}

InstalmentPanel::~InstalmentPanel() = default;

// Null is accepted: the grid empties, the totals show zero and the handlers return without doing
// anything.
void InstalmentPanel::setDocument(SalesDocument* document)
{
    m_document = document;
    refresh();
}

void InstalmentPanel::refresh()
{
    m_showing = true;
    const Instalments::Grid empty;
    // The plan is read in place, not copied. The empty grid is a named local so that the reference
    // has something to bind to when there is no document.
    const Instalments::Grid& grid = m_document ? m_document->instalments : empty;
    stgCartera->setRowCount(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < Instalments::kColumns; ++c) {
            auto* item = new QTableWidgetItem(grid.cell(r, c));
            // The title row and the document's own columns are not typed.
            const bool typed = r >= grid.fixedRows() && grid.fixedRows() > 0 && c == Value;
            // With one title row, row 0 stays locked and row 1 is editable in the value column
            // only. A grid without a title row has no editable cell at all.
            item->setFlags(typed ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (r < grid.fixedRows())
                item->setBackground(QColor(Qt::lightGray));
            if (c == Value)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            stgCartera->setItem(r, c, item);
        }
    }
    // A due date is wider than the plan's other cells: its column fits it.
    stgCartera->resizeColumnToContents(Instalments::DueDate);
    stgCartera->setColumnWidth(Instalments::DueDate, std::max(70, stgCartera->columnWidth(Instalments::DueDate)));
    // The row comes from the plan, so a row just added or the one left after a deletion is
    // selected. The column stays where the user had it, or is the first if none was current.
    if (grid.currentRow() < stgCartera->rowCount())
        stgCartera->setCurrentCell(grid.currentRow(), stgCartera->currentColumn() < 0 ? 0 : stgCartera->currentColumn());
    m_showing = false;
    // Setting the text from code does not emit editingFinished, so the count is not written back
    // and the focus does not jump to the grid.
    EdTotalCuotas->setText(m_document && m_document->instalmentCount ? QString::number(m_document->instalmentCount)
                                                                      : QStringLiteral("0"));
    showTotals();
}

void InstalmentPanel::showTotals()
{
    if (!m_document) {
        edTotalCartera->setText(money(0));
        edTotalFactura->setText(money(0));
        return;
    }
    // The plan holds its values as text, so the sum needs the same decimal separator they were
    // written with.
    edTotalCartera->setText(money(m_document->instalments.SumInstalments(decimalSeparator())));
    edTotalFactura->setText(money(m_document->DocumentTotal()));
}

int InstalmentPanel::currentGridRow() const
{
    return stgCartera->currentRow();
}

bool InstalmentPanel::FormKeyDown(QKeyEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_I:
        // The button's handler itself, not a press of it: the key works
        // whichever page is in front.
        sbAddQuotaClick();
        return true;
    case Qt::Key_U:
        sbJoinDocsClick();
        return true;
    case Qt::Key_D:
        sbDelQuotaClick();
        return true;
    default:
        return false;
    }
}

void InstalmentPanel::sbAddQuotaClick()
{
    if (!m_document)
        return;
    if (!m_document->documentOpen) {
        Dialogs::info(Instalments::kDocumentClosedMessage);
        return;
    }
    if (m_document->instalmentCount == 0) {
        Dialogs::info(Instalments::kNoInstalmentCountMessage);
        return;
    }
    // The dialog is given what the plan already applies along with the document's total.
    // Cancelling it leaves the plan untouched.
    TfmAddCuota dialog(this, m_document->connection());
    const QDate date = m_document->HeaderValue(QStringLiteral("FECHFAC")).toDate();
    dialog.setDocument(date, m_document->instalments.SumInstalments(decimalSeparator()), m_document->DocumentTotal());
    dialog.setTotalInstalments(m_document->instalmentCount);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<QStringList> rows =
        Instalments::InstalmentSeries(dialog.form(), m_document->source().trimmed(), m_document->prefix().trimmed(),
                                      m_document->number().trimmed(), decimalSeparator());
    for (const QStringList& row : rows) {
        // The target row is read after the addition, so the loop relies on AddInstalmentRow()
        // making the new row current. Reading it earlier would put the values on the row that was
        // current before.
        m_document->instalments.AddInstalmentRow();
        m_document->instalments.SetInstalmentRow(row, m_document->instalments.currentRow());
    }
    refresh();
}

void InstalmentPanel::sbJoinDocsClick()
{
    if (!m_document)
        return;
    data::Query query(m_document->connection());
    Instalments::PrepareJoinQuery(query, m_document->HeaderValue(QStringLiteral("CDGOCLI")).toString(),
                                  m_document->CustomerAccount(), SessionPostingContext().month);
    query.open();
    data::DataSource source(&query);
    const int chosen = SearchDialog().SearchQueryByColumns(
        &source, &query, {QStringLiteral("Docto"), QStringLiteral("Vence"), QStringLiteral("Ref"), QStringLiteral("Valor")},
        {QStringLiteral("Documento"), QStringLiteral("Vencimiento"), QStringLiteral("Refcia"), QStringLiteral("Valor")},
        QStringLiteral("Seleccione Documento a Cruzar"), {true, false, false, false}, QColor(), QColor());
    // Accepting an empty list leaves no record to read, hence the second test. The fields are read
    // from the record the search left current, so this must come before the query is closed.
    if (chosen == TfmSrchDlg::mrOk && !query.isEmpty()) {
        m_document->instalments.AddInstalmentRow();
        m_document->instalments.SetInstalmentRow(
            Instalments::JoinedDocumentRow(query.fieldByName(QStringLiteral("Tipo"))->asString(),
                                           query.fieldByName(QStringLiteral("Pref"))->asString(),
                                           query.fieldByName(QStringLiteral("Numero"))->asString(),
                                           query.fieldByName(QStringLiteral("Vence"))->asDate(),
                                           query.fieldByName(QStringLiteral("Ref"))->asString(),
                                           query.fieldByName(QStringLiteral("Valor"))->asFloat(), decimalSeparator()),
            m_document->instalments.currentRow());
    }
    query.close();
    refresh();
}

void InstalmentPanel::sbDelQuotaClick()
{
    if (!m_document)
        return;
    // The user moves only the table's selection, and the plan does not follow it by itself.
    // Without this step the deletion would act on the row the plan last held as current.
    m_document->instalments.setCurrentRow(currentGridRow());
    m_document->instalments.DeleteInstalmentRow();
    refresh();
}

void InstalmentPanel::valueTyped(const QString& text, bool released)
{
    if (!m_document)
        return;
    Instalments::Grid& grid = m_document->instalments;
    const int row = currentGridRow();
    if (!released)
        return;
    // The check looks at the whole grid, so the new text has to be stored before it can be judged.
    grid.setCell(row, Value, text);
    const QString error = Instalments::ValueCellError(grid);
    if (!error.isEmpty()) {
        // Back to the value the cell had before the edit.
        grid.setCell(grid.rowCount() - 1, Value, m_previousValue);
        // The open editor keeps its own copy of the text. It is reset along with the plan, or its
        // commit would write the refused value back through itemChanged.
        if (auto* editor = qobject_cast<QLineEdit*>(stgCartera->focusWidget()); editor && editor != EdTotalCuotas) {
            if (row == grid.rowCount() - 1)
                editor->setText(m_previousValue);
        }
        Dialogs::error(error);
        return;
    }
    showTotals();
}

bool InstalmentPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts are tried on the press only; trying them on the release too would run each command
    // twice.
    if (event->type() == QEvent::KeyPress && FormKeyDown(key))
        return true;
    // Once the plan has rows, Return, Enter and Tab still work so that the user can leave the
    // field, and arrow keys pass because they carry no text. Backspace does carry text and is
    // blocked like a digit.
    if (watched == EdTotalCuotas) {
        // The number of instalments is fixed once the plan has rows.
        if (event->type() == QEvent::KeyPress && m_document && m_document->instalments.hasDataRows() &&
            !key->text().isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
            key->key() != Qt::Key_Tab)
            return true;
        return QWidget::eventFilter(watched, event);
    }
    // Keys that print nothing go straight to the widget. A change made with Backspace therefore
    // reaches the plan when the editor commits, not when the key is released.
    if (!m_document || key->text().isEmpty() || !key->text().at(0).isPrint())
        return QWidget::eventFilter(watched, event);
    const int row = stgCartera->currentRow();
    const int column = stgCartera->currentColumn();
    if (event->type() == QEvent::KeyPress) {
        const QChar c = key->text().at(0);
        // Returning true swallows the refused character before the table or the editor sees it.
        if (!Instalments::KeyAccepted(m_document->instalments, row, column, c, decimalSeparator()))
            return true;
        if (c.isDigit()) {
            const Instalments::Grid& grid = m_document->instalments;
            // This is taken at each digit, before the plan has the new text, so a refusal undoes
            // just the last one: if 50 was stored and another 0 makes 500, a refusal goes back to
            // 50.
            m_previousValue = grid.cell(grid.rowCount() - 1, Value);
        }
        return QWidget::eventFilter(watched, event);
    }
    // Released in the value cell's editor (or on the grid, whose first key
    // opened it): the plan takes the value typed.
    if (column == Value) {
        auto* editor = qobject_cast<QLineEdit*>(watched);
        if (!editor) {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // The focus may be in a line edit outside the table, such as the instalment count,
            // whose text must not end up in the plan.
            if (editor && !stgCartera->isAncestorOf(editor))
                editor = nullptr;
        }
        if (editor)
            valueTyped(editor->text(), true);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zav
