#pragma once
// "Mantenimiento de Cuentas Contables": the chart of accounts (TBLKONCB),
// with the outline of the whole tree kept in step with the table. The rules
// an account must meet before it is stored are AccountRules'.
#include "frame/forms/TfmMaestroSimple.h"

#include "ledger/rules/AccountRules.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zav {

class TTreeDataOutline;

namespace ui {
class DBCheckBox;
class DBEdit;
} // namespace ui

class TfmPuc : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmPuc(QWidget* owner = nullptr);

    // Previews the listing "Plan de Cuentas" by code or by name; the report
    // options window calls it too.
    static void PrintChart(bool byCode);

    // Searches of the parent, the closing account and the closing third party.
    void BtnDEPDCTAClick();
    void BtnCIERCTAClick();
    void BtnCIERTERClick();
    // Rebuilds the outline from the table and brings it to the current account.
    void RefreshOutline();

    TTreeDataOutline* TdoDirectorio = nullptr;
    ui::DBEdit* EdtCDGOCTA = nullptr;
    ui::DBEdit* EdtNOMBCTA = nullptr;
    ui::DBEdit* EdtNIVECTA = nullptr;
    ui::DBEdit* EdtDEPDCTA = nullptr;
    ui::DBEdit* EdtCIERCTA = nullptr;
    ui::DBEdit* EdtCIERTER = nullptr;
    QPushButton* BtnDEPDCTA = nullptr;
    QPushButton* BtnCIERCTA = nullptr;
    QPushButton* BtnCIERTER = nullptr;
    QGroupBox* RGTIPOCTA = nullptr;
    QRadioButton* rbGeneral = nullptr;
    QRadioButton* rbDetalle = nullptr;
    QGroupBox* RGNATUCTA = nullptr;
    QRadioButton* rbDebito = nullptr;
    QRadioButton* rbCredito = nullptr;
    QComboBox* CBxCFINCTA = nullptr;
    QComboBox* CBxIFSECTA = nullptr;
    ui::DBCheckBox* CBxPAGTCTA = nullptr;
    ui::DBCheckBox* CBxAGPTCTA = nullptr;
    ui::DBCheckBox* CBxIFCCTO = nullptr;
    ui::DBCheckBox* CBxCIANTA = nullptr;
    ui::DBCheckBox* CBxTIBACTA = nullptr;
    ui::DBCheckBox* CBxCIANCTO = nullptr;
    ui::DBCheckBox* CBxPRESUPUEST = nullptr;

    data::Table* tblCuentaPadre = nullptr;
    data::Table* tblCuentaDetalle = nullptr;
    data::Table* Tblkontc = nullptr;
    data::Table* tblArbol = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void dtsMaestroDataChange() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void buildPanels();
    void hookFields();
    void applyControls(bool detail);
    void showCombos();
    void setField(const QString& name, const QVariant& value);
    QString text(const QString& name) const;
    void outlineClicked();
    void syncOutline();
    AccountFlags flagsOfRecord() const;

    data::DataSource* m_treeSource = nullptr;
    AccountFlags m_storedFlags;
    bool m_hadMovements = false;
    bool FTreeSyncing = false;
    bool FTreeLoading = false;
    bool m_inFieldChange = false;
};

} // namespace zav
