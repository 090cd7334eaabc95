#pragma once
// Codes stored in the data whose values carry a meaning of their own. Code
// compares a stored code with these names, never with the bare characters,
// so a reader sees what a branch is about and a search finds every place
// that depends on one meaning.
#include <QLatin1String>

namespace zav {

// --- Account interface (IFSECTA of the chart, TBLKONCB) -----------------------
// Which subsidiary ledger a line on the account also posts into, besides the
// histories of the account itself. A blank interface reads as none.
inline constexpr QLatin1String kInterfaceNone("0");
// Customers: the customer history (TBLCLIHI) and the open document the
// line's reference names (TBLCLIFC).
inline constexpr QLatin1String kInterfaceReceivables("1");
// Suppliers: TBLPRVHI and the open document in TBLPRVFC.
inline constexpr QLatin1String kInterfacePayables("2");
// Stock: moved only by the inventory documents, never by a voucher line.
inline constexpr QLatin1String kInterfaceInventory("3");

// --- Numbering kind of a document source (TIPOCONS of TBLPARFT) -------------
// The user types the whole number; no counter is kept.
inline constexpr QLatin1String kNumberingManual("0");
// One counter per month (TBLFTEHI row MES = the month), the prefix being the
// month ("01".."12", "13" in the closing period).
inline constexpr QLatin1String kNumberingMonthly("1");
// One counter for the year (TBLFTEHI row MES = 13), prefix "00" ("13" in
// the closing period).
inline constexpr QLatin1String kNumberingYearly("2");

// --- The closing period ------------------------------------------------------
// The thirteenth period of a fiscal year, after December, in which only the
// closing vouchers are entered: the session month (gParams.Month) and the
// prefix of the vouchers numbered in it.
inline constexpr QLatin1String kClosingPeriod("13");
// The same period as a month number: the closing columns of the histories
// and the counter rows of TBLFTEHI with MES 13 (which also hold the counters
// of yearly numbering).
inline constexpr int kClosingMonth = 13;
// The source of the closing vouchers; a voucher of this source with the
// closing prefix posts into the closing columns of the histories.
inline constexpr QLatin1String kClosingSource("CC");
// The source of the year-end closing voucher, written by the closing run on
// 31 December into the closing columns. Its lines and those of the closing
// source with the closing prefix are the closing movements, which the ledger
// reports list only in the closing period and leave out of the months.
inline constexpr QLatin1String kYearClosingSource("55");

// --- The year-end closing and the inflation adjustments -----------------------
// The one voucher the year-end closing writes into its year (source
// kYearClosingSource): whether it is there says whether the year is closed.
inline constexpr QLatin1String kYearClosingPrefix("00");
inline constexpr QLatin1String kYearClosingNumber("000001");
// The source of the vouchers the inflation adjustments write (accounts and
// stock), each with its control record in the installation.
inline constexpr QLatin1String kInflationAdjustmentSource("AI");

// --- Movement origins (ORITMVK of a journal line, TBLKONTR) -----------------
// The kind of document that wrote a line. Postings, reversals, audits and the
// re-posting of a month pick a document's lines by it, so each kind has one
// code and every rule that reads or writes it names it here.
// Supplier and third-party payment vouchers.
inline constexpr QLatin1String kPaymentVoucherOrigin("01");
// Customer and third-party cash receipts.
inline constexpr QLatin1String kCashReceiptOrigin("09");
// Goods receipts and the supplier invoice posted with them.
inline constexpr QLatin1String kGoodsReceiptOrigin("11");
// The withholdings a return to a supplier takes back.
inline constexpr QLatin1String kSupplierReturnWithholdingOrigin("14");
// The transformation document (components out, products in).
inline constexpr QLatin1String kTransformationOrigin("17");
// Goods issued to a customer on consignment, and given back by the customer.
inline constexpr QLatin1String kConsignmentIssueOrigin("24");
inline constexpr QLatin1String kConsignmentReturnOrigin("25");
// Goods received from a supplier on consignment, and returned to it.
inline constexpr QLatin1String kConsignmentReceiptOrigin("27");
inline constexpr QLatin1String kConsignmentReceiptReturnOrigin("28");
// The remission: goods delivered to a customer before they are invoiced.
inline constexpr QLatin1String kRemissionOrigin("30");
// The customer's sales return.
inline constexpr QLatin1String kSalesReturnOrigin("43");
// Every sales invoice (inventory, consignment, remission and service).
inline constexpr QLatin1String kSalesInvoiceOrigin("46");
// A return of goods to a supplier.
inline constexpr QLatin1String kReturnToSupplierOrigin("47");
// A journal voucher typed by hand.
inline constexpr QLatin1String kJournalVoucherOrigin("02");
// The stock documents: a transfer between warehouses, a return to stock, an
// exit and an adjustment of quantities.
inline constexpr QLatin1String kWarehouseTransferOrigin("10");
inline constexpr QLatin1String kStockReturnOrigin("13");
inline constexpr QLatin1String kStockExitOrigin("15");
inline constexpr QLatin1String kStockAdjustmentOrigin("18");

} // namespace zav
