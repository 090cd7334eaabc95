#pragma once
// "Reportes Cuentas por Pagar": the launcher of the payables reports. The
// user picks a report, fills the ranges it takes (only those are shown) and
// asks for it; the report is made for that choice and previewed. Suppliers
// are chosen by a code range and, where offered, a zone or a supplier type,
// handed to the reports as a filter with its values bound.
#include "frame/prints/TfmReportLauncher.h"
#include "partners/rules/PartnerFilter.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmCxPReports : public TfmReportLauncher
{
    Q_OBJECT
public:
    // The reports, in the order the choice lists them.
    enum Report
    {
        Directorio,
        Extracto,
        EstadoCuenta,
        Vencimientos,
        ComprasProveedor,
        Etiquetas,
        Estadistica,
    };

    explicit TfmCxPReports(QWidget* owner = nullptr);

    // Opens the tables the look-ups and lists read. False (the user told
    // why) when they cannot be read.
    bool Create();

    Report CurrentReport() const;
    void SetReport(Report report);

    // "Vista Preliminar" and "Imprimir": checks the choice and previews the
    // chosen report; nullptr when something was missing (told) or no
    // preview was made.
    TfrmPreview* RunReport();

    // The supplier filter for the current choice; nothing, after telling the
    // user, when the range or the classification is incomplete.
    std::optional<PartnerFilter> SupplierFilter();

    // --- Components ----------------------------------------------------------
    data::Table* tblProveedores = nullptr;
    data::Table* tblCuentas = nullptr; // the payable detail accounts, filter lifted for the purchases
    data::Table* tblArticulos = nullptr;

    QToolBar* tlbReportes = nullptr;
    QToolButton* tbtPreview = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;

    QGroupBox* rgpReporte = nullptr;
    QButtonGroup* grpReporte = nullptr;
    QWidget* pnlClasificacion = nullptr;
    QGroupBox* gbxCodigos = nullptr;
    QLineEdit* edtCodigoIni = nullptr;
    QLineEdit* edtCodigoFin = nullptr;
    QToolButton* spbCodigoIni = nullptr;
    QToolButton* spbCodigoFin = nullptr;
    QGroupBox* rgpClasificacion = nullptr;
    QRadioButton* rbProveedor = nullptr;
    QRadioButton* rbZona = nullptr;
    QRadioButton* rbTipo = nullptr;
    QComboBox* cmbZona = nullptr;
    QComboBox* cmbTipo = nullptr;
    QGroupBox* gbxFechaAnalisis = nullptr;
    ui::DateEdit* dteAnalisis = nullptr;
    QGroupBox* gbxCuentas = nullptr;
    QLineEdit* edtCuentaIni = nullptr;
    QLineEdit* edtCuentaFin = nullptr;
    QToolButton* spbCuentaIni = nullptr;
    QToolButton* spbCuentaFin = nullptr;
    QGroupBox* gbxArticulos = nullptr;
    QLineEdit* edtArticuloIni = nullptr;
    QLineEdit* edtArticuloFin = nullptr;
    QToolButton* spbArticuloIni = nullptr;
    QToolButton* spbArticuloFin = nullptr;
    QCheckBox* chkDetallado = nullptr;
    QGroupBox* gbxFechas = nullptr;
    ui::DateEdit* dteDesde = nullptr;
    ui::DateEdit* dteHasta = nullptr;

private:
    void buildControls();
    // Shows the panels the chosen report takes.
    void reportChanged();
    void classificationChanged();
    // The classifications offered ("Proveedor" always), back on "Proveedor".
    void offerClassifications(bool zone, bool type);
    void setAccountRangeToChart();

    data::DataSource* dtsProveedores = nullptr;
    data::DataSource* dtsCuentas = nullptr;
    data::DataSource* dtsArticulos = nullptr;
    CodeRange m_suppliers;
};

} // namespace zav
