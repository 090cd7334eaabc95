/*
 * Prints one accounting voucher, identified by source, prefix and number. The constructor lays out
 * the columns and a heading grouped by KEY; Load reads the voucher through VoucherMovementOf,
 * keeps it in m_figures and writes a row for each of its lines. The voucher's own data, such as
 * user, date and totals, is repeated on those rows because the heading is filled from row fields.
 */
#include "ledger_reports/queries/TrptMovXComprv.h"

#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportBand.h"

namespace zav {

const QString TrptMovXComprv::kTitle = QStringLiteral("Movimientos");

TrptMovXComprv::TrptMovXComprv(const QString& source, const QString& prefix, const QString& number,
                               const PostingContext& context)
    : GroupedReport(kTitle, Style::ledger()), m_source(source), m_prefix(prefix), m_number(number), m_context(context)
{
    setObjectName(QStringLiteral("rptMovXComprv"));
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    setColumns(
        {Column("Cl-Ar-Prv", "CDGOINT", Kind::Text, 22, 10),
         Column("Descipción de la Transacción", "DESCMVK", Kind::Text, 62, 28),
         Column("Valor Transacción", "VlrTransac", Kind::Amount, 32, 17), Column("Nit", "NITBMVK", Kind::Text, 24, 11),
         Column("BE", "BODEMVI", Kind::Text, 8, 2), Column("BS", "BODDMVI", Kind::Text, 8, 2),
         Column("Uds. E", "CANEMVI", Kind::Quantity, 20, 9), Column("Uds. S", "CANSMVI", Kind::Quantity, 20, 9),
         Column("Beneficiario", "BENEMVK", Kind::Text, 40, 14), Column("Cuenta", "CDGOCTA", Kind::Text, 22, 10)});

    const Bands head = addGroup(QStringLiteral("KEY")).header(24, 5);
    label(head, QRectF(0, 0, 20, 5), 0, 0, "Fuente:", {}, true);
    paperField(head.paper, QRectF(22, 0, 10, 5), QStringLiteral("FNTEDCT"), Kind::Text, true);
    paperField(head.paper, QRectF(34, 0, 80, 5), QStringLiteral("DESCDCT"), Kind::Text);
    // Source, prefix and description share one text line with a blank between them: the source
    // fills positions 9 and 10, the prefix 12 to 14, and the description starts at 16. Widening
    // one means moving those after it.
    textField(head.text, 0, 9, 2, QStringLiteral("FNTEDCT"));
    textField(head.text, 0, 12, 3, QStringLiteral("PREFDCT"));
    textField(head.text, 0, 16, 60, QStringLiteral("DESCDCT"));
    label(head, QRectF(150, 0, 20, 5), 0, 80, "Usuario:", {}, true);
    paperField(head.paper, QRectF(172, 0, 40, 5), QStringLiteral("USERDCT"), Kind::Text);
    textField(head.text, 0, 90, 12, QStringLiteral("USERDCT"));
    label(head, QRectF(0, 6, 20, 5), 1, 0, "Documento:", {}, true);
    paperField(head.paper, QRectF(22, 6, 30, 5), QStringLiteral("CBTEDCT"), Kind::Text, true);
    textField(head.text, 1, 11, 10, QStringLiteral("CBTEDCT"));
    label(head, QRectF(150, 6, 20, 5), 1, 80, "Fecha:", {}, true);
    paperField(head.paper, QRectF(172, 6, 30, 5), QStringLiteral("FECHDCT"), Kind::Date);
    textField(head.text, 1, 90, 10, QStringLiteral("FECHDCT"));
    // The totals in this heading come from the voucher's debit and credit as read, not from adding
    // up the printed rows.
    label(head, QRectF(0, 12, 20, 5), 2, 0, "DEBITO", {}, true);
    paperField(head.paper, QRectF(22, 12, 40, 5), QStringLiteral("SUDBDCT"), Kind::Amount, true);
    textField(head.text, 2, 11, 18, QStringLiteral("SUDBDCT"));
    label(head, QRectF(70, 12, 20, 5), 2, 32, "CREDITO", {}, true);
    paperField(head.paper, QRectF(92, 12, 40, 5), QStringLiteral("SUCRDCT"), Kind::Amount, true);
    textField(head.text, 2, 41, 18, QStringLiteral("SUCRDCT"));
    captions(head, 19, 4);

    fitPageHeader();
    setTextPage(132,
                {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo, QStringLiteral("MOVIMIENTOS"))});
}

bool TrptMovXComprv::Load()
{
    m_figures = VoucherMovementOf(*dmGlobal->AdsLocal(), m_source, m_prefix, m_number, m_context.valueDecimals);
    const VoucherMovement& v = m_figures;
    // A voucher without lines adds no row, and so no heading data either; Load still returns true.
    for (const VoucherMovementLine& l : v.lines) {
        // The key joins the three parts with a bar so that different vouchers do not run together:
        // source 1 with prefix 12 gives 1|12, source 11 with prefix 2 gives 11|2. It is the same
        // for all rows here, which keeps them in one group.
        addRow()
            .set("KEY", v.source + u'|' + v.prefix + u'|' + v.number, "FNTEDCT", v.source, "PREFDCT", v.prefix)
            .set("DESCDCT", v.description, "USERDCT", v.user, "CBTEDCT", v.number, "FECHDCT", v.date)
            .set("SUDBDCT", v.debit, "SUCRDCT", v.credit, "CDGOINT", l.party, "DESCMVK", l.description)
            .set("VlrTransac", l.value, "NITBMVK", l.nit, "BODEMVI", l.inWarehouse, "BODDMVI", l.outWarehouse)
            .set("CANEMVI", l.unitsIn, "CANSMVI", l.unitsOut, "BENEMVK", l.beneficiary, "CDGOCTA", l.account);
    }
    return true;
}

} // namespace zav
