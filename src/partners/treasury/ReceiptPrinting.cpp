/*
 * Prints cash receipts and the cheques drawn by payment vouchers, and gives the wording of
 * amounts. A receipt goes to the report library from within the callback of
 * FormatLibraryPrint::Run, or to PrintPreprintedReceipt once Run has returned the pre-printed
 * choice. A cheque takes three steps that depend on each other: its row in TBLKONCG gives the
 * bank, the bank gives the format's folder, and the folder decides the format name sent to the
 * library. Vouchers and receipts are read from the company's store, cheque formats from the global
 * one.
 */
#include "partners/treasury/ReceiptPrinting.h"

#include "frame/core/Parametros.h"
#include "frame/core/TLetras.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/treasury/TrptReciboCajaMnv.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"

#include <QSqlQuery>
#include <cmath>

namespace zav {

namespace {

const QString kReceiptPrintTitle = QStringLiteral("RECIBO DE CAJA");
const QString kReceiptStandardFormat = FormatLibraryPrint::kStandardFormat;
// The module of the cash receipts' formats, and of the cheques'.
const QString kReceiptFormatModule = QStringLiteral("2");
// Used both to filter RBFOLDER.MODULO and in the call to ImprimirCheque, so the folder found
// belongs to the module that prints.
const QString kChequeFormatModule = QStringLiteral("1");

// Null when no connection is given and dmGlobal is not set.
data::Connection* receiptCompanyOr(data::Connection* given)
{
    return given ? given : (dmGlobal ? dmGlobal->AdsLocal() : nullptr);
}

// The same fallback for the global store; FindChequeFormatFolder takes a null here as a bank
// without a format.
data::Connection* receiptGlobalOr(data::Connection* given)
{
    return given ? given : (dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
}

} // namespace

namespace ReceiptPrinting {

// The sign is dropped and the cents are left out of the words: -1234.56 becomes 123456 cents, then
// 1234 pesos. Rounding to cents comes first, so 0.999 counts as 100 cents and reads as one peso,
// while 0.99 stays at zero.
QString AmountInWords(double value)
{
    // The whole pesos, taken after rounding to cents so that a value stored
    // as 1499999.9999999 still reads one million five hundred thousand.
    const long double cents = std::llround(std::fabs(static_cast<long double>(value)) * 100.0L);
    TLetras words;
    words.setNumero(std::floor(cents / 100.0L));
    words.setMoneda(QString());
    QString text = words.ConvertToWords().trimmed().toUpper();
    // Keeps the currency from standing alone when the conversion yields no words.
    if (text.isEmpty())
        text = QStringLiteral("CERO");
    return text + QStringLiteral(" PESOS M/CTE");
}

void PrintReceipt(const ReceiptPrintData& receipt, QWidget* parent)
{
    // A missing library or export prints nothing and says nothing.
    const int choice = FormatLibraryPrint::Run(kReceiptFormatModule, StandardButton | ZeravidButton,
                                               [&](const QString& format, int folder) {
                                                   // The library's result is handed back to Run, which
                                                   // receives the outcome of the print from its
                                                   // callback.
                                                   return ReportLibrary::ImprimirRecCaja(
                                                       kReceiptFormatModule, format, receipt.source, receipt.prefix,
                                                       receipt.number, folder);
                                               });
    // Compared after Run has ended, so the preview does not open from inside the format choice.
    if (choice == TfmDisenoFormato::Zeravid)
        PrintPreprintedReceipt(receipt, parent);
}

TfrmPreview* PrintPreprintedReceipt(const ReceiptPrintData& receipt, QWidget*, data::Connection* company)
{
    data::Connection* year = receiptCompanyOr(company);
    // The builder reads the receipt and the connection by reference and must therefore run before
    // this function returns. A receipt that cannot be loaded is told to the user and yields no
    // report.
    return PreviewCommand(kReceiptPrintTitle, QStringLiteral("Error al imprimir el recibo"),
                          [&]() -> std::unique_ptr<TrptReciboCajaMnv> {
                              auto report = std::make_unique<TrptReciboCajaMnv>(year);
                              if (!report->LoadReceipt(receipt)) {
                                  Dialogs::info(QStringLiteral("No existe el documento ") + receipt.source +
                                                receipt.prefix + receipt.number);
                                  return nullptr;
                              }
                              return report;
                          });
}

int FindChequeFormatFolder(const QString& bank, data::Connection* global)
{
    data::Connection* g = receiptGlobalOr(global);
    if (!g)
        return 0;
    // The folder supplies the module and the item the bank, so both tables are needed. With
    // several formats for one bank, the item with the lowest RECNO wins.
    QSqlQuery q = g->store()->execute(QStringLiteral("SELECT I.FOLDERID FROM RBITEM I, RBFOLDER F "
                                                     "WHERE I.FOLDERID = F.FOLDERID AND F.MODULO = ? "
                                                     "AND I.CDGOBAN = ? ORDER BY I.RECNO"),
                                      {kChequeFormatModule, bank.trimmed()}, QStringLiteral("RBITEM"));
    // A FOLDERID that is null or not a number also becomes 0, which callers read as no format.
    return q.next() ? q.value(0).toInt() : 0;
}

void PrintVoucherCheque(const QString& source, const QString& prefix, const QString& number, data::Connection* company,
                        data::Connection* global)
{
    QString bank;
    QString cheque;
    // The strings are declared before this block because the format lookup and the print below
    // still need them. A failed query is told here and ends the print before the library is
    // called.
    try {
        QSqlQuery q = receiptCompanyOr(company)->store()->execute(
            QStringLiteral("SELECT BANCOECK, NUMCHECK FROM TBLKONCG WHERE FNTEMVK = ? AND PREFMVK = ? "
                           "AND CBTEMVK = ? AND TIPOCHECK = ? ORDER BY RECNO"),
            {source, prefix, number, QStringLiteral("C")}, QStringLiteral("TBLKONCG"));
        // The query is ordered by RECNO and read once, so a voucher with two cheques prints the
        // first.
        if (!q.next()) {
            Dialogs::warning(QStringLiteral("Cheque no Existe"));
            return;
        }
        bank = q.value(0).toString().trimmed();
        cheque = q.value(1).toString().trimmed();
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + e.message());
        return;
    }
    const int folder = FindChequeFormatFolder(bank, global);
    const QString format = folder > 0 ? QStringLiteral("Formato Cheque") + bank : kReceiptStandardFormat;
    try {
        // The voucher's key travels as one joined text: source "CE", prefix "01" and number "123"
        // arrive as "CE01123".
        ReportLibrary::ImprimirCheque(kChequeFormatModule, format, bank, cheque, source + prefix + number, folder);
    } catch (const ReportLibraryError& e) {
        // Handlers are tried from top to bottom; this one stands before the general one so that a
        // library error shows its own message().
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + e.message());
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + QString::fromUtf8(e.what()));
    }
}

} // namespace ReceiptPrinting

} // namespace zav
