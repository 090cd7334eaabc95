/*
 * Prints auxiliary ledgers from lines that the rules have already ordered and worded. Load obtains
 * the figures from one of two feeds, derives separate line lists for paper and for text, and
 * writes both through one lambda. The constructor decides beforehand whether the account group
 * starts new pages.
 */
#include "ledger_reports/books/TrptLibrosAuxiliares.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/report/ReportBand.h"

namespace zav {

namespace {

// Names no column: it is the group key, which Load sets on each row so that the account group can
// tell where an account ends.
const QString kAuxAccount = QStringLiteral("CDGOCTA");

} // namespace

const QString TrptLibrosAuxiliares::kTitle = QStringLiteral("Libros Auxiliares");

TrptLibrosAuxiliares::TrptLibrosAuxiliares(const AuxiliaryBookRequest& request, const Options& options)
    : GroupedReport(kTitle, Style::ledger()), m_request(request), m_options(options)
{
    setObjectName(QStringLiteral("rptLibrosAuxiliares"));
    setDraftLook(true);
    setMargins(QMarginsF(10, 10, 10, 10));
    setCutOffLine(DateRangeCaption(request.first, request.last, request.closingPeriod()));

    // PF has no width on paper, where Load joins the prefix to the voucher number; in the twin it
    // is a column of two characters.
    setColumns({Column("FECHA", "MesDia", Kind::Text, 12, 5), Column("FT", "FNTEMVK", Kind::Text, 7, 2),
                Column("CMPBTE", "CMPBTE", Kind::Text, 26, 20),
                Column("DESCRIP./ BENEFICIARIO", "Texto", Kind::Text, 62, 36).twin("DESCRIP/BENEFICIARIO"),
                Column("DEBITOS", "VRDBMVK", Kind::Amount, 27, 15), Column("CREDITOS", "VRCRMVK", Kind::Amount, 27, 15),
                Column("SALDO", "Saldo", Kind::Amount, 27, 15), Column("PF", "PREFMVK", Kind::Text, 0, 2)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);
    // The group is added with or without page breaks; the option below only gives it a header and
    // the page start.
    Level& account = addGroup(kAuxAccount);
    if (options.pageBreak) {
        // A blank header that starts each account on a page of its own.
        account.header(0.1, 1);
        account.startPage();
    }

    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(QStringLiteral("LIBROS AUXILIARES"))});
}

bool TrptLibrosAuxiliares::Load()
{
    data::Connection& year = *dmGlobal->AdsLocal();
    // Both feeds return the same figure type, so nothing after this line depends on where the
    // lines came from.
    m_figures = m_options.feed == Feed::WorkTable ? AuxiliaryBookThroughWorkTable(year, m_request)
                                                  : AuxiliaryBookFromLines(year, m_request);
    // Writes one list to one output. The twin flag changes nothing but the way a detail line shows
    // its voucher prefix.
    const auto write = [this](On on, const QList<AuxiliaryPrintLine>& lines, bool twin) {
        for (const AuxiliaryPrintLine& line : lines) {
            Row row = addRow(on).set(kAuxAccount, line.account);
            switch (line.kind) {
            case AuxiliaryPrintKind::Detail:
                row.set("MesDia", line.monthDay, "FNTEMVK", line.source, "Texto", line.text);
                // With prefix "A" and number "12" the twin gets "12" and "A" in two fields, while
                // paper gets "A 12" in one. An empty prefix leaves the bare number on paper,
                // without a leading space.
                if (twin)
                    row.set("CMPBTE", line.number, "PREFMVK", line.prefix);
                else
                    row.set("CMPBTE", line.prefix.isEmpty() ? line.number : QString(line.prefix + u' ' + line.number));
                break;
            case AuxiliaryPrintKind::ThirdParty:
                // The voucher column holds the word TERCERO, so the third party's number moves
                // into the text column, two spaces ahead of the name.
                row.set("CMPBTE", "TERCERO", "Texto", QString(line.number + QStringLiteral("  ") + line.text));
                break;
            case AuxiliaryPrintKind::Ancestor:
            case AuxiliaryPrintKind::Account:
                row.set("CMPBTE", line.number, "Texto", line.text);
                break;
            // The remaining kinds have no code to show, just their text and whatever amounts
            // follow.
            default:
                row.set("Texto", line.text);
                break;
            }
            // Tests whether an amount is present, not whether it is zero: a present zero is
            // written, an absent amount leaves the field unset. The same holds for credit and
            // balance.
            if (line.debit)
                row.set("VRDBMVK", *line.debit);
            if (line.credit)
                row.set("VRCRMVK", *line.credit);
            if (line.balance)
                row.set("Saldo", *line.balance);
        }
    };
    // Two lists from the same figures, since the twin has lines of its own; each row belongs to
    // one output, so neither list shows up in the other.
    write(On::Paper, AuxiliaryPaperLines(m_figures, m_request.last, m_options.dayTotals), false);
    write(On::Text, AuxiliaryTwinLines(m_figures, m_request.last, m_options.dayTotals), true);
    return true;
}

TfrmPreview* TrptLibrosAuxiliares::RunAuxiliaryBooks(const AuxiliaryBookRequest& request, const Options& options)
{
    return Run(std::make_unique<TrptLibrosAuxiliares>(request, options), QStringLiteral("Error al imprimir el reporte"),
               false);
}

} // namespace zav
