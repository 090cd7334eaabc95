/*
 * Lays a sales document on paper bands and on a character twin at the same time. The constructor
 * fixes the page and switches off the listing bands; heading, summary and underHeading then hand
 * out a Writer over a pair of bands. A Writer keeps its own position on each side, in millimetres
 * and in lines, and its put and field calls write at that position without moving it, while next
 * and newLine move it down. The heading must exist before data bands can hang from it, which
 * underHeading sees to itself.
 */
#include "sales/prints/DocumentPrint.h"

#include "frame/core/Parametros.h"
#include "frame/prints/PrintedText.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/TextReport.h"

#include <QDate>

namespace zav {

using namespace report;

namespace {

// The item columns: caption, twin caption, place, numbers right.
struct ItemColumn
{
    const char* caption;
    const char* twinCaption;
    double x;
    double w; // 0: to the page's right edge
    int column;
    int chars;
};
// Neighbouring columns leave a gap of one millimetre and one character: the code ends at 30 and
// 20, the next column starts at 31 and 21. The last twin column ends at 99 + 15 = 114, exactly
// kTextChars, so any widening must be taken from another column.
const ItemColumn kItemColumns[] = {{"Código", "CODIGO", 0, 30, 0, 20},
                                   {"", "", 31, 70, 21, 35},
                                   {"Referencia", "REFERENCIA", 102, 25, 57, 12},
                                   {"Cantidad", "CANTIDAD", 128, 18, 70, 12},
                                   {"Valor Unit.", "VALOR UNIT.", 147, 24, 83, 15},
                                   {"Valor Total", "VALOR TOTAL", 172, 0, 99, 15}};

} // namespace

DocumentPrint::DocumentPrint(const QString& name, const QString& title, QObject* owner) : TfmMaestroReporte(owner)
{
    setObjectName(name);
    PageSetup setup = PageSetup::letter();
    setup.setMarginsMm(QMarginsF(10, 10, 10, 10));
    Reporte().setPageSetup(setup);
    // The document carries its own heading: none of the listings' page
    // header, title band or column heading.
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    qrlTitulo->setCaption(title);
    // Starts at nothing because the Writer raises the height as texts are placed; a larger
    // starting height would leave blank space under short headings.
    DetailBand1->setHeight(0);
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    TextPageSetup text;
    text.columns = 132;
    text.condensed = true;
    Rpt_Texto().setPageSetup(text);
}

ReportFont DocumentPrint::plain(double points)
{
    return ReportFont{QStringLiteral("Arial"), points};
}

ReportFont DocumentPrint::bold(double points)
{
    return ReportFont{QStringLiteral("Arial"), points, true};
}

QString DocumentPrint::dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

double DocumentPrint::paperWidth()
{
    // Read from the page setup at each call, so places follow the margins: letter paper, 215.9 mm
    // wide, less 10 mm each side gives 195.9.
    return Reporte().pageSetup().printableRectMm().width();
}

DocumentPrint::Place DocumentPrint::leftHalf()
{
    // Stops 2 mm and one character short of the middle, so left texts do not touch the right half.
    // On the twin the left takes columns 0 to 55, column 56 stays blank and the right starts at
    // 57.
    return {0, paperWidth() / 2 - 2, 0, kTextChars / 2 - 1};
}

DocumentPrint::Place DocumentPrint::rightHalf()
{
    return {paperWidth() / 2, paperWidth() / 2, kTextChars / 2, kTextChars / 2};
}

DocumentPrint::Place DocumentPrint::fullWidth()
{
    return {0, paperWidth(), 0, kTextChars};
}

DocumentPrint::Writer DocumentPrint::heading()
{
    // The twin's heading band is created on first use and then shared. The Writer returned is new
    // each time and starts again at the top, so a caller must keep one Writer for the whole
    // heading or later texts land over earlier ones.
    if (!m_twinHeading)
        m_twinHeading = Rpt_Texto().addBand(BandKind::Detail, 0);
    return Writer(DetailBand1, m_twinHeading, paperWidth());
}

DocumentPrint::Writer DocumentPrint::summary()
{
    // Unlike heading, each call adds a fresh pair of bands.
    ReportBand* paper = Reporte().addBand(BandKind::Summary, 0);
    paper->setName(QStringLiteral("qrbTotales"));
    return Writer(paper, Rpt_Texto().addBand(BandKind::Summary, 0), paperWidth());
}

DocumentPrint::Writer DocumentPrint::underHeading(ReportDataSource* source, double paperHeightMm, int twinLines,
                                                  const QString& name)
{
    // Called only for its side effect: m_twinHeading must be set before it can be the parent of
    // the twin's sub-detail below. The Writer it returns is dropped.
    heading();
    ReportBand* paper = Reporte().addSubDetail(DetailBand1, source, paperHeightMm);
    if (!name.isEmpty())
        paper->setName(name);
    return Writer(paper, Rpt_Texto().addSubDetail(m_twinHeading, source, twinLines), paperWidth());
}

void DocumentPrint::itemColumns(Writer& heading, ReportDataSource* source, const QStringList& fields,
                                const Words& description, const QString& moneyFormat)
{
    const double width = paperWidth();
    const auto placeOf = [width](const ItemColumn& c) {
        // A width of 0 takes what is left of the page: with 195.9 mm printable, the total column
        // starting at 172 gets 23.9 mm.
        return Place{c.x, c.w > 0 ? c.w : width - c.x, c.column, c.chars};
    };
    for (int i = 0; i < int(std::size(kItemColumns)); ++i) {
        const ItemColumn& c = kItemColumns[i];
        // The description column has blank captions in the table, so the caller's wording takes
        // its place. Columns from index 3 on are numbers and align right, here and in the lines
        // below.
        heading.put(placeOf(c), i == 1 ? description : Words(c.caption, c.twinCaption), bold(),
                    i >= 3 ? Qt::AlignRight : Qt::AlignLeft);
    }
    heading.newLine();
    heading.rule(width, kTextChars);
    Writer lines = underHeading(source, kLineMm, 1, QStringLiteral("qrbItems"));
    // Fields match columns by position. A shorter list leaves the last columns without values, and
    // extra fields are ignored. Index 3 takes the quantity format, later ones the money format.
    for (int i = 0; i < int(std::size(kItemColumns)) && i < fields.size(); ++i)
        lines.field(placeOf(kItemColumns[i]), fields[i], plain(), i >= 3 ? Qt::AlignRight : Qt::AlignLeft,
                    i == 3 ? gParams.QuantityFormat : i > 3 ? moneyFormat : QString());
}

// ---------------------------------------------------------------------------
// The writer

void DocumentPrint::Writer::grow()
{
    // Bands only grow, never shrink, so a Writer starting at the top of a band that already has
    // height leaves that height alone.
    if (m_y > m_paper->height())
        m_paper->setHeight(m_y);
    if (m_line > m_twin->height())
        m_twin->setHeight(m_line);
}

void DocumentPrint::Writer::put(const Place& at, const Words& text, const ReportFont& font, Qt::Alignment alignment,
                                const QString& name)
{
    // A zero width or zero chars skips that side, which lets rows write to paper and twin
    // separately. The twin's text is cut to its cell, while the paper's is passed whole, so
    // callers must wrap long paper texts first. The font applies to paper alone.
    if (at.w > 0) {
        ReportLabel* l = m_paper->addLabel(QRectF(at.x, m_y, at.w, kLineMm), text.paper);
        l->setFont(font);
        l->setAlignment(alignment);
        if (!name.isEmpty())
            l->setName(name);
        if (m_y + kLineMm > m_paper->height())
            m_paper->setHeight(m_y + kLineMm);
    }
    if (at.chars > 0) {
        ReportLabel* l = m_twin->addLabel(TextReport::cell(m_line, at.column, at.chars), text.twin.left(at.chars));
        l->setAlignment(alignment);
        if (m_line + 1 > m_twin->height())
            m_twin->setHeight(m_line + 1);
    }
}

void DocumentPrint::Writer::field(const Place& at, const QString& name, const ReportFont& font,
                                  Qt::Alignment alignment, const QString& format)
{
    // Does not raise the band's height as put does: the band must already be tall enough, as those
    // from underHeading are, or the caller must move down afterwards.
    if (at.w > 0) {
        ReportDataText* t = m_paper->addDataText(QRectF(at.x, m_y, at.w, kLineMm), name);
        t->setFont(font);
        t->setAlignment(alignment);
        if (!format.isEmpty())
            t->setDisplayFormat(format);
    }
    if (at.chars > 0) {
        ReportDataText* t = m_twin->addDataText(TextReport::cell(m_line, at.column, at.chars), name);
        t->setAlignment(alignment);
        if (!format.isEmpty())
            t->setDisplayFormat(format);
    }
}

void DocumentPrint::Writer::rows(const Place& at, const QStringList& paper, const QStringList& twin,
                                 const ReportFont& font, Qt::Alignment alignment, const QString& firstName)
{
    // The two sides advance apart because they may wrap differently: three paper rows and two twin
    // rows leave the Writer 12.6 mm and 2 lines further down. Whatever follows starts clear of the
    // block on both sides.
    for (int i = 0; i < paper.size(); ++i) {
        put({at.x, at.w, 0, 0}, paper[i], font, alignment, i == 0 ? firstName : QString());
        next(kLineMm, 0);
    }
    for (const QString& row : twin) {
        put({0, 0, at.column, at.chars}, row, font, alignment);
        next(0, 1);
    }
}

void DocumentPrint::Writer::wrapped(const Place& at, const QString& text, const ReportFont& font,
                                    const QString& firstName)
{
    rows(at, WrapToWidthMm(font, text, at.w), WrapToCharacters(text, at.chars), font, Qt::AlignLeft, firstName);
}

void DocumentPrint::Writer::pairs(const QStringList& left, const QStringList& right, const QString& leftName,
                                  const QString& rightName)
{
    const double width = m_width;
    const Place l{0, width / 2 - 2, 0, kTextChars / 2 - 1};
    const Place r{width / 2, width / 2, kTextChars / 2, kTextChars / 2};
    // Runs to the longer list; value(i) gives an empty text past the end of the shorter one, so
    // the sides need not match in length.
    for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
        put(l, left.value(i), plain(), Qt::AlignLeft, i == 0 ? leftName : QString());
        put(r, right.value(i), plain(), Qt::AlignLeft, i == 0 ? rightName : QString());
        newLine();
    }
}

