#pragma once
// "Empresas": the companies of the installation (zavempre) and their fiscal
// years (ZavEjerc). Adding a company makes its folder; adding a year makes
// the year's folder with every company-year table and the reserved sources;
// deleting removes the data first (FiscalYearSetup).
#include "frame/forms/TfmMaestroSimple.h"

#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;

namespace zav::ui {
class DBComboBox;
class DBEdit;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class FiscalYearSetup;

class TfmEmpresas : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmEmpresas(QWidget* owner = nullptr);
    ~TfmEmpresas() override;

    data::Table* tblAnnos() const { return m_tblAnnos.get(); }
    bool creatingTables() const { return m_creating; }
    // "Eliminar Año": the questions, then the year's folder and its row.
    void EliminarAnoClick();

    QWidget* tbsPeriodos = nullptr;
    ui::DBNavigator* navAnnos = nullptr;
    QToolButton* btnEliminarAno = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblMesInicio = nullptr;
    QGroupBox* grpProgreso = nullptr;
    QProgressBar* pgbProgreso = nullptr;
    QLabel* lblTabla = nullptr;
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBComboBox* cmbTipo = nullptr;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void UpdateControlStates() override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void annosNewRecord();
    void annosBeforePost();
    void annosAfterPost(bool inserted);
    QString companyCode() const;

    std::unique_ptr<FiscalYearSetup> m_setup;
    std::unique_ptr<data::Table> m_tblAnnos;
    data::DataSource* m_dsAnnos = nullptr;
    bool m_creating = false;
    bool m_yearInserting = false;
};

} // namespace zav
