#pragma once
// "Reportes de Cuentas por Cobrar": the window from which the receivables
// reports run: the report, its classification and listing order, the
// customer code range, zone, salesman, account, dates, ageing ranges,
// overdue days and interest rate. Each run builds the customer selection
// with bound values and previews the chosen report.
#include "frame/prints/TfmReportLauncher.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;
struct PartnerFilter;

class TfmCxCReports : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TfmCxCReports(QWidget* owner = nullptr);
    // Opens the customers and fills the zone and salesman lists; false when
    // a table would not open (already told).
    bool Create();

    // Runs the chosen report into its preview; nullptr when a choice was
    // refused or there was nothing to print.
    TfrmPreview* RunReport();

    QComboBox* cbReporte = nullptr;
    QComboBox* cbClasificacion = nullptr;
    QComboBox* cbListado = nullptr;
    QLineEdit* edtCodigoIni = nullptr;
    QLineEdit* edtCodigoFin = nullptr;
    QComboBox* cbZona = nullptr;
    QComboBox* cbVendedor = nullptr;
    QLineEdit* edtCuenta = nullptr;
    ui::DateEdit* dtpDel = nullptr;
    ui::DateEdit* dtpAl = nullptr;
    ui::DateEdit* dtpAnalisis = nullptr;
    QComboBox* cbRangos = nullptr;
    ui::DateEdit* dtpCorte = nullptr;
    QSpinBox* edtDias = nullptr;
    QCheckBox* chkInteres = nullptr;
    QDoubleSpinBox* edtTasa = nullptr;
    QWidget* pnlRango = nullptr;
    QWidget* pnlFechas = nullptr;
    QWidget* pnlAnalisis = nullptr;
    QWidget* pnlVencidos = nullptr;
    QWidget* pnlInteres = nullptr;
    QWidget* pnlListado = nullptr;
    QWidget* pnlZona = nullptr;
    QWidget* pnlVendedor = nullptr;
    QWidget* pnlCuenta = nullptr;
    QToolButton* btnBuscarIni = nullptr;
    QToolButton* btnBuscarFin = nullptr;
    QToolButton* btnBuscarCuenta = nullptr;
    QPushButton* btnVista = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSalir = nullptr;

private:
    void reportChanged();
    void classificationChanged();
    // The selection of the window's choices; false (told) when refused.
    bool buildSelection(PartnerFilter& selection, bool withAccount);

    data::Table* m_customers = nullptr;
    data::Table* m_accounts = nullptr;
};

} // namespace zav
