/*
 * A modal dialog that lists receipt lines and collects a return quantity for each.
 * ShowReturnDetail keeps a copy of the lines and writes their text into the grid in the same
 * order, so row r of the grid and entry r of m_lines describe one line; the key handling and
 * chosen() rely on that match. Keystrokes reach the quantity cells through eventFilter, which
 * hands them to SupplierReturns::TypeQuantityKey with the line's limit. Accepting checks only that
 * the quantities add up to more than zero, after which chosen() pairs the lines with the cells.
 */
#include "purchasing/documents/TfmItemsXDoc.h"

#include "frame/core/Parametros.h"
#include "purchasing/rules/ReceiptOrderLines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zav {

TfmItemsXDoc::TfmItemsXDoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmItemsXDoc"));
    setWindowTitle(SupplierReturns::kDialogCaption);
    auto* layout = new QVBoxLayout(this);
    lblEntradas = new QLabel(QStringLiteral("Entradas de la orden seleccionada"), this);
    lblEntradas->setObjectName(QStringLiteral("lblEntradas"));
    layout->addWidget(lblEntradas);
    stgDetalle = new QTableWidget(0, ColumnCount, this);
    stgDetalle->setObjectName(QStringLiteral("stgDetalle"));
    stgDetalle->setHorizontalHeaderLabels(
        {QStringLiteral("FT"), QStringLiteral("PREF"), QStringLiteral("COMPTE"), QStringLiteral("FECHA"),
         QStringLiteral("DESCRIPCION"), QStringLiteral("CANT RECIB"), QStringLiteral("VALOR"),
         QStringLiteral("ARTICULO"), QStringLiteral("NUCJMVK"), QStringLiteral("PDSCMVI"), QStringLiteral("PIVAMVI"),
         QStringLiteral("BODEMVI"), QStringLiteral("CANDMVI"), QStringLiteral("CANT DEV")});
    // The loop relies on the enum running without gaps: columns 8 to 12 are hidden, leaving 0 to 7
    // and the quantity in 13 in view. The hidden cells are still filled.
    for (int c = Sequence; c <= Returned; ++c)
        stgDetalle->setColumnHidden(c, true);
    // Quantities are typed through the dialog's key rules, never an editor.
    stgDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgDetalle->setSelectionMode(QAbstractItemView::SingleSelection);
    stgDetalle->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The filter sees the grid's key presses before the grid does, which lets typing change a cell
    // although editing is off.
    stgDetalle->installEventFilter(this);
    connect(stgDetalle, &QTableWidget::currentCellChanged, this, [this] { FReplaceOnKey = true; });
    layout->addWidget(stgDetalle);
    lblDocumento = new QLabel(QStringLiteral("Detalle del documento de entrada"), this);
    lblDocumento->setObjectName(QStringLiteral("lblDocumento"));
    layout->addWidget(lblDocumento);
    stgDocumento = new QTableWidget(0, 9, this);
    stgDocumento->setObjectName(QStringLiteral("stgDocumento"));
    stgDocumento->setHorizontalHeaderLabels({QStringLiteral("FT"), QStringLiteral("PREF"), QStringLiteral("COMPTE"),
                                             QStringLiteral("FECHA"), QStringLiteral("DESCRIPCION"),
                                             QStringLiteral("CUENTA"), QStringLiteral("DEBITOS"),
                                             QStringLiteral("CREDITOS"), QStringLiteral("REVERTIR")});
    stgDocumento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without focus this grid takes no keys, so typing stays with stgDetalle, the one the event
    // filter watches.
    stgDocumento->setFocusPolicy(Qt::NoFocus);
    stgDocumento->setMaximumHeight(120);
    layout->addWidget(stgDocumento);
    auto* buttons = new QHBoxLayout;
    bbtOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    // With autoDefault off, focus on Aceptar does not make it the button Enter presses; outside
    // the grid Enter goes to Cancelar.
    bbtOk->setAutoDefault(false);
    bbtCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtCancelar->setObjectName(QStringLiteral("bbtCancelar"));
    bbtCancelar->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(bbtOk);
    buttons->addWidget(bbtCancelar);
    layout->addLayout(buttons);
    connect(bbtOk, &QPushButton::clicked, this, &TfmItemsXDoc::bbtOkClick);
    connect(bbtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 420);
}

