#pragma once
// "Ajustes Por InFlación Inventario": calculates the inflation adjustment of
// the stock of the session month (or year) and shows it in its work lists
// (items, documents, accounts, transformations, detailed exits and the
// hidden audit of the exits), with the totals the voucher will carry. The
// voucher itself ("Grabar y Crear Comprobante") and its deletion ("Borrar
// el Comprobante") are written by the adjustment voucher rules; this window
// only offers them the calculation.
//
// Company tables are read through the session connection, the control
// records through the global one. The calculation is in
// ledger/rules/InventoryAdjustment.h.
#include "frame/forms/TfmOLM.h"
#include "ledger/rules/InventoryAdjustment.h"

#include <QDate>
#include <QStringList>

class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace zav {

class TFrmApi : public TfmOLM
{
    Q_OBJECT
public:
    explicit TFrmApi(QWidget* owner = nullptr);
    ~TFrmApi() override;

    // FormCreate: false when the session's tables could not be reached
    // (already told).
    bool Create();

    // "Hacer Cálculo".
    void ToolButton1Click();
    // "Grabar y Crear Comprobante" and "Borrar el Comprobante": the voucher
    // rules' entry points are called from here.
    void ToolButton3Click();
    void ToolButton4Click();
    // A click on the voucher-number label: shows the "Auditoria" page.
    void ShowExitsAudit();

    // What the voucher writer needs from the last calculation.
    const InventoryAdjustmentResult& Result() const { return m_result; }
    InventoryAdjustmentMode Mode() const;
    double Factor() const;
    QString FactorText() const;
    QDate FinalDate() const;
    // The voucher number the month check found (or the voucher written).
    QString VoucherNumber() const;
    void SetVoucherNumber(const QString& number);
    // Saving is offered once per calculation; a deletion lets the month be
    // calculated again.
    void VoucherSaved(const QString& number);
    void VoucherDeleted();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr; // "Hacer Cálculo"
    QToolButton* ToolButton3 = nullptr; // "Grabar y Crear Comprobante"
    QToolButton* ToolButton4 = nullptr; // "Borrar el Comprobante"
    QToolButton* tbtSalir = nullptr;
    QLabel* lblMes = nullptr;
    QLabel* lblAno = nullptr;
    QGroupBox* rgrGenerar = nullptr;
    QRadioButton* rbMes = nullptr;
    QRadioButton* rbAno = nullptr;
    QDoubleSpinBox* edtFactor = nullptr;
    QDateEdit* dtpFechaFinal = nullptr;
    QLabel* lblPeriodo = nullptr;
    QProgressBar* pgbArticulos = nullptr;
    QProgressBar* pgbTransacciones = nullptr;
    QLabel* lblComprobante = nullptr;
    QLabel* lblTotalAjustado = nullptr;
    QLabel* lblAjusteSalidas = nullptr;
    QLabel* lblFaltanCuentas = nullptr;
    QTabWidget* pgcPaginas = nullptr;
    QWidget* tsItems = nullptr;
    QWidget* tsDocumentos = nullptr;
    QWidget* tsCuentas = nullptr;
    QWidget* tsTransformaciones = nullptr;
    QWidget* tsDetallado = nullptr;
    QWidget* tsAuditoria = nullptr;
    QTableWidget* grdItems = nullptr;
    QTableWidget* grdDocumentos = nullptr;
    QTableWidget* grdCuentas = nullptr;
    QTableWidget* grdTransformaciones = nullptr;
    QTableWidget* grdDetallado = nullptr;
    QTableWidget* grdAuditoria = nullptr;
    QLabel* lblTotalEntradas = nullptr;
    QLabel* lblTotalSalidas = nullptr;
    QLabel* lblTotalDebito = nullptr;
    QLabel* lblTotalCredito = nullptr;
    QLabel* lblTotalDetallado = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void showPeriod(const QDate& end);
    void showResult();
    QString money(double value) const;
    void showPage(QWidget* page, bool visible);

    InventoryAdjustmentResult m_result;
    QStringList m_inventoryAccounts;
};

} // namespace zav
