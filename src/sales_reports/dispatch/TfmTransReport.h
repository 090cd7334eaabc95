#pragma once
// "Reportes Transportadora": the treasury reports' window turned to the
// carriers: three reports, the date range, and the code field used for the
// carrier (typed, or chosen with its search or F4).
#include "partners/treasury/TfmTessReports.h"

namespace zav {

class TfmTransReport : public TfmTessReports
{
    Q_OBJECT
public:
    enum TransportReport
    {
        InconsistenciasConciliacion,
        Seguros,
        FacturasNoDespachadas,
    };

    explicit TfmTransReport(QWidget* owner = nullptr);

    bool FormCreate() override;
    void rgrOptionReportClick() override;
    void spbFuenteClick() override;

    data::Table* tblTrasp = nullptr;

protected:
    TfrmPreview* launch(int index) override;

private:
    data::DataSource* dtsTrasp = nullptr;
};

} // namespace zav
