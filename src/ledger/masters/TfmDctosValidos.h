#pragma once
// "Documentos Válidos": the document sources (TBLPARFT) and their numbering
// counters (TBLFTEHI). The sources the system keeps for itself are guarded
// here (DocumentSources), and the missing reserved ones created on search.
#include "frame/forms/TfmMaestroSimple.h"

class QGroupBox;
class QLabel;
class QRadioButton;

namespace zav {

namespace ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace ui

class TfmDctosValidos : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmDctosValidos(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBLookupComboBox* cbxClase = nullptr;
    QGroupBox* rgTipoCons = nullptr;
    QRadioButton* rbMensual = nullptr;
    QRadioButton* rbAnual = nullptr;
    QRadioButton* rbManual = nullptr;
    QLabel* lblConsDef = nullptr;
    ui::DBEdit* edtConsDef = nullptr;
    QWidget* tbsConsecutivos = nullptr;
    ui::DBGrid* dbgConsec = nullptr;

    data::Table* tblTDcto = nullptr;
    data::Table* tblConsec = nullptr;
    data::DataSource* dtsConsec = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tbtBuscarClick() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void showKind();

    data::DataSource* m_classSource = nullptr;
    bool m_creatingCounters = false;
};

} // namespace zav
