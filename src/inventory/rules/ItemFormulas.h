#pragma once
// Item formulas (bills of materials, recipes) in TBLINVFM, free of widgets:
// for one produced item, the components consumed per unit of it and the
// added costs charged per unit to accounts. A component row names CDGFINV
// and leaves CDGOCTA empty; a cost row names CDGOCTA and leaves CDGFINV
// empty; every reader tells the two kinds apart by those two conditions.
//
// Three users: the formula window (the row checks), the transformation by
// formula (the formula and stock checks and the lines it writes by itself)
// and the formulas report (the component costs and the item totals).
// Formulas carry no accounting of their own: only the transformation that
// reads one posts anything.
#include "frame/core/RuleError.h"
#include "frame/posting/PostingContext.h"
#include "inventory/rules/Transformation.h"
#include "platform/data/DataFwd.h"

#include <QList>
#include <QString>
#include <functional>

namespace zav {

inline const QString kItemNotFoundMessage = QString::fromUtf8("Artículo Inexistente");
inline const QString kItemIsGroupMessage = QString::fromUtf8("Artículo es de tipo General");
inline const QString kFormulaQuantityMessage = QStringLiteral("La cantidad formulada debe ser mayor que cero");
inline const QString kFormulaRowExistsMessage = QStringLiteral("Registro ya existe");
inline const QString kFormulaValueMessage = QStringLiteral("El Valor debe ser mayor que cero");
inline const QString kFormulaSideMessage = QStringLiteral("El campo DB/CR debe ser 'D' o 'C'");
inline const QString kNoFormulaMessage = QString::fromUtf8("El artículo seleccionado no tiene fórmula definida");
inline const QString kPlannedQuantityMessage = QStringLiteral("La Cantidad Formulada debe ser mayor o igual a uno (1)");
inline const QString kLineInsertFailure = QStringLiteral("Error Insertando Detalle del documento");
inline const QString kUnequalTotalsMessage = QString::fromUtf8("Hay una diferencia Débito y Crédito");

// One row of a formula as the window edits it.
struct FormulaRow
{
    QString item;        // CDGOINV: the produced item
    QString component;   // CDGFINV: empty on a cost row
    double quantity = 0; // CANFMIN: units per unit, or value per unit
    QString account;     // CDGOCTA: empty on a component row
    QString side;        // DBCRMIN: "D"/"C" as typed ("d", "c" too)
    QString user;        // USERMIN

    bool isCost() const { return component.trimmed().isEmpty(); }
};

// A component of a formula, with its description.
struct FormulaComponent
{
    QString code, description;
    double quantity = 0;
};

// A cost row of a formula, with its account's name.
struct FormulaCost
{
    QString account, name;
    double value = 0;
    QString side;
    // Whether the value is posted as a debit ("D" or "d").
    bool isDebit() const { return side.trimmed().left(1).toUpper() == QLatin1String("D"); }
};

// The items of the formulas report: one item, or a range of codes (an empty
// bound is open). Always bound as values, never written into a filter.
struct FormulaItemRange
{
    QString item;
    QString from, to;
};

// One produced item of the report, with its costed components and accounts.
struct FormulaReportItem
{
    QString code, description;
    struct Component
    {
        QString code, description, unit;
        double quantity = 0, cost = 0, total = 0;
    };
    QList<Component> components;
    QList<FormulaCost> accounts;
    double costsTotal = 0;    // sum of the components' totals
    double accountsTotal = 0; // credits minus debits of the cost rows
    double generalTotal() const { return costsTotal - accountsTotal; }
};

class ItemFormulas
{
public:
    explicit ItemFormulas(data::Connection* connection);

    // --- Formula rows ------------------------------------------------------------------
    // The detail item with the code, else with that scan code (PLUPMIN): its
    // code; refused (kItemNotFoundMessage, kItemIsGroupMessage) when there
    // is none or it is a group item.
    QString CheckItem(const QString& codeOrScan) const;
    // The components and the cost rows of an item, in the formula's order.
    QList<FormulaComponent> Components(const QString& item) const;
    QList<FormulaCost> Costs(const QString& item) const;
    // Rows of either kind: an item has a formula when it has one.
    int CountRows(const QString& item) const;
    // Whether the item already has the component among its component rows.
    bool HasComponent(const QString& item, const QString& component) const;

    // The checks of a row before it is saved; each refuses (a RuleError)
    // with its own message. savedComponent is the component the row had when
    // last saved (empty for a new row): the duplicate test only runs when it
    // changes.
    void CheckComponentRow(FormulaRow& row, const QString& savedComponent) const;
    void CheckCostRow(const FormulaRow& row) const;
    // Saves a new row (rows positioned nowhere in particular) or the
    // positioned one after its checks; refused with nothing written.
    void InsertRow(data::Table& rows, FormulaRow row) const;
    void UpdateRow(data::Table& rows, FormulaRow row) const;

    // --- Transformation by formula -----------------------------------------------------
    // The item has a formula and the warehouse's closing units of each
    // component cover the planned quantity; the first that does not
    // refuses (as a warning).
    void CheckFormula(const QString& item, const QString& warehouse, double planned,
                      const PostingContext& context) const;
    void CheckComponentStock(const QString& item, const QString& warehouse, double planned,
                             const PostingContext& context) const;

    // Writes the lines of a stored header with the item and planned
    // quantity: one component line per component, one account line per
    // cost row and the produced line worth what was consumed and charged.
    // Each line with its postings is its own unit of work. A component line
    // that cannot be saved stops everything after it; a cost line that
    // cannot be saved is skipped; each failure is told as its reason and
    // "Error Insertando Detalle del documento" (or that text with the error),
    // in told and, as it happens, through tellAtOnce. What was saved stays:
    // the document then shows unbalanced.
    struct Generation
    {
        QList<StockLine> saved;
        double producedValue = 0;
        bool complete = false;
        RuleMessages told;
    };
    Generation GenerateLines(Transformation& document, data::Table& headers, const TransformationHeader& header,
                             const QString& item, double planned, const PostingContext& context);
    // Checks the formula, inserts the header (numbered as the transformation
    // numbers it, with the item and planned quantity) and writes its lines.
    // Refuses (a RuleError) when the header is refused: then no number is
    // taken.
    Generation CreateDocument(Transformation& document, data::Table& headers, data::Table& counters,
                              TransformationHeader& header, const QString& numberingKind, const QString& item,
                              double planned, const PostingContext& context);

    // Completes a generated line before it is saved (the codes its account
    // demands); false refuses the line. An account line whose demand is
    // still open is refused with its message.
    std::function<bool(StockLine&)> completeLine;
    // Called before each generated line is saved, for tests that show a
    // failing line leaves the lines before it standing.
    std::function<void(const StockLine&)> beforeLineSaved;
    // What a generated line has to tell, as soon as its unit has ended (the
    // window shows it between the questions the next lines may ask).
    std::function<void(const RuleMessages&)> tellAtOnce;

    // --- Formulas report ---------------------------------------------------------------
    // The unit cost a component prints with: 0 without any TBLINVHI row;
    // costed globally, VUCS of the month of its first account row; else its
    // warehouse's VUCOSTO of the month (0 without a warehouse or a row).
    double ComponentCost(const QString& component, const QString& warehouse, const PostingContext& context) const;
    // The items of the range (detail items, code order) that have
    // components, each with its costed components and its cost rows.
    QList<FormulaReportItem> ReportItems(const FormulaItemRange& range, const QString& warehouse,
                                         const PostingContext& context) const;

private:
    data::Connection* m_connection = nullptr;
};

} // namespace zav
