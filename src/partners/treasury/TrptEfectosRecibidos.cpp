/*
 * Builds two reports on the instruments received by one source. Both fill their rows through
 * writeReceived() and differ in layout and in the last argument given to ReceivedInstruments().
 * The first groups by payment means and then by instrument date, with totals for each; the second
 * is a plain list of post-dated instruments with one total. A field renamed in writeReceived() has
 * to be renamed in both constructors.
 */
#include "partners/treasury/TrptEfectosRecibidos.h"

#include "frame/data/TdmGlobal.h"
#include "partners/treasury/TreasuryReportStyle_p.h"

namespace zav {

namespace {

// The row of a received instrument, as both reports read it.
void writeReceived(GroupedReport::Row row, const InstrumentRow& r)
{
    // Writes the fields of both reports at once. The instrument's date, the means and its name
    // serve the grouped report; the post-dated list has no column for them.
    row.set("FNTEMVK", r.source, "PREFMVK", r.prefix, "CBTEMVK", r.voucher, "FECHDCT", r.voucherDate, "FECCHECK",
            r.date)
        .set("Banco", r.bank, "Plaza", r.place, "Cuenta", r.account, "VALCHECK", r.value, "BANCOECK", r.means,
             "DescPag", r.meansName);
}

} // namespace

QString TrptEfectosRecibidos::Title()
{
    return QStringLiteral("Efectos Recibidos en Pago");
}

TrptEfectosRecibidos::TrptEfectosRecibidos(const QDate& from, const QDate& to, const QString& source)
    : GroupedReport(Title(), treasury_report::style()), m_from(from), m_to(to), m_source(source)
{
    setObjectName(QStringLiteral("rptEfectosRecibidos"));
    setDraftLook(true);
    // On paper the receipt's date; on the twin the instrument's.
    setColumns({Column("FT", "FNTEMVK", Kind::Text, 8, 2).at(-1, 0), Column(QString(), "PREFMVK", Kind::Text, 8, 0),
                Column("COMPROB", "CBTEMVK", Kind::Text, 16, 7).at(-1, 3),
                Column("FECHA", "FECHDCT", Kind::Date, 20, 0),
                Column("FECHA", "FECCHECK", Kind::Date, 0, 8).at(-1, 11).twinMasked(treasury_report::shortDate()),
                Column("BANCO", "Banco", Kind::Text, 28, 31).at(-1, 20),
                Column("PLAZA", "Plaza", Kind::Text, 28, 15).at(-1, 52),
                Column("CUENTA", "Cuenta", Kind::Text, 28, 15).at(-1, 68),
                Column("VALOR", "VALCHECK", Kind::Amount, 30, 15).at(-1, 84)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);

    // The grouping goes by the code in BANCOECK, while the heading prints the name in DescPag.
    Level& means = addGroup(QStringLiteral("BANCOECK"));
    const Bands head = means.header(7, 2);
    label(head, QRectF(0, 1, 60, 5), 0, 0, QStringLiteral("Efectos recibidos en pago en:"), {}, true);
    paperField(head.paper, QRectF(60, 1, 60, 5), QStringLiteral("DescPag"), Kind::Text, true);
    // The caption takes 29 characters, 0 to 28, so a name starting at 30 leaves one blank between
    // them.
    textField(head.text, 0, 30, 20, QStringLiteral("DescPag"));
    // Days are those of the instrument, not of the receipt. On paper the date column shows the
    // receipt's date, so rows with different dates can stand under one "TOTAL FECHA".
    Level& date = addGroup(QStringLiteral("FECCHECK"));
    // The inner footer is listed before the outer one; both then get the same caption position and
    // the same sum.
    const struct
    {
        Bands band;
        const char* caption;
    } totals[] = {{date.footer(6, 1), "TOTAL FECHA"}, {means.footer(8, 2), "TOTAL TIPO PAGO"}};
    for (const auto& t : totals) {
        label(t.band, QRectF(84, 0, 40, 5), 0, 52, QString::fromLatin1(t.caption), {}, true);
        sumsUnder(t.band, {QStringLiteral("VALCHECK")}, Under(0, 0).bolded());
    }
    const Bands total = summary(8, 2);
    label(total, QRectF(84, 1, 40, 5), 0, 52, QStringLiteral("TOTAL GENERAL"), {}, true);
    sumsUnder(total, {QStringLiteral("VALCHECK")}, Under(1, 0).bolded());

    setTextPage(132, {gParams.CompanyName, cutOffLine(), title()});
}

bool TrptEfectosRecibidos::Load()
{
    // False asks for the instruments without limiting them to post-dated ones. An empty result
    // still returns true.
    for (const InstrumentRow& r : ReceivedInstruments(*dmGlobal->AdsLocal(), m_from, m_to, m_source, false))
        writeReceived(addRow(), r);
    return true;
}

QString TrptPosfRecibidos::Title()
{
    return QStringLiteral("Posfechados Recibidos");
}

TrptPosfRecibidos::TrptPosfRecibidos(const QDate& from, const QDate& to, const QString& source)
    : GroupedReport(Title(), treasury_report::style()), m_from(from), m_to(to), m_source(source)
{
    setObjectName(QStringLiteral("rptPosfRecibidos"));
    setDraftLook(true);
    // Here paper and twin show the same date, the receipt's, with the year whole. Its 10
    // characters from 11 end before 22, where BANCO starts, two places later than in the grouped
    // report. BANCO is also wider, and PLAZA gives up the room, 10 characters instead of 15, so
    // that CUENTA and VALOR keep their places at 68 and 84.
    setColumns({Column("FT", "FNTEMVK", Kind::Text, 8, 2).at(-1, 0), Column(QString(), "PREFMVK", Kind::Text, 8, 0),
                Column("COMPROB", "CBTEMVK", Kind::Text, 16, 7).at(-1, 3),
                Column("FECHA", "FECHDCT", Kind::Date, 20, 10).at(-1, 11).twinMasked(treasury_report::longDate()),
                Column("BANCO", "Banco", Kind::Text, 28, 34).at(-1, 22),
                Column("PLAZA", "Plaza", Kind::Text, 28, 10).at(-1, 57),
                Column("CUENTA", "Cuenta", Kind::Text, 28, 15).at(-1, 68),
                Column("VALOR", "VALCHECK", Kind::Amount, 30, 15).at(-1, 84)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    const Bands total = summary(8, 2);
    // The paper caption is "TOTAL" and the twin's "TOTAL GENERAL"; the two texts are separate
    // arguments.
    label(total, QRectF(84, 1, 40, 5), 0, 52, QStringLiteral("TOTAL"), QStringLiteral("TOTAL GENERAL"), true);
    sumsUnder(total, {QStringLiteral("VALCHECK")}, Under(1, 0).bolded());

    setTextPage(132, {gParams.CompanyName, cutOffLine(), title()});
}

bool TrptPosfRecibidos::Load()
{
    // True is what limits the list to post-dated instruments; the rows are otherwise written as in
    // the grouped report.
    for (const InstrumentRow& r : ReceivedInstruments(*dmGlobal->AdsLocal(), m_from, m_to, m_source, true))
        writeReceived(addRow(), r);
    return true;
}

} // namespace zav
