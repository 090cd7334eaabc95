/*
 * Prints the fiscal register's daily report, one group per daily close with its payment means as
 * lines. The constructor lays out the columns, the block that heads each close and the title,
 * while Load reads the closes of the date from the fiscal folder and adds the rows. Layout and
 * rows meet only through field names, so a name changed in one must change in the other. The
 * head's figures belong to the close, which is why Load repeats them on each of its rows.
 */
#include "sales_reports/fiscal/TrptComDiaKVO.h"

#include "platform/data/Connection.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportText.h"

#include <QLocale>

namespace zav {

namespace {

const QString kClose = QStringLiteral("ZETA");
const QString kMean = QStringLiteral("MEDIO");
const QString kCount = QStringLiteral("CAN_TRANS");
const QString kValue = QStringLiteral("VLR_TRANS");
// Entry i holds the amount of rate i, both in the head built by the constructor and in the rows
// from Load. With a first rate of 19, entry 0 is captioned "Tarifa 1 (19 %)".
const char* const kRateFields[] = {"VLRTARI1", "VLRTARI2", "VLRTARI3", "VLRTARI4", "VLRTARI5", "VLRTARI6"};

} // namespace

const QString TrptComDiaKVO::kTitle = QStringLiteral("COMPROBANTE DE INFORME DIARIO");

TrptComDiaKVO::TrptComDiaKVO(const ParametrosKVO& settings, const QList<int>& rates, const QDate& date,
                             const QString& fiscalFolder)
    : GroupedReport(kTitle, Style::payables()), m_settings(settings), m_date(date), m_folder(fiscalFolder)
{
    setObjectName(QStringLiteral("rptComDiaKVO"));
    setDraftLook(true);
    setColumns({Column(QStringLiteral("Medio de Pago"), kMean, Kind::Text, 50, 22),
                Column(QStringLiteral("# Trans."), kCount, Kind::Text, 25, 10).aligned(Qt::AlignRight),
                Column(QStringLiteral("Valor Trans."), kValue, Kind::Amount, 40, 18)});

    // The close's block heads its payment lines.
    Level& close = addGroup(kClose);
    // Must match the lines laid out below: a blank one, five fields, a caption and three sales
    // fields, a caption and six rates, a blank one, a caption and the column captions make
    // 1+5+4+7+1+1+1 = 20. The paper height follows as 5 x 20 + 2 = 102. Adding a line means
    // raising this count.
    constexpr int kLines = 20;
    const Bands head = close.header(5.0 * kLines + 2, kLines);
    int line = 0;
    const auto y = [&line] { return 5.0 * line; };
    // Leaves line where it is, so that fieldLine can put its field beside the caption; after a
    // section caption the code advances line itself.
    const auto captionLine = [&](const QString& caption, bool bold = false) {
        label(head, QRectF(0, y(), 60, 5), line, 0, caption, {}, bold);
    };
    const auto fieldLine = [&](const QString& caption, const QString& field, Kind kind) {
        captionLine(caption);
        paperField(head.paper, QRectF(62, y(), 50, 5), field, kind);
        textField(head.text, line, 28, 18, field, kind);
        ++line;
    };
    ++line;
    fieldLine(QStringLiteral("Código Maquina "), QStringLiteral("id_maquina"), Kind::Text);
    fieldLine(QStringLiteral("Facura Inicial"), QStringLiteral("FInicia"), Kind::Text);
    fieldLine(QStringLiteral("Factura Final"), QStringLiteral("Ffinal"), Kind::Text);
    fieldLine(QStringLiteral("Número Transacciones"), QStringLiteral("CantDia"), Kind::Text);
    fieldLine(QStringLiteral("Valor Transacciones"), QStringLiteral("ValorDia"), Kind::Amount);
    captionLine(QStringLiteral("VENTAS"), true);
    ++line;
    fieldLine(QStringLiteral("Ventas Gravadas"), QStringLiteral("vlrgrava"), Kind::Amount);
    fieldLine(QStringLiteral("Ventas Exentas"), QStringLiteral("vlrexent"), Kind::Amount);
    fieldLine(QStringLiteral("Ventas Excluidas"), QStringLiteral("vlrexclu"), Kind::Amount);
    captionLine(QStringLiteral("IMPUESTO A LAS VENTAS"), true);
    ++line;
    // The rate lines carry the rates of the configuration.
    for (int i = 0; i < fiscal::kRates; ++i)
        fieldLine(QStringLiteral("Tarifa %1 (%2 %)").arg(i + 1).arg(rates.value(i)),
                  QString::fromLatin1(kRateFields[i]), Kind::Amount);
    ++line;
    captionLine(QStringLiteral("RESUMEN MEDIOS DE PAGO"), true);
    ++line;
    captions(head, y(), line);

    const QString nit = settings.SellerNit + QString::number(settings.SellerCheckDigit);
    const QString day = QLocale().toString(date, QStringLiteral("dd/MM/yyyy"));
    // Starts below what the title band already holds. The four lines add 20 and the margin 2, so a
    // band 30 high ends up 52 high.
    double top = TitleBand1->height();
    const std::pair<const char*, QString> heading[] = {
        {"qrlEntidad", settings.SellerName}, {"qrlNit", nit}, {"qrlTitulo2", kTitle}, {"qrlFecha", day}};
    for (const auto& [name, text] : heading) {
        paperLabel(TitleBand1, QRectF(0, top, 150, 5), text, text == kTitle)->setName(QString::fromLatin1(name));
        top += 5;
    }
    TitleBand1->setHeight(std::max(TitleBand1->height(), top + 2));
    setTextPage(80, QStringList{settings.SellerName, nit, kTitle, day});
}

TrptComDiaKVO::~TrptComDiaKVO() = default;

bool TrptComDiaKVO::Load()
{
    // A connection of its own, living only for this call. Nothing is caught here, so an exception
    // from opening or reading passes to the caller.
    data::Connection fiscal;
    fiscal.setConnectPath(m_folder);
    fiscal.connect();
    for (const FiscalDayBlock& b : FiscalMemory::DayBlocks(*fiscal.store(), m_date)) {
        // A close without its day total prints no count nor value.
        const auto block = [&](Row row) -> Row {
            row.set(kClose, b.closeNumber, "id_maquina", b.machine, "FInicia", b.firstNumber, "Ffinal", b.lastNumber)
                .set("CantDia", b.hasDayTotal ? QString::number(b.count, 'f', 0) : QString(), "ValorDia",
                     b.hasDayTotal ? QVariant(b.value) : QVariant())
                .set("vlrgrava", b.taxed, "vlrexent", b.exempt, "vlrexclu", b.excluded);
            for (int i = 0; i < fiscal::kRates; ++i)
                row.set(QString::fromLatin1(kRateFields[i]), b.vatAtRate[i]);
            return row;
        };
        // A close without payments still gets one row, as its head would have no row to print from
        // otherwise. With three payments it gets three rows.
        if (b.payments.isEmpty())
            block(addRow());
        // block returns the row it filled, so the payment's fields go on the same row as the
        // close's. A date without closes adds no row and still returns true.
        for (const FiscalDayBlock::Payment& p : b.payments)
            block(addRow()).set(kMean, fiscal::MeanName(p.mean), kCount, QString::number(p.count, 'f', 0), kValue,
                                p.value);
    }
    return true;
}

} // namespace zav
