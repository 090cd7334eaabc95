#pragma once
// A balance page of the general audit printed: "Auditoría de Saldos" and the
// partner pages ("Auditoría de Cartera", "... de Proveedores", "... de
// Inventario"), one line per grid row with its description and the four
// balance columns, under the period's dates.
#include "frame/prints/GroupedReport.h"

#include <QVariantList>

namespace zav {

// "Del : " + the period's first day + " Al " + its last, as short dates: the
// line under the title of both audit reports.
QString AuditPeriodLine(const QDate& from, const QDate& to);

class TrptAudiSaldo : public GroupedReport
{
    Q_OBJECT
public:
    // rows: the description, then the four amounts (null: blank).
    TrptAudiSaldo(const QString& title, const QDate& from, const QDate& to, const QList<QVariantList>& rows);

    bool Load() override;

private:
    QList<QVariantList> m_rows;
};

} // namespace zav
