/*
 * Prints one or many cash receipts in a single report, each with its header, its instruments and
 * its lines. The header source holds one row per receipt; the instrument and line sources hold the
 * rows of all receipts, grouped into documents by the receipt's full number, which is also the
 * header's Numero. LoadReceipts fills the three together, and LoadReceipt is the same path with a
 * list of one. The drawn page and the text twin are laid out once, in the constructor, over these
 * shared sources.
 */
#include "partners/treasury/TrptReciboCajaMnv.h"

#include "partners/treasury/StationeryLayout_p.h"
#include "platform/data/Connection.h"
#include "platform/report/ReportLabel.h"

namespace zav {

namespace {

// LoadReceipts fills header rows by position, so this order and the order of values in its addRow
// call must change together.
const QStringList kReceiptHeaderFields = {
    QStringLiteral("Empresa"),  QStringLiteral("Nit"),    QStringLiteral("Numero"),
    QStringLiteral("Ciudad"),   QStringLiteral("Nombre"), QStringLiteral("Direccion"),
    QStringLiteral("Concepto"), QStringLiteral("Letras"), QStringLiteral("Valor")};
// Also filled by position, in the addDocumentRow call: number, bank, branch, cash mark, value.
const QStringList kReceiptInstrumentFields = {QStringLiteral("NUMCHECK"), QStringLiteral("Banco"),
                                              QStringLiteral("Sucursal"), QStringLiteral("Efectivo"),
                                              QStringLiteral("VALOR_PAGO")};

} // namespace

// m_instruments and m_lines take m_header.get() while being built, so m_header must stay declared
// before them in the class. Members are initialized in declaration order, whatever the order of
// this list, and moving it down would hand them a pointer not yet set.
TrptReciboCajaMnv::TrptReciboCajaMnv(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_header(std::make_unique<report::MemoryDataSource>(kReceiptHeaderFields)),
      m_instruments(std::make_unique<stationery::RowsPerDocument>(kReceiptInstrumentFields, m_header.get(),
                                                                   QStringLiteral("Numero"))),
      m_lines(std::make_unique<stationery::RowsPerDocument>(stationery::lineFields(), m_header.get(),
                                                             QStringLiteral("Numero")))
{
    setObjectName(QStringLiteral("rptReciboCajaMnv"));
    qrlTitulo->setCaption(QStringLiteral("RECIBO DE CAJA"));
    const double width = sheetWidthMm();
    qrbEncabezado =
        stationery::layPages(*this, m_header.get(), m_lines.get(),
                             {QRectF(15, 0, 40, 5), QRectF(width - 80, 0, 32, 5), QRectF(width - 45, 0, 32, 5)});
    qrbEncabezado->setHeight(62);
    // One form of the stationery per receipt.
    qrbEncabezado->setForceNewPage(true);
    stationery::addDataText(qrbEncabezado, QRectF(15, 2, width - 70, 5), QStringLiteral("Empresa"));
    stationery::addDataText(qrbEncabezado, QRectF(15, 7, 60, 5), QStringLiteral("Nit"));
    stationery::addDataText(qrbEncabezado, QRectF(width - 50, 2, 40, 5), QStringLiteral("Numero"));
    stationery::addDataText(qrbEncabezado, QRectF(width - 90, 12, 80, 5), QStringLiteral("Ciudad"));
    stationery::addDataText(qrbEncabezado, QRectF(35, 20, width - 50, 5), QStringLiteral("Nombre"));
    stationery::addDataText(qrbEncabezado, QRectF(35, 26, width - 50, 5), QStringLiteral("Direccion"));
    stationery::addDataText(qrbEncabezado, QRectF(35, 32, width - 50, 5), QStringLiteral("Concepto"));
    stationery::addDataText(qrbEncabezado, QRectF(35, 38, width - 85, 10), QStringLiteral("Letras"));
    stationery::addDataText(qrbEncabezado, QRectF(width - 45, 38, 32, 5), QStringLiteral("Valor"), true);

    // The instruments follow the header, one row each, before the lines.
    qrbEfectos = Reporte().addSubDetail(qrbEncabezado, m_instruments.get(), 5);
    qrbEfectos->setName(QStringLiteral("qrbEfectos"));
    stationery::addDataText(qrbEfectos, QRectF(15, 0, 25, 5), QStringLiteral("NUMCHECK"));
    stationery::addDataText(qrbEfectos, QRectF(42, 0, 35, 5), QStringLiteral("Banco"));
    stationery::addDataText(qrbEfectos, QRectF(79, 0, 35, 5), QStringLiteral("Sucursal"));
    stationery::addDataText(qrbEfectos, QRectF(116, 0, 10, 5), QStringLiteral("Efectivo"));
    stationery::addDataText(qrbEfectos, QRectF(width - 45, 0, 32, 5), QStringLiteral("VALOR_PAGO"), true);

    layText();
}

// Defined here because the header only forward-declares MemoryDataSource, whose complete type
// unique_ptr needs for deletion.
TrptReciboCajaMnv::~TrptReciboCajaMnv() = default;

void TrptReciboCajaMnv::layText()
{
    report::TextReport& text = Rpt_Texto();
    report::ReportBand* header = stationery::layTextHeader(text, m_header.get(), 10);
    using stationery::addTextField;
    addTextField(header, 0, 0, 50, QStringLiteral("Empresa"));
    addTextField(header, 0, 60, 20, QStringLiteral("Numero"));
    addTextField(header, 1, 0, 30, QStringLiteral("Nit"));
    addTextField(header, 1, 40, 40, QStringLiteral("Ciudad"));
    addTextField(header, 3, 0, 80, QStringLiteral("Nombre"));
    addTextField(header, 4, 0, 80, QStringLiteral("Direccion"));
    addTextField(header, 5, 0, 80, QStringLiteral("Concepto"));
    addTextField(header, 7, 0, 60, QStringLiteral("Letras"));
    addTextField(header, 7, 60, 20, QStringLiteral("Valor"), true);
    // Attached before the lines, as on the drawn page, so both prints give the instruments first.
    report::ReportBand* instruments = text.addSubDetail(header, m_instruments.get(), 1);
    addTextField(instruments, 0, 0, 8, QStringLiteral("NUMCHECK"));
    addTextField(instruments, 0, 9, 11, QStringLiteral("Banco"));
    addTextField(instruments, 0, 21, 11, QStringLiteral("Sucursal"));
    addTextField(instruments, 0, 33, 2, QStringLiteral("Efectivo"));
    addTextField(instruments, 0, 60, 20, QStringLiteral("VALOR_PAGO"), true);
    stationery::layTextLines(text, header, m_lines.get(), {40, 60, 20});
}

bool TrptReciboCajaMnv::LoadReceipt(const ReceiptPrintData& receipt)
{
    // A list of one gives 1 when the receipt is stored and 0 when it is not. Whatever was loaded
    // before is cleared in both cases.
    return LoadReceipts({receipt}) == 1;
}

// Receipts that are not stored are skipped without stopping the others, so the result can be
// smaller than the list: three receipts with one missing return 2. A caller that must report
// missing ones has to compare the counts.
int TrptReciboCajaMnv::LoadReceipts(const QList<ReceiptPrintData>& receipts)
{
    data::Store& store = *m_companyYear->store();
    // The members are declared with the base type, but the constructor always creates
    // RowsPerDocument objects, which is what makes these casts valid. Creating another type there
    // would break them.
    auto& instruments = static_cast<stationery::RowsPerDocument&>(*m_instruments);
    auto& lines = static_cast<stationery::RowsPerDocument&>(*m_lines);
    // The three sources are emptied together, since instruments or lines left from an earlier load
    // would belong to no current header row.
    m_header->clear();
    instruments.clearDocuments();
    lines.clearDocuments();
    int loaded = 0;
    for (const ReceiptPrintData& receipt : receipts) {
        const QVariantList key = {receipt.source, receipt.prefix, receipt.number};
        const std::optional<QDate> stored = stationery::storedDate(store, key);
        if (!stored)
            continue;
        // A valid date given by the caller wins over the stored one; the stored date is still read
        // first, because it is what tells that the receipt exists.
        const QDate date = receipt.date.isValid() ? receipt.date : *stored;

        // This exact string links the parts: it goes into the header's Numero and starts the
        // document in both detail sources. Formatting it differently in one place would separate a
        // receipt from its rows.
        const QString number = receipt.source + receipt.prefix + receipt.number;
        m_header->addRow({gParams.CompanyName, gParams.CompanyNit, number, stationery::cityAndDate(date),
                          receipt.partyName, receipt.partyAddress, receipt.conceptText,
                          ReceiptPrinting::AmountInWords(receipt.netValue), stationery::money(receipt.netValue)});

        // Rows added after this call belong to this receipt, so it must come before the loop, even
        // when the query finds no instrument.
        instruments.startDocument(number);
        QSqlQuery rows = store.execute(QStringLiteral("SELECT E.NUMCHECK, E.BENCHECK AS DETALLE_PAGO, "
                                                      "E.VALCHECK AS VALOR_PAGO FROM TBLKONCG E "
                                                      "WHERE E.FNTEMVK = ? AND E.PREFMVK = ? AND E.CBTEMVK = ? "
                                                      "ORDER BY E.RECNO"),
                                       key, QStringLiteral("TBLKONCG"));
        while (rows.next()) {
            // Kept untrimmed because bank and branch are cut by position, from offsets 0 to 9 and
            // 11 to 20. In "BANCO UNO  NORTE" the first cut gives "BANCO UNO" and the second,
            // starting at the N, gives "NORTE".
            const QString detail = rows.value(1).toString();
            // A null, empty or blank description means cash: bank and branch stay empty and the X
            // is set, while the number and value print as for other instruments.
            const bool cash = detail.trimmed().isEmpty();
            // Bank and branch are the first two 10-character parts of the
            // support document's description.
            instruments.addDocumentRow({rows.value(0).toString().trimmed(),
                                        cash ? QString() : detail.mid(0, 10).trimmed(),
                                        cash ? QString() : detail.mid(11, 10).trimmed(),
                                        cash ? QStringLiteral("X") : QString(),
                                        stationery::money(rows.value(2).toDouble())});
        }
        // The lines need their own document started before loadLines appends to it.
        lines.startDocument(number);
        stationery::loadLines(store, key, lines);
        ++loaded;
    }
    return loaded;
}

} // namespace zav
