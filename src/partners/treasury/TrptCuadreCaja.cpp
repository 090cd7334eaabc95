/*
 * Prints one source's cash receipts grouped by user and, inside that, by day, adding up the same
 * four amounts at each level. The constructor builds the columns, the two groups and the grand
 * total; Load() supplies the rows under the same field names. The list kCashAmounts ties columns,
 * sums and rows together.
 */
#include "partners/treasury/TrptCuadreCaja.h"

#include "frame/data/TdmGlobal.h"
#include "partners/treasury/TreasuryReportStyle_p.h"

namespace zav {

namespace {

// The order counts, because columns and Load() pick these names by index: 0 is the portfolio
// amount, 1 the other debits, 2 the other credits and 3 the net. Moving one here without the
// others would put an amount under the wrong heading.
const QStringList kCashAmounts{QStringLiteral("TotalCartera"), QStringLiteral("OtrosDebitos"),
                               QStringLiteral("OtrosCreditos"), QStringLiteral("ValorNeto")};

} // namespace

QString TrptCuadreCaja::Title()
{
    return QStringLiteral("Cuadre de Caja");
}

TrptCuadreCaja::TrptCuadreCaja(const QDate& from, const QDate& to, const QString& source)
    : GroupedReport(Title(), treasury_report::style()), m_from(from), m_to(to), m_source(source)
{
    setObjectName(QStringLiteral("rptCuadreCaja"));
    setDraftLook(true);
    // The source's heading is left blank; the prefix is on paper only.
    setColumns({Column(QString(), "FNTEDCT", Kind::Text, 6, 2).at(-1, 0),
                Column(QString(), "PREFDCT", Kind::Text, 6, 0),
                Column("COMPROB", "CBTEDCT", Kind::Text, 14, 7).at(-1, 3),
                Column("FECHA", "FECHDCT", Kind::Date, 18, 8).at(-1, 11).twinMasked(treasury_report::shortDate()),
                Column("BENEFICIARIO", "BENEDCT", Kind::Text, 28, 31).at(-1, 20),
                Column("TOTAL CARTERA", kCashAmounts[0], Kind::Amount, 23.5, 15).at(-1, 52),
                Column("OTROS DEBITOS", kCashAmounts[1], Kind::Amount, 23.5, 15).at(-1, 68),
                Column("OTROS CREDITOS", kCashAmounts[2], Kind::Amount, 23.5, 15).at(-1, 84),
                Column("NETO", kCashAmounts[3], Kind::Amount, 23.5, 15).at(-1, 100)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);

    // The first group added is the outer one, so the user must be added before the day.
    Level& user = addGroup(QStringLiteral("USERDCT"));
    const Bands userHead = user.header(6, 1);
    label(userHead, QRectF(0, 0, 20, 5), 0, 0, QStringLiteral("USUARIO"), {}, true);
    paperField(userHead.paper, QRectF(20, 0, 40, 5), QStringLiteral("USERDCT"), Kind::Text, true);
    textField(userHead.text, 0, 8, 10, QStringLiteral("USERDCT"));
    // The day has no heading band, only a footer, since each row already shows its date.
    Level& day = addGroup(QStringLiteral("FECHDCT"));

    const struct
    {
        Bands band;
        const char* caption;
    } totals[] = {{day.footer(6, 1), "TOTAL FECHA"}, {user.footer(8, 2), "TOTAL USUARIO"}};
    // Both footers share one layout. The captions start at 44, the sum of the first four paper
    // widths (6 + 6 + 14 + 18), and at twin character 20, where BENEFICIARIO begins. A change to
    // those columns has to be carried over here.
    for (const auto& t : totals) {
        label(t.band, QRectF(44, 0, 28, 5), 0, 20, QString::fromLatin1(t.caption), {}, true);
        sumsUnder(t.band, kCashAmounts, Under(0, 0).bolded());
    }
    const Bands total = summary(8, 2);
    label(total, QRectF(44, 1, 28, 5), 0, 20, QStringLiteral("TOTAL GENERAL"), {}, true);
    // The sums sit at offset 1 to stay level with the caption above, which is also drawn at 1.
    sumsUnder(total, kCashAmounts, Under(1, 0).bolded());

    setTextPage(132, {gParams.CompanyName, cutOffLine(), title()});
}

bool TrptCuadreCaja::Load()
{
    // The net is worked out by the row's net() and stored like the other amounts, so the totals
    // can add it up as a column.
    for (const CashReceiptRow& r : CashReceiptsOf(*dmGlobal->AdsLocal(), m_from, m_to, m_source))
        addRow()
            .set("USERDCT", r.user, "FECHDCT", r.date, "FNTEDCT", r.source, "PREFDCT", r.prefix, "CBTEDCT", r.number,
                 "BENEDCT", r.beneficiary)
            .set(kCashAmounts[0], r.portfolio, kCashAmounts[1], r.otherDebits, kCashAmounts[2], r.otherCredits,
                 kCashAmounts[3], r.net());
    return true;
}

} // namespace zav
