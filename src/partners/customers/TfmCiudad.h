#pragma once
// "Ciudades": the company's cities (TBLPARCD), each under a department of
// the company's department table; the same city code may be under two
// departments. The department is chosen first (F4 or the button, in the
// code or the department edit): leaving the city code writes the chosen
// department into the row. "Importar Ciudades Globales" adds the cities of
// the installation's list (ZAVPARCD) that the company lacks.
#include "frame/forms/TfmMaestroSimple.h"

#include <memory>

class QLabel;
class QPushButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
} // namespace ui

class TfmCiudad : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmCiudad(QWidget* owner = nullptr);
    ~TfmCiudad() override;

    // Every city of the global list whose department and code the company
    // lacks, added through the window's ordinary save, all of them in one
    // unit of work: a refused save stops the import with its message and
    // leaves the company's cities as they were.
    void ToolButton1Click();

    QToolButton* ToolButton1 = nullptr;
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtPais = nullptr;
    ui::DBEdit* edtDepto = nullptr;
    QPushButton* bbtDepto = nullptr;
    QLabel* lblNombreDepto = nullptr;
    ui::DBCheckBox* chkCodInt = nullptr;
    // The departments; the one chosen last stays current.
    data::Table* tblDepto = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void bbtDeptoClick();
    // Leaving the city code: the chosen department goes into the row.
    void DBEdit1Exit();
    // A department typed in its edit becomes the chosen one.
    void departmentTyped();

    std::unique_ptr<data::Table> m_zavParcd;
    bool m_importing = false;
};

} // namespace zav
