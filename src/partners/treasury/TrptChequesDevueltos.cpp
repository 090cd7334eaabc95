/*
 * Lays out the returned cheques as one ungrouped list with a single total, then fills it with
 * rows. The constructor fixes columns, captions and total; Load() later asks ReturnedCheques() for
 * the stored date range and adds one row per cheque. The two halves meet only through the field
 * names, which must be spelled alike in both.
 */
#include "partners/treasury/TrptChequesDevueltos.h"

#include "frame/data/TdmGlobal.h"
#include "partners/treasury/TreasuryReportStyle_p.h"

namespace zav {

QString TrptChequesDevueltos::Title()
{
    return QStringLiteral("Documentos Devueltos");
}

TrptChequesDevueltos::TrptChequesDevueltos(const QDate& from, const QDate& to)
    : GroupedReport(Title(), treasury_report::style()), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptChequesDevueltos"));
    setDraftLook(true);
    setLandscape();
    // The last two numbers of a column are its paper and twin widths; the prefix has twin width 0
    // and so is on paper only. On the twin, VENCIMIENTO starts at 34 and takes 11 characters,
    // leaving one blank before 46.
    setColumns({Column("FT", "FTORMCH", Kind::Text, 8, 2).at(-1, 0), Column(QString(), "PRORMCH", Kind::Text, 8, 0),
                Column("COMPROB", "CBORMCH", Kind::Text, 16, 7).at(-1, 3),
                Column("FECHA", "FCHDMCH", Kind::Date, 20, 10).at(-1, 11).twinMasked(treasury_report::longDate()),
                Column("Nro. CHEQUE", "NCHDMCH", Kind::Text, 22, 11).at(-1, 22),
                Column("VENCIMIENTO", "FECHMCH", Kind::Date, 24, 11).at(-1, 34).twinMasked(treasury_report::longDate()),
                Column("REP. VTA", "CDGORPV", Kind::Text, 18, 10).at(-1, 46),
                Column("DETALLE", "Detalle", Kind::Text, 70, 35).at(-1, 58),
                Column("VALOR", "VALOMCH", Kind::Amount, 30, 15).at(-1, 94)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    const Bands total = summary(8, 2);
    label(total, QRectF(150, 1, 40, 5), 0, 58, QStringLiteral("TOTAL"), QStringLiteral("TOTAL "), true);
    sumsUnder(total, {QStringLiteral("VALOMCH")}, Under(1, 0).bolded());

    setTextPage(132, {gParams.CompanyName, cutOffLine(), title()});
}

bool TrptChequesDevueltos::Load()
{
    // dmGlobal must exist by now. A range without cheques adds no rows and still returns true.
    for (const ReturnedChequeRow& r : ReturnedCheques(*dmGlobal->AdsLocal(), m_from, m_to))
        addRow()
            .set("FTORMCH", r.source, "PRORMCH", r.prefix, "CBORMCH", r.voucher, "FCHDMCH", r.returned)
            .set("NCHDMCH", r.number, "FECHMCH", r.due, "CDGORPV", r.salesman, "Detalle", r.detail)
            .set("VALOMCH", r.value);
    return true;
}

} // namespace zav
