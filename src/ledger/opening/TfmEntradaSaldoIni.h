#pragma once
// "Saldos Iniciales": one open document of a customer's or supplier's
// opening balance, as the opening-balances page asks for it before writing
// its instalments: type, prefix and number, document date, the first due
// date, which instalments are entered and the value of each. The page opens
// one for every entry and reads it after OK (Entry()).
#include "ledger/rules/OpeningDocuments.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zav {

namespace ui {
class DBDateEdit;
}

class TfmEntradaSaldoIni : public QDialog
{
    Q_OBJECT
public:
    enum Result
    {
        mrOk = 1,
        mrCancel = 2,
    };

    explicit TfmEntradaSaldoIni(QWidget* parent = nullptr);
    ~TfmEntradaSaldoIni() override;

    // Shows the dialog modally: mrOk or mrCancel.
    int ShowModal();

    // The document as typed; meaningful after OK.
    InstalmentEntry Entry() const;

    QLineEdit* MedType = nullptr;
    QLineEdit* MedDcto = nullptr;
    QLineEdit* MedPriCuota = nullptr;
    ui::DBDateEdit* MedDate = nullptr;
    QLineEdit* MedPref = nullptr;
    QLineEdit* MedNumTotal = nullptr;
    QLineEdit* edtValorCuota = nullptr;
    ui::DBDateEdit* MedDateDcto = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* from, QWidget* to);
    bool checkDocumentDate();

    bool m_checkingDate = false;
};

} // namespace zav
