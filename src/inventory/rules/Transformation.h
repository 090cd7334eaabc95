#pragma once
// The rules of a transformation document ("Transformación de Equipos o
// Sub-ensambles"), free of widgets: components leave stock at their cost,
// finished items or sub-assemblies enter it at a value the user confirms,
// and account lines without item (labour, overheads) balance the voucher.
// There is no offset line: each line posts alone, and the balance of the
// document is the user's work, checked before printing.
//
// Built on the stock document engine (StockDocument): the same ledger and
// stock postings, stock checks under lock and price lists. Every line is
// stored with a line number (NRRGMVK) so it can be found again to be
// deleted. Each save or delete of a line, with its postings and the header
// totals, is one unit of work; the price lists of a produced item follow,
// each row its own unit, once the line stands.
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace zav {

inline const QString kTransformationNoStockMessage =
    QString::fromUtf8("No hay existencias de este artículo en esta bodega");
inline const QString kUnbalancedVoucherMessage = QString::fromUtf8("El comprobante está descuadrado");
inline const QString kProducedValueMessage =
    QString::fromUtf8("El valor de los artículos que entran debe ser mayor que cero");
inline const QString kAccountLineValueMessage =
    QString::fromUtf8("La Transacción debe tener una Valor(Débito/Crédito) mayor que cero");
inline const QString kThirdPartyRequired = QString::fromUtf8("Código del tercero requerido");
inline const QString kAnalysisRequired = QString::fromUtf8("Código de Análisis requerido");
inline const QString kCostCentreRequired = QString::fromUtf8("Centro de Costo requerido");
inline const QString kHeaderTotalsFailure = QStringLiteral("Error Actualizando documento");
inline const QString kDeleteLinesFailure = QStringLiteral("Error borrando los registros del detalle");

// The header of a transformation as TBLKONDC holds it.
struct TransformationHeader
{
    QString source, prefix, number; // FNTEDCT, PREFDCT, CBTEDCT
    QDate date;                     // FECHDCT
    QString description;            // DESCDCT
    QString warehouse;              // CDGOWHS
};

class Transformation
{
public:
    explicit Transformation(data::Connection* connection);
    ~Transformation();
    Transformation(const Transformation&) = delete;
    Transformation& operator=(const Transformation&) = delete;

    StockDocument& stock() const { return *m_stock; }

    // --- Header ------------------------------------------------------------------------
    // Inserts the header, numbered by the source's counter (the series digit
    // typed) or by hand (zero-filled to six), as one unit. Refuses (a
    // RuleError) when no number can be had; nothing is then written. The
    // header's number is set to the one stored.
    void InsertHeader(data::Table& headers, data::Table& counters, TransformationHeader& header,
                      const QString& numberingKind, const PostingContext& context);
    // Rewrites the stored header (positioned) and, when its date changed,
    // the date of that document's lines, as one unit.
    void UpdateHeader(data::Table& headers, const TransformationHeader& header, const PostingContext& context);
    // Rewrites FECHMVK of the document's lines, in the caller's unit.
    void RewriteLineDates(const QString& source, const QString& prefix, const QString& number, const QDate& date);

    // --- Lines -------------------------------------------------------------------------
    // The account and value of a component line: the item's group account
    // when it is costed globally, else its warehouse's account; the units
    // times the average cost, or the whole closing value when the whole
    // closing quantity leaves. found is false without a stock row (the value
    // is then left to the caller).
    struct ComponentValue
    {
        bool found = false;
        QString account;
        double value = 0;
    };
    ComponentValue ValueComponent(const QString& item, const QString& warehouse, double units,
                                  const PostingContext& context) const;
    // The account and value a produced line proposes: units times the
    // item's average cost (globally or at the warehouse).
    ComponentValue ValueProduced(const QString& item, const QString& warehouse, double units,
                                 const PostingContext& context) const;
    // The refusal of a component line's units, empty when they may leave.
    // The totals of the "Existencias Total" pane at the session month's
    // close: for a component, its units over every warehouse with its value
    // at the line's account; for a produced item, units and value over every
    // warehouse. An empty item, or a query that fails, gives 0 and 0.
    struct StockTotals
    {
        double units = 0;
        double value = 0;
    };
    StockTotals ComponentStockTotals(const QString& account, const QString& item,
                                     const PostingContext& context) const;
    StockTotals ProducedStockTotals(const QString& item, const PostingContext& context) const;

    QString CheckComponent(const QString& item, const QString& warehouse, double units,
                           const PostingContext& context, bool lock);
    // The produced item's unit cost once the line is added or taken off,
    // rounded to the value decimals; 0 when the divisor is 0.
    double ProducedUnitCost(const StockLine& line, bool add, const PostingContext& context) const;

    // Saves a component line (credit, CANSMVI, BODDMVI), a produced line
    // (debit, CANEMVI, BODEMVI) or an account line (no item): the postings,
    // the row with its line number and the header totals as one unit. A
    // component's stock is checked again under the row lock. Refuses (a
    // RuleError) when refused; nothing is then changed. Answers what the
    // produced item's price lists have to tell.
    RuleMessages SaveLine(data::Table& headers, StockLine& line, const PostingContext& context);
    // Deletes the stored line of the document with the line's number: its
    // postings reversed, a component row stamped, the totals, one unit.
    RuleMessages DeleteLine(data::Table& headers, const StockLine& line, const PostingContext& context);
    // Deletes the positioned header with every line (reversed, component
    // rows stamped), gives its number back when it was the counter's last
    // and stamps the header, as one unit; the price lists of its produced
    // items follow.
    RuleMessages DeleteDocument(data::Table& headers, data::Table& counters, const QString& numberingKind,
                                const PostingContext& context);

    // The postings of a line (a component checked again under its stock
    // row's lock when added), in the caller's unit.
    void PostLine(const StockLine& line, PostingSign sign, const PostingContext& context);
    // Reverses and deletes every line of the positioned header's document
    // (component rows stamped), in the caller's unit; answers the produced
    // lines, whose price lists follow once that unit has committed. A line
    // that cannot go refuses with its reason and kDeleteLinesFailure.
    QList<StockLine> DeleteAllLines(data::Table& headers, const PostingContext& context);
    RuleMessages UpdatePriceListsOf(const QList<StockLine>& produced, const PostingContext& context);

    // Adds to the totals of the document's header, read on a table of its
    // own (a window's header stays as it shows), in the caller's unit.
    void AddToHeaderTotals(const QString& source, const QString& prefix, const QString& number, double debit,
                           double credit, const PostingContext& context);

    // A failure injected before a produced line's stock posting, for tests
    // that show the unit rolls back whole.
    std::function<void(const StockLine&)> beforeStockPosting;

    // --- Account lines -----------------------------------------------------------------
    // Whether the account is a detail account without interface.
    bool IsPlainDetailAccount(const QString& account) const;
    // The refusal of an account line, empty when it may be saved.
    QString CheckAccountLine(const StockLine& line) const;

private:
    data::Table& lines();

    data::Connection* m_connection = nullptr;
    std::unique_ptr<StockDocument> m_stock;
    std::unique_ptr<data::Table> m_lines;
    std::unique_ptr<data::Table> m_headers;
};

} // namespace zav
