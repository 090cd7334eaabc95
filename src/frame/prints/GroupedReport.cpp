/*
 * Builds a report that prints in two forms from one list of rows: paper, laid out in millimetres,
 * and a text twin, laid out in character cells. Columns must be set before texts are put under
 * them; place() records each such text in m_placed with a function listing what it may print. Rows
 * keep their values by slot, and a Source gives each form the rows meant for it. Just before a
 * form prints, fitPaper() or fitText() reads those lists, settles the column widths once and moves
 * the recorded texts. Totals come from computeSums(), run when first needed.
 */
#include "frame/prints/GroupedReport.h"

#include "frame/core/Parametros.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextPageSetup.h"
#include "platform/report/TextReport.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace zav {

using namespace report;

namespace {

// The constructor names this field before any other, so it holds slot 0, and addRow() can write a
// row's index there without a lookup.
const QString kGroupedRowField = QStringLiteral("#ROW");
const QString kGroupedPartyName = QStringLiteral("PartyName");
const QString kGroupedPartyPhones = QStringLiteral("PartyPhones");
const QString kGroupedPartyIdType = QStringLiteral("PartyIdType");
const QString kGroupedPartyIdNumber = QStringLiteral("PartyIdNumber");

QString groupedPartyAddress(int line)
{
    return QStringLiteral("PartyAddress%1").arg(line + 1);
}

// The family the draft look prints in (see DraftPrintMode).
const QString kGroupedDraftFamily = QStringLiteral("Draft 12cpi");
// The smallest font an amount shrinks to rather than being cut.
constexpr double kGroupedSmallestAmountPoints = 4;
// Room kept between a text and the next column, in millimetres.
constexpr double kGroupedGapMm = 1.0;
// Between a heading that had to shrink and the next one.
constexpr double kGroupedHeadingGapMm = 2.5;
// The smallest font a heading or a label shrinks to.
constexpr double kGroupedSmallestPoints = 6;
// What a text column keeps when an amount beside it needs room.
constexpr double kGroupedNarrowestTextMm = 6;
// The same floor in characters, used by fitText() for the twin.
constexpr int kGroupedNarrowestTextChars = 2;
// The line of a twin printed condensed.
constexpr int kGroupedCondensedColumns = 132;

// Settles three things at once: which columns are summed, which are aligned right by default and
// which may take room from text columns when a form is fitted.
bool isGroupedNumber(GroupedReport::Kind kind)
{
    return kind == GroupedReport::Kind::Amount || kind == GroupedReport::Kind::Quantity;
}

// Runs after the columns have their final places, with `declared` holding each box as it was
// before they moved. A number laid out 30 mm wide and narrowed to 20 at x = 10, with a fixed text
// starting at 50, gets left = 10 and right = min(10 + 30, 50) = 40, so it has its 30 mm back.
void keepDeclaredRoom(const QList<ReportBand*>& bands, const QSet<const ReportElement*>& anchored,
                      const QHash<const ReportElement*, QRectF>& declared, double page)
{
    // A text of its own on a line (a document's number or date on its
    // group's heading) narrows with the columns under it, and was then cut
    // where its narrowed box ended: "08-12-1000" for invoice 08-12-100001.
    // Where the line has room, each such text takes the width it was laid
    // out with again, from no further left than the one before it ends, and
    // the texts after it move along; a text that keeps its place (one under
    // a column, or aligned right or centred) is never reached. When the
    // line has no such room it stays as the columns left it.
    const auto movable = [&](const ReportElement* element) {
        // Anchored texts belong to a column and must stay in line with the rows below it, so here
        // they count as obstacles and are not moved.
        return element->isText() && !anchored.contains(element) && declared.contains(element) &&
               !(static_cast<const ReportText*>(element)->alignment() & (Qt::AlignRight | Qt::AlignHCenter));
    };
    for (ReportBand* band : bands) {
        // Disabled texts are left out, so a hidden one neither holds room nor stops its neighbours
        // from widening.
        QList<ReportElement*> texts;
        for (ReportElement* element : band->elements())
            if (element->isText() && element->isEnabled())
                texts << element;
        // Left to right order is what lets `end` below carry the right edge of one text to the
        // start of the next.
        std::sort(texts.begin(), texts.end(), [](const ReportElement* a, const ReportElement* b) {
            return a->geometry().left() < b->geometry().left();
        });
        // A line is handled whole when its first movable text is met; the others on it are marked
        // here so they are not widened a second time.
        QSet<ReportElement*> done;
        for (ReportElement* first : std::as_const(texts)) {
            if (done.contains(first) || !movable(first))
                continue;
            // The line: every text whose height meets this one's.
            const QRectF line = first->geometry();
            QList<ReportElement*> onLine;
            for (ReportElement* element : std::as_const(texts)) {
                const QRectF g = element->geometry();
                // Boxes that only touch are on different lines: one from 0 to 4 mm and one from 4
                // to 8 mm do not meet, and the small tolerance keeps rounding from joining them.
                if (g.top() < line.bottom() - 1e-6 && g.bottom() > line.top() + 1e-6)
                    onLine << element;
            }
            QList<QPair<ReportElement*, QRectF>> laid;
            bool fits = true;
            double end = 0;
            for (qsizetype i = 0; i < onLine.size(); ++i) {
                ReportElement* element = onLine[i];
                const QRectF g = element->geometry();
                if (!movable(element)) {
                    // A fixed text pushes the limit for what follows, and max() keeps a short box
                    // lying under a longer one from pulling it back.
                    end = std::max(end, g.right());
                    continue;
                }
                done.insert(element);
                // The limit is the next fixed text on the right, or the page edge. Movable texts
                // in between are no limit, because they are pushed along in their turn.
                double limit = page;
                for (qsizetype k = i + 1; k < onLine.size(); ++k)
                    if (!movable(onLine[k])) {
                        limit = onLine[k]->geometry().left();
                        break;
                    }
                const double left = std::max(g.left(), end);
                const double right = std::min(left + std::max(g.width(), declared.value(element).width()), limit);
                // A text that would end up narrower than it is now shows the line is too full, and
                // the whole line is then given up.
                if (right - left < g.width() - 1e-6) {
                    fits = false;
                    break;
                }
                laid.append({element, QRectF(left, g.y(), right - left, g.height())});
                end = right;
            }
            // New boxes are set only once the whole line is known to fit, so a line is never left
            // half moved.
            if (fits)
                for (const auto& [element, at] : std::as_const(laid))
                    element->setGeometry(at);
        }
    }
}

} // namespace

const QString GroupedReport::kPartyCode = QStringLiteral("PartyCode");

// ---- Styles and party blocks --------------------------------------------

GroupedReport::Style GroupedReport::Style::receivables()
{
    // The member defaults of Style are this look; payables() starts from the same defaults and
    // changes what differs.
    return Style{};
}

// Besides font and line heights, this look aligns amounts right in the twin too, which
// alignmentOf(), captions() and textField() each read from textAmountsRight.
GroupedReport::Style GroupedReport::Style::payables()
{
    Style style;
    style.font = ReportFont{QStringLiteral("Arial"), 8};
    style.boldCaptions = true;
    style.lineMm = 4;
    style.detailMm = 4.5;
    // Day, month and a four-digit year.
    QString pattern = os::SystemLocale::shortDatePattern();
    if (pattern.isEmpty())
        pattern = QStringLiteral("dd/MM/yyyy");
    // The test comes first because replacing "yy" inside "yyyy" would double it to eight letters.
    // "dd/MM/yy" becomes "dd/MM/yyyy", while "dd/MM/yyyy" stays as it is.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    style.dateMask = pattern;
    style.textAmountsRight = true;
    return style;
}

// Shares the payables look, so a change made there shows in ledgers as well.
GroupedReport::Style GroupedReport::Style::ledger()
{
    return payables();
}

// The flag changes the twin's captions alone; the paper captions are the same either way.
GroupedReport::PartyBlock GroupedReport::PartyBlock::customer(bool upperCaseText)
{
    PartyBlock block;
    block.party = QStringLiteral("Cliente :");
    block.address = QStringLiteral("Direcc :");
    block.phone = QStringLiteral("Teléfono");
    block.textParty = upperCaseText ? QStringLiteral("CLIENTE :") : block.party;
    block.textAddress = upperCaseText ? QStringLiteral("DIRECCION :") : block.address;
    block.textPhone = upperCaseText ? QStringLiteral("TELEFONO :") : block.phone;
    return block;
}

// The caller words the twin's captions. Setting addressColumns makes partyBlock() print the three
// address lines side by side instead of joined into one.
GroupedReport::PartyBlock GroupedReport::PartyBlock::supplier(const QString& textParty, const QString& textAddress,
                                                              const QString& textPhone)
{
    PartyBlock block;
    block.party = QStringLiteral("Proveedor");
    block.address = QStringLiteral("Direcc :");
    block.phone = QStringLiteral("Teléfono");
    block.textParty = textParty;
    block.textAddress = textAddress;
    block.textPhone = textPhone;
    block.addressColumns = true;
    return block;
}

