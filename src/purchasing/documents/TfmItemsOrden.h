#pragma once
// "Detalle de la Entrada": the pending lines of one purchase order in a grid
// of ten columns, where the user says how many units of each arrive, at
// which unit value, discount and VAT. Digits and the decimal separator go
// into the typed columns, never more units than the line has pending; the
// total follows every key. "Aceptar" runs the checks of the grid
// (ReceiptOrderLines::CheckGrid) and closes only when they pass, the cursor
// on the cell a refusal names otherwise.
#include "purchasing/rules/ReceiptOrderLines.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace zav {

class StockDocument;

class TfmItemsOrden : public QDialog
{
    Q_OBJECT
public:
    explicit TfmItemsOrden(QWidget* parent = nullptr);

    // Fills the grid with rows (the order's pending lines) and shows it
    // modally: 1 when accepted. stock answers the stock check.
    int ShowOrderLines(const QList<ReceiptOrderLines::GridRow>& rows, StockDocument& stock,
                       const PostingContext& context);
    // The rows as the grid holds them (after "Aceptar", with the cells its
    // checks filled).
    QList<ReceiptOrderLines::GridRow> rows() const;

    QTableWidget* stgDetalle = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancelar = nullptr;
    QPushButton* bbtVistaPrevia = nullptr;

public Q_SLOTS:
    void bbtOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setRows(const QList<ReceiptOrderLines::GridRow>& rows);
    QChar separator() const;

    bool FReplaceOnKey = false;
    StockDocument* m_stock = nullptr;
    const PostingContext* m_context = nullptr;
};

} // namespace zav
