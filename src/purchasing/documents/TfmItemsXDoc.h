#pragma once
// "Detalle de la Devolución": the lines of the receipts that received one
// purchase order, each with the units it may still return and their value,
// where the user types how many go back ("CANT DEV", the last column, the
// only one typed into). Digits and the decimal separator only, never more
// than the line still offers ("CANT RECIB"); "Aceptar" closes only when
// some line has a quantity.
#include "purchasing/rules/SupplierReturns.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zav {

class TfmItemsXDoc : public QDialog
{
    Q_OBJECT
public:
    enum Column
    {
        Source = 0,
        Prefix = 1,
        Number = 2,
        Date = 3,
        Description = 4,
        Returnable = 5,
        Value = 6,
        Item = 7,
        Sequence = 8,
        Discount = 9,
        Vat = 10,
        Warehouse = 11,
        Returned = 12,
        Quantity = 13,
        ColumnCount = 14,
    };

    explicit TfmItemsXDoc(QWidget* parent = nullptr);

    // Fills the grid with the order's receipt lines and shows it modally:
    // 1 for "Aceptar", 2 for "Cancelar".
    int ShowReturnDetail(const QList<SupplierReturns::ReturnableLine>& lines);
    // The lines shown with the quantities typed.
    QList<SupplierReturns::ChosenLine> chosen() const;

    QLabel* lblEntradas = nullptr;
    QLabel* lblDocumento = nullptr;
    QTableWidget* stgDetalle = nullptr;
    QTableWidget* stgDocumento = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancelar = nullptr;

public Q_SLOTS:
    void bbtOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QChar separator() const;

    QList<SupplierReturns::ReturnableLine> m_lines;
    bool FReplaceOnKey = false;
};

} // namespace zav
