#pragma once
// "Auditoría de Comprobantes": the vouchers the general audit found, one
// line each with its source, prefix, number, date, totals and user (the
// finding itself stays on the window), under the period's dates.
#include "frame/prints/GroupedReport.h"

#include <QVariantList>

namespace zav {

class TrptAudiDoc : public GroupedReport
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Auditoría de Comprobantes");

    // rows: source, prefix, number, date, debits, credits, user.
    TrptAudiDoc(const QDate& from, const QDate& to, const QList<QVariantList>& rows);

    bool Load() override;

private:
    QList<QVariantList> m_rows;
};

} // namespace zav
