#pragma once
// The lines of a stock adjustment: one item in one warehouse raised or
// lowered in quantity, value or both against an offset account. The user
// types signed amounts; what leaves is stored as an issue (CANSMVI with the
// warehouse in BODDMVI, VRCRMVK), so quantity and value give four kinds of
// line, and each kind posts its own columns of the stock histories.
#include "inventory/rules/StockDocument.h"

namespace zav {

inline const QString kAdjustmentZeroMessage = QStringLiteral("La cantidad o el valor deben ser diferentes de cero");
inline const QString kAdjustmentNoValueMessage =
    QStringLiteral("No puede dejar las existencias en un valor diferente de cero y el costo en cero");
inline const QString kAdjustmentNoUnitsMessage =
    QStringLiteral("No puede dejar las existencias en cero y el costo en un valor diferente de cero");
inline const QString kAdjustmentOppositeSignsMessage =
    QStringLiteral("No puede dejar las existencias y el costo con signos contrarios");
inline const QString kAdjustmentNoStockMessage =
    QString::fromUtf8("No hay existencias de este artículo en la bodega seleccionada");
inline const QString kAdjustmentAboveStockMessage =
    QStringLiteral("La cantidad a descargar no puede ser mayor a la cantidad en existencia");

// The stock an adjustment lands on: the (item, warehouse) row's closing
// units, its closing value as the window values it (the global cost times
// the units for an item costed globally) and the row's own closing value.
struct AdjustmentStock
{
    bool found = false;
    double units = 0;
    double value = 0;
    double rowValue = 0;
};

// Whether a typed quantity and value (signed) leave the stock consistent:
// empty when they do, else the message refusing them.
QString ValidateAdjustmentBalance(double quantity, double value, const AdjustmentStock& stock);

// How a stored adjustment line moves stock.
struct AdjustmentKind
{
    bool quantityLeaves = false; // CANSMVI > 0
    bool valueCredited = false;  // VRCRMVK > 0
};
AdjustmentKind AdjustmentKindOf(const StockLine& stored);

// The stored form of a typed line (quantityIn and debit signed, the
// warehouse in receiving): negative amounts become issues.
StockLine StoredAdjustmentLine(const StockLine& typed);

class StockAdjustment
{
public:
    explicit StockAdjustment(StockDocument& document);

    // The stock of the item in the warehouse as the balance check reads it.
    AdjustmentStock StockOf(const QString& item, const QString& warehouse, const PostingContext& context) const;
    // The item's closing units over every warehouse and closing value over
    // the inventory accounts of the groups.
    double TotalUnits(const QString& item, const PostingContext& context) const;
    double TotalValue(const QString& item, const PostingContext& context) const;
    // The unit cost and closing value the stock pane shows for a row of
    // rowUnits of an item costed globally. With the company's units U and
    // value V not summing to 0: V / U (the value the row's units at it), or
    // without units the summed month costs of the item's account rows (as
    // both). Otherwise the next month's cost (CLOSE from December on) of
    // the item's first account row, the value the row's units at it.
    struct PaneCost
    {
        double cost = 0;
        double value = 0;
    };
    PaneCost GlobalPaneCost(const QString& item, double rowUnits, const PostingContext& context) const;
    // The value proposed for a signed quantity of an item costed globally:
    // quantity times the global average, or exactly the total value (with
    // the quantity's sign) when the whole stock is adjusted.
    double ProposeGlobalValue(const QString& item, double quantity, const PostingContext& context) const;

    // The message refusing a typed line that takes quantity or value out of
    // the warehouse (no stock row there, more units than it holds), empty
    // when it may. lock: the row is read under its lock, inside the unit
    // that writes the line, so the units are still there when it commits.
    QString CheckLeaving(const QString& item, const QString& warehouse, double quantity, double value,
                         const PostingContext& context, bool lock) const;

    // The line's stock posting by its kind (add or reverse).
    void PostAdjustmentStock(const StockLine& stored, PostingSign sign, const PostingContext& context);

    // Checks, converts and saves a typed item line with its offset line,
    // postings and header totals as one unit. Raises the refusal (a
    // RuleError) when refused; nothing is then changed. Returns the stored
    // line; told, when given, receives what the price lists have to tell.
    StockLine SaveLine(data::Table& headers, const StockLine& typed, const QString& offsetAccount,
                       const PostingContext& context, RuleMessages* told = nullptr);
    // Reverses and deletes the item line of the pair with its offset line;
    // answers what is to be told (StockDocument::DeleteLine).
    RuleMessages DeleteLine(data::Table& headers, const StockLine& stored, const PostingContext& context);
    // Reverses and deletes every line of the header's document, each item
    // line by its own kind (inside the caller's unit, with the header's
    // delete). Answers the item lines deleted, for their price lists.
    QList<StockLine> DeleteAllLines(data::Table& headers, const PostingContext& context);

private:
    // The line's ledger and, on an item line, its stock by its kind.
    void unpost(const StockLine& stored, PostingSign sign, const PostingContext& context);
    double sumOf(const QString& sql, const QString& item) const;
    data::Table& stockRows() const;

    StockDocument& m_document;
    mutable std::unique_ptr<data::Table> m_stockRows;
};

} // namespace zav