// ---- Rows ---------------------------------------------------------------

GroupedReport::Row& GroupedReport::Row::set(const QString& field, const QVariant& value)
{
    // A field not seen before gets a slot here, so a misspelt name makes a new field instead of an
    // error. The row is reached by its index, not by a pointer, so this handle still works after
    // later rows make m_rows move.
    const int slot = m_report->slotFor(field);
    QList<QVariant>& values = m_report->m_rows[size_t(m_index)].values;
    if (values.size() <= slot) {
        // A row is written field by field: room for every field the report
        // has named is taken at once, not one field at a time.
        if (values.capacity() <= slot)
            values.reserve(std::max<qsizetype>(slot + 1, m_report->m_slotNames.size()));
        // Slots skipped over are filled with invalid values, which print as blank: a row of 3
        // values given slot 5 grows to 6, and slots 3 and 4 read as unset.
        values.resize(slot + 1);
    }
    values[slot] = value;
    return *this;
}

// An invalid date is stored as an unset value, so formatted() gives blank and group keys compare
// it as unset.
GroupedReport::Row& GroupedReport::Row::set(const QString& field, const QDate& date)
{
    return set(field, date.isValid() ? QVariant(date) : QVariant());
}

// Writes the block under the names partyBlock() reads back. Every row of a party needs it, since a
// band prints from whichever row is current at the time.
GroupedReport::Row& GroupedReport::Row::party(const ReportParty& party)
{
    set(kPartyCode, party.code);
    set(kGroupedPartyName, party.name);
    for (int i = 0; i < 3; ++i)
        set(groupedPartyAddress(i), party.address[i]);
    set(kGroupedPartyPhones, party.phones);
    set(kGroupedPartyIdType, party.idType);
    return set(kGroupedPartyIdNumber, party.idNumber);
}

// The rows one printout reads, in the order they were written; "#ROW" is
// a row's place among all of them.
class GroupedReport::Source : public ReportDataSource
{
public:
    // Keeps the reference and reads nothing through it: the report's constructor passes itself in
    // while its own members are still being built.
    Source(const GroupedReport& report, bool paper) : m_report(report), m_paper(paper) {}

    // Builds the list afresh each time a printout starts, so rows added since the last one are
    // included.
    void first() override
    {
        m_rows.clear();
        // The fields the rows printed may hold, each once (a slot below one
        // a row set reads as unset there, as a field it never set).
        qsizetype slots = 0;
        for (size_t i = 0; i < m_report.m_rows.size(); ++i) {
            const RowData& row = m_report.m_rows[i];
            if (!(m_paper ? row.paper : row.text))
                continue;
            // Stores the place among all rows, not among those printed. With rows for paper, for
            // text and for both, the paper source holds 0 and 2, and "#ROW" reads 2 on its second
            // row, which is the index sumOf() needs.
            m_rows.append(int(i));
            slots = std::max(slots, row.values.size());
        }
        // Every row holds its own place first ("#ROW").
        m_names = m_report.m_slotNames.mid(0, slots);
        m_at = 0;
    }
    void next() override
    {
        // Stays put at the end, so extra calls cannot run past the list.
        if (m_at < m_rows.size())
            ++m_at;
    }
    bool eof() const override { return m_at >= m_rows.size(); }
    QVariant value(const QString& field) const override
    {
        if (eof())
            return {};
        const int row = m_rows[m_at];
        // Skips the slot lookup for the exact spelling. Another spelling such as "#row" folds to
        // slot 0, where addRow() wrote the same number.
        if (field == kGroupedRowField)
            return row;
        return valueAt(m_report.m_rows[size_t(row)], m_report.slotOf(field));
    }
    QStringList fieldNames() const override { return m_names; }
    // Hands over the values in slot order, the same order as fieldNames(). A row that never set
    // its later fields gives fewer values than there are names.
    bool rowValues(QVariantList* values) const override
    {
        if (eof())
            return false;
        *values = m_report.m_rows[size_t(m_rows[m_at])].values;
        return true;
    }
    // Looks at the report's own rows rather than m_rows, so it answers before first() has ever
    // run, as isEmpty() needs.
    bool any() const
    {
        return std::any_of(m_report.m_rows.cbegin(), m_report.m_rows.cend(),
                           [this](const RowData& row) { return m_paper ? row.paper : row.text; });
    }

private:
    const GroupedReport& m_report;
    bool m_paper;
    QList<int> m_rows;
    QStringList m_names;
    qsizetype m_at = 0;
};

// ---- The report ---------------------------------------------------------

GroupedReport::GroupedReport(const QString& title, const Style& style)
    : m_style(style), m_paperSource(std::make_unique<Source>(*this, true)),
      m_textSource(std::make_unique<Source>(*this, false))
{
    qrlTitulo->setCaption(title);
    // A row's place among all rows is its first value: a copy of the row
    // then carries it, and a footer's sums read the group's last row.
    slotFor(kGroupedRowField);
    Reporte().setTag(1);
    // The report is given a bare pointer; the source itself stays owned by this object's
    // m_paperSource, as the twin's is by m_textSource.
    Reporte().setDataSource(m_paperSource.get());
    DetailBand1->setHeight(m_style.detailMm);
    TextReport& text = Rpt_Texto();
    text.setDataSource(m_textSource.get());
    // Made here because both setColumns() and addGroup() hang their parts on this band.
    m_textDetail = text.addBand(BandKind::Detail, 1);
    // The twin's counterpart of ReporteBeforePrint(). The fit acts once, but the paper's captions
    // are copied on every run, as they may have changed since setTextPage().
    text.setBeforePrint([this](ReportContext&) {
        fitText();
        followPaperLabels();
    });
}

// Defined here, where Source is a complete type; the unique pointers to it could not be destroyed
// from the header, which only declares it.
GroupedReport::~GroupedReport() = default;

// A row is kept out of a form only when it is meant for the other one alone, so any value of On
// besides Paper and Text puts it in both.
GroupedReport::Row GroupedReport::addRow(On on)
{
    RowData row;
    row.paper = on != On::Text;
    row.text = on != On::Paper;
    // Rows alike hold as many fields as the one before.
    row.values.reserve(m_rows.empty() ? 1 : m_rows.back().values.size());
    // The list has not grown yet, so its size is this row's index: the third row stores 2.
    row.values.append(int(m_rows.size())); // "#ROW", the first slot
    m_rows.push_back(std::move(row));
    // Totals are kept once computed, and a new row drops them. Fill a row's fields before anything
    // asks for a sum, since setting a value does not clear these flags.
    m_paperSums.done = m_textSums.done = false;
    return Row(this, qsizetype(m_rows.size()) - 1);
}

// Empty means neither form has a row; a report with rows for the twin alone still counts as
// filled.
bool GroupedReport::isEmpty() const
{
    return !m_paperSource->any() && !m_textSource->any();
}

QString GroupedReport::title() const
{
    return qrlTitulo->caption();
}

QString GroupedReport::cutOffLine() const
{
    return lblFechaCorte->caption();
}

void GroupedReport::setCutOffLine(const QString& line)
{
    lblFechaCorte->setCaption(line);
}

int GroupedReport::AskReportKind()
{
    return ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Tipo de Reporte"), MsgIcon::Question,
                                 {QStringLiteral("Oficial"), QStringLiteral("de Prueba"), {}, {}, {}, {}});
}

// The flag is kept as well as applied, because the tax number label may not exist yet;
// addTaxNumberLine() reads it when it makes the label. That is also why the labels are checked for
// null.
void GroupedReport::setOfficial(bool official)
{
    m_official = official;
    for (ReportLabel* label : {qrlEntidad, qrlNit, qrlTitulo})
        if (label)
            label->setEnabled(!official);
}

// Safe to call again only in the sense that a second call does nothing: the label, once made,
// marks the work as done.
void GroupedReport::addTaxNumberLine()
{
    if (qrlNit)
        return;
    const double width = pageWidthMm();
    // The label ends at 14 + 4 = 18 mm, so the band must be at least 19 mm high. A taller band
    // keeps its height.
    PageHeaderBand->setHeight(std::max(PageHeaderBand->height(), 19.0));
    qrlNit = PageHeaderBand->addLabel(QRectF(0, 14, width, 4), QStringLiteral("Nit: ") + gParams.CompanyNit);
    qrlNit->setName(QStringLiteral("qrlNit"));
    qrlNit->setAlignment(Qt::AlignHCenter);
    qrlNit->setFont(ReportFont{QStringLiteral("Arial"), 8, true});
    qrlNit->setEnabled(!m_official);
}

// Follows the current margins and orientation. addTaxNumberLine() and partyBlock() take this width
// when they are called, so the page is best set up before them.
double GroupedReport::pageWidthMm() const
{
    return m_report->pageSetup().printableRectMm().width();
}

