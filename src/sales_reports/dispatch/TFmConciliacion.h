#pragma once
// "Entrega de Facturas Transportador": the freight invoices a carrier sends
// (TBLFACTRA), each matched against the carrier's dispatch lines it bills.
// A line is matched on its entry panel (billed freight, delivery date, the
// signed invoice and remission back, or a note); the sum of the matched
// lines' freight is accounted through a credit-purchase voucher opened by
// "Contabilización". Lines are always taken by carrier and invoice number
// together: two carriers may bill under the same number.
#include "frame/forms/TfmMaestroSimple.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zav {

namespace ui {
class DateEdit;
class DBEdit;
class DBDateEdit;
class DBLookupComboBox;
} // namespace ui

class TFmConciliacion : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TFmConciliacion(QWidget* owner = nullptr);

    ui::DBLookupComboBox* dblcbCarrier = nullptr;
    ui::DBEdit* edtFactura = nullptr;
    ui::DBDateEdit* dbdFecha = nullptr;
    ui::DBEdit* edtValor = nullptr;
    QLabel* lblValorCalculado = nullptr;
    ui::DBEdit* edtVlrFlete = nullptr;
    ui::DBEdit* edtFuente = nullptr;
    ui::DBEdit* edtPrefijo = nullptr;
    ui::DBEdit* edtComprobante = nullptr;
    QPushButton* bbtFactProv = nullptr; // "Contabilización"
    ui::DBGrid* dbgLineas = nullptr;
    QGroupBox* pnlEntrada = nullptr;
    QLabel* lblFacturaProv = nullptr;
    ui::DateEdit* dedFechaEntr = nullptr;
    QLabel* lblFlete = nullptr;
    QLineEdit* edtVlrCobrado = nullptr;
    QLabel* lblDiferencia = nullptr;
    QCheckBox* chkFactura = nullptr;
    QCheckBox* chkRemision = nullptr;
    QPushButton* cxButton1 = nullptr; // "Anotación"
    QComboBox* ComboBox1 = nullptr;   // the fixed reasons
    QPlainTextEdit* memNota = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Aceptar"
    QPushButton* SpeedButton2 = nullptr; // "Cancelar"

    data::Table* tblTransp = nullptr;
    data::Table* tblLineas = nullptr;

    void RefreshInvoiceSums();
    void FilterCarrierLines();
    // A line clicked: opened on the entry panel when the invoice may match.
    void cxGrid1DBTableView3CellClick();
    void cxButton1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void bbtFactProvClick();

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;

private:
    QString carrier() const;
    QString invoice() const;
    bool accounted() const;
    void closePanel();
    void showDifference();

    QString FCancelledCarrier;
    QString FCancelledInvoice;
};

} // namespace zav
