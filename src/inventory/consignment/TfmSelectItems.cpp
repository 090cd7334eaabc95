/*
 * Runs a modal grid where the user types how much to take from the candidate rows.
 * SelectQuantities turns the caller's data into text rows, fill draws them and spreads the
 * required total over them, and exec blocks until accept or reject closes the dialog. Key presses
 * reach the grid through eventFilter, which edits the cell text itself and hands printable keys to
 * typeKey; m_firstKey, shared between them, decides whether a key replaces or extends the cell.
 * The chosen quantities live as grid text and are parsed again for each sum, so callers must read
 * them before the next fill.
 */
#include "inventory/consignment/TfmSelectItems.h"

#include "inventory/rules/Consignment.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

constexpr int kColumns = 6;
constexpr int kOffered = 3;
// Besides naming the typed column, this bounds the loops over the caller's texts, which run from 0
// to kChosen - 1.
constexpr int kChosen = 5;

// A cell that was never given an item reads as empty text. Rows offering nothing are recognised by
// this.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // The grid is typed through the dialog's own key handling, never
        // through an editor.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

double quantityOf(const QString& text)
{
    return Consignment::ParseQuantity(text, os::SystemLocale::decimalSeparator());
}

} // namespace

TfmSelectItems::TfmSelectItems(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSelectItems"));
    setWindowTitle(QStringLiteral("Seleccionar Cantidades"));
    setModal(true);

    stgCantidades = new QTableWidget(1, kColumns, this);
    stgCantidades->setObjectName(QStringLiteral("stgCantidades"));
    stgCantidades->horizontalHeader()->hide();
    stgCantidades->verticalHeader()->hide();
    stgCantidades->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgCantidades->setSelectionMode(QAbstractItemView::SingleSelection);
    const int widths[kColumns] = {80, 80, 176, 80, 80, 80};
    for (int c = 0; c < kColumns; ++c)
        stgCantidades->setColumnWidth(c, widths[c]);
    stgCantidades->installEventFilter(this);
    // Moving the cursor here raises the signal again, now with column kChosen, so the redirection
    // ends after one extra call. Row 0, the titles, is left alone.
    connect(stgCantidades, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        m_firstKey = true;
        // Only the quantity is typed: the cursor stays in its column.
        if (row >= 1 && column != kChosen)
            stgCantidades->setCurrentCell(row, kChosen);
    });

    lblTotal = new QLabel(QStringLiteral("Total"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    edtTotal = new QLineEdit(QStringLiteral("0"), this);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    edtTotal->setFocusPolicy(Qt::NoFocus);
    bbtOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    // Push buttons in a QDialog are auto-default unless told otherwise; with that off on both,
    // Enter is not turned into a click on one of them.
    bbtOk->setAutoDefault(false);
    bbtCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
    bbtCancel->setAutoDefault(false);
    connect(bbtOk, &QPushButton::clicked, this, &TfmSelectItems::accept);
    connect(bbtCancel, &QPushButton::clicked, this, &TfmSelectItems::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblTotal);
    bottom->addWidget(edtTotal);
    bottom->addStretch();
    bottom->addWidget(bbtOk);
    bottom->addWidget(bbtCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stgCantidades);
    layout->addLayout(bottom);
    setFixedSize(620, 320);
}

// Writes six decimals, then strips trailing zeros together with a dot left bare: 2.5 gives
// "2.500000" and then "2.5", 10 gives "10.000000" and then "10". The zero of 10 survives because
// the match must reach the end of the text.
QString TfmSelectItems::formatted(double value)
{
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// Parses the offers first, because the distribution needs the whole list before a row can be
// drawn. The total box starts with the required total, not with the sum of the cells; refreshTotal
// replaces it at the first accepted edit.
void TfmSelectItems::fill(const QList<QStringList>& rows, const QStringList& titles, double requiredTotal)
{
    m_required = requiredTotal;
    edtTotal->setText(formatted(requiredTotal));
    stgCantidades->clearContents();
    stgCantidades->setRowCount(1);
    for (int c = 0; c < kColumns; ++c)
        setCell(stgCantidades, 0, c, titles.value(c));
    QList<double> offered;
    for (const QStringList& r : rows)
        offered << quantityOf(r.value(kOffered));
    const QList<double> prefilled = Consignment::DistributeRequiredTotal(offered, requiredTotal);
    // Grid row i + 1 belongs to rows[i]. The row is added before the test for an empty offer, so a
    // skipped row still takes its place and the numbering holds.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = stgCantidades->rowCount();
        stgCantidades->setRowCount(row + 1);
        // A row offering nothing stays empty.
        if (offered[i] <= 0)
            continue;
        for (int c = 0; c < kChosen; ++c)
            setCell(stgCantidades, row, c, rows[i].value(c));
        setCell(stgCantidades, row, kChosen, formatted(prefilled[i]));
    }
    if (stgCantidades->rowCount() > 1)
        stgCantidades->setCurrentCell(1, kChosen);
    m_firstKey = true;
}

// Reads forward from where the dataset stands and leaves it at its end. A missing or null field
// becomes an empty text, so the five positions stay aligned with the columns.
int TfmSelectItems::SelectQuantities(data::Dataset& source, const QStringList& fieldNames, const QStringList& titles,
                                     double requiredTotal)
{
    QList<QStringList> rows;
    for (; !source.eof(); source.next()) {
        QStringList texts;
        for (int c = 0; c < kChosen; ++c) {
            const data::Field* f = source.findField(fieldNames.value(c));
            texts << (f && !f->isNull() ? f->asString().trimmed() : QString());
        }
        rows << texts;
    }
    return SelectQuantities(rows, titles, requiredTotal);
}

int TfmSelectItems::SelectQuantities(const QList<QStringList>& rows, const QStringList& titles, double requiredTotal)
{
    fill(rows, titles, requiredTotal);
    return exec();
}

// Gives one entry per data row, skipped rows included, so entry i answers for the caller's row i.
QList<double> TfmSelectItems::chosenQuantities() const
{
    QList<double> chosen;
    for (int r = 1; r < stgCantidades->rowCount(); ++r)
        chosen << quantityOf(cellText(stgCantidades, r, kChosen));
    return chosen;
}

double TfmSelectItems::total() const
{
    double sum = 0;
    for (double q : chosenQuantities())
        sum += q;
    return sum;
}

void TfmSelectItems::refreshTotal()
{
    edtTotal->setText(formatted(total()));
}

// Compares the six-decimal texts rather than the doubles, so 0.1 + 0.2 still matches 0.3. It reads
// the total box, hence refreshTotal must have run first. A required total of 0 or less imposes
// nothing.
bool TfmSelectItems::totalMatches() const
{
    return m_required <= 0 || edtTotal->text() == formatted(m_required);
}

// Adds one character to the quantity of the current row, or returns false and leaves the cell as
// it was. The text must not be empty. With 12 offered and "1" in the cell, "2" gives "12" and is
// taken, while "5" would give 15 and is refused.
bool TfmSelectItems::typeKey(const QString& text)
{
    const int row = stgCantidades->currentRow();
    if (row < 1 || cellText(stgCantidades, row, kOffered).isEmpty())
        return false;
    const QChar separator = os::SystemLocale::decimalSeparator();
    const QChar c = text.at(0);
    const bool isSeparator = c == QLatin1Char('.') || c == separator;
    if (!c.isDigit() && !isSeparator)
        return false;
    // A pending first key starts from an empty text, so a separator in the old quantity does not
    // block a new one. The flag is cleared further down, only once the key is accepted.
    QString current = m_firstKey ? QString() : cellText(stgCantidades, row, kChosen);
    if (isSeparator && (current.contains(QLatin1Char('.')) || current.contains(separator)))
        return false;
    const QString next = current + c;
    // The limit is tested for digits only, as a separator adds no amount. The 1e-9 margin lets a
    // quantity equal to the offer pass despite rounding in the parsed doubles.
    const double offered = quantityOf(cellText(stgCantidades, row, kOffered));
    if (c.isDigit() && quantityOf(next) > offered + 1e-9)
        return false;
    m_firstKey = false;
    setCell(stgCantidades, row, kChosen, next);
    refreshTotal();
    return true;
}

bool TfmSelectItems::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == stgCantidades && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = stgCantidades->currentRow();
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            if (row >= 1 && !cellText(stgCantidades, row, kOffered).isEmpty()) {
                QString current = cellText(stgCantidades, row, kChosen);
                // Delete empties the cell, and so does Backspace as the first key; a later
                // Backspace cuts one character, "125" to "12". Clearing m_firstKey afterwards
                // makes the next digit extend what is left.
                current = key->key() == Qt::Key_Delete || m_firstKey ? QString() : current.left(current.size() - 1);
                m_firstKey = false;
                setCell(stgCantidades, row, kChosen, current);
                refreshTotal();
            }
            return true;
        }
        const QString text = key->text();
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            typeKey(text);
            return true; // a refused key is swallowed
        }
        // Enter carries a control character as its text, so it gets past the printable test above.
        // It is consumed on the last row too and does not reach the dialog.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves to the next row, as arrows do.
            if (row + 1 < stgCantidades->rowCount())
                stgCantidades->setCurrentCell(row + 1, kChosen);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmSelectItems::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_firstKey = true;
    stgCantidades->setFocus();
}

// The total box is recomputed first because totalMatches compares its text. A zero sum is refused
// before the required total is looked at, and either refusal returns without closing, leaving the
// typed quantities in place.
void TfmSelectItems::accept()
{
    refreshTotal();
    if (total() <= 0) {
        Dialogs::warning(kSelectZeroTotalMessage);
        return;
    }
    for (int r = 1; r < stgCantidades->rowCount(); ++r)
        if (cellText(stgCantidades, r, kOffered).isEmpty())
            setCell(stgCantidades, r, kOffered, QStringLiteral("0"));
    if (!totalMatches()) {
        Dialogs::error(kSelectTotalMismatchMessage);
        return;
    }
    QDialog::accept();
}

void TfmSelectItems::reject()
{
    // Cancel always closes: the total is set to the one required.
    edtTotal->setText(formatted(m_required));
    QDialog::reject();
}

// QPointer turns null if the dialog is destroyed, and the next call then builds a new one instead
// of returning a dangling reference.
TfmSelectItems& SelectItemsDialog()
{
    static QPointer<TfmSelectItems> dialog;
    if (!dialog)
        dialog = new TfmSelectItems;
    return *dialog;
}

} // namespace zav