// Both the printing functions and the lists used for fitting go through here, so the texts
// measured are the texts printed. The mask has no effect on Kind::Text, and blankZero has none
// outside Kind::Amount.
QString GroupedReport::formatted(Kind kind, const QVariant& value, const QString& mask, bool blankZero) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case Kind::Amount: {
        const double amount = value.toDouble();
        // Zero is judged to the cent, so leftovers of adding doubles do not print as 0.00: 0.004
        // gives round(0.4) = 0 and is blank, while 0.006 gives 1 and prints.
        if (blankZero && std::round(amount * 100) == 0)
            return {};
        // The caller's mask wins, then the program's own format, then two decimals in the style of
        // the locale.
        const QString format = mask.isEmpty() ? gParams.ValueFormat : mask;
        return format.isEmpty() ? QLocale().toString(amount, 'f', 2) : DisplayFormat::formatFloat(amount, format);
    }
    case Kind::Quantity:
        return DisplayFormat::apply(value, mask.isEmpty() ? gParams.QuantityFormat : mask);
    case Kind::Date: {
        const QDate date = value.toDate();
        if (!date.isValid())
            return {};
        // Same order for dates: the caller's mask, the style's, and last the locale's short form.
        const QString format = mask.isEmpty() ? m_style.dateMask : mask;
        return format.isEmpty() ? QLocale().toString(date, QLocale::ShortFormat) : DisplayFormat::apply(date, format);
    }
    case Kind::Text:
        break;
    }
    return value.toString();
}

// Returns -1 for a field no row or report has named, which valueAt() turns into an unset value.
int GroupedReport::slotOf(const QString& field) const
{
    // A field is named by the same few texts, most of them literals of the
    // report's own: a literal is found by where its letters lie, any other
    // text by its letters as spelled, and only a new spelling is folded to
    // upper case.
    const bool literal = !field.data_ptr().isMutable();
    if (literal) {
        const auto known = m_slotsByText.constFind(field.constData());
        // The address alone is not proof, since text that does not own its letters may have others
        // at that address later; the stored copy is compared too.
        if (known != m_slotsByText.constEnd() && known->second == field)
            return known->first;
    } else {
        const auto known = m_slotsBySpelling.constFind(field);
        if (known != m_slotsBySpelling.constEnd())
            return *known;
    }
    const int slot = m_slots.value(field.toUpper(), -1);
    // A miss is not remembered in either cache: slotFor() may name the field later, and a stored
    // miss would then hide it.
    if (slot < 0)
        return slot;
    if (literal) {
        // Copies the letters on purpose. A plain QString copy would point at the same memory, and
        // the comparison above would then always agree with itself.
        m_slotsByText.insert(field.constData(), {slot, QString(field.constData(), field.size())});
    } else {
        // Bounds the cache for callers that build names on the fly. Emptying it costs time and
        // nothing else, as m_slots still knows each field.
        if (m_slotsBySpelling.size() > 4096)
            m_slotsBySpelling.clear();
        m_slotsBySpelling.insert(field, slot);
    }
    return slot;
}

// Slots are numbered in the order fields are first named and are never given back, so the place in
// m_slotNames is the slot. "Saldo" and "SALDO" share one, because names are kept in upper case.
int GroupedReport::slotFor(const QString& field)
{
    const int known = slotOf(field);
    if (known >= 0)
        return known;
    const QString upper = field.toUpper();
    const int slot = int(m_slotNames.size());
    m_slots.insert(upper, slot);
    m_slotNames << upper;
    // Looks the field up once more so that this spelling enters the caches.
    return slotOf(field);
}

// Answers an unknown slot of -1 and a row too short for the slot with one shared unset value, so
// callers need no check of their own. The reference lasts only as long as the row stays unchanged.
const QVariant& GroupedReport::valueAt(const RowData& row, int slot)
{
    static const QVariant unset;
    return slot >= 0 && slot < row.values.size() ? row.values[slot] : unset;
}

// Case does not matter, and of two columns with the same field the first is found. A missing
// column ends the program, so setColumns() must come before sumsUnder(), fieldUnder() and
// valueUnder().
int GroupedReport::columnIndex(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    qFatal("GroupedReport: no column of field %s", qPrintable(field));
    return -1;
}

// A column's own alignment counts on paper alone; in the twin, numbers go right only if the style
// asks for it and everything else goes left.
Qt::Alignment GroupedReport::alignmentOf(const Column& column, bool paper) const
{
    if (column.align && paper)
        return column.align;
    if (isGroupedNumber(column.kind) && (paper || m_style.textAmountsRight))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Call this once, before texts are put under columns: each call places a detail text for each
// column, and m_placed refers to columns by their index in this list.
void GroupedReport::setColumns(const QList<Column>& columns)
{
    m_columns = columns;
    double x = 0;
    int textX = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        Column& column = m_columns[c];
        // A column without a width is absent from the paper and takes no room there. A negative
        // xMm means "after the one before": widths of 20 and 30 give starts of 0 and 20.
        if (column.widthMm > 0) {
            if (column.xMm < 0)
                column.xMm = x;
            x = column.xMm + column.widthMm;
        }
        // In the twin one blank is left between columns: widths of 10 and 12 characters give
        // starts of 0 and 0 + 10 + 1 = 11.
        if (column.chars > 0) {
            if (column.textX < 0)
                column.textX = textX;
            textX = column.textX + column.chars + 1;
        }
        // Tests for null and not for empty, so a caption set to empty text stays empty and
        // captions() then prints no heading in the twin.
        if (column.textCaption.isNull())
            column.textCaption = column.caption;
        // Copied because the functions below outlive this loop and run when the report is fitted
        // and printed.
        const QString field = column.field;
        const Kind kind = column.kind;
        const QString textMask = column.textMask;
        const QString paperMask = column.paperMask;
        // Without paperLines the column has no text on the paper's rows, yet it keeps its place
        // there for headings and totals.
        place(
            {column.paperLines ? DetailBand1 : nullptr, m_textDetail}, c, Under(0, 0),
            [this, field, kind, textMask, paperMask](const ReportContext& context, bool paper) {
                return formatted(kind, context.value(field), paper ? paperMask : textMask);
            },
            [this, field, kind, textMask, paperMask](bool paper) {
                QStringList texts;
                texts.reserve(qsizetype(m_rows.size()));
                // Looked up once for the whole list instead of once per row.
                const int slot = slotOf(field);
                for (const RowData& row : m_rows)
                    if (paper ? row.paper : row.text)
                        texts << formatted(kind, valueAt(row, slot), paper ? paperMask : textMask);
                return texts;
            },
            true);
    }
}

// Add the outer group first: computeSums() takes a lower index as an outer level. Levels are held
// by pointer, so the reference returned stays good when more are added, and m_levelFields keeps
// the same order as m_levels.
GroupedReport::Level& GroupedReport::addGroup(const QString& field)
{
    auto level = std::make_unique<Level>();
    level->m_report = this;
    level->m_index = int(m_levels.size());
    level->m_paper = Reporte().addGroup(DetailBand1, field);
    level->m_text = Rpt_Texto().addGroup(m_textDetail, field);
    m_levelFields << field;
    m_levels.push_back(std::move(level));
    return *m_levels.back();
}

// Makes each band on the first call that gives it a size and returns the same one afterwards,
// ignoring later sizes. A form given no size and having no band yet gets null, which place() and
// captions() pass over.
GroupedReport::Bands GroupedReport::Level::header(double paperMm, int textLines)
{
    Bands bands{m_paper->header(), m_text->header()};
    if (!bands.paper && paperMm > 0)
        bands.paper = m_report->Reporte().addGroupHeader(m_paper, paperMm);
    if (!bands.text && textLines > 0)
        bands.text = m_report->Rpt_Texto().addGroupHeader(m_text, textLines);
    return bands;
}

// Works as header() does. sumsUnder() recognises the bands made here and prints that level's
// totals on them.
GroupedReport::Bands GroupedReport::Level::footer(double paperMm, int textLines)
{
    Bands bands{m_paper->footer(), m_text->footer()};
    if (!bands.paper && paperMm > 0)
        bands.paper = m_report->Reporte().addGroupFooter(m_paper, paperMm);
    if (!bands.text && textLines > 0)
        bands.text = m_report->Rpt_Texto().addGroupFooter(m_text, textLines);
    return bands;
}

// Acts on headers that already exist, so call it after header(); a form without one is left as it
// is.
void GroupedReport::Level::startPage()
{
    if (m_paper->header())
        m_paper->header()->setForceNewPage(true);
    if (m_text->header())
        m_text->header()->setForceNewPage(true);
}

// Changes the printable width but moves nothing; fitPageHeader() lays the title area out again for
// the new width.
void GroupedReport::setMargins(const QMarginsF& margins)
{
    PageSetup setup = Reporte().pageSetup();
    setup.setMarginsMm(margins);
    Reporte().setPageSetup(setup);
}

