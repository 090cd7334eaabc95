#pragma once
// The transport guides' rules, free of widgets: a carrier's one open guide,
// the guides' numbers, the totals and freight factor of a guide's dispatches,
// a dispatched invoice's freight lowered with its reason, a guide's
// dispatches freed or moved with it, the carrier's print format, and the
// guide numbers a range of a carrier's invoices receives before printing.
// The windows call them inside their units of work.
#include <QList>
#include <QString>
#include <functional>

namespace zav::data {
class Connection;
class Table;
} // namespace zav::data

namespace zav::TransportGuides {

// Guides number in the yearly counter of their own source.
inline const QString kGuideSource = QStringLiteral("99");
inline const QString kOpen = QStringLiteral("N");
inline const QString kClosed = QStringLiteral("S");
// The guides' print formats are filed in this module's folder, one per
// carrier; without one the library's standard guide prints.
inline const QString kFormatModule = QStringLiteral("6");
inline const QString kStandardFormat = QStringLiteral("Guia Despacho");

inline const QString kMissingCounterMessage =
    QString::fromUtf8("No Existe histórico de consecutivo para Generar la Orden de Compra");
inline const QString kOpenGuideMessage = QString::fromUtf8("El Transportador tiene una guía sin cerrar");
inline const QString kEditToCloseMessage = QStringLiteral("Debe editar la guia para poder cerrarla");
inline const QString kRaisedFreightMessage = QStringLiteral("El Valor del flete no se puede elevar");
inline const QString kNoReasonMessage =
    QString::fromUtf8("Debe hacer una aclaración sobre el cambio del vlr del flete");

// Open guides of the carrier, the guide except (its own, being edited) left
// out.
int OpenGuideCount(data::Connection& connection, const QString& carrier, const QString& except = QString());
// Refuses (kOpenGuideMessage) when the carrier already has another open
// guide; runs inside the save's unit so two users opening a guide for one
// carrier end with one.
void CheckOneOpenGuide(data::Connection& connection, const QString& carrier, const QString& except = QString());

// The next guide number of the series, taken in the unit that writes the
// guide; refuses with kMissingCounterMessage when the source has no yearly
// counter row.
QString TakeGuideNumber(data::Table& counters, int seriesDigit);
// Gives the number back when it is the last one issued in its series.
void ReleaseGuideNumber(data::Table& counters, const QString& number);

struct GuideTotals
{
    double packages = 0; // TOTALCAJ
    double weight = 0;   // TOTALPES
    double freight = 0;  // VLRTOTAL
};
// The sums of the guide's dispatches; zeros without dispatches, and for a
// guide without a number (one being entered).
GuideTotals TotalGuideDispatches(data::Connection& connection, const QString& guide);
// The guide's freight as a percentage of the invoiced value of its
// dispatches' lines; 0 when nothing was invoiced.
double GuideFreightFactor(data::Connection& connection, const QString& guide);

// An invoice's freight on its dispatch lowered (never raised) with a reason:
// the line's FLETE and CONCEPTO and its dispatch header's FLETE change in the
// caller's unit. Refuses with kRaisedFreightMessage or kNoReasonMessage.
struct FreightChange
{
    QString dispatch;
    QString source;
    QString prefix;
    QString number;
    double previous = 0;
    double freight = 0;
    QString reason;
};
// The refusal of a change, empty when it may be saved.
QString FreightChangeError(double previous, double freight, const QString& reason);
void LowerInvoiceFreight(data::Connection& connection, const FreightChange& change);

// A deleted guide's lines go and its dispatches no longer name it (they may
// then join another guide or be deleted). Runs in the delete's unit.
void FreeGuideDispatches(data::Connection& connection, const QString& guide);
// The dispatches of a guide renumbered follow it. Runs in the renumbering's
// unit.
void MoveGuideDispatches(data::Connection& connection, const QString& from, const QString& to);

// A guide renumbered where it is stored, its dispatches with it (a closed
// guide printed under another number). Runs in the caller's unit.
void RenameGuide(data::Connection& connection, const QString& from, const QString& to);

// The folder of the carrier's own guide format in the installation's
// formats; 0 when it has none.
int FindCarrierFormatFolder(data::Connection& global, const QString& carrier);
// The guide window looks up its guide's carrier the same way.
inline int FindGuideFormatFolder(data::Connection& global, const QString& carrier)
{
    return FindCarrierFormatFolder(global, carrier);
}
// "Guia Despacho " + carrier when the carrier has a format, else
// "Guia Despacho".
QString GuideFormatName(const QString& carrier, int folder);

// --- Guides stamped on a range of a carrier's invoices -------------------------

struct InvoiceKey
{
    QString source;
    QString prefix;
    QString number;
    // The key as the report library receives it: source, prefix, number.
    QString joined() const;
};
// An invoice typed as source and prefix, "-", number (the text the search
// returns, "FVP1-000123").
InvoiceKey ParseInvoiceText(const QString& text);
// Compares column by column, so a short prefix never sorts by its padding.
int CompareKeys(const InvoiceKey& a, const InvoiceKey& b);

inline const QString kBadInitialGuideMessage = QString::fromUtf8("Inconsistencia Número de Guía Inicial");
inline const QString kRangeOrderMessage = QStringLiteral("Factura Final debe tener un número superior a la inicial");
// The refusal of a range, empty when it may be printed.
QString ValidateGuideRange(qint64 initialGuide, const QString& first, const QString& last);

// The carrier's invoices of the range that carry a guide (a blank one counts
// as none), in key order.
QList<InvoiceKey> CarrierInvoicesInRange(data::Connection& connection, const QString& carrier,
                                         const InvoiceKey& first, const InvoiceKey& last);
// Numbers those invoices' GUIA from initialGuide up, in key order, all in one
// unit of work; progress(done, count) after each. Returns how many.
int RenumberInvoiceGuides(data::Connection& connection, const QString& carrier, const InvoiceKey& first,
                          const InvoiceKey& last, qint64 initialGuide,
                          const std::function<void(int, int)>& progress = {});
// One invoice's GUIA.
void StampInvoiceGuide(data::Connection& connection, const InvoiceKey& invoice, const QString& guide);

} // namespace zav::TransportGuides
