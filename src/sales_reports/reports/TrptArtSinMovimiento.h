#pragma once
// "Artículos Sin Movimiento": the items no journal line named in a date
// range, each with its warehouses' stock and stock value at the end of the
// range's last month.
#include "frame/prints/GroupedReport.h"

#include <QDate>

namespace zav {

class TrptArtSinMovimiento : public GroupedReport
{
    Q_OBJECT
public:
    TrptArtSinMovimiento(const QDate& from, const QDate& to);
    bool Load() override;

private:
    QDate m_from, m_to;
};

} // namespace zav