void DocumentPrint::Writer::facts(const QList<Fact>& facts)
{
    // The list needs at least one fact, as its size is the divisor. With four facts each gets 114
    // / 4 = 28 characters, starting at 0, 28, 56 and 84, and uses 27 so that a blank separates
    // them. The position stays on the values' line, so the caller has to move down before writing
    // more.
    const double width = m_width / facts.size();
    const int chars = kTextChars / int(facts.size());
    for (int i = 0; i < facts.size(); ++i)
        put({i * width, width, i * chars, chars - 1}, facts[i].caption, bold());
    newLine();
    for (int i = 0; i < facts.size(); ++i)
        put({i * width, width, i * chars, chars - 1}, facts[i].value, plain(), Qt::AlignLeft, facts[i].name);
}

void DocumentPrint::Writer::rule(double widthMm, int chars, QChar fill)
{
    // The line is drawn half a millimetre below the current position and the Writer moves 1.5 mm,
    // less than a text line, whereas the twin spends a whole line on its fill characters.
    m_paper->addShape(QRectF(0, m_y + 0.5, widthMm, 0.3), ShapeKind::HorizontalLine);
    m_twin->addLabel(TextReport::cell(m_line, 0, chars), QString(chars, fill));
    next(1.5, 1);
}

void DocumentPrint::Writer::next(double mm, int lines)
{
    m_y += mm;
    m_line += lines;
    grow();
}

} // namespace zav
