#pragma once
// "Libros Auxiliares": the auxiliary book of one account, cost centre,
// third party, analysis code, customer, supplier or item for a chosen
// period: the opening and closing balances of the period summed over the
// entity's history rows (an item's units too, of the stock kind chosen),
// and the voucher lines of the period's dates under the closing rule. The
// kind's master is browsed with the navigator; the lines follow its current
// row once shown (the kind chosen, the search, Enter on a code found, or the
// navigator's refresh), and a new period empties them until the next
// refresh. It prints the account book (TrptAuxCta) or the auxiliary book of
// the other kinds (TrptLibAux), and reads only.
#include "frame/forms/TfmMaestroConsultaSimple.h"
#include "ledger_reports/rules/AuxiliaryBooks.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace zav {

class TfrmPreview;

class TfmLibros : public TfmMaestroConsultaSimple
{
    Q_OBJECT
public:
    explicit TfmLibros(QWidget* owner = nullptr);

    bool Create();
    // Opens the masters (told and false when one will not open), builds the
    // account lists, selects "Cuenta" and the session's period; nothing is
    // queried yet.
    bool FormCreate() override;
    // The period chosen: its columns and balances; the lines close.
    void cmbMesesChange() override;
    // The full refresh: period, balances, the kind's panels and the lines of
    // the current row.
    void ControlSaldos();

    AuxiliaryKind kind() const { return m_kind; }
    // rdgAuxClick: the kind's master, then ControlSaldos.
    void SetKind(AuxiliaryKind kind);
    StockKind stockKind() const { return m_stock; }
    // rdgExistenciasClick: the balances of the item's stock kind.
    void SetStockKind(StockKind stock);

    // tbReportClick: the book shown into its preview; nullptr when none was
    // made (nothing to print).
    TfrmPreview* tbReportClick();

    // What the window reads now.
    const AuxiliaryColumns& columns() const { return m_columns; }
    const AuxiliaryBalances& balances() const { return m_balances; }
    const AuxiliaryAccountLists& accountLists() const { return m_lists; }
    // The kind's master table and its current code.
    data::Table* master() const;
    QString currentCode() const;
    // Whether the lines of the current row are shown.
    bool linesShown() const;
    // The period's condition of the lines, as the grid's double click tells
    // it.
    QString periodCondition() const;

    QGroupBox* rdgAux = nullptr;
    QList<QRadioButton*> rbAux; // by kind
    QGroupBox* rdgExistencias = nullptr;
    QList<QRadioButton*> rbExistencias; // by stock kind
    QLabel* lbltipoInventario = nullptr;
    QLabel* lblCantidadAnterior = nullptr;
    QLabel* lblCantidadActual = nullptr;
    QFrame* pnlCuenta = nullptr;
    data::Table* tblCuenta = nullptr; // the query's own table
    data::Table* TblCCosto = nullptr;
    data::Table* TblTercero = nullptr;
    data::Table* TblAnalisis = nullptr;
    data::Table* tblCliente = nullptr;
    data::Table* tblProveedor = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Query* qryMvto = nullptr;
    data::DataSource* dtsMvto = nullptr;

protected:
    void searchCode() override;
    bool locateCode() override;

private:
    data::DataSource* sourceOf(AuxiliaryKind kind) const;
    void masterChanged(AuxiliaryKind kind);
    void buildAccountLists();
    void showBalancesOfPeriod();
    void showKindPanels();
    void openLines();
    void closeLines();

    QList<data::Table*> m_masters;      // by kind
    QList<data::DataSource*> m_sources; // by kind
    QList<QLabel*> m_units;             // the units' captions and amounts
    AuxiliaryKind m_kind = AuxiliaryKind::Account;
    StockKind m_stock = StockKind::Physical;
    AuxiliaryColumns m_columns;
    AuxiliaryBalances m_balances;
    AuxiliaryAccountLists m_lists;
    bool m_linesSet = false; // the lines follow the master's row
    bool m_settingKind = false;
};

} // namespace zav
