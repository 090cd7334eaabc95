#pragma once
// The "Inventario" and "Cuenta Inventario" pages of the opening-balances
// window, for an own-stock account: the opening units and value of each item
// in each warehouse (TBLINVHB), entered in the lower grid of "Inventario",
// with the account's rows of the items (TBLINVHI) above it; "Cuenta
// Inventario" lists the warehouse rows by description. Each save or delete
// carries the row into the account's row of its item and the item's average
// cost in one unit of work, then brings the item's price lists up to date.
// The rules are in ledger/rules/OpeningStock.h.
//
// The window hosts the page in its "Inventario" tab and accountPage() in
// "Cuenta Inventario", tells it the current account and asks it, when the
// user leaves the account, whether a row is being edited.
#include "platform/data/DataFwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace zav {

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

class FormTable;

class OpeningStockPage : public QWidget
{
    Q_OBJECT
public:
    // connection is the company-year connection; it must outlive the page.
    explicit OpeningStockPage(data::Connection& connection, QWidget* parent = nullptr);
    ~OpeningStockPage() override;

    // The "Cuenta Inventario" page, owned by this one until the window puts
    // it into its tab.
    QWidget* accountPage() const { return m_accountPage.data(); }

    // Called by the window when its current account changes: the upper
    // grid shows the account's item rows. The rows are read when one of the
    // two pages shows, not for an account whose stock is never looked at.
    // The account's own opening is read from its TBLKONHI row whenever a
    // check needs it.
    void setAccount(const QString& account);
    QString account() const { return m_account; }

    bool isEditing() const;
    // The account's opening value over its item rows.
    double total() const;
    // Sets the total label to "TOTAL: " + total() as money.
    void showTotal();

    // Components, by their names: the account's item rows (tblInvHi, grid
    // dbgInvHi), the warehouse rows (tblInvHb, grid dbgInventario, navigator
    // navInventario), the items (tblInventario), the warehouses (tblBodegas),
    // the rows by description (qryCuentaInventario, grid
    // dbgCuentaInventario) and the total label lblTotalInventario.
    data::Table* tblInvHi = nullptr;
    FormTable* tblInvHb = nullptr;
    data::Table* tblInventario = nullptr;
    data::Table* tblBodegas = nullptr;
    data::Query* qryCuentaInventario = nullptr;
    ui::DBGrid* dbgInvHi = nullptr;
    ui::DBGrid* dbgInventario = nullptr;
    ui::DBGrid* dbgCuentaInventario = nullptr;
    ui::DBNavigator* navInventario = nullptr;
    QLabel* lblTotalInventario = nullptr;

Q_SIGNALS:
    // A save or delete changed the account's item rows: the window's own
    // view of them (its leave check reads them) is refreshed.
    void stockChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Private;
    void load();
    void buildTables();
    void buildGrids();
    void pick();
    void refreshViews();
    double accountOpening() const;

    Private* d;
    data::Connection& m_connection;
    QString m_account;
    bool m_loaded = false;
    // Put into the window's tab, it may go with that tab first.
    QPointer<QWidget> m_accountPage;
};

} // namespace zav
