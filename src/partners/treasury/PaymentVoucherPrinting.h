#pragma once
// Printing of a payment voucher (to a supplier or to a third party) and of
// the cheque that paid it. The print button offers the formats of the
// payment vouchers: a format the user designed in the report library or the
// library's standard one (with or without the cheque), or Zeravid's
// pre-printed stationery, either the voucher alone ("20-07", the layout of
// TrptRecPagoMnv) or the voucher with its cheque on the continuous form
// ("20-06", drawn by the library). The library calls go through
// ReportLibrary: a missing library or export prints nothing and says
// nothing.
#include "partners/treasury/TrptRecPagoMnv.h"
#include "platform/data/DataFwd.h"

#include <QString>

class QWidget;

namespace zav {

class TfrmPreview;

namespace PaymentVoucherPrinting {

// The titles of the pre-printed voucher, which name its preview.
QString SupplierTitle(); // "RECIBO DE PAGO PROVEEDOR"
QString ThirdPartyTitle(); // "RECIBO DE PAGO TERCERO"

// The print button: asks the format (module "3") and prints by the answer.
void PrintVoucher(const PaymentVoucherPrintData& voucher, const QString& title, QWidget* parent);

// "20-07": the voucher on the stationery in the preview; an open preview of
// that title is brought forward instead (nullptr then). A net value that
// has no words is told and nothing is printed.
TfrmPreview* PrintVoucherOnZeravid(const PaymentVoucherPrintData& voucher, const QString& title, QWidget* parent,
                                   data::Connection* company = nullptr);

// "20-06": the voucher and its cheque on the continuous form (ImprimirCmpte2006)
// with the bank's cheque format, else "Estandar". Without a drawn cheque:
// "Cheque no Existe" and nothing is printed.
void PrintVoucherAndChequeForm(const QString& source, const QString& prefix, const QString& number,
                               data::Connection* company = nullptr, data::Connection* global = nullptr);

} // namespace PaymentVoucherPrinting

} // namespace zav
