#pragma once
// "Impresión de Cheques girados": prints cheques already drawn, the one
// chosen in the bank's list or a range of numbers, on the bank's own cheque
// format when one was designed (else the report library's standard one).
// The numbers of a range go to the library exactly as typed.
#include "frame/forms/TfmOLM.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolButton;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
}

namespace zav {

class TfmPrintCheque : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmPrintCheque(QWidget* owner = nullptr);

    // Opens the banks and their drawn cheques; false when a table would not
    // open (its message was shown).
    bool Create();

    void tbtImprimirClick();
    void RGrpImpClick();

    data::Table* tblBancos = nullptr;
    data::Table* tblCheques = nullptr;
    data::DataSource* dtsBancos = nullptr;
    data::DataSource* dtsCheques = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;
    QListWidget* lstBancos = nullptr;
    QGroupBox* RGrpImp = nullptr;
    QRadioButton* rbtEspecifico = nullptr;
    QRadioButton* rbtRango = nullptr;
    QLineEdit* edtChequeInicial = nullptr;
    QLineEdit* edtChequeFinal = nullptr;
    ui::DBGrid* dbgCheques = nullptr;

private:
    void bankChosen();
};

} // namespace zav
