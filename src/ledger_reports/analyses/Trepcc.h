#pragma once
// "Estado de Resultados por Centros de Costo" ("Valores en Miles de
// Pesos"): per cost centre, each on its pages numbered from 1, the income
// and expense accounts grouped by class and four-digit parent account, month
// by month with their sum, totals per parent, class ("TOTAL CTA
// RESULTADO"), centre ("TOTAL CENTRO C.") and in general.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/CostCentreStatement.h"

namespace zav {

class Trepcc : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;
    static const QStringList kMonths;

    // detail: one line per account ("Cuentas de Detalle"); otherwise only
    // the headings and totals.
    Trepcc(const QList<CentreStatementRow>& rows, bool detail);
    bool Load() override;
    void ReporteBeforePrint(report::ReportContext& context) override;

    static TfrmPreview* RunStatement(const CentreStatementRequest& request, bool detail);

private:
    QList<CentreStatementRow> m_rows;
    // The page each centre's pages count from.
    QString m_pageCentre;
    int m_centreFirstPage = 1;
};

} // namespace zav
