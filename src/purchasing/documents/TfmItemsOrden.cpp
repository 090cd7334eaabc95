/*
 * Shows the lines of a purchase order in a modal grid, where the user types the figures to be
 * received and accepts or cancels. ShowOrderLines fills the grid and waits. Meanwhile eventFilter
 * passes each typed character to TypeKey and has the row's total recomputed, and the accept button
 * runs CheckGrid over all the rows before the dialog may close. The cell texts are the only store
 * of the rows, so setRows and rows convert between them and the GridRow lists the rules work on.
 */
#include "purchasing/documents/TfmItemsOrden.h"

#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "platform/dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zav {

using namespace ReceiptOrderLines;

TfmItemsOrden::TfmItemsOrden(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmItemsOrden"));
    setWindowTitle(kDialogCaption);
    auto* layout = new QVBoxLayout(this);
    stgDetalle = new QTableWidget(0, ColumnCount, this);
    stgDetalle->setObjectName(QStringLiteral("stgDetalle"));
    stgDetalle->setHorizontalHeaderLabels(ColumnTitles());
    // Cells are typed through the grid's own key rules, never an editor.
    stgDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgDetalle->setSelectionMode(QAbstractItemView::SingleSelection);
    stgDetalle->setSelectionBehavior(QAbstractItemView::SelectItems);
    stgDetalle->installEventFilter(this);
    // A change of current cell raises the flag, so TypeKey is told that the next key is the first
    // one in that cell.
    connect(stgDetalle, &QTableWidget::currentCellChanged, this, [this] { FReplaceOnKey = true; });
    layout->addWidget(stgDetalle);
    auto* buttons = new QHBoxLayout;
    bbtVistaPrevia = new QPushButton(QStringLiteral("Imprimir"), this);
    bbtVistaPrevia->setObjectName(QStringLiteral("bbtVistaPrevia"));
    bbtVistaPrevia->setToolTip(QString::fromUtf8("Generar vista previa de la liquidación"));
    bbtVistaPrevia->hide();
    bbtOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    bbtCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtCancelar->setObjectName(QStringLiteral("bbtCancelar"));
    buttons->addStretch();
    buttons->addWidget(bbtVistaPrevia);
    buttons->addWidget(bbtOk);
    buttons->addWidget(bbtCancelar);
    layout->addLayout(buttons);
    connect(bbtOk, &QPushButton::clicked, this, &TfmItemsOrden::bbtOkClick);
    connect(bbtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 360);
}

// Typing, totals and the final check all take the separator from here, so they read a number
// alike; a point stands in when the parameter is unset.
QChar TfmItemsOrden::separator() const
{
    return gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
}

void TfmItemsOrden::setRows(const QList<GridRow>& rows)
{
    stgDetalle->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < ColumnCount; ++c) {
            // The table owns its items and deletes the one replaced. Every cell gets an item, even
            // from a short row, and eventFilter relies on that when it sets texts without a null
            // test.
            auto* item = new QTableWidgetItem(rows[r].value(c));
            stgDetalle->setItem(r, c, item);
        }
}

QList<GridRow> TfmItemsOrden::rows() const
{
    QList<GridRow> out;
    for (int r = 0; r < stgDetalle->rowCount(); ++r) {
        GridRow row;
        for (int c = 0; c < ColumnCount; ++c)
            row << (stgDetalle->item(r, c) ? stgDetalle->item(r, c)->text() : QString());
        out << row;
    }
    return out;
}

int TfmItemsOrden::ShowOrderLines(const QList<GridRow>& rows, StockDocument& stock, const PostingContext& context)
{
    // Only the addresses are kept, so both objects must live until exec returns.
    m_stock = &stock;
    m_context = &context;
    setRows(rows);
    stgDetalle->resizeColumnsToContents();
    stgDetalle->setFocus();
    // The units received are what is typed first.
    if (!rows.isEmpty())
        stgDetalle->setCurrentCell(0, Received);
    // Set by hand as well, because currentCellChanged stays silent when the cell was already the
    // current one.
    FReplaceOnKey = true;
    return exec() == QDialog::Accepted ? 1 : 0;
}

bool TfmItemsOrden::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != stgDetalle || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter moves on to the next cell, then the next row.
        const int row = stgDetalle->currentRow();
        const int column = stgDetalle->currentColumn();
        // From the last column of row 0, Enter goes to Received in row 1; on the last cell of the
        // last row it stays put. The key is consumed either way, so it never presses a dialog
        // button.
        if (column + 1 < ReceiptOrderLines::ColumnCount)
            stgDetalle->setCurrentCell(row, column + 1);
        else if (row + 1 < stgDetalle->rowCount())
            stgDetalle->setCurrentCell(row + 1, ReceiptOrderLines::Received);
        return true;
    }
    const QString text = key->text();
    // Backspace carries a control character, which the printable test below would turn away, so it
    // is recognised by its key code.
    const bool backspace = key->key() == Qt::Key_Backspace;
    if (!backspace && (text.isEmpty() || !text.at(0).isPrint()))
        return false; // navigation, Enter, Escape: the grid's and the dialog's
    const int row = stgDetalle->currentRow();
    const int column = stgDetalle->currentColumn();
    if (row < 0 || column < 0)
        return true;
    // A copy of the row: a refused key leaves the grid untouched.
    GridRow cells = rows().value(row);
    // The grid's first row is its titles: data rows count from 1.
    const KeyOutcome out =
        TypeKey(cells, row + 1, column, backspace ? QLatin1Char('\b') : text.at(0), FReplaceOnKey, separator());
    if (out.accepted) {
        // The new text must be in the row before RecomputeTotal runs, or the total would come from
        // the old figure.
        cells[column] = out.cell;
        RecomputeTotal(cells, separator());
        stgDetalle->item(row, column)->setText(out.cell);
        stgDetalle->item(row, Total)->setText(cells.value(Total));
    }
    return true;
}

void TfmItemsOrden::bbtOkClick()
{
    QList<GridRow> grid = rows();
    const std::optional<Refusal> refusal = m_stock && m_context
                                               ? CheckGrid(*m_stock, grid, *m_context, separator())
                                               : std::optional<Refusal>();
    // The cells the checks filled stay filled.
    setRows(grid);
    if (refusal) {
        if (refusal->error)
            Dialogs::error(refusal->message);
        else
            Dialogs::warning(refusal->message);
        // The refusal's row counts from 0, unlike the one given to TypeKey.
        if (refusal->row < stgDetalle->rowCount())
            stgDetalle->setCurrentCell(refusal->row, refusal->column);
        stgDetalle->setFocus();
        return;
    }
    accept();
}

} // namespace zav