void GroupedReport::setLandscape()
{
    PageSetup setup = Reporte().pageSetup();
    setup.setOrientation(PageSetup::Orientation::Landscape);
    Reporte().setPageSetup(setup);
}

// Call after the margins or orientation change. System data not at the left edge is set flush
// right (30 mm wide on a 250 mm page starts at 220), and centred texts are spread over the whole
// width so they centre on the page.
void GroupedReport::fitPageHeader()
{
    const double width = pageWidthMm();
    for (ReportBand* band : {PageHeaderBand, TitleBand1})
        for (ReportElement* element : band->elements()) {
            const QRectF g = element->geometry();
            if (element->kind() == ReportElement::Kind::SystemData && g.x() > 0)
                element->setGeometry(QRectF(width - g.width(), g.y(), g.width(), g.height()));
            else if (element->isText() && (static_cast<ReportText*>(element)->alignment() & Qt::AlignHCenter))
                element->setGeometry(QRectF(0, g.y(), width, g.height()));
        }
}

// These bands are no group's footer, so sumsUnder() finds level -1 for them and prints the totals
// of the whole report.
GroupedReport::Bands GroupedReport::summary(double paperMm, int textLines)
{
    return {paperMm > 0 ? Reporte().addBand(BandKind::Summary, paperMm) : nullptr,
            textLines > 0 ? Rpt_Texto().addBand(BandKind::Summary, textLines) : nullptr};
}

// The first call decides the number of lines; later ones return the same band whatever they ask
// for.
ReportBand* GroupedReport::textColumnHeader(int lines)
{
    if (!m_textColumns)
        m_textColumns = Rpt_Texto().addBand(BandKind::ColumnHeader, lines);
    return m_textColumns;
}

// ---- Texts ---------------------------------------------------------------

void GroupedReport::place(const Bands& band, int c, const Under& at,
                          const std::function<QString(const ReportContext&, bool paper)>& text,
                          const std::function<QStringList(bool paper)>& texts, bool exact)
{
    // Puts one text in a column on each form that can take it. `text` gives what prints for the
    // current row, and `texts` lists beforehand what may print, so the fit can measure it.
    const Column& column = m_columns[c];
    // A missing band, a negative position or a column without width leaves this form out, so one
    // call can serve the paper alone or the twin alone.
    if (band.paper && at.y >= 0 && column.widthMm > 0) {
        auto* element =
            band.paper->addExpression(QRectF(column.xMm, at.y, column.widthMm, m_style.lineMm),
                                      [text](const ReportContext& context) { return QVariant(text(context, true)); });
        ReportFont font = m_style.font;
        font.bold = at.bold;
        if (at.points > 0)
            font.pointSize = at.points;
        element->setFont(font);
        element->setAlignment(at.align ? at.align : alignmentOf(column, true));
        // The record ties the element to its column by index, so fitPaper() can give it the
        // column's final place. `exact` holds only with a list to back it; it lets the fit skip
        // cutting texts known to fit.
        m_placed.append({c, element, true, [texts] { return texts ? texts(true) : QStringList(); }, exact && texts});
    }
    if (band.text && at.line >= 0 && column.chars > 0) {
        auto* element =
            band.text->addExpression(TextReport::cell(at.line, column.textX, column.chars),
                                     [text](const ReportContext& context) { return QVariant(text(context, false)); });
        element->setAlignment(at.align ? at.align : alignmentOf(column, false));
        m_placed.append({c, element, false, [texts] { return texts ? texts(false) : QStringList(); }, exact && texts});
    }
}

// Headings are recorded without a list of texts, so they move with their column but never make it
// wider.
void GroupedReport::captions(const Bands& band, double y, int line, bool twoLines)
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        const bool right = isGroupedNumber(column.kind) || column.align == Qt::AlignRight;
        if (band.paper && column.widthMm > 0 && !column.caption.isEmpty()) {
            ReportFont font = m_style.font;
            font.bold = m_style.boldCaptions;
            // A heading of several words wider than its column takes two
            // lines, broken at the blank nearest its middle.
            QStringList parts{column.caption};
            // The gap is taken off first, so a heading that would just touch the next one is split
            // as well.
            if (twoLines && PrintedWidthMm(measured(font), column.caption) > column.widthMm - kGroupedHeadingGapMm) {
                const QString& text = column.caption;
                qsizetype best = -1;
                // In "Valor Total Factura", 19 letters long, the blanks at 5 and 11 lie 9 and 3
                // from the middle by this doubled measure, so it breaks into "Valor Total" and
                // "Factura". On a tie the earlier blank stays.
                for (qsizetype i = text.indexOf(u' '); i >= 0; i = text.indexOf(u' ', i + 1))
                    if (best < 0 || std::abs(text.size() - 2 * i) < std::abs(text.size() - 2 * best))
                        best = i;
                // With no blank, or one only at the very start, there is nothing to split and the
                // heading stays on one line.
                if (best > 0)
                    parts = {text.left(best).trimmed(), text.mid(best + 1).trimmed()};
            }
            // The band holds its headings: the band after it never prints
            // over them.
            const double bottom = y + double(parts.size()) * m_style.lineMm;
            if (band.paper->height() < bottom)
                band.paper->setHeight(bottom);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                ReportLabel* label = band.paper->addLabel(
                    QRectF(column.xMm, y + double(i) * m_style.lineMm, column.widthMm, m_style.lineMm), parts[i]);
                label->setFont(font);
                label->setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
                m_placed.append({c, label, true, {}});
            }
        }
        if (band.text && column.chars > 0 && !column.textCaption.isEmpty()) {
            ReportLabel* label =
                band.text->addLabel(TextReport::cell(line, column.textX, column.chars), column.textCaption);
            // Here the heading follows the twin's amounts: it goes right only when the style sets
            // those right too.
            label->setAlignment(right && m_style.textAmountsRight ? Qt::AlignRight : Qt::AlignLeft);
            m_placed.append({c, label, false, {}});
        }
    }
}

// Prints the party of the row current when the band prints, reading the names Row::party() wrote.
// The block takes three lines from `y` or `line`, so the band needs room for them.
void GroupedReport::partyBlock(const Bands& band, const PartyBlock& block, double y, int line)
{
    const auto field = [](const QString& name) {
        return ReportValueFn([name](const ReportContext& context) { return context.value(name); });
    };
    // Empty address lines are dropped before joining, so "A", "" and "C" give "A C" with one
    // blank.
    const ReportValueFn joined = [](const ReportContext& context) {
        QStringList parts;
        for (int i = 0; i < 3; ++i) {
            const QString part = context.value(groupedPartyAddress(i)).toString().trimmed();
            if (!part.isEmpty())
                parts << part;
        }
        return QVariant(parts.join(QLatin1Char(' ')));
    };
    if (ReportBand* paper = band.paper) {
        // One address line: 5 mm lines as wide as the page; three address
        // columns: 4 mm lines, the party's own line in bold.
        const double width = pageWidthMm();
        const double h = block.addressColumns ? 4 : 5;
        const bool bold = block.addressColumns;
        const ReportFont plain{QStringLiteral("Arial"), 8};
        const ReportFont first{QStringLiteral("Arial"), 8, bold};
        const auto add = [&](ReportText* text, const ReportFont& font) { text->setFont(font); };
        add(paper->addLabel(QRectF(0, y, 20, h), block.party), ReportFont{QStringLiteral("Arial"), 8, true});
        add(paper->addLabel(QRectF(0, y + h, 20, h), block.address),
            ReportFont{QStringLiteral("Arial"), 8, bold ? false : true});
        add(paper->addLabel(QRectF(0, y + 2 * h, 20, h), block.phone),
            ReportFont{QStringLiteral("Arial"), 8, bold ? false : true});
        if (block.addressColumns) {
            add(paper->addExpression(QRectF(20, y, 25, h), field(kPartyCode)), first);
            add(paper->addExpression(QRectF(46, y, 80, h), field(kGroupedPartyName)), first);
            // The boxes end at 80, 136 and 192 mm, the first two 1 mm short of the next. On a
            // narrower page fitPaper() scales them with the rest of the band.
            const double xs[] = {20, 81, 137};
            const double ws[] = {60, 55, 55};
            for (int i = 0; i < 3; ++i)
                add(paper->addExpression(QRectF(xs[i], y + h, ws[i], h), field(groupedPartyAddress(i))), plain);
            add(paper->addExpression(QRectF(20, y + 2 * h, 60, h), field(kGroupedPartyPhones)), plain);
            add(paper->addExpression(QRectF(81, y + 2 * h, 8, h), field(kGroupedPartyIdType)), plain);
            add(paper->addExpression(QRectF(90, y + 2 * h, 40, h), field(kGroupedPartyIdNumber)), plain);
        } else {
            add(paper->addExpression(QRectF(20, y, 30, h), field(kPartyCode)), plain);
            add(paper->addExpression(QRectF(50, y, width - 50, h), field(kGroupedPartyName)), plain);
            add(paper->addExpression(QRectF(20, y + h, width - 20, h), joined), plain);
            add(paper->addExpression(QRectF(20, y + 2 * h, 50, h), field(kGroupedPartyPhones)), plain);
            add(paper->addExpression(QRectF(70, y + 2 * h, 10, h), field(kGroupedPartyIdType)), plain);
            add(paper->addExpression(QRectF(80, y + 2 * h, 40, h), field(kGroupedPartyIdNumber)), plain);
        }
    }
    // These cells are not recorded in m_placed, so fitText() leaves them where they are when it
    // moves the columns.
    if (ReportBand* text = band.text) {
        text->addLabel(TextReport::cell(line, 0), block.textParty);
        text->addLabel(TextReport::cell(line + 1, 0), block.textAddress);
        text->addLabel(TextReport::cell(line + 2, 0), block.textPhone);
        if (block.addressColumns) {
            text->addExpression(TextReport::cell(line, 11, 10), field(kPartyCode));
            text->addExpression(TextReport::cell(line, 22, 35), field(kGroupedPartyName));
            // The three lines start at columns 11, 47 and 83, with a blank between them, and the
            // last ends at 118, so this form of the block needs a page wider than 80 columns.
            for (int i = 0; i < 3; ++i)
                text->addExpression(TextReport::cell(line + 1, 11 + 36 * i, 35), field(groupedPartyAddress(i)));
            text->addExpression(TextReport::cell(line + 2, 11, 33), field(kGroupedPartyPhones));
            text->addExpression(TextReport::cell(line + 2, 47, 2), field(kGroupedPartyIdType));
            text->addExpression(TextReport::cell(line + 2, 50, 20), field(kGroupedPartyIdNumber));
        } else {
            text->addExpression(TextReport::cell(line, 12, 10), field(kPartyCode));
            text->addExpression(TextReport::cell(line, 23, 50), field(kGroupedPartyName));
            text->addExpression(TextReport::cell(line + 1, 12, 110), joined);
            text->addExpression(TextReport::cell(line + 2, 12, 33), field(kGroupedPartyPhones));
            text->addExpression(TextReport::cell(line + 2, 46, 2), field(kGroupedPartyIdType));
            text->addExpression(TextReport::cell(line + 2, 49, 20), field(kGroupedPartyIdNumber));
        }
    }
}

