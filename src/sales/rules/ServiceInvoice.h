#pragma once
// The service concepts and the invoice that bills them, free of widgets.
// A concept is a code with the income account its value posts to, its VAT
// class and, when taxed, its VAT parameter; an invoice line of a concept
// carries that account in the item column and moves no stock.
#include "sales/rules/SalesInvoice.h"

#include <QDate>
#include <QString>

namespace zav::data {
class Connection;
class Dataset;
} // namespace zav::data

namespace zav::ServiceInvoice {

// VAT classes of a concept (and of a service line).
inline const QString kTaxed = QStringLiteral("G");
inline const QString kExempt = QStringLiteral("E");
inline const QString kExcluded = QStringLiteral("X");

inline const QString kAccountMessage = QStringLiteral("Cuenta no existe o no es de detalle");
inline const QString kVatParameterMessage = QString::fromUtf8("Debe estblecer el parámetro de IVA");

// True when the account may be a concept's income account: a detail account
// of the chart without receivables or payables interface.
bool ConceptAccountAccepted(data::Connection& connection, const QString& account);

// The concept row about to be stored: a taxed concept must name its VAT
// parameter (the refusal text comes back); any other class keeps neither
// percent nor parameter. Empty text when the row may be stored.
QString PrepareConcept(data::Dataset& row);

// The text of a VAT class in the concepts' listing: "GRAVADO", "EXENTO",
// "EXCLUIDO", empty for anything else.
QString TaxClassText(const QString& taxClass);

// The figures of a service line, each rounded to the value decimals: the
// gross value, its discount, the VAT of what is left and the line's total.
struct LineFigures
{
    double subtotal = 0;
    double discount = 0;
    double vat = 0;
    double total = 0;
};
LineFigures FiguresOf(double quantity, double unitValue, double discountPercent, double vatPercent,
                      int valueDecimals);

// The discount account of a line's class: the taxed, exempt or excluded
// discount account of the invoicing parameters (any other class takes the
// excluded one).
QString DiscountAccount(const QString& taxClass, const ParametrosFact& params);

// What the confirmed save of a service invoice posts: each line's value to
// its income account, no stock, no cost and no sales lines of the items;
// the withholdings as the invoicing parameters switch them on for service
// invoices.
SalesPostingSwitches PostingSwitches(const QString& zone, const ParametrosFact& params);

// The accounts of a service line: its income account (the item column), the
// discount account of its class and the VAT account of its VAT code.
SalesLineAccounts LineAccounts(data::Connection& connection, const QString& account, const QString& taxClass,
                               const QString& vatCode, const ParametrosFact& params);

inline const QString kAccountMissingMessage = QStringLiteral("Cuenta Inexistente");
inline const QString kAccountNotDetailMessage = QStringLiteral("Cuenta no es de detalle");
// The refusal of a line's income account: missing from the chart, or not a
// detail account; empty when the line may post to it.
QString LineAccountRefusal(data::Connection& connection, const QString& account);

// The refusal of the current line of a service invoice (the document's
// line as typed): its income account, and, when it has a discount, the
// discount account of its class (a discount account missing from the
// invoicing parameters would post the discount to no account). Empty when
// the line may be saved.
QString LineRefusal(SalesDocument& document, const QString& zone);

inline const QString kNoLinesMessage = QStringLiteral("Factura sin Detalle no puede ser grabada");
// The lead text of the service invoice's print.
inline const QString kPrintLead = QStringLiteral("Valor por servicios o suministros diversos prestados como sigue :");

inline const QString kDateOutsidePeriodMessage =
    QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");
// The date a new invoice proposes: today, unless today is not after the
// period's first day or is on or after its last, then the first day.
QDate DefaultDate(const QDate& today, const QDate& periodStart, const QDate& periodEnd);
// Whether an invoice may carry the date: in the session's year and month.
bool DateInSessionMonth(const QDate& date, int year, int month);

} // namespace zav::ServiceInvoice

namespace zav {

// The service invoice as a document kind of the sales core: a line's item
// column holds the concept's income account; its discount account follows
// its class and its VAT account its VAT code; nothing moves in stock.
class ServiceInvoiceDocument : public SalesInvoice
{
public:
    explicit ServiceInvoiceDocument(data::Connection* connection, const Tables& tables = {});

    // A quantity above zero (but in an allowed edit), the income account and
    // the discount account of the line's class.
    QString LineRefusal(const PostingContext& context) override;
    SalesPostingSwitches PostingSwitches() const override;
    // The line's sequence among the lines of its item.
    void CompleteLine(const PostingContext& context) override;
    QString WithoutLinesMessage() const override { return ServiceInvoice::kNoLinesMessage; }
    SalesLineAccounts AccountsOfLine() const override;
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
};

} // namespace zav
