#pragma once
// "Terceros": the third parties (TBLKONTC) and, on the page "Saldos", their
// month-end balances per account (TBLKONTH).
#include "ledger/masters/TfmMaestroSaldos.h"

class QCheckBox;
class QPushButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
} // namespace ui

class TfmTerceros : public TfmMaestroSaldos
{
    Q_OBJECT
public:
    explicit TfmTerceros(QWidget* owner = nullptr);
    ~TfmTerceros() override;

    // Entry points of other windows: a new third party, or an existing one
    // by its identification number. While a "Tercero - Nuevo" window is open
    // it is brought forward instead.
    static TfmTerceros* NewThirdParty(QWidget* owner);
    static TfmTerceros* EditThirdParty(QWidget* owner, const QString& nit);

    void bbtActEconClick();
    void bbtDeptoClick();
    void bbtCiudadClick();

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* DBEdit3 = nullptr; // economic activity
    ui::DBEdit* edtDpto = nullptr;
    ui::DBEdit* DBEdit6 = nullptr; // municipality
    QPushButton* bbtActEcon = nullptr;
    QPushButton* bbtDepto = nullptr;
    QPushButton* bbtCiudad = nullptr;
    ui::DBCheckBox* DBCheckBox3 = nullptr; // national
    ui::DBCheckBox* chkSomReg = nullptr;
    data::Table* tblActividad = nullptr;
    data::Table* tblDepto = nullptr;
    data::Table* tblCiudad = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void filterCities();

    std::unique_ptr<data::Table> m_activities;
    std::unique_ptr<data::Table> m_departments;
    std::unique_ptr<data::Table> m_cities;
};

} // namespace zav
