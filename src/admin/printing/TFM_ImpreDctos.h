#pragma once
// "Impresión Documentos": every document of one source whose number lies
// between a first and a last number, printed in one run. The source's class
// chooses the route (DocumentRange): the payment vouchers through the format
// chooser of their module or Zeravid's stationery, the customer and
// supplier notes on the standard voucher layout, the invoices through their
// layouts or a designed format, the cash receipts through the chooser or the
// pre-printed layout, and any other source as accounting vouchers. The
// window only reads.
#include "frame/prints/TfmReportLauncher.h"

class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace zav {

namespace DocumentRange {
struct Request;
struct Source;
} // namespace DocumentRange

class TFM_ImpreDctos : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TFM_ImpreDctos(QWidget* owner = nullptr);
    bool Create();

    void Btn_ImprimirClick();

    // The payment vouchers' standard range format, filed in folder 4.
    static QString PaymentRangeFormat() { return QStringLiteral("Impresión Rango Comprobante Egreso"); }
    static constexpr int kPaymentRangeFolder = 4;

    QLineEdit* Edt_TipoDoc = nullptr;
    QToolButton* Sbt_TipoDcto = nullptr;
    QLineEdit* Edt_prefijo = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QLineEdit* Edt_Inicial = nullptr;
    QLineEdit* Edt_Final = nullptr;
    QPushButton* Btn_Imprimir = nullptr;
    QPushButton* Btn_Cancelar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaving the source or the prefix edit: an unknown source is told and
    // the keyboard goes back to the source.
    void checkSource();
    void printPaymentVouchers(const DocumentRange::Request& request);
    void printPartyNotes(const DocumentRange::Source& source, const DocumentRange::Request& request);
    void printInvoices(const DocumentRange::Request& request);
    void printCashReceipts(const DocumentRange::Request& request);
    void printAccountingVouchers(const DocumentRange::Request& request);

    data::Table* tblFuente = nullptr;
    data::DataSource* dtsFuente = nullptr;
    Lookup m_sources;
    bool m_checking = false;
};

} // namespace zav
