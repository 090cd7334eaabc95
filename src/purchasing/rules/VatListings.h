#pragma once
// The VAT listings of purchasing: the VAT of the goods receipts and returns
// to suppliers of a period, with totals by tax class and a summary by VAT
// account, and the movements of the VAT accounts made by other documents.
//
// Reading only: the listings never change a posted line. Returns to
// suppliers write their item lines with origin "47" and their other lines
// with "14"; both count as return lines here, read as they are stored.
// The period's lines are copied into a work table of the connection, private
// to the session and dropped with the figures' reading, so two sessions
// listing at once never meet.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav::VatListings {

inline const QString kPurchasesTitle = QStringLiteral("Listado IVA Compras");
inline const QString kOtherSourcesTitle = QStringLiteral("Listado IVA Otras Fuentes");
inline const QString kMissingSourceMessage = QString::fromUtf8("Falta la fuente para la cuenta del parámetro");
inline const QString kAllSources = QStringLiteral("Todas");

// Which listing the window's choices ask for.
enum class Listing
{
    Purchases,
    OtherSources,
    Refused
};
// parameterMode: "Cuentas y Fuentes" (else the list of accounts and sources);
// purchases: its "Entradas y Devoluciones por Compras" option is chosen;
// bySource: the chosen group's "Fuente" option; source: that group's edit.
// Refused means kMissingSourceMessage.
Listing ChooseListing(bool parameterMode, bool purchases, bool bySource, const QString& source);

// A detail item that has no tax class (TBLINVCB.CMGEMIN): while one exists
// no purchases listing is made.
struct UnclassifiedItem
{
    QString code, description;
};
QList<UnclassifiedItem> ItemsWithoutTaxClass(data::Connection& year);
// "Existen N artículos sin definición de tipo de gravamen" and the refusal.
QString ItemsWithoutTaxClassMessage(int count);

// A summary row: one VAT or return account of a purchase VAT code, with the
// period's debits (ENTRADAS) and credits (DEVOLUCIONES) of receipt and
// return lines.
struct SummaryRow
{
    QString account, name, rate;
    double debits = 0, credits = 0;
};

// A document row: one receipt or return, with its header's value once.
struct DocumentRow
{
    QString source, prefix, number;
    QDate date;
    QString nit, name;
    bool isReturn = false;
    double purchase = 0; // ValorCompra: a receipt's before its discounts
    double vat = 0;                                                            // ValorIva
    double discounts = 0;                                                      // ValorDescuentos
    double total = 0;                                                          // ValorTotal
    double taxed = 0;                                                          // ComprasGravadas
    QString invoice() const { return source + u'-' + prefix + u'-' + number; } // FactNro
};

struct PurchasesListing
{
    QList<DocumentRow> documents; // by source, prefix and number
    QList<SummaryRow> summary;    // by VAT code: its VAT account, then its return account
    // Item lines by the item's class: added for receipts, subtracted for returns.
    double taxedPurchases = 0, exemptPurchases = 0, excludedPurchases = 0;
    double purchase = 0, vat = 0, discounts = 0, total = 0, taxed = 0;
    double vatReturned = 0; // "Total IVA Devuelto": the negative VAT of the rows
};

// The purchases listing of the period from..to (both included).
PurchasesListing PurchasesVat(data::Connection& year, const QDate& from, const QDate& to);

// The listing of other sources.
struct AccountSource
{
    QString account, source; // source kAllSources: the account from any source
};
struct OtherSourcesRequest
{
    QDate from, to;
    bool parameterMode = true; // the accounts of every purchase VAT code
    QList<AccountSource> rows; // list mode: these accounts and sources
    QString source;            // empty: any source
};
struct OtherSourcesLine
{
    QString account, source, prefix, number;
    QDate date;
    QString nit, name;
    double value = 0; // the debit when above 0, else the credit negated
};
struct OtherSourcesListing
{
    QList<OtherSourcesLine> lines; // by date and source; lines of value 0 left out
    double total = 0;              // "Total Iva :"
};
OtherSourcesListing OtherSourcesVat(data::Connection& year, const OtherSourcesRequest& request);

} // namespace zav::VatListings
