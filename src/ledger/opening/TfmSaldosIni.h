#pragma once
// "Saldos Iniciales": the opening balances of a company's first fiscal year,
// one detail account at a time. The account's opening goes on the
// "Contabilidad" page; the pages the account asks for split it by cost
// centre, third party, analysis code, customer, supplier or item, and the
// user may leave the account (or close the window) only when every split
// adds up to the opening. The rules are in ledger/rules/OpeningBalances.h.
#include "frame/forms/TfmOLM.h"
#include "ledger/rules/OpeningBalances.h"

#include <QVariant>

#include <memory>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zav {

namespace ui {
class DBGrid;
class DBNavigator;
class DBNumEdit;
} // namespace ui

class OpeningPartyPage;
class OpeningStockPage;

class TfmSaldosIni : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmSaldosIni(QWidget* owner = nullptr);
    ~TfmSaldosIni() override;

    // Opens the tables and stands on the first detail account; false when a
    // table would not open (already told).
    bool Create();

    // The check run before leaving the current account: true when the user
    // may go. A refusal has told why and activated the page at fault.
    bool CanLeaveAccount();
    // Moves to another account through the leave check: first, prior, next
    // or last detail account, or the one with the code typed in Edit1.
    void moveAccount(int button);
    void Edit1Enter();
    void tbSearchClick();
    void BtnMercanciaDadaClick();
    void BtnMercanciaRecibidaClick();

    // The sum of the opening column of the rows of a split page.
    double pageTotal(OpeningPage page);
    // Whether a key already exists in the table of dataset: "Registro ya
    // existe" is shown when it does.
    bool DetailKeyExists(data::Table& dataset, const QString& keyFields, const QVariant& keyValues);

    // The rows written here, by their component names.
    data::Table* TblCuentas = nullptr;
    data::Table* TblSdosKon = nullptr;
    data::Table* Tblctohi = nullptr;
    data::Table* TblKonth = nullptr;
    data::Table* TblAnahi = nullptr;
    data::Table* tblInvHi = nullptr;
    data::Table* tblCtocb = nullptr;
    data::Table* TblKontc = nullptr;
    data::Table* Tblanacb = nullptr;
    data::DataSource* dtsCuentas = nullptr;
    data::DataSource* dtsSdosKon = nullptr;

    QLabel* pnlAnno = nullptr;
    QLabel* lblCodigo = nullptr;
    QLabel* lblNombre = nullptr;
    QLineEdit* Edit1 = nullptr;
    ui::DBNavigator* navCuentas = nullptr;
    QToolButton* tbSearch = nullptr;
    QToolButton* tbExit = nullptr;
    QTabWidget* pgcSaldos = nullptr;
    QWidget* tsAccount = nullptr;
    QWidget* tsCCosto = nullptr;
    QWidget* Tsterceros = nullptr;
    QWidget* tsAnalisis = nullptr;
    QWidget* tsClientes = nullptr;
    QWidget* tsProveedores = nullptr;
    QWidget* tsInventario = nullptr;
    QWidget* TabSheet1 = nullptr;
    ui::DBNumEdit* dbeSaldo = nullptr;
    ui::DBNavigator* navSaldo = nullptr;
    QPushButton* BtnMercanciaDada = nullptr;
    QPushButton* BtnMercanciaRecibida = nullptr;
    ui::DBGrid* dbgCCosto = nullptr;
    ui::DBGrid* dbgTerceros = nullptr;
    ui::DBGrid* dbgAnalisis = nullptr;
    ui::DBGrid* dbgInventario = nullptr;
    ui::DBGrid* dbgCuentaInventario = nullptr;
    ui::DBNavigator* navCCosto = nullptr;
    ui::DBNavigator* navTerceros = nullptr;
    ui::DBNavigator* navAnalisis = nullptr;
    QLabel* lblTotalCCosto = nullptr;
    QLabel* lblTotalTercero = nullptr;
    QLabel* lblTotalAnalisis = nullptr;
    QLabel* lblTotalInventario = nullptr;
    OpeningPartyPage* pagClientes = nullptr;
    OpeningPartyPage* pagProveedores = nullptr;
    OpeningStockPage* pagInventario = nullptr;

    const OpeningColumns& openingColumns() const { return m_columns; }
    const InventoryAccountKinds& inventoryAccountKinds() const { return m_kinds; }

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Split;
    void buildSplit(Split& split);
    Split* splitOf(const data::Dataset& dataset);
    Split* splitOf(OpeningPage page);
    void pickKey(Split& split);
    void dtsCuentasDataChange();
    void showTotals();
    void showPage(OpeningPage page);
    double accountOpening() const;
    AccountOpeningFlags accountFlags() const;
    bool inventoryPageShown() const;
    QString moneyText(double value) const;
    void openConsignment(const QString& className, const QString& caption);

    OpeningColumns m_columns;
    InventoryAccountKinds m_kinds;
    data::Table* m_tblValida = nullptr;
    data::Table* m_children = nullptr;
    std::unique_ptr<Split[]> m_splits; // cost centres, third parties, analysis
    bool m_moving = false;
};

} // namespace zav
