#pragma once
// Printing of a finished cash receipt and of the cheque a payment voucher
// draws. The receipt prints in one of three ways chosen each time: a format
// the user designed in the report library, the library's standard format, or
// the fixed layout for pre-printed stationery (TrptReciboCajaMnv). The
// library calls go through ReportLibrary: a missing library or export prints
// nothing and says nothing.
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>

class QWidget;

namespace zav {

class TfrmPreview;

// What a receipt print needs of the receipt window's header.
struct ReceiptPrintData
{
    QString source;      // FNTEDCT
    QString prefix;      // PREFDCT
    QString number;      // CBTEDCT
    QDate date;          // FECHDCT
    double netValue = 0; // VlrNeto of the window
    // The customer's name when the receipt has a customer, else the header
    // third party's; the customer's first address line (empty otherwise).
    QString partyName;
    QString partyAddress;
    QString conceptText; // DESCDCT
};

namespace ReceiptPrinting {

// The print button of a receipt: asks the format (module "2", "Seleccionar
// un formato") and prints the receipt by the answer: cancelled nothing,
// pre-printed PrintPreprintedReceipt, else ImprimirRecCaja with "Estandar"
// or the chosen format's name. A library failure is shown as "Error abriendo
// Diseñador de Formatos" and the message.
void PrintReceipt(const ReceiptPrintData& receipt, QWidget* parent);

// The pre-printed receipt in the preview ("RECIBO DE CAJA"); an open preview
// of that title is brought forward instead (nullptr then). company: the
// company-year store holding the receipt (nullptr: the session's).
TfrmPreview* PrintPreprintedReceipt(const ReceiptPrintData& receipt, QWidget* parent,
                                    data::Connection* company = nullptr);

// The FOLDERID of the cheque format of a bank (module "1"), 0 when it has
// none. global: the installation's store (nullptr: the session's).
int FindChequeFormatFolder(const QString& bank, data::Connection* global = nullptr);

// Prints the first cheque the voucher draws (TBLKONCG of type "C") through
// ImprimirCheque with the bank's cheque format, else "Estandar". Without a
// drawn cheque: "Cheque no Existe". A library failure is shown as "Error
// Generando Impresión" and the message.
void PrintVoucherCheque(const QString& source, const QString& prefix, const QString& number,
                        data::Connection* company = nullptr, data::Connection* global = nullptr);

// The whole part of |value| in words, in capitals, followed by " PESOS M/CTE".
QString AmountInWords(double value);

} // namespace ReceiptPrinting

} // namespace zav
