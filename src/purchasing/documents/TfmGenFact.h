#pragma once
// "Contabilización": the receipt's whole voucher in a grid (account,
// detail, debits, credits) where the user completes it until it balances,
// with the balance still missing under it. The lines typed are the
// receipt's concept lines: the receipt window owns their dataset, checks
// and postings and answers the dialog's look-ups (lookUp), the balance
// (balance) and whether a line is still being typed. Closing with a
// balance asks first; the dialog only closes with OK, which finishes the
// receipt.
#include <QDialog>
#include <functional>

class QLabel;
class QToolButton;

namespace zav::data {
class DataSource;
}

namespace zav::ui {
class DBGrid;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class TfmGenFact : public QDialog
{
    Q_OBJECT
public:
    explicit TfmGenFact(QWidget* parent = nullptr);

    // Binds the grid to lines and shows the dialog modally; true when it
    // closed with OK.
    bool ShowAccounting(data::DataSource* lines);
    // The label shows the balance still missing.
    void ShowBalance();

    // Set by the receipt before ShowAccounting.
    std::function<double()> balance;
    std::function<void(const QString& column)> lookUp;
    std::function<bool()> lineBeingTyped;
    int valueDecimals = 2;

    ui::DBGrid* dbgDetalle = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QLabel* lblSaldo = nullptr;
    QLabel* lblNota = nullptr;
    QToolButton* tbtSalir = nullptr;

public Q_SLOTS:
    void tbtSalirClick();
    void dbgDetalleEditButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
};

} // namespace zav
