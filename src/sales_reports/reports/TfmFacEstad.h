#pragma once
// "Estadísticas de Ventas - Facturación": the launcher of the nine sales
// statistics. The user picks a statistic, fills the panel it uses (the
// month or a date range with the cut-off date, the salesmen, the zone, the
// customers, the items) and presses "Vista Preliminar "; the window checks
// the ranges and codes and previews the statistic. Codes reach the
// statistics as plain values, bound in their queries.
#include "frame/prints/TfmReportLauncher.h"
#include "sales_reports/rules/SalesStatistics.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmFacEstad : public TfmReportLauncher
{
    Q_OBJECT
public:
    using Option = SalesStatistics::Option;

    explicit TfmFacEstad(QWidget* owner = nullptr);

    // Opens the masters the window's look-ups read and fills the zones.
    // False (told) when they cannot be.
    bool Create();

    Option CurrentOption() const;
    void SetOption(Option option);

    // "Vista Preliminar ": the chosen statistic into its preview; nullptr
    // when a check refused it (told), an open preview came forward or there
    // was nothing to print.
    TfrmPreview* RunStatistic();

    // Both codes blank or both given; otherwise the range message (told).
    static bool CheckRangePair(const QString& first, const QString& last);

    // --- Components ----------------------------------------------------------
    data::Table* tblClientes = nullptr;
    data::Table* tblArticulos = nullptr;
    data::Table* tblVendedores = nullptr;

    QToolBar* tlbEstadistica = nullptr;
    QToolButton* tbtPreview = nullptr;
    QToolButton* tbtSalir = nullptr;
    ui::DateEdit* dtpCorte = nullptr;
    QGroupBox* rgrReportes = nullptr;
    QButtonGroup* grpReportes = nullptr;

    QGroupBox* pnlMes = nullptr;
    QRadioButton* rbtMes = nullptr;
    QRadioButton* rbtRangoFechas = nullptr;
    ui::DateEdit* dtpDel = nullptr;
    ui::DateEdit* dtpAl = nullptr;

    QGroupBox* pnlVendedores = nullptr;
    QLineEdit* edtVendIni = nullptr;
    QLineEdit* edtVendFin = nullptr;
    ui::DateEdit* dtpVendDel = nullptr;
    ui::DateEdit* dtpVendAl = nullptr;

    QGroupBox* pnlZona = nullptr;
    QComboBox* cbxZona = nullptr;
    ui::DateEdit* dtpZonaDel = nullptr;
    ui::DateEdit* dtpZonaAl = nullptr;

    QGroupBox* pnlClientes = nullptr;
    QLineEdit* edtCliIni = nullptr;
    QLineEdit* edtCliFin = nullptr;
    ui::DateEdit* dtpCliDel = nullptr;
    ui::DateEdit* dtpCliAl = nullptr;

    QGroupBox* pnlInventario = nullptr;
    QLineEdit* edtItemIni = nullptr;
    QLineEdit* edtItemFin = nullptr;
    QCheckBox* chkDetallado = nullptr;

private:
    void buildControls();
    void optionChanged();
    void monthChanged();
    // A typed code exists in its master (a blank edit passes; a single
    // space left by a cancelled search does not). False (told, focus on the
    // edit) when not.
    bool checkExists(QLineEdit* edit, bool salesman);
    bool checkPair(QLineEdit* first, QLineEdit* last);
    void resetDates(ui::DateEdit* from, ui::DateEdit* to);

    data::DataSource* dtsClientes = nullptr;
    data::DataSource* dtsArticulos = nullptr;
    data::DataSource* dtsVendedores = nullptr;
    QWidget* m_corte = nullptr;
    QWidget* m_fechas = nullptr;
};

} // namespace zav
