#pragma once
// "Tablas Básicas Compras": the five purchasing code lists of TBLPARMX
// (titles, purchasing representatives, supplier types, purchasing zones,
// supplier credit types), one list shown at a time.
#include "frame/forms/TfmMaestroSimple.h"

class QLabel;
class QTreeWidget;

namespace zav {

namespace ui {
class DBEdit;
}

class TfmParamCompra : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmParamCompra(QWidget* owner = nullptr);

    // Shows the list of that number; its caption goes to the caption panel.
    void SelectList(const QString& listNumber);
    // The list number new rows go to: the list shown.
    QString currentList() const { return m_list; }

    QTreeWidget* tvListas = nullptr;
    QLabel* pnlCaption = nullptr;
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    QString m_list;
};

} // namespace zav
