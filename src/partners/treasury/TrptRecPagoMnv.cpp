/*
 * Fills a half-letter form with one payment voucher, placing bare values at fixed positions on the
 * drawn page and again in the text twin. The constructor builds both layouts over two in-memory
 * sources, one for the header and one for the lines, and LoadVoucher later fills those same
 * sources from the stored voucher and the values passed in. Both layouts therefore show the same
 * data, and loading must come before printing.
 */
#include "partners/treasury/TrptRecPagoMnv.h"

#include "frame/core/TNumWordsEspanol.h"
#include "frame/prints/DraftPrintMode.h"
#include "partners/treasury/StationeryLayout_p.h"
#include "platform/data/Connection.h"
#include "platform/report/PageSetup.h"


namespace zav {

namespace {

// The order matters: LoadVoucher adds its header row by position, so Numero takes the first value
// and Valor the ninth. A field inserted here needs its value at the same place there.
const QStringList kVoucherHeaderFields = {
    QStringLiteral("Numero"),  QStringLiteral("Ciudad"),  QStringLiteral("Tercero"),
    QStringLiteral("Letras"),  QStringLiteral("DESCDCT"), QStringLiteral("NUMCHECK"),
    QStringLiteral("NombBan"), QStringLiteral("FPago"),   QStringLiteral("Valor")};

} // namespace

// The sources are created in the initializer list because the layout calls in the body take their
// raw pointers. This object owns them, so they are filled and cleared but not replaced.
TrptRecPagoMnv::TrptRecPagoMnv(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_header(std::make_unique<report::MemoryDataSource>(kVoucherHeaderFields)),
      m_lines(std::make_unique<report::MemoryDataSource>(stationery::lineFields()))
{
    setObjectName(QStringLiteral("rptRecPagoMnv"));
    report::PageSetup setup = report::PageSetup::halfLetter();
    setup.setMarginsMm(QMarginsF(kLeftMarginMm, kTopMarginMm, kRightMarginMm, kBottomMarginMm));
    Reporte().setPageSetup(setup);
    // Fields on the right are placed back from the sheet's width. Numero, for instance, starts 70
    // mm before it and is 45 mm wide, so it ends 25 mm short of it.
    const double width = sheetWidthMm();
    qrbEncabezado =
        stationery::layPages(*this, m_header.get(), m_lines.get(),
                             {QRectF(15, 0, 45, 5), QRectF(width - 95, 0, 34, 5), QRectF(width - 58, 0, 34, 5)});
    qrbEncabezado->setHeight(58);
    stationery::addDataText(qrbEncabezado, QRectF(width - 70, 2, 45, 5), QStringLiteral("Numero"));
    stationery::addDataText(qrbEncabezado, QRectF(15, 8, 90, 5), QStringLiteral("Ciudad"));
    stationery::addDataText(qrbEncabezado, QRectF(width - 70, 8, 45, 5), QStringLiteral("Valor"), true);
    stationery::addDataText(qrbEncabezado, QRectF(35, 15, width - 60, 5), QStringLiteral("Tercero"));
    stationery::addDataText(qrbEncabezado, QRectF(35, 21, width - 60, 10), QStringLiteral("Letras"));
    stationery::addDataText(qrbEncabezado, QRectF(35, 32, width - 60, 5), QStringLiteral("DESCDCT"));
    stationery::addDataText(qrbEncabezado, QRectF(15, 40, 30, 5), QStringLiteral("NUMCHECK"));
    stationery::addDataText(qrbEncabezado, QRectF(50, 40, 60, 5), QStringLiteral("NombBan"));
    stationery::addDataText(qrbEncabezado, QRectF(115, 40, 8, 5), QStringLiteral("FPago"));

    layText();
}

// Defined here because the header only forward-declares MemoryDataSource, and unique_ptr needs the
// complete type to delete it.
TrptRecPagoMnv::~TrptRecPagoMnv() = default;

void TrptRecPagoMnv::layText()
{
    // The twin has its own grid of rows and characters over the same sources. A field added to the
    // drawn header has to be placed here as well to appear in both prints.
    report::TextReport& text = Rpt_Texto();
    report::ReportBand* header = stationery::layTextHeader(text, m_header.get(), 9);
    using stationery::addTextField;
    addTextField(header, 0, 60, 10, QStringLiteral("Numero"));
    addTextField(header, 1, 0, 30, QStringLiteral("Ciudad"));
    addTextField(header, 1, 55, 20, QStringLiteral("Valor"), true);
    addTextField(header, 3, 0, 70, QStringLiteral("Tercero"));
    addTextField(header, 4, 0, 75, QStringLiteral("Letras"));
    addTextField(header, 6, 0, 20, QStringLiteral("NombBan"));
    addTextField(header, 6, 22, 7, QStringLiteral("NUMCHECK"));
    addTextField(header, 6, 31, 1, QStringLiteral("FPago"));
    addTextField(header, 7, 0, 60, QStringLiteral("DESCDCT"));
    stationery::layTextLines(text, header, m_lines.get(), {36, 52, 14});
}

bool TrptRecPagoMnv::LoadVoucher(const PaymentVoucherPrintData& voucher)
{
    data::Store& store = *m_companyYear->store();
    // The order source, prefix, number is that of the three placeholders in the queries below.
    const QVariantList key = {voucher.source, voucher.prefix, voucher.number};
    const std::optional<QDate> stored = stationery::storedDate(store, key);
    // Leaving here, or through an error from PesosInWords below, happens before the header is
    // cleared, so its earlier row is still there after a failed load.
    if (!stored)
        return false;
    const QDate date = *stored;
    // Before anything is laid: a value without words stops the print here.
    const QString words = PesosInWords(voucher.netValue);

    QString cheque;
    QString bankName;
    // Only the first instrument in RECNO order is printed, even when the voucher has several. With
    // no instrument, or one whose bank code is not found, the bank name stays empty.
    QSqlQuery instrument = store.execute(QStringLiteral("SELECT E.NUMCHECK, E.BANCOECK FROM TBLKONCG E "
                                                        "WHERE E.FNTEMVK = ? AND E.PREFMVK = ? AND E.CBTEMVK = ? "
                                                        "ORDER BY E.RECNO"),
                                         key, QStringLiteral("TBLKONCG"));
    if (instrument.next()) {
        cheque = instrument.value(0).toString().trimmed();
        QSqlQuery bank = store.execute(QStringLiteral("SELECT NOMBBAN FROM TBLPARBN WHERE CDGOBAN = ?"),
                                       {instrument.value(1).toString().trimmed()}, QStringLiteral("TBLPARBN"));
        if (bank.next())
            bankName = bank.value(0).toString().trimmed();
    }

    m_header->clear();
    // The three parts are joined without separators: "CE", "01" and "000123" give "CE01000123".
    const QString number = voucher.source + voucher.prefix + voucher.number;
    const QString city = stationery::cityAndDate(date);
    // The X depends on the trimmed cheque number alone, so an instrument stored with a blank
    // NUMCHECK is marked too, and its bank name still prints if found.
    m_header->addRow({number, city, voucher.partyName, words, voucher.conceptText, cheque, bankName,
                      cheque.isEmpty() ? QStringLiteral("X") : QString(), stationery::money(voucher.netValue)});

    stationery::loadLines(store, key, *m_lines);
    return true;
}

void TrptRecPagoMnv::ReporteBeforePrint(report::ReportContext& context)
{
    // The base preparation runs first, so the draft print mode is applied to the report as the
    // base leaves it.
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

} // namespace zav