// Gives -1 for a band that is no group's footer, which sumOf() reads as the whole report.
int GroupedReport::levelOfFooter(const ReportBand* band) const
{
    for (const auto& level : m_levels)
        if (level->m_paper->footer() == band || level->m_text->footer() == band)
            return level->m_index;
    return -1;
}

// The level is worked out here, from the band, and kept in the functions below. At print time
// "#ROW" names the last row of the group just ended, and sumOf() finds the total through it.
void GroupedReport::sumsUnder(const Bands& band, const QStringList& fields, const Under& at)
{
    const int paperLevel = levelOfFooter(band.paper);
    const int textLevel = levelOfFooter(band.text);
    for (const QString& field : fields) {
        const int c = columnIndex(field);
        const Kind kind = m_columns[c].kind;
        const QString mask = at.mask;
        // A mask given for this place serves both forms. Without one the twin uses the column's
        // own mask and the paper the program's general format.
        const QString textMask = at.mask.isEmpty() ? m_columns[c].textMask : at.mask;
        const bool blank = at.blankZero;
        place(
            band, c, at,
            [=, this](const ReportContext& context, bool paper) {
                const int row = context.value(kGroupedRowField).toInt();
                return formatted(kind, sumOf(paper, paper ? paperLevel : textLevel, c, row), paper ? mask : textMask,
                                 blank);
            },
            [=, this](bool paper) {
                // The fit asks for this list before any total has printed, so the sums must be
                // computed here too.
                computeSums(paper);
                const Sums& sums = paper ? m_paperSums : m_textSums;
                const int level = paper ? paperLevel : textLevel;
                QStringList texts;
                // Collects the total of every run at this level, since the widest may be any of
                // them; for level -1 that is the one grand total.
                for (auto it = sums.sums.cbegin(); it != sums.sums.cend(); ++it)
                    if (it.key().first == level)
                        texts << formatted(kind, it.value().value(c), paper ? mask : textMask, blank);
                return texts;
            });
    }
}

// Prints another field in the place and the format of a column, read from the row current when the
// band prints.
void GroupedReport::fieldUnder(const Bands& band, const QString& columnField, const QString& field, const Under& at)
{
    const int c = columnIndex(columnField);
    const Kind kind = m_columns[c].kind;
    const QString mask = at.mask;
    const QString textMask = at.mask.isEmpty() ? m_columns[c].textMask : at.mask;
    const bool blank = at.blankZero;
    place(
        band, c, at,
        [=, this](const ReportContext& context, bool paper) {
            return formatted(kind, context.value(field), paper ? mask : textMask, blank);
        },
        [=, this](bool paper) {
            QStringList texts;
            const int slot = slotOf(field);
            for (const RowData& row : m_rows)
                if (paper ? row.paper : row.text)
                    texts << formatted(kind, valueAt(row, slot), paper ? mask : textMask, blank);
            return texts;
        },
        true);
}

// The function is called while the forms are fitted as well as while they print, so it must be
// able to answer before the first page and should change nothing.
void GroupedReport::valueUnder(const Bands& band, const QString& columnField, const Under& at,
                               const std::function<QVariant()>& value)
{
    const int c = columnIndex(columnField);
    const Kind kind = m_columns[c].kind;
    const QString mask = at.mask;
    const QString textMask = at.mask.isEmpty() ? m_columns[c].textMask : at.mask;
    const bool blank = at.blankZero;
    const auto text = [=, this](bool paper) {
        const QVariant v = value();
        // A text the report made itself prints as it is.
        return v.typeId() == QMetaType::QString ? v.toString() : formatted(kind, v, paper ? mask : textMask, blank);
    };
    place(
        band, c, at, [text](const ReportContext&, bool paper) { return text(paper); },
        [text](bool paper) { return QStringList{text(paper)}; });
}

// `bold` and `alignment` reach the paper alone. A null textCaption repeats the paper's caption,
// while an empty one prints nothing in the twin. The label belongs to no column; on paper it moves
// with the columns it lies over.
void GroupedReport::label(const Bands& band, const QRectF& at, int line, int column, const QString& caption,
                          const QString& textCaption, bool bold, Qt::Alignment alignment)
{
    if (band.paper)
        paperLabel(band.paper, at, caption, bold, alignment);
    if (band.text)
        textLabel(band.text, line, column, 0, textCaption.isNull() ? caption : textCaption);
}

