#pragma once
// The three checks beside the general audit, free of widgets; each reads
// only and starts from empty results:
// - a receivables account's customer opening balances against the same
//   balances by third party and by open document ("Verifica Saldos");
// - stock history rows repeated under one key ("Items Doblados");
// - the invoice lines (origin "46") walked voucher by voucher for what is
//   missing or inconsistent ("Auditoria de Facturas").
#include <QDate>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

// One row of "Verifica Saldos": by customer (state "ER" when the customer's
// balance differs from either other), or by tax id (state "", "T", "F" or
// "TF": the third party's, the documents' balance differing from the sum of
// the customers').
struct CustomerBalanceRow
{
    QString customer;
    QString nit;
    double customerBalance = 0;
    double thirdPartyBalance = 0;
    double documentsBalance = 0;
    QString state;
};

struct CustomerBalanceCheck
{
    QList<CustomerBalanceRow> byCustomer;
    QList<CustomerBalanceRow> byNit;
};

inline const QString kCustomerStateError = QStringLiteral("ER");

// The opening balances of the fiscal year's first month (SANmm) of every
// customer history row of the account, against the third party's rows of
// the same account (by the customer's tax id) and the customer's open
// documents on that account. Throws data::DataError.
CustomerBalanceCheck CheckCustomerBalances(data::Connection& year, const QString& account, int firstMonth);

struct RepeatedStockRow
{
    QString item;
    QString description; // "repetido en la cuenta" + account, "repetido en la bodega " + warehouse
    QString table;       // "TBLINVHI" or "TBLINVHB"
    double units = 0;
    double value = 0;
};

// Every copy of a repeated key: TBLINVHI by account and item, then
// TBLINVHB by item and warehouse. Throws data::DataError.
QList<RepeatedStockRow> FindRepeatedStockRows(data::Connection& year);

// What the invoice audit compares besides the headers: the lines' users,
// their recording and invoice dates, or neither.
enum class InvoiceAuditCheck
{
    None,
    User,
    Dates,
};

struct InvoiceFinding
{
    QString source, prefix, number;
    QDate date; // the voucher's, from its first line
    QString description;
};

struct InvoiceAudit
{
    QList<InvoiceFinding> findings; // by description
    int linesRead = 0;
};

inline const QString kInvoiceTwoReceivables = QStringLiteral("Aparece relacionada mas de una cuenta de cartera");
inline const QString kInvoiceNoHeader = QStringLiteral("Las transacciones no tiene encabezado contable");
inline const QString kInvoiceNoInvoice = QStringLiteral("La transacciones no tiene encabezado factura");
inline const QString kInvoiceNoItems = QStringLiteral("La transacciones no tiene items factura");
inline const QString kInvoiceDebitDiffers =
    QStringLiteral("El valor Débito diferente en las transacciones con el encabezado");
inline const QString kInvoiceCreditDiffers =
    QStringLiteral("El valor Crédito diferente en las transacciones con el encabezado");

// The lines of origin "46" read once in voucher order with their header,
// invoice and invoice items alongside. A voucher without a header skips the
// total comparisons; totals within 1 of the lines pass. Dates in the
// findings' texts are short dates. Throws data::DataError.
InvoiceAudit AuditInvoiceVouchers(data::Connection& year, InvoiceAuditCheck check);

} // namespace zav
