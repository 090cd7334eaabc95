/*
 * Prints journal lines grouped by account and then by third party, with opening and closing
 * balances and three levels of totals. RunTransactions() reads the figures into m_figures, stops
 * with a message if no account came back, and otherwise starts the preview, during which Load()
 * flattens the nested figures into one row per line. The layout sits in the protected constructor,
 * so a derived report can reuse it under another title, period line and closing caption. Figures
 * must be set before the report runs, as Load() reads nothing from the database.
 */
#include "ledger_reports/analyses/TRptctasterc.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

namespace zav {

namespace {

// Group keys as well as row fields: Load() must write them under these same names, or the groups
// would find no value to break on.
const QString kTransactionsAccount = QStringLiteral("CDGOCTA");
const QString kTransactionsParty = QStringLiteral("NITBMVK");

} // namespace

const QString TRptctasterc::kTitle = QStringLiteral("TRANSACCIONES POR CUENTA Y TERCERO");

// Adds nothing to the layout; it only words the date range and passes the standard title and
// caption on.
TRptctasterc::TRptctasterc(const QDate& from, const QDate& to)
    : TRptctasterc(kTitle,
                   QStringLiteral("Desde ") + ShortDateCaption(from) + QStringLiteral(" Hasta ") + ShortDateCaption(to),
                   QStringLiteral("Saldo Actual :"))
{
}

TRptctasterc::TRptctasterc(const QString& title, const QString& periodLine, const QString& closingCaption)
    : GroupedReport(title, Style::ledger())
{
    setObjectName(QStringLiteral("RptCtasTerc"));
    setMargins(QMarginsF(15, 15, 15, 15));
    setCutOffLine(periodLine);
    setColumns({Column("Comprobante", "Comprobante", Kind::Text, 30, 16), Column("Fecha", "FECHMVK", Kind::Date, 20, 10),
                Column(QString::fromUtf8("Descripción"), "DESCMVK", Kind::Text, 70, 30),
                Column("Debito", "VRDBMVK", Kind::Amount, 32, 15), Column("Credito", "VRCRMVK", Kind::Amount, 32, 15)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);

    // The account is added before the party, which makes it the outer group. The rows have to
    // arrive in that same order, as the loops in Load() deliver them.
    Level& account = addGroup(kTransactionsAccount);
    const Bands accountHead = account.header(7, 1);
    label(accountHead, QRectF(0, 1, 20, 5), 0, 0, QStringLiteral("Cuenta"), QStringLiteral("Cuenta:"), true);
    paperField(accountHead.paper, QRectF(20, 1, 30, 5), kTransactionsAccount, Kind::Text, true);
    paperField(accountHead.paper, QRectF(50, 1, 100, 5), QStringLiteral("NOMBCTA"));
    textField(accountHead.text, 0, 8, 20, kTransactionsAccount);
    textField(accountHead.text, 0, 29, 40, QStringLiteral("NOMBCTA"));

    Level& party = addGroup(kTransactionsParty);
    const Bands partyHead = party.header(12, 2);
    // The two captions differ on purpose of space: paper prints "Tercero :", while the twin has
    // only columns 2 to 7 before the code and prints "Nit:".
    label(partyHead, QRectF(5, 1, 20, 5), 0, 2, QStringLiteral("Tercero :"), QStringLiteral("Nit:"));
    paperField(partyHead.paper, QRectF(25, 1, 30, 5), kTransactionsParty);
    paperField(partyHead.paper, QRectF(55, 1, 100, 5), QStringLiteral("benetcr"));
    textField(partyHead.text, 0, 8, 20, kTransactionsParty);
    textField(partyHead.text, 0, 29, 40, QStringLiteral("benetcr"));
    label(partyHead, QRectF(5, 6, 30, 5), 1, 2, QStringLiteral("Saldo Anterior :"));
    // A balance of zero prints as such: it is a figure, not a missing one.
    const auto balance = [this](const QString& field) {
        // The field name is captured by value because the function runs when the band is printed,
        // long after the constructor's temporary strings are gone.
        return [this, field](const report::ReportContext& c) {
            return QVariant(formatted(Kind::Amount, c.value(field), {}, false));
        };
    };
    paperValue(partyHead.paper, QRectF(35, 6, 35, 5), balance(QStringLiteral("SaldoAnt")), false, Qt::AlignRight);
    textValue(partyHead.text, 1, 19, 18, balance(QStringLiteral("SaldoAnt")), Qt::AlignRight);
    // In the twin the caption starts at column 40 and the figure at 55, so a derived report's
    // caption has 15 characters at most; on paper it has 30 mm. "Saldo Actual :" takes 14.
    label(partyHead, QRectF(75, 6, 30, 5), 1, 40, closingCaption);
    paperValue(partyHead.paper, QRectF(105, 6, 35, 5), balance(QStringLiteral("SaldoAct")), false, Qt::AlignRight);
    textValue(partyHead.text, 1, 55, 18, balance(QStringLiteral("SaldoAct")), Qt::AlignRight);

    const QStringList sums{QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK")};
    const Bands partyFoot = party.footer(7, 1);
    label(partyFoot, QRectF(60, 1, 40, 5), 0, 30, QStringLiteral("Total Tercero"), QStringLiteral("Total Tercero :"),
          true);
    sumsUnder(partyFoot, sums, Under(1, 0).zeros().bolded());
    const Bands accountFoot = account.footer(8, 2);
    label(accountFoot, QRectF(60, 1, 40, 5), 0, 30, QStringLiteral("Total Cuenta"), QStringLiteral("Total Cuenta :"),
          true);
    sumsUnder(accountFoot, sums, Under(1, 0).zeros().bolded());
    const Bands total = summary(8, 2);
    label(total, QRectF(60, 1, 40, 5), 1, 30, QStringLiteral("Total General"), QStringLiteral("Total General :"),
          true);
    // The second number follows the text row of the caption: the grand total stands on row 1, with
    // a blank row above it, while the party and account totals stand on row 0.
    sumsUnder(total, sums, Under(1, 1).zeros().bolded());

    fitPageHeader();
    // With no period line the twin leaves that line out, so no empty row is printed under the
    // title.
    if (periodLine.isEmpty())
        setTextPage(132, {TextLine(qrlEntidad), TextLine(qrlTitulo)});
    else
        setTextPage(132, {TextLine(qrlEntidad), TextLine(qrlTitulo), TextLine(lblFechaCorte)});
}

bool TRptctasterc::Load()
{
    // The balances belong to the party but are repeated on each of its rows, since the party
    // heading takes its values from row fields. A party with no lines adds no row, so neither its
    // heading nor its balances are printed.
    for (const AccountPartyLines& a : std::as_const(m_figures.accounts))
        for (const PartyLines& p : a.parties)
            for (const AnalysisLine& l : p.lines)
                addRow()
                    .set(kTransactionsAccount, a.account, "NOMBCTA", a.name, kTransactionsParty, p.party, "benetcr", p.name)
                    .set("SaldoAnt", p.opening, "SaldoAct", p.closing, "Comprobante", l.voucher())
                    .set("FECHMVK", l.date, "DESCMVK", l.description, "VRDBMVK", l.debit, "VRCRMVK", l.credit);
    return true;
}

TfrmPreview* TRptctasterc::RunTransactions(const CodeSpan& accounts, const CodeSpan& parties, const QDate& from,
                                           const QDate& to)
{
    auto report = std::make_unique<TRptctasterc>(from, to);
    {
        // The block ends the hourglass before the message or the preview can open.
        HourglassCursor hourglass;
        report->setFigures(
            AccountThirdPartyTransactions(*dmGlobal->AdsLocal(), accounts, parties, from, to, gParams.ValueDecimals));
    }
    // Checked before the preview starts, so an empty range gives a plain message and the report
    // object is simply dropped.
    if (report->m_figures.accounts.isEmpty()) {
        Dialogs::info(QStringLiteral("No hay datos para generar el Reporte"));
        return nullptr;
    }
    return Run(std::move(report), QStringLiteral("Error al generar el reporte"), false);
}

} // namespace zav
