#pragma once
// The counter-account typed in the header of the vouchers whose lines go to
// a third party (the cash receipt from a third party and the payment voucher
// to a third party): a code of digits only, one of the detail accounts the
// voucher accepts, searched with "Seleccione una Cuenta" (F4 or its button),
// its name shown beside it, checked when Enter leaves it and before every
// line. The voucher shows it before its first line only.
#include <QObject>
#include <functional>

class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace zav {

namespace data {
class Table;
}

class CounterAccountEntry : public QObject
{
    Q_OBJECT
public:
    // Which detail accounts may be the counter-account: a receipt takes only
    // accounts without interface; a payment voucher any but an inventory
    // account, since a payment may settle receivables or payables.
    enum class Accounts { WithoutInterface, AnyButInventory };

    // accounts: TBLKONCB, which the entry filters to the counter-accounts;
    // run: the window's way of running a command (its errors told).
    CounterAccountEntry(QWidget* panel, data::Table* accounts, std::function<void(std::function<void()>)> run,
                        Accounts kind = Accounts::WithoutInterface);

    // Puts the four controls on a row of the header's grid.
    void addToGrid(QGridLayout* grid, int row);
    QString code() const;
    void clear();
    void setShown(bool shown);
    // The typed code is one of the counter-accounts.
    bool found() const;
    // Before a line: false after "Cuenta contrapartida no Existe o es de
    // interfase".
    bool allowsLine() const;
    // At a line's save: false after "Cuenta Contrapartida Requerida" or
    // "Cuenta Contrapartida no Existe".
    bool validate() const;
    // The search "Seleccione una Cuenta".
    void search();
    // Enter on the code: a code typed that is not a counter-account is told
    // ("Cuenta no Existe o es de interfase"). F4 on the code or its name:
    // the search. True when the key was taken.
    bool handleFormKey(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* label = nullptr;       // lblContrapartida
    QLineEdit* edit = nullptr;     // edtContrapartida
    QToolButton* button = nullptr; // spbContrapartida
    QLineEdit* name = nullptr;     // edbContrapartida

private:
    void showName();
    void open() const;

    data::Table* m_accounts;
    std::function<void(std::function<void()>)> m_run;
};

} // namespace zav
