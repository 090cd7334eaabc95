#pragma once
// "Trasladar Movimientos": re-codes the journal lines of one month, or of
// the whole fiscal year, from one account, cost centre, third party or
// analysis code to another. Only the lines change; the window tells the
// user to run the balance recalculation afterwards. The checks and the
// update are MovementTransfer's.
#include "frame/forms/TfmOLM.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zav {

class TfmTrasladar : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmTrasladar(QWidget* owner = nullptr);

    // Opens the masters; false when one would not open (already told).
    bool Create();

    // The kind chosen in the radio group (0 account .. 3 analysis).
    int kindIndex() const;
    void rgpTrasladarClick();
    void sbtOrigenClick();
    void sbtDestinoClick();
    void btnAceptarClick();

    bool FormKeyDown(QKeyEvent* event) override;

    QGroupBox* rgpTrasladar = nullptr;
    QRadioButton* rbtCuenta = nullptr;
    QRadioButton* rbtCentroCosto = nullptr;
    QRadioButton* rbtTercero = nullptr;
    QRadioButton* rbtAnalisis = nullptr;
    QLabel* lblOrigen = nullptr;
    QLabel* lblDestino = nullptr;
    QLineEdit* edtOrigen = nullptr;
    QLineEdit* edtDestino = nullptr;
    QToolButton* sbtOrigen = nullptr;
    QToolButton* sbtDestino = nullptr;
    QLabel* lblPeriodo = nullptr;
    QComboBox* cmbPeriodo = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    data::Table* tblCuenta = nullptr;
    data::Table* tblCCosto = nullptr;
    data::Table* tblTercero = nullptr;
    data::Table* tblAnalisis = nullptr;

private:
    data::Table* masterOf(int kind) const;
    void search(QLineEdit* edit);
    // Enter in a code edit: the code is in the kind's master, or told.
    bool checkCode(QLineEdit* edit);
};

} // namespace zav
