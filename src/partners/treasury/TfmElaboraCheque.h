#pragma once
// "Elaboración de Cheques": the modal dialog with which a payment voucher
// draws its cheque. The user chooses a bank with a cheque book, the date,
// the beneficiary and whether the cheque goes to the post-dated cheques'
// account; "Aceptar" checks the request and draws the next number of the
// book (partners/rules/ChequeIssue): the cheque row, the book's counter and
// the voucher's credit line, saved through the voucher's own line save, in
// one unit of work. A refused check keeps the dialog open for a correction.
#include <QDate>
#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zav::data {
class Dataset;
class Table;
} // namespace zav::data

namespace zav::ui {
class DateEdit;
}

namespace zav {

namespace ChequeIssue {
struct Issued;
}

class TfmElaboraCheque : public QDialog
{
    Q_OBJECT
public:
    explicit TfmElaboraCheque(QWidget* owner = nullptr);
    ~TfmElaboraCheque() override;

    // Master and Detail: the caller's header and lines. Started is set on
    // entry; true when the dialog closed with the cheque drawn. A bank list
    // that would not open ends it at once (its message was shown).
    bool IssueCheque(data::Dataset& Master, data::Table& Detail, bool& Started, const QDate& VoucherDate, double Value);

    // The banks with a cheque book.
    data::Table* tblBanco = nullptr;
    QLabel* lblValor = nullptr;
    QComboBox* cmbBanco = nullptr;
    ui::DateEdit* detFechaCheque = nullptr;
    QCheckBox* chkPosfechados = nullptr;
    QLineEdit* edtBeneficiario = nullptr;
    QLineEdit* edtNumeroCheque = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Aceptar"
    QPushButton* BitBtn2 = nullptr;  // "Cancelar"
    QToolButton* tbtSalir = nullptr; // "Cerrar"

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void dtsBancoDataChange();
    void BitBtn1Click();
    // Writes the cheque's credit line through the caller's line save; throws
    // what that save throws, leaving the lines as they were.
    void InsertChequePaymentLine(const ChequeIssue::Issued& issued);
    void restoreCaller();
    QString chosenBank() const;
    void fillBanks();

    std::unique_ptr<data::Table> m_banks;
    data::Dataset* m_master = nullptr;
    data::Table* m_detail = nullptr;
    double m_value = 0;
    QDate m_voucherDate;
    // Set once the cheque and its line are written: a second "Aceptar"
    // only closes.
    bool m_written = false;
};

} // namespace zav