// A box without height gets one line of the style's height, as in paperValue().
ReportText* GroupedReport::paperLabel(ReportBand* band, const QRectF& at, const QString& caption, bool bold,
                                      Qt::Alignment alignment)
{
    ReportLabel* label =
        band->addLabel(QRectF(at.x(), at.y(), at.width(), at.height() > 0 ? at.height() : m_style.lineMm), caption);
    ReportFont font = m_style.font;
    font.bold = bold;
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

// The text stands outside the columns, so it goes to m_free instead of m_placed. If it is still
// aligned right when the paper is fitted, its font shrinks until the widest value fits the box.
ReportText* GroupedReport::paperField(ReportBand* band, const QRectF& at, const QString& field, Kind kind, bool bold)
{
    ReportText* text = paperValue(
        band, at,
        [this, field, kind](const ReportContext& context) { return QVariant(formatted(kind, context.value(field))); },
        bold, isGroupedNumber(kind) ? Qt::AlignRight : Qt::AlignLeft);
    m_free.append({-1, text, true, [this, field, kind] {
                       QStringList texts;
                       const int slot = slotOf(field);
                       for (const RowData& row : m_rows)
                           if (row.paper)
                               texts << formatted(kind, valueAt(row, slot));
                       return texts;
                   }});
    return text;
}

// What it prints is not known beforehand, so it is not measured in the fit; aligned left, it is
// cut to its box as it prints.
ReportText* GroupedReport::paperValue(ReportBand* band, const QRectF& at, ReportValueFn value, bool bold,
                                      Qt::Alignment alignment)
{
    auto* text = band->addExpression(QRectF(at.x(), at.y(), at.width(), at.height() > 0 ? at.height() : m_style.lineMm),
                                     std::move(value));
    ReportFont font = m_style.font;
    font.bold = bold;
    text->setFont(font);
    text->setAlignment(alignment);
    return text;
}

// Works in character cells, and like textValue() it keeps the place given here even when fitText()
// moves the columns.
ReportText* GroupedReport::textLabel(ReportBand* band, int line, int column, int width, const QString& caption,
                                     Qt::Alignment alignment)
{
    ReportLabel* label = band->addLabel(TextReport::cell(line, column, width), caption);
    label->setAlignment(alignment);
    return label;
}

// A number goes right only in styles that set the twin's amounts right; otherwise it starts at the
// cell's left edge.
ReportText* GroupedReport::textField(ReportBand* band, int line, int column, int width, const QString& field, Kind kind,
                                     const QString& mask)
{
    return textValue(
        band, line, column, width,
        [this, field, kind, mask](const ReportContext& context) {
            return QVariant(formatted(kind, context.value(field), mask));
        },
        isGroupedNumber(kind) && m_style.textAmountsRight ? Qt::AlignRight : Qt::AlignLeft);
}

ReportText* GroupedReport::textValue(ReportBand* band, int line, int column, int width, ReportValueFn value,
                                     Qt::Alignment alignment)
{
    auto* text = band->addExpression(TextReport::cell(line, column, width), std::move(value));
    text->setAlignment(alignment);
    return text;
}

// Turns plain lines into TextLines so that one overload builds the header for both.
void GroupedReport::setTextPage(int columns, const QStringList& lines, int pageColumn, int copies)
{
    QList<TextLine> plain;
    for (const QString& line : lines)
        plain << TextLine(line);
    setTextPage(columns, plain, pageColumn, copies);
}

// Carries captions and visibility from paper labels to the twin's header lines. When a line
// follows the title and setOfficial(true) disables that label, the line goes from the twin too. A
// line with a text of its own keeps it and follows only the visibility.
void GroupedReport::followPaperLabels()
{
    for (const Following& f : std::as_const(m_following)) {
        f.twin->setEnabled(f.paper->isEnabled());
        f.twin->setCaption(f.text.isNull() ? f.paper->caption() : f.text);
    }
}

// The title is read here, so set it beforehand. More than 80 columns print condensed.
void GroupedReport::setTextPage(int columns, const QList<TextLine>& lines, int pageColumn, int copies)
{
    TextReport& text = Rpt_Texto();
    TextPageSetup setup = text.pageSetup();
    setup.columns = columns;
    setup.condensed = columns > 80;
    setup.copies = copies;
    text.setPageSetup(setup);
    text.setTitle(title());
    text.setFirstPageHeader(true);
    // The print date and page number, then the lines under them.
    ReportBand* header = text.addBand(BandKind::PageHeader, std::max(5, int(lines.size()) + 1));
    header->addSystemData(TextReport::cell(0, 0, 30), SystemDataKind::Date, QStringLiteral("Impreso  "));
    // Without a column of its own the page number takes the last 12 characters: on 80 columns it
    // starts at 68.
    header->addSystemData(TextReport::cell(0, pageColumn < 0 ? columns - 12 : pageColumn, 12),
                          SystemDataKind::PageNumber, QStringLiteral("Pag  "));
    for (int i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        ReportLabel* label =
            header->addLabel(TextReport::cell(i + 1, 0), line.follows && line.text.isNull() ? QString() : line.text);
        if (line.follows)
            m_following.append({label, line.follows, line.text});
    }
    followPaperLabels();
}

// ---- Sums -------------------------------------------------------------------

void GroupedReport::computeSums(bool paper)
{
    // Goes once over the rows of one form. Each level numbers its runs of equal keys from 0,
    // totals are kept under the pair of level and run, and runOfRow tells which run a row fell in;
    // the pair {-1, 0} holds the whole report.
    Sums& sums = paper ? m_paperSums : m_textSums;
    if (sums.done)
        return;
    sums.done = true;
    sums.sums.clear();
    const int levels = int(m_levelFields.size());
    // Rows that this form does not print keep -1, a run that has no totals.
    sums.runOfRow.assign(size_t(levels), std::vector<int>(m_rows.size(), -1));
    std::vector<int> run(size_t(levels), -1);
    QVariantList previous;
    bool first = true;
    QList<int> summed;
    for (int c = 0; c < m_columns.size(); ++c)
        if (isGroupedNumber(m_columns[c].kind))
            summed << c;
    // Asking for the entry makes it, so the grand total exists and reads as 0 even when no row
    // prints.
    QHash<int, double>& grand = sums.sums[{-1, 0}];
    QList<int> levelKeys;
    for (const QString& field : std::as_const(m_levelFields))
        levelKeys << slotOf(field);
    QList<int> summedKeys;
    for (int c : std::as_const(summed))
        summedKeys << slotOf(m_columns[c].field);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RowData& row = m_rows[i];
        // A skipped row does not touch `previous`, so a row meant for the other form cannot split
        // a run in this one.
        if (!(paper ? row.paper : row.text))
            continue;
        QVariantList keys;
        for (int key : std::as_const(levelKeys))
            keys << valueAt(row, key);
        // A change of an outer key ends the runs inside it too.
        int changed = first ? 0 : levels;
        for (int l = 0; !first && l < levels; ++l)
            if (keys[l] != previous[l]) {
                changed = l;
                break;
            }
        // Keys (A,1), (A,2), (B,2) give outer runs 0, 0, 1 and inner runs 0, 1, 2: the last row
        // starts a new inner run although its inner key is unchanged. Equal keys that are apart
        // make separate runs, so rows must be added in group order.
        for (int l = changed; l < levels; ++l)
            ++run[size_t(l)];
        for (int l = 0; l < levels; ++l)
            sums.runOfRow[size_t(l)][i] = run[size_t(l)];
        for (qsizetype k = 0; k < summed.size(); ++k) {
            const int c = summed[k];
            // An unset value or one that is no number adds 0.
            const double value = valueAt(row, summedKeys[k]).toDouble();
            for (int l = 0; l < levels; ++l)
                sums.sums[{l, run[size_t(l)]}][c] += value;
            grand[c] += value;
        }
        previous = keys;
        first = false;
    }
}

// A level below 0 gives the grand total whatever the row. Otherwise the row leads to its run and
// the run to its total; a row out of range, or one this form does not print, gives 0.
double GroupedReport::sumOf(bool paper, int level, int column, int row)
{
    computeSums(paper);
    const Sums& sums = paper ? m_paperSums : m_textSums;
    if (level < 0)
        return sums.sums.value({-1, 0}).value(column);
    if (row < 0 || size_t(row) >= m_rows.size())
        return 0;
    return sums.sums.value({level, sums.runOfRow[size_t(level)][size_t(row)]}).value(column);
}

// ---- Running ---------------------------------------------------------------

void GroupedReport::ReporteBeforePrint(ReportContext& context)
{
    // The fit comes before the draft look is applied: measured() already measures in the draft
    // font, and the sizes chosen here are in place when the look is put on.
    fitPaper();
    TfmMaestroReporte::ReporteBeforePrint(context);
    if (m_draftLook)
        ApplyDraftPrintMode(Reporte());
}

// Takes the report over and either hands it to the preview or destroys it on return. Null means
// there is no preview: loading failed, which is not announced here, or there was nothing to print,
// which is.
TfrmPreview* GroupedReport::Run(std::unique_ptr<GroupedReport> report, const QString& failure, bool bringOpenForward)
{
    // An empty title is never looked for.
    const QString title = bringOpenForward ? report->title() : QString();
    return RunPreviewCommand(title, failure, [&]() -> TfrmPreview* {
        if (!report->Load())
            return nullptr;
        // An empty preview would look like a failed print.
        if (report->isEmpty()) {
            Dialogs::info(QStringLiteral("No hay información para imprimir"));
            return nullptr;
        }
        // Ownership passes on only at this point, after loading and the check for rows have both
        // used the report.
        return PreviewAndKeep(std::move(report));
    });
}

// ---- Fitting -----------------------------------------------------------------

ReportFont GroupedReport::measured(const ReportFont& font) const
{
    // Keeps the point size and swaps the rest, so a width measured now is the width the draft look
    // will print.
    if (!m_draftLook)
        return font;
    ReportFont draft = font;
    draft.family = kGroupedDraftFamily;
    draft.bold = false;
    draft.italic = false;
    draft.fixedPitch = true;
    return draft;
}

