/*
 * Prints a payment voucher by the user's answer: the library's formats are printed inside the
 * callback given to FormatLibraryPrint::Run, the pre-printed forms after Run has returned. Source,
 * prefix and number together are the key that finds the voucher's drawn cheque in TBLKONCG, and
 * the cheque's bank in turn picks the format of the continuous form. The report library draws that
 * form and its own formats, while the 20-07 sheet is loaded by TrptRecPagoMnv and shown through
 * PreviewCommand.
 */
#include "partners/treasury/PaymentVoucherPrinting.h"

#include "frame/core/HourglassCursor.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/treasury/ReceiptPrinting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"

#include <QApplication>
#include <QDir>
#include <QSqlQuery>

namespace zav {

namespace {

// Goes both to FormatLibraryPrint::Run and to ImprimirCompEgr; the two must agree, since the
// format picked by the first is printed by the second.
const QString kVoucherFormatModule = QStringLiteral("3");
const QString kStandardFormat = FormatLibraryPrint::kStandardFormat;

// A given connection wins over the session's company store; the result is null when none is given
// and dmGlobal is not set.
data::Connection* voucherCompanyOr(data::Connection* given)
{
    return given ? given : (dmGlobal ? dmGlobal->AdsLocal() : nullptr);
}

// The voucher's drawn cheque: its bank and number; false when it has none.
bool findDrawnCheque(data::Connection* company, const QString& source, const QString& prefix, const QString& number,
                     QString& bank, QString& cheque)
{
    // Several rows may match; the one with the lowest RECNO is taken. On false, bank and cheque
    // keep what the caller put in them, so PrintVoucher counts on its two strings starting empty.
    QSqlQuery q = company->store()->execute(
        QStringLiteral("SELECT BANCOECK, NUMCHECK FROM TBLKONCG WHERE FNTEMVK = ? AND PREFMVK = ? "
                       "AND CBTEMVK = ? AND TIPOCHECK = ? ORDER BY RECNO"),
        {source, prefix, number, QStringLiteral("C")}, QStringLiteral("TBLKONCG"));
    if (!q.next())
        return false;
    // Trimmed because the bank is later appended to a format name, where padding would make a
    // different name.
    bank = q.value(0).toString().trimmed();
    cheque = q.value(1).toString().trimmed();
    return true;
}

QString exceptionText(const std::exception& e)
{
    // A dynamic_cast on a pointer gives null for another type, so an error that is neither of
    // these two falls through to what(), read as UTF-8.
    if (const auto* library = dynamic_cast<const ReportLibraryError*>(&e))
        return library->message();
    if (const auto* data = dynamic_cast<const data::DataError*>(&e))
        return data->message();
    return QString::fromUtf8(e.what());
}

} // namespace

namespace PaymentVoucherPrinting {

QString SupplierTitle()
{
    return QStringLiteral("RECIBO DE PAGO PROVEEDOR");
}

QString ThirdPartyTitle()
{
    return QStringLiteral("RECIBO DE PAGO TERCERO");
}

TfrmPreview* PrintVoucherOnZeravid(const PaymentVoucherPrintData& voucher, const QString& title, QWidget*,
                                   data::Connection* company)
{
    data::Connection* year = voucherCompanyOr(company);
    // The builder captures by reference, so it has to run before this function returns. The title
    // serves twice: it names the preview and is the caption on the sheet.
    return PreviewCommand(title, QStringLiteral("Error al imprimir el comprobante"),
                          [&]() -> std::unique_ptr<TrptRecPagoMnv> {
                              auto report = std::make_unique<TrptRecPagoMnv>(year);
                              report->qrlTitulo->setCaption(title);
                              if (!report->LoadVoucher(voucher)) {
                                  Dialogs::info(QStringLiteral("No existe el documento ") + voucher.source +
                                                voucher.prefix + voucher.number);
                                  return nullptr;
                              }
                              return report;
                          });
}

void PrintVoucherAndChequeForm(const QString& source, const QString& prefix, const QString& number,
                               data::Connection* company, data::Connection* global)
{
    // Covers the cheque query, the format lookup and the library call, so a std::exception from
    // any of them ends in the one error dialog below.
    try {
        QString bank;
        QString cheque;
        if (!findDrawnCheque(voucherCompanyOr(company), source, prefix, number, bank, cheque)) {
            Dialogs::warning(QStringLiteral("Cheque no Existe"));
            return;
        }
        const int folder = ReceiptPrinting::FindChequeFormatFolder(bank, global);
        // A bank "07" whose format is in folder 12 gives "Formato Cheque07"; with folder 0 the
        // standard format is used, and the bank still goes to the library.
        const QString format = folder > 0 ? QStringLiteral("Formato Cheque") + bank : kStandardFormat;
        ReportLibrary::ImprimirCmpte2006(source, prefix, number, format, bank, cheque, folder);
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + exceptionText(e));
    }
}

void PrintVoucher(const PaymentVoucherPrintData& voucher, const QString& title, QWidget* parent)
{
    // The callback receives the format's name and its folder, and the folder also tells the
    // standard format from a designed one. The cheque is looked up before the question about
    // printing it, and a No clears the bank but leaves the number.
    const int choice = FormatLibraryPrint::Run(
        kVoucherFormatModule, StandardButton | ZeravidButton, [&](const QString& format, int folder) {
            QString bank;
            QString cheque;
            findDrawnCheque(voucherCompanyOr(nullptr), voucher.source, voucher.prefix, voucher.number, bank, cheque);
            // The standard format prints the cheque too only when asked; a
            // designed format always gets the cheque's bank.
            if (folder == TfmDisenoFormato::Standard &&
                Dialogs::message(MsgIcon::Question, QStringLiteral("Imprimir comprobante y cheque"),
                                 MsgButtons(Yes | No), QStringLiteral("Confirmar")) != Yes)
                bank.clear();
            // Declared outside the inner block so that the block can end the hourglass before the
            // notice below opens, while the outcome remains to be tested and returned.
            ReportLibrary::Outcome outcome;
            {
                // The library takes a moment to lay the voucher out.
                HourglassCursor wait;
                outcome = ReportLibrary::ImprimirCompEgr(kVoucherFormatModule, format, voucher.source,
                                                         voucher.prefix, voucher.number, bank, cheque, folder);
            }
            // A print sent to the spool folder instead of the preview says
            // where it went.
            const QString spool = qEnvironmentVariable("ZAVRINO_SPOOL_DIR");
            if (outcome == ReportLibrary::Outcome::Done && !spool.isEmpty())
                Dialogs::info(QStringLiteral("Comprobante enviado a la carpeta ") + QDir::toNativeSeparators(spool));
            return outcome;
        });
    // The library's formats have been dealt with in the callback by now; just the pre-printed
    // choice needs a second question.
    if (choice != TfmDisenoFormato::Zeravid)
        return;
    const int form = ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Tipo de Forma zeravid"),
                                           MsgIcon::Question, {QStringLiteral("20-07"), QStringLiteral("20-06")});
    // Answers count the buttons from 1 in the order listed above, so reordering the captions means
    // changing these tests. Another value prints nothing.
    if (form == 1)
        PrintVoucherOnZeravid(voucher, title, parent);
    else if (form == 2)
        PrintVoucherAndChequeForm(voucher.source, voucher.prefix, voucher.number);
}

} // namespace PaymentVoucherPrinting

} // namespace zav
