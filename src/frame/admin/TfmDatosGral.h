#pragma once
// "Parámetros Generales Año Contable": the open fiscal year's parameters as
// the session record holds them. Read only: they are fixed when the year is
// created.
#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zav {
namespace data {
class Table;
}

class TfmDatosGral : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDatosGral(QWidget* owner = nullptr);
    ~TfmDatosGral() override;

    // Opens the year table and the voucher-line table (a year whose tables
    // will not open is reported and the window closes), then fills the
    // controls from the session record.
    void FormShow();

    QLineEdit* edtEmpresa = nullptr;
    QLineEdit* edtNit = nullptr;
    QLineEdit* edtAnno = nullptr;
    QSpinBox* speMesIni = nullptr;
    QLineEdit* edtCodPri = nullptr;
    QLineEdit* edtSimPri = nullptr;
    QLineEdit* edtNomPri = nullptr;
    QLineEdit* edtCodSec = nullptr;
    QLineEdit* edtSimSec = nullptr;
    QLineEdit* edtNomSec = nullptr;
    QSpinBox* speDecVlr = nullptr;
    QSpinBox* speDecQtty = nullptr;
    QSpinBox* speDecMons = nullptr;
    QPushButton* btnSalir = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<data::Table> m_tblEjercicio;
    std::unique_ptr<data::Table> m_tblLineas;
};

} // namespace zav