// Works in a fixed order: scale everything to the page, give amounts room from text columns, put
// recorded texts at their column's new place, move the other texts along, then shrink or cut what
// is still too wide. Each step reads the boxes left by the one before.
void GroupedReport::fitPaper()
{
    // Runs once per report, since widths, fonts and print hooks are changed in place and a second
    // pass would narrow and hook them again.
    if (m_paperFitted)
        return;
    m_paperFitted = true;
    QList<ReportBand*> bands;
    // The page header and title are laid out against the page and not the columns, so they must
    // not be scaled or moved with them.
    for (ReportBand* band : Reporte().bands())
        if (band->kind() != BandKind::PageHeader && band->kind() != BandKind::Title)
            bands << band;

    // Wider than the printable width: everything below the title narrows in
    // proportion, the columns with it.
    const double page = pageWidthMm();
    double right = 0;
    for (ReportBand* band : std::as_const(bands))
        for (ReportElement* element : band->elements())
            right = std::max(right, element->geometry().right());
    if (right > page + 1e-6) {
        // With a 190 mm page and a right edge at 200, the scale is 0.95: a column at 100 that is
        // 40 wide goes to 95 and 38. Heights stay.
        const double scale = page / right;
        for (ReportBand* band : std::as_const(bands))
            for (ReportElement* element : band->elements()) {
                const QRectF g = element->geometry();
                element->setGeometry(QRectF(g.x() * scale, g.y(), g.width() * scale, g.height()));
            }
        for (Column& column : m_columns) {
            column.xMm *= scale;
            column.widthMm *= scale;
        }
    }

    // An amount is never cut: its column grows to its widest text, taking
    // the room from the text columns beside it (the nearest first), or its
    // texts print smaller when they have none to give.
    QList<QPair<double, double>> before;
    // Taken after the scaling, which changed columns and elements alike, so that these places and
    // the elements' boxes still match when moved() compares them.
    for (const Column& column : std::as_const(m_columns))
        before.append({column.xMm, column.widthMm});
    // A text column gives only what its own widest text leaves: a reference
    // or a document number is never cut to make room for an amount.
    // What each text may print is gathered once: a report of many rows
    // would otherwise format every row again for each question asked here.
    std::vector<std::optional<QStringList>> gathered(size_t(m_placed.size()));
    const auto textsOf = [&](qsizetype i) -> const QStringList& {
        std::optional<QStringList>& texts = gathered[size_t(i)];
        if (!texts)
            texts = m_placed[i].texts();
        return *texts;
    };
    // The widest text of a placed text in a font, each measured once.
    std::vector<QList<QPair<ReportFont, double>>> widths(size_t(m_placed.size()));
    const auto widestOf = [&](qsizetype i, const ReportFont& font) {
        QList<QPair<ReportFont, double>>& known = widths[size_t(i)];
        for (const auto& [measuredFont, width] : std::as_const(known))
            if (measuredFont == font)
                return width;
        // Rows repeat the same texts (dates, sources, amounts): each
        // different text is measured once. Most repeats share one text
        // whose letters lie in one place: one met lately is known by that
        // place without reading its letters. A blank adds no width.
        double most = 0;
        // A place in this table is picked by the address of the letters. Two texts that clash only
        // push each other out, and `seen` then recognises the repeat by its letters. The gathered
        // list keeps the texts alive, so an address cannot pass to another text meanwhile.
        std::array<QPair<const QChar*, qsizetype>, 256> lately{};
        QSet<QString> seen;
        for (const QString& text : textsOf(i)) {
            if (text.isEmpty())
                continue;
            const QPair<const QChar*, qsizetype> at{text.constData(), text.size()};
            QPair<const QChar*, qsizetype>& known = lately[(quintptr(at.first) >> 4) % lately.size()];
            if (known == at)
                continue;
            known = at;
            if (!seen.contains(text)) {
                seen.insert(text);
                most = std::max(most, PrintedWidthMm(font, text));
            }
        }
        known.append({font, most});
        return most;
    };
    QList<double> keeps(m_columns.size(), kGroupedNarrowestTextMm);
    for (qsizetype i = 0; i < m_placed.size(); ++i) {
        const Placed& placed = m_placed[i];
        // With a widest text of 18 mm the column keeps 18 + 2 * 1 = 20, so at 30 mm wide it can
        // give 10. Columns whose texts are unknown keep the 6 mm minimum.
        if (placed.paper && placed.texts && m_columns[placed.column].kind == Kind::Text && !textsOf(i).isEmpty())
            keeps[placed.column] = std::max(keeps[placed.column],
                                            widestOf(i, measured(placed.element->font())) + 2 * kGroupedGapMm);
    }
    // Only text columns not aligned right give room; amounts and columns absent from the paper
    // give none.
    const auto slack = [this, &keeps](int t) {
        const Column& column = m_columns[t];
        const bool text = column.widthMm > 0 && column.kind == Kind::Text && !(column.align & Qt::AlignRight);
        return text ? std::max(0.0, column.widthMm - keeps[t]) : 0.0;
    };
    // An amount flush against the left of a text column beside it keeps a
    // gap on its right as well, or the two read as one ("$1.000,00800100").
    const auto rightAligned = [](const Column& column) {
        return isGroupedNumber(column.kind) || (column.align & Qt::AlignRight);
    };
    QList<double> rightGap(m_columns.size(), 0.0);
    // A gap is wanted just where the two boxes touch; columns already laid out apart have their
    // space.
    for (int c = 0; c + 1 < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        const Column& next = m_columns[c + 1];
        if (column.widthMm > 0 && rightAligned(column) && next.widthMm > 0 && !rightAligned(next) &&
            !(next.align & Qt::AlignHCenter) && std::abs(next.xMm - (column.xMm + column.widthMm)) < 1e-6)
            rightGap[c] = kGroupedGapMm;
    }
    for (int c = 0; c < m_columns.size(); ++c) {
        Column& column = m_columns[c];
        if (column.widthMm <= 0 || !rightAligned(column))
            continue;
        double widestText = 0;
        double blank = kGroupedGapMm;
        for (qsizetype i = 0; i < m_placed.size(); ++i) {
            const Placed& placed = m_placed[i];
            if (placed.paper && placed.column == c && placed.texts && !textsOf(i).isEmpty()) {
                const ReportFont font = measured(placed.element->font());
                widestText = std::max(widestText, widestOf(i, font));
                blank = std::max(blank, PrintedWidthMm(font, QStringLiteral(" ")));
            }
        }
        // Two amounts side by side keep a blank between them, or they read
        // as one number ("$300.000,00$300.000,00").
        double need = widestText + blank + rightGap[c] - column.widthMm;
        // Taking from the left shifts the columns in between and leaves this one's right edge
        // where it was. A widest text of 30 with a blank of 1 and a gap of 1 in a 25 mm column
        // needs 7: a text column of 30 that can spare 10 drops to 23, and the amount starts 7
        // earlier at 32 wide.
        for (int t = c - 1; t >= 0 && need > 1e-6; --t) {
            const double take = std::min(need, slack(t));
            if (take <= 0)
                continue;
            m_columns[t].widthMm -= take;
            for (int k = t + 1; k <= c; ++k)
                m_columns[k].xMm -= take;
            column.widthMm += take;
            need -= take;
        }
        // What is still needed comes from the right, where this column's left edge stays and the
        // giving column's right edge stays.
        for (int t = c + 1; t < m_columns.size() && need > 1e-6; ++t) {
            const double take = std::min(need, slack(t));
            if (take <= 0)
                continue;
            m_columns[t].widthMm -= take;
            for (int k = c + 1; k <= t; ++k)
                m_columns[k].xMm += take;
            column.widthMm += take;
            need -= take;
        }
        // No room is left to take, so the column's texts shrink by one factor: 8 points with a
        // widest text of 25 in 20 mm gives 0.97 * 8 * 19 / 25, about 5.9. The 0.97 leaves a
        // margin, as widths need not follow the point size exactly.
        if (need > 1e-6 && widestText > 0)
            for (const Placed& placed : std::as_const(m_placed))
                if (placed.paper && placed.column == c && placed.texts) {
                    ReportFont font = placed.element->font();
                    font.pointSize = std::max(kGroupedSmallestAmountPoints,
                                              0.97 * font.pointSize * (column.widthMm - kGroupedGapMm) / widestText);
                    placed.element->setFont(font);
                }
    }
    // The gap was counted in `need`, so ending the box short of the next column now does not
    // squeeze the amount. Very narrow columns keep their full width.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].widthMm > 2 * rightGap[c])
            m_columns[c].widthMm -= rightGap[c];
    // Texts placed under a column take its new place; any other text moves
    // and narrows with the columns it lies over, so a label over a column
    // that gave room, or a total beside one that took it, stays clear.
    QSet<const ReportElement*> anchored;
    // Boxes as they were before the columns moved, kept for keepDeclaredRoom().
    QHash<const ReportElement*, QRectF> declared;
    for (const Placed& placed : std::as_const(m_placed))
        if (placed.paper) {
            const Column& column = m_columns[placed.column];
            const QRectF g = placed.element->geometry();
            // The column decides only the start and the width; the line within the band stays as
            // it was placed.
            placed.element->setGeometry(QRectF(column.xMm, g.y(), column.widthMm, g.height()));
            anchored.insert(placed.element);
        }
    // Turns a horizontal place from before the columns changed into the matching one now. `left`
    // tells a starting edge from an ending one, which matters where two columns meet.
    const auto moved = [&](double at, bool left) {
        // A text that starts where a column starts starts with it (clear of
        // the gap the column before it may keep); one that ends there ends
        // with the column before.
        if (left)
            for (int c = 0; c < m_columns.size(); ++c)
                if (before[c].second > 0 && std::abs(at - before[c].first) < 1e-9)
                    return m_columns[c].xMm;
        double shift = 0;
        for (int c = 0; c < m_columns.size(); ++c) {
            const double x = before[c].first, w = before[c].second;
            if (w <= 0)
                continue;
            // Inside a column the place keeps its proportion: for a column at 20 that went from 40
            // to 30 mm wide, 40 becomes 20 + 20 * 30 / 40 = 35.
            if (at >= x - 1e-9 && at <= x + w + 1e-9)
                return m_columns[c].xMm + (at - x) * m_columns[c].widthMm / w;
            // Between columns or past the last one, the place moves as far as the end of the
            // nearest column before it did.
            if (x + w <= at)
                shift = m_columns[c].xMm + m_columns[c].widthMm - (x + w);
        }
        return at + shift;
    };
    for (ReportBand* band : std::as_const(bands))
        for (ReportElement* element : band->elements()) {
            if (anchored.contains(element))
                continue;
            const QRectF g = element->geometry();
            declared.insert(element, g);
            const double left = moved(g.left(), true);
            // The two edges can follow different columns, so the width is kept from going below
            // zero.
            element->setGeometry(QRectF(left, g.y(), std::max(0.0, moved(g.right(), false) - left), g.height()));
        }
    // Must come after both loops above: it treats the recorded texts as fixed obstacles and needs
    // them in their final places.
    keepDeclaredRoom(bands, anchored, declared, page);
    // An amount where no column is prints smaller when its box is too
    // narrow for it.
    for (const Placed& placed : std::as_const(m_free)) {
        // Texts aligned otherwise are not shrunk here; those aligned left are cut by the print
        // hook set further down.
        if (!(placed.element->alignment() & Qt::AlignRight))
            continue;
        double widest = 0;
        for (const QString& text : placed.texts())
            widest = std::max(widest, PrintedWidthMm(measured(placed.element->font()), text));
        const double room = placed.element->geometry().width();
        if (widest > room) {
            ReportFont font = placed.element->font();
            font.pointSize = std::max(kGroupedSmallestAmountPoints, 0.97 * font.pointSize * room / widest);
            placed.element->setFont(font);
        }
    }

    // Lists only texts whose values are all known beforehand; the others may print something that
    // was not measured, so they must keep their hook.
    QHash<const ReportElement*, qsizetype> placedAt;
    for (qsizetype i = 0; i < m_placed.size(); ++i)
        if (m_placed[i].paper && m_placed[i].exact)
            placedAt.insert(m_placed[i].element, i);

    // A heading or a label prints in a smaller font when it is wider than
    // its box; a name or any other text aligned left is cut where its box
    // ends, clear of the next one.
    for (ReportBand* band : std::as_const(bands))
        for (ReportElement* element : band->elements()) {
            if (!element->isText())
                continue;
            auto* text = static_cast<ReportText*>(element);
            const double room = element->geometry().width();
            if (element->kind() == ReportElement::Kind::Label) {
                auto* label = static_cast<ReportLabel*>(element);
                ReportFont font = label->font();
                const double ink = PrintedWidthMm(measured(font), label->caption());
                // A heading that must shrink keeps a blank's width to the
                // next one, so two headings never read as one.
                const double fit = room > 4 * kGroupedHeadingGapMm ? room - kGroupedHeadingGapMm : room;
                // A heading that fits its box is left alone even if it fills it. One 33 mm wide at
                // 8 points in a 30 mm box aims for 27.5: 0.97 * 8 * 27.5 / 33 is about 6.5 points.
                if (ink > room) {
                    font.pointSize = std::max(kGroupedSmallestPoints, 0.97 * font.pointSize * fit / ink);
                    label->setFont(font);
                    // Cuts only what is still too wide at the smallest size; a caption that now
                    // fits keeps all its letters.
                    label->setCaption(label->caption().left(FittingLength(measured(font), label->caption(), room)));
                }
                continue;
            }
            // Right-aligned and centred texts are never cut here, so an amount cannot lose digits.
            if (text->alignment() & (Qt::AlignRight | Qt::AlignHCenter))
                continue;
            const double clear = room > 2 * kGroupedGapMm ? room - kGroupedGapMm : room;
            // A column's text whose every value fits is never cut: no need to
            // measure it again on each row it prints. (The draft look changes
            // the font after this, so there it is measured as it prints.)
            if (!m_draftLook && !text->printHook() && text->displayFormat().isEmpty()) {
                const auto placed = placedAt.constFind(element);
                if (placed != placedAt.constEnd() && widestOf(*placed, text->font()) <= clear)
                    continue;
            }
            // An earlier hook runs first, so the cut applies to the text as it will print. The
            // font is read at that moment, after the draft look may have replaced it.
            text->setPrintHook([previous = text->printHook(), text, clear](QString& value) {
                if (previous)
                    previous(value);
                value.truncate(FittingLength(text->font(), value, clear));
            });
        }
}

