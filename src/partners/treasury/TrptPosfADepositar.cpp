/*
 * Lays out a landscape list of instruments, one row each with a closing sum of VALCHECK, for the
 * drawn page and for its character twin at once. The constructor fixes columns, captions and total
 * from the date range's report style; Load later adds only rows. Values reach their columns by
 * field name, so a name changed in the column list must change in Load too.
 */
#include "partners/treasury/TrptPosfADepositar.h"

#include "frame/data/TdmGlobal.h"
#include "partners/treasury/TreasuryReportStyle_p.h"

namespace zav {

QString TrptPosfADepositar::Title()
{
    return QStringLiteral("Documentos a Depositar");
}

TrptPosfADepositar::TrptPosfADepositar(const QDate& from, const QDate& to)
    : GroupedReport(Title(), treasury_report::style()), m_from(from), m_to(to)
{
    setObjectName(QStringLiteral("rptPosfADepositar"));
    setDraftLook(true);
    setLandscape();
    // The instrument's date on paper only.
    setColumns({Column("FT", "FNTEMVK", Kind::Text, 8, 2).at(-1, 0), Column(QString(), "PREFMVK", Kind::Text, 8, 0),
                Column("COMPROB", "CBTEMVK", Kind::Text, 16, 7).at(-1, 3),
                Column("FECHA", "FECHDCT", Kind::Date, 20, 10).at(-1, 11).twinMasked(treasury_report::longDate()),
                Column("Nro. CHEQUE", "NUMCHECK", Kind::Text, 20, 11).at(-1, 22),
                Column("FECHA CHEQ.", "FECCHECK", Kind::Date, 22, 0),
                Column("BANCO", "Banco", Kind::Text, 24, 19).at(-1, 34),
                Column("PLAZA", "Plaza", Kind::Text, 20, 10).at(-1, 55),
                Column("CUENTA", "Cuenta", Kind::Text, 24, 10).at(-1, 66),
                Column("ESTADO", "Estado", Kind::Text, 36, 15).at(-1, 77),
                Column("VALOR", "VALCHECK", Kind::Amount, 30, 15).at(-1, 93)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);
    const Bands total = summary(8, 2);
    // The twin's "TOTAL " starts at character 77, where ESTADO starts, and the sum stands under
    // VALCHECK, which starts at 93. Moving either column means moving this label.
    label(total, QRectF(150, 1, 40, 5), 0, 77, QStringLiteral("TOTAL"), QStringLiteral("TOTAL "), true);
    sumsUnder(total, {QStringLiteral("VALCHECK")}, Under(1, 0).bolded());

    setTextPage(132, {gParams.CompanyName, cutOffLine(), title()});
}

bool TrptPosfADepositar::Load()
{
    // dmGlobal and its AdsLocal() are dereferenced directly, so both must exist before Load is
    // called. A range without instruments adds no row and still returns true.
    for (const InstrumentRow& r : InstrumentsToDeposit(*dmGlobal->AdsLocal(), m_from, m_to))
        addRow()
            .set("FNTEMVK", r.source, "PREFMVK", r.prefix, "CBTEMVK", r.voucher, "FECHDCT", r.voucherDate)
            .set("NUMCHECK", r.number, "FECCHECK", r.date, "Banco", r.bank, "Plaza", r.place, "Cuenta", r.account)
            .set("Estado", DepositStateText(r.state), "VALCHECK", r.value);
    return true;
}

} // namespace zav