// Falls back to a point when the parameters hold no separator. Cells are written and read back
// through this same method, so text and number agree.
QChar TfmItemsXDoc::separator() const
{
    return gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
}

int TfmItemsXDoc::ShowReturnDetail(const QList<SupplierReturns::ReturnableLine>& lines)
{
    m_lines = lines;
    const QChar sep = separator();
    stgDetalle->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const SupplierReturns::ReturnableLine& l = lines.at(r);
        // The texts follow the order of the Column enum, from Source at 0 to Quantity at 13; a new
        // column has to be added at the same place in both.
        const QString cells[ColumnCount] = {l.source,
                                            l.prefix,
                                            l.number,
                                            l.date.toString(QStringLiteral("dd/MM/yyyy")),
                                            l.description,
                                            ReceiptOrderLines::NumberText(l.returnable, sep),
                                            ReceiptOrderLines::NumberText(l.value, sep),
                                            l.item,
                                            l.sequence,
                                            ReceiptOrderLines::NumberText(l.discountPercent, sep),
                                            ReceiptOrderLines::NumberText(l.vatPercent, sep),
                                            l.warehouse,
                                            ReceiptOrderLines::NumberText(l.returned, sep),
                                            QStringLiteral("0")};
        for (int c = 0; c < ColumnCount; ++c)
            stgDetalle->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    stgDetalle->resizeColumnsToContents();
    stgDetalle->setFocus();
    // currentCellChanged fires only when the current cell really changes, so the flag is also set
    // by hand below, for a grid shown again with this cell already current.
    if (!lines.isEmpty())
        stgDetalle->setCurrentCell(0, Quantity);
    FReplaceOnKey = true;
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Rows left at zero are returned too, so the list is as long as the lines shown. A missing cell is
// read as empty text.
QList<SupplierReturns::ChosenLine> TfmItemsXDoc::chosen() const
{
    QList<SupplierReturns::ChosenLine> out;
    for (int r = 0; r < m_lines.size() && r < stgDetalle->rowCount(); ++r) {
        const QTableWidgetItem* cell = stgDetalle->item(r, Quantity);
        out.append({m_lines.at(r), ReceiptOrderLines::CellNumber(cell ? cell->text() : QString(), separator())});
    }
    return out;
}

bool TfmItemsXDoc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != stgDetalle || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = stgDetalle->currentRow();
    const int column = stgDetalle->currentColumn();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter goes down the quantities.
        if (row + 1 < stgDetalle->rowCount())
            stgDetalle->setCurrentCell(row + 1, Quantity);
        // Enter is swallowed even on the last row: passed on, it could reach the dialog and press
        // Cancelar, its default button.
        return true;
    }
    const QString text = key->text();
    // Backspace carries a control character as its text, which the printable test below would
    // leave to the grid, so it is recognised by its key code.
    const bool backspace = key->key() == Qt::Key_Backspace;
    if (!backspace && (text.isEmpty() || !text.at(0).isPrint()))
        return false; // navigation, Tab, Escape: the grid's and the dialog's
    // Only the quantity is typed into.
    if (row < 0 || column != Quantity)
        return true;
    QTableWidgetItem* cell = stgDetalle->item(row, Quantity);
    // The limit comes from the stored line, not from the text of its cell.
    const double returnable = m_lines.value(row).returnable;
    const SupplierReturns::KeyOutcome out = SupplierReturns::TypeQuantityKey(
        cell->text(), backspace ? QLatin1Char('\b') : text.at(0), returnable, FReplaceOnKey, separator());
    if (out.accepted)
        cell->setText(out.cell);
    return true;
}

// Blank cells become "0" even when the dialog then stays open. Cells "", "2" and "0" turn into 0,
// 2 and 0, add up to 2, and the dialog accepts.
void TfmItemsXDoc::bbtOkClick()
{
    double sum = 0;
    for (int r = 0; r < stgDetalle->rowCount(); ++r) {
        QTableWidgetItem* cell = stgDetalle->item(r, Quantity);
        if (cell->text().trimmed().isEmpty())
            cell->setText(QStringLiteral("0"));
        sum += ReceiptOrderLines::CellNumber(cell->text(), separator());
    }
    // Nothing to return: the dialog stays, the quantities to type.
    if (sum > 0) {
        accept();
        return;
    }
    stgDetalle->setFocus();
}

} // namespace zav
