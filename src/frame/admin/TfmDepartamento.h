#pragma once
// "Departamento": the company's geographic departments (TBLDEPTO), which can
// be filled from the installation's list (ZAVDEPTO) without touching the
// departments already there.
#include "frame/forms/TfmMaestroSimple.h"

#include <memory>

namespace zav::ui {
class DBEdit;
} // namespace zav::ui

namespace zav {

class TfmDepartamento : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmDepartamento(QWidget* owner = nullptr);
    ~TfmDepartamento() override;

    // "Importar Departamentos": every department of the global list missing
    // here is added through the ordinary insert, so the insert right applies.
    void ToolButton1Click();

    QToolButton* ToolButton1 = nullptr;
    ui::DBEdit* edtDepto = nullptr;
    ui::DBEdit* edtNombre = nullptr;

private:
    std::unique_ptr<data::Table> m_zavDepto;
};

} // namespace zav
