#pragma once
// The figures of the sales VAT declaration listing ("Listado declaración
// I.V.A."): every invoice and sales return of a period with the amounts a
// VAT declaration needs, the check of each invoice's VAT against its lines,
// the "GRAN TOTAL" sums, the summary by tax class and of the returns, and
// the VAT by rate of the sales and the returns.
//
// A return lists with its amounts negated, its class amounts and concepts
// from its own lines and concepts, and its VAT checked against its own
// lines. A foreign-currency invoice (TRM not zero) shows its amounts
// converted by its rate, and so does a return of one: by its own TRM, or
// the rate of the invoice it names when it has none. The VAT checks and the
// VAT by rate compare and sum converted amounts too.
// The withholding kinds split the additional concepts by the concept class
// of TBLIMPTO; their codes are matched as values, never written into SQL.
// Reading only.
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::SalesVatListing {

inline const QString kTitle = QString::fromUtf8("Listado declaración I.V.A.");
inline const QString kSubtitle = QString::fromUtf8("Listado Para declaración de I.V.A.");

// The listing's kinds as the kind question answers them; Closed when it
// was closed without an answer (the documents as General, no VAT by rate).
enum class Kind
{
    Closed = 0,
    General = 1,
    ReteIva = 2,
    ReteIca = 3,
    ReteFuente = 4,
    Resumen = 5,
};
// "General", "ReteIva", "ReteIca", "ReteFuente", "Resumen"; "Otros" for
// Closed.
QString KindName(Kind kind);
// The kind of the button pressed in the question ("General", "ReteIca",
// "ReteIva", "ReteFuente", "Resumen" in that order: 1 to 5, 0 closed).
Kind KindOfAnswer(int button);
// Which parts print.
bool PrintsDocuments(Kind kind);
bool PrintsVatByRate(Kind kind);
// The withholding kinds, whose column shows their own concepts.
bool IsWithholdingKind(Kind kind);

struct DocumentRow
{
    bool isReturn = false;
    QDate date;
    QString customer, name; // a return's name ends in " ** DEVOLUCION **"
    QString source, sourceName, prefix, number;
    QString document; // source, prefix and number as one text
    double rate = 1;  // TRM when not zero (a return's: see above), else 1
    // Converted by rate (TotalBrutos, vlrdscto, vlriva, valortotal).
    double gross = 0, discounts = 0, vat = 0, total = 0;
    // By tax class of the lines, (sale - discount) converted.
    double taxed = 0, exempt = 0, excluded = 0;
    // The concepts with no VAT of their own outside the kind's (Otros), and
    // the kind's concepts (all of them when the kind has none).
    double others = 0, kindConcepts = 0;
    // As stored, in the document's currency: the header's discount, VAT and
    // total.
    double storedDiscounts = 0, storedVat = 0, storedTotal = 0;
    double vatDifference = 0; // the lines' VAT less the document's, converted
    bool annulled = false;    // printed "**"
};

struct RateRow
{
    int rate = 0;
    QString type; // "Ventas", "Devoluciones"
    double value = 0, vat = 0;
};

struct Listing
{
    QList<DocumentRow> documents; // by source, prefix and number
    // The class totals and the returns.
    double taxed = 0, exempt = 0, excluded = 0;
    double returns = 0, returnDiscounts = 0;
    // "GRAN TOTAL".
    double gross = 0, discounts = 0, vat = 0, others = 0, total = 0, taxedTotal = 0, vatDifferences = 0;
    QList<RateRow> byRate; // kinds General and Resumen: the sales' rates, then the returns'
};

// The listing of the period from..to (both included) in kind.
Listing Read(data::Connection& year, const QDate& from, const QDate& to, Kind kind);

} // namespace zav::SalesVatListing
