/*
 * Lists drawn cheques with a total of their values, and serves two reports with one layout and one
 * query. The public constructors delegate to or derive from the protected one, which takes the
 * title and the pendingOnly flag; Load hands that flag to DrawnCheques, and nothing else in the
 * selection differs. Columns and rows meet by field name only.
 */
#include "partners/treasury/TrptPosfGirados.h"

#include "frame/data/TdmGlobal.h"
#include "partners/treasury/TreasuryReportStyle_p.h"

namespace zav {

QString TrptPosfGirados::Title()
{
    return QStringLiteral("Documentos Girados");
}

TrptPosfGirados::TrptPosfGirados(const QDate& from, const QDate& to) : TrptPosfGirados(Title(), from, to, false) {}

TrptPosfGirados::TrptPosfGirados(const QString& title, const QDate& from, const QDate& to, bool pendingOnly)
    : GroupedReport(title, treasury_report::style()), m_from(from), m_to(to), m_pendingOnly(pendingOnly)
{
    setObjectName(QStringLiteral("rptPosfGirados"));
    setDraftLook(true);
    setLandscape();
    // Twin positions follow from start plus width plus one blank: BANCO starts at 22 and is 34
    // wide, so FCHA CHEQUE starts at 57. Widening a column means shifting all those to its right,
    // within the 132 characters of the text page.
    setColumns(
        {Column("FT", "FNTEMVK", Kind::Text, 8, 2).at(-1, 0), Column(QString(), "PREFMVK", Kind::Text, 8, 0),
         Column("COMPROB", "CBTEMVK", Kind::Text, 16, 7).at(-1, 3),
         Column("FECHA", "FECHDCT", Kind::Date, 20, 10).at(-1, 11).twinMasked(treasury_report::longDate()),
         Column("BANCO", "Banco", Kind::Text, 24, 34).at(-1, 22),
         Column("FCHA CHEQUE", "FECCHECK", Kind::Date, 22, 11).at(-1, 57).twinMasked(treasury_report::longDate()),
         Column("Nro. CHEQUE", "NUMCHECK", Kind::Text, 20, 15).at(-1, 69),
         Column("ESTADO", "Estado", Kind::Text, 26, 9).at(-1, 85),
         Column("BENEFICIARIO", "BENCHECK", Kind::Text, 54, 13).at(-1, 95),
         Column("VALOR", "VALCHECK", Kind::Amount, 30, 15).at(-1, 109)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    const Bands total = summary(8, 2);
    label(total, QRectF(150, 1, 40, 5), 0, 95, QStringLiteral("TOTAL"), QStringLiteral("TOTAL "), true);
    sumsUnder(total, {QStringLiteral("VALCHECK")}, Under(1, 0).bolded());

    // this-> is needed because the constructor's title parameter hides the title() method.
    setTextPage(132, {gParams.CompanyName, cutOffLine(), this->title()});
}

bool TrptPosfGirados::Load()
{
    // The row's drawer value fills BENCHECK, the BENEFICIARIO column. An empty result still
    // returns true.
    for (const InstrumentRow& r : DrawnCheques(*dmGlobal->AdsLocal(), m_from, m_to, m_pendingOnly))
        addRow()
            .set("FNTEMVK", r.source, "PREFMVK", r.prefix, "CBTEMVK", r.voucher, "FECHDCT", r.voucherDate)
            .set("Banco", r.bank, "FECCHECK", r.date, "NUMCHECK", r.number, "Estado", DrawnChequeStateText(r.state))
            .set("BENCHECK", r.drawer, "VALCHECK", r.value);
    return true;
}

QString TrptGiradosAVencer::Title()
{
    return QStringLiteral("Documentos Girados por Vencer");
}

TrptGiradosAVencer::TrptGiradosAVencer(const QDate& from, const QDate& to) : TrptPosfGirados(Title(), from, to, true)
{
    // The base constructor has already named the object rptPosfGirados; this replaces that name,
    // so it must stay in the body, after the base has run.
    setObjectName(QStringLiteral("rptGiradosAVencer"));
}

} // namespace zav
