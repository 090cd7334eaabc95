#pragma once
// The service concepts and the invoice that bills them, free of widgets.
// A concept is a code with the income account its value posts to, its VAT
// class and, when taxed, its VAT parameter; an invoice line of a concept
// carries that account in the item column and moves no stock.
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

} // namespace zav::ServiceInvoice
