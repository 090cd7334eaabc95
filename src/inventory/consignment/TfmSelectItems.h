#pragma once
// The quantity selection dialog: candidate rows (for example the open
// consignment lines of a customer) in a grid whose last column takes, per
// row, the quantity to take, never more than the row offers; optionally
// the quantities must add up to a required total. One dialog serves the
// whole run (SelectItemsDialog()); the callers read the chosen quantities
// back from its grid, which keeps them until the next call.
//
// The grid's row 0 holds the six titles; data rows start at row 1. Columns
// 0 to 4 show five fields of the caller's rows (column 3 the quantity
// offered), column 5 the quantity to take. Only digits and a decimal
// separator (the dot or the session's own) are typed into column 5; the
// first key after the dialog opens or a cell is chosen replaces the cell.
#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zav::data {
class Dataset;
}

namespace zav {

inline const QString kSelectZeroTotalMessage = QStringLiteral("La cantidad devuelta debe ser mayor que cero");
inline const QString kSelectTotalMismatchMessage = QStringLiteral("La cantidad a Trasladar no corresponde");

class TfmSelectItems : public QDialog
{
    Q_OBJECT
public:
    explicit TfmSelectItems(QWidget* parent = nullptr);

    // Fills the grid from the dataset's current row to its end with the
    // five fields (the fourth the quantity offered) under the six titles,
    // pre-fills the quantities from the required total (0: none), shows the
    // dialog modally and answers QDialog::Accepted or Rejected.
    int SelectQuantities(data::Dataset& source, const QStringList& fieldNames, const QStringList& titles,
                         double requiredTotal);
    // The same from rows already read: five texts each, the fourth the
    // quantity offered.
    int SelectQuantities(const QList<QStringList>& rows, const QStringList& titles, double requiredTotal);

    // The quantity chosen on each data row (grid rows 1 to the end), 0 for
    // an empty cell.
    QList<double> chosenQuantities() const;
    // The sum of column 5 of the data rows.
    double total() const;

    QTableWidget* stgCantidades = nullptr;
    QLabel* lblTotal = nullptr;
    QLineEdit* edtTotal = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancel = nullptr;

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill(const QList<QStringList>& rows, const QStringList& titles, double requiredTotal);
    bool typeKey(const QString& text);
    void refreshTotal();
    bool totalMatches() const;
    static QString formatted(double value);

    double m_required = 0;
    bool m_firstKey = true;
};

// The dialog of the run, created on first use.
TfmSelectItems& SelectItemsDialog();

} // namespace zav
