#pragma once
// "Movimiento Diario": the stock lines posted between two dates, grouped by
// the kind of document that wrote them, each kind with the columns that
// matter to it, its number of lines and its quantity and value totals.
// Landscape letter, with its text twin for character printers.
#include "inventory/reports/MovementPrint.h"
#include "inventory/rules/InventoryMovementReports.h"

#include <array>

namespace zav {

class TrptMovtoProcInv : public MovementPrint
{
    Q_OBJECT
public:
    TrptMovtoProcInv();

    static QString Title();
    QDate DateFrom;
    QDate DateTo;

    // Reads the lines of the period within the ranges given and previews
    // them, an empty period too; a query that cannot run is told with the
    // engine's message and previews nothing. The form goes with its preview.
    static TfrmPreview* RunMovementReport(std::unique_ptr<TrptMovtoProcInv> form, bool itemRange, bool accountRange,
                                          const QString& firstItem, const QString& lastItem,
                                          const QString& firstAccount, const QString& lastAccount);

    bool Load() override;

    // The seven optional titles of a group and which of them show.
    static std::array<QString, 7> SetColumnTitles(const InventoryMovements::ColumnSet& columns);
    // The texts of the seven optional columns of a line, blank where the
    // group shows no line column.
    std::array<QString, 7> ShowLineColumns(const InventoryMovements::ColumnSet& columns,
                                           const InventoryMovements::ProcessedLine& line) const;

private:
    InventoryMovements::Range m_items, m_accounts;
};

} // namespace zav
