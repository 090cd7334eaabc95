#pragma once
// "Estados Financieros Estándar": the balance sheet and the income
// statement straight from the chart of accounts, with the catalogue's print
// choices (its two first kinds only; no statements of its own to list,
// create or delete). A comparative print first needs the "Ultimo" year not
// below the "Anterior" one and every account with its nature: accounts
// without one are listed in a panel that blocks printing until "Cancelar".
// Esc while a statement is built stops reading its accounts ("Informe
// Cancelado"); the statement still gets its totals.
#include "ledger_reports/statements/TfmDefEstadoFinanciero.h"

class QPushButton;
class QTableWidget;

namespace zav {

class TfmEstFinanEstandar : public TfmDefEstadoFinanciero
{
    Q_OBJECT
public:
    explicit TfmEstFinanEstandar(QWidget* owner = nullptr);

    bool Create();
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    QWidget* pnlCuentas = nullptr;
    QTableWidget* grdCuentas = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    bool m_cancel = false;
};

} // namespace zav
