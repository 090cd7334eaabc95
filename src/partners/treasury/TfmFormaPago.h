#pragma once
// "Formas de Pago": the payment means of TBLFPAGO, the kinds of instrument a
// customer pays with. Each names the detail account without interface its
// money is debited to, whether its instruments need a support document,
// whether they are post-dated, their clearing days and the state they are
// born in. A mean whose instruments are born pending deposit or deposited
// always requires a support document.
#include "frame/forms/TfmMaestroSimple.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
class DBNumEdit;
} // namespace ui

class TfmFormaPago : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmFormaPago(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    ui::DBEdit* edtCuenta = nullptr;
    QPushButton* bbtCuenta = nullptr;
    // "Estado del Documento": the captions of the states, storing their codes.
    QComboBox* cbxEstado = nullptr;
    ui::DBCheckBox* chkRequiereDocumento = nullptr;
    ui::DBCheckBox* chkPosfechado = nullptr;
    QLabel* lblDiasCanje = nullptr;
    ui::DBNumEdit* edtDiasCanje = nullptr;
    // Detail accounts without interface, the only ones a mean may debit.
    data::Table* tblCuentas = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void bbtCuentaClick();
    void cbxEstadoActivated(int index);
    // The state combo shows the row's state; the support-document box may be
    // changed only while the state is "Cobrado"; the post-dated box and the
    // clearing days show only while a support document is required.
    void showSupportControls();
};

} // namespace zav
