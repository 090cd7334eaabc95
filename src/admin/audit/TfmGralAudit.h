#pragma once
// "Auditoría General": for a chosen period, "Procesar" fills the balances
// page (each history against the movements), the vouchers page (headers
// that disagree with their lines) and, by the session's module switches,
// the receivables, payables and inventory pages per interface account;
// "Reporte" prints a page through the report chooser. Three checks stand on
// pages of their own, each with its own button: customer balances of an
// account ("Verifica Saldos"), repeated stock rows ("Items Doblados") and
// the invoice vouchers ("Auditoria de Facturas"). Nothing is written: the
// sums and findings are GeneralAudit's and AuditChecks'.
#include "admin/rules/GeneralAudit.h"
#include "frame/forms/TfmOLM.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace zav::data {
class Table;
}

namespace zav {

class TfmGralAudit : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmGralAudit(QWidget* owner = nullptr);

    void btnExecuteClick();
    void tbReportClick();
    void tbExitClick();
    void spbCtaIniClick();
    void Button1Click();
    void Button2Click();
    void cxButton1Click();

    // The period of the last run (the reports print its dates).
    const AuditPeriod& period() const { return m_period; }

    QWidget* Panel1 = nullptr;
    QPushButton* btnExecute = nullptr;
    QComboBox* cmbMeses = nullptr;
    QToolButton* tbReport = nullptr;
    QToolButton* tbExit = nullptr;
    QWidget* Panel3 = nullptr;
    QTabWidget* pgcAudit = nullptr;
    QTableWidget* sgrSaldo = nullptr;
    QTableWidget* sgrComprob = nullptr;
    QTableWidget* stgCartera = nullptr;
    QTableWidget* stgProveedores = nullptr;
    QTableWidget* stgInventario = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* lblProceso = nullptr;
    QProgressBar* gauDctos = nullptr;
    // "Verifica Saldos"
    QLineEdit* edtCtaIni = nullptr;
    QToolButton* spbCtaIni = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    // "Items Doblados"
    QPushButton* Button2 = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    // "Auditoria de Facturas"
    QRadioButton* cxRbtnUsuario = nullptr;
    QRadioButton* cxRbtnFecha = nullptr;
    QPushButton* cxButton1 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblTerminado = nullptr;
    QTableWidget* cxGrid1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clearResults();
    void fillPartnerGrid(QTableWidget* grid, const QList<PartnerAccountAudit>& accounts, const QString& label);
    void showAccountName();
    // A page's rows as its report prints them: the text of column 0, then
    // the amounts (null where the cell shows none).
    static QList<QVariantList> balanceRows(QTableWidget* grid);
    QList<QVariantList> voucherRows() const;

    data::Table* m_accounts = nullptr;
    AuditPeriod m_period;
    QList<VoucherFinding> m_vouchers;
    bool m_shown = false;
};

} // namespace zav