// Does for the twin what fitPaper() does for the paper, but in whole characters: there is no font
// to shrink, so a line that is still too wide turns to condensed print and then to narrower
// columns.
void GroupedReport::fitText()
{
    // The columns are changed in place, so this too may act only once.
    if (m_textFitted)
        return;
    m_textFitted = true;
    // Twin columns left to right, whatever order they were declared in.
    QList<int> order;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].chars > 0)
            order << c;
    std::sort(order.begin(), order.end(), [this](int a, int b) { return m_columns[a].textX < m_columns[b].textX; });

    // An amount is never cut: as many characters as its longest text, taken
    // from the text columns beside it.
    const auto slack = [this](int t) {
        // Unlike on paper, a text column's own values are not measured: it may give all but two of
        // its characters.
        const Column& column = m_columns[t];
        return column.kind == Kind::Text ? std::max(0, column.chars - kGroupedNarrowestTextChars) : 0;
    };
    for (qsizetype i = 0; i < order.size(); ++i) {
        Column& column = m_columns[order[i]];
        if (!isGroupedNumber(column.kind))
            continue;
        int longest = 0;
        for (const Placed& placed : std::as_const(m_placed))
            if (!placed.paper && placed.column == order[i] && placed.texts)
                for (const QString& text : placed.texts())
                    longest = std::max(longest, int(text.size()));
        // An amount of 13 characters in a column of 10 needs 3: a text column of 20 beside it
        // drops to 17, and the amount starts 3 earlier and ends where it did. The columns move
        // together, so the blank between them stays.
        int need = longest - column.chars;
        for (qsizetype j = i - 1; j >= 0 && need > 0; --j) {
            const int take = std::min(need, slack(order[j]));
            if (take <= 0)
                continue;
            m_columns[order[j]].chars -= take;
            for (qsizetype k = j + 1; k <= i; ++k)
                m_columns[order[k]].textX -= take;
            column.chars += take;
            need -= take;
        }
        // The same towards the right: the columns up to the giving one start later, and that one
        // keeps its right edge.
        for (qsizetype j = i + 1; j < order.size() && need > 0; ++j) {
            const int take = std::min(need, slack(order[j]));
            if (take <= 0)
                continue;
            m_columns[order[j]].chars -= take;
            for (qsizetype k = i + 1; k <= j; ++k)
                m_columns[order[k]].textX += take;
            column.chars += take;
            need -= take;
        }
    }

    // Wider than the paper: condensed, and narrower in proportion past that.
    TextReport& text = Rpt_Texto();
    TextPageSetup setup = text.pageSetup();
    int right = 0;
    for (int c : std::as_const(order))
        right = std::max(right, m_columns[c].textX + m_columns[c].chars);
    // Condensed print is tried first because it loses nothing; the columns are narrowed only if
    // the line does not fit that either.
    if (right > setup.columns && setup.columns < kGroupedCondensedColumns) {
        setup.columns = kGroupedCondensedColumns;
        setup.condensed = true;
        text.setPageSetup(setup);
    }
    if (right > setup.columns) {
        // Rounding both the start and the width down keeps every column clear
        // of the next one.
        const double scale = double(setup.columns) / right;
        // For a line of 140 on 132 columns, one at 75 with 20 characters goes to int(70.7) = 70
        // and int(18.9) = 18. No column falls below one character.
        for (int c : std::as_const(order)) {
            m_columns[c].textX = int(m_columns[c].textX * scale);
            m_columns[c].chars = std::max(1, int(m_columns[c].chars * scale));
        }
    }
    for (const Placed& placed : std::as_const(m_placed))
        if (!placed.paper) {
            // Every recorded text, headings and totals included, takes its column's final cell. In
            // cell units the element's y is its line in the band, so that is passed back
            // unchanged.
            const Column& column = m_columns[placed.column];
            placed.element->setGeometry(
                TextReport::cell(int(placed.element->geometry().y()), column.textX, column.chars));
        }
}

} // namespace zav
