/*
 * Builds a one-table listing twice from the same column calls, on a paper report and on a
 * character report, both fed by one data source over one table. Adding a column places its heading
 * and value at once and records them with their intended position in a list. When a run starts,
 * the before-print hooks go through that list once, scale the positions to the paper, wrap the
 * headings and then open the table if it is closed. Columns, alignments and fonts therefore have
 * to be settled before the first run, because a later run does not fit them again.
 */
#include "frame/prints/MasterListing.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/PrintedText.h"
#include "platform/data/Table.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <algorithm>

namespace zav {

MasterListing::MasterListing(data::Connection* connection, const QString& tableName, const QString& title,
                             bool landscape)
    : m_table(std::make_unique<data::Table>(connection))
{
    m_table->setTableName(tableName);
    // The source keeps a plain pointer to the table. Members are destroyed in reverse order of
    // declaration, so the source goes before the table it reads.
    m_source = std::make_unique<DatasetReportSource>(m_table.get());
    qrlTitulo->setCaption(title);
    // The setup is changed on a copy and handed back. It also decides the printable width that
    // fitToPage later scales the columns to.
    if (landscape) {
        report::PageSetup setup = Reporte().pageSetup();
        setup.setOrientation(report::PageSetup::Orientation::Landscape);
        Reporte().setPageSetup(setup);
    }
    Reporte().setDataSource(m_source.get());

    // The text twin for character printers: company, cut-off date and the
    // heading, then the same columns.
    m_textTitle = title.toUpper();
    report::TextReport& text = Rpt_Texto();
    text.setDataSource(m_source.get());
    m_textHeading = text.addBand(report::BandKind::Title, 3);
    m_textCompany = m_textHeading->addLabel(report::TextReport::cell(0, 0), QString());
    m_textCutOff = m_textHeading->addLabel(report::TextReport::cell(1, 0), QString());
    m_textTitleLabel = m_textHeading->addLabel(report::TextReport::cell(2, 0), QString());
    // The captions are filled when the run starts, not here, so a cut-off date, company or title
    // set after construction still reaches the twin. An override of TextHeading that returns fewer
    // than three lines leaves the remaining labels blank, since value() gives an empty string past
    // the end.
    text.setBeforePrint([this](report::ReportContext&) {
        fitToTextPage();
        const QStringList heading = TextHeading();
        m_textCompany->setCaption(heading.value(0));
        m_textCutOff->setCaption(heading.value(1));
        m_textTitleLabel->setCaption(heading.value(2));
        if (!m_table->active())
            OpenTableOrAbort(*m_table);
    });
    m_textColumns = text.addBand(report::BandKind::ColumnHeader, 1);
    m_textLine = text.addBand(report::BandKind::Detail, 1);
}

QStringList MasterListing::TextHeading() const
{
    return {qrlEntidad->caption().isEmpty() ? gParams.CompanyName : qrlEntidad->caption(), lblFechaCorte->caption(),
            m_textTitle};
}

void MasterListing::setTextTitle(const QString& title)
{
    // Kept as given, whereas the constructor puts its title in capitals. The label itself changes
    // only when the twin's hook next runs.
    m_textTitle = title;
}

// Defined here because the header only forward-declares the table and source classes, and
// unique_ptr needs the complete types to delete them.
MasterListing::~MasterListing() = default;

void MasterListing::setTextTitleAt(int column)
{
    // The title moves up to row 0 and row 1 stays blank. The two disabled labels still exist, so
    // the hook can go on setting their captions.
    m_textHeading->setHeight(2);
    m_textCompany->setEnabled(false);
    m_textCutOff->setEnabled(false);
    m_textTitleLabel->setGeometry(report::TextReport::cell(0, column));
}

namespace {

// Room left between a column's text and the next column, in millimetres.
constexpr double kColumnGapMm = 1.0;
// The smallest font a heading shrinks to so that its words fit.
constexpr double kSmallestHeadingPoints = 6;
// The line of a text twin printed condensed.
constexpr int kCondensedColumns = 132;

QString longestWord(const QString& text)
{
    QString longest;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        if (word.size() > longest.size())
            longest = word;
    return longest;
}

// Characters of a column on the text twin: one for every 2.5 mm, two at
// least, and room for the longest word of its heading.
int textWidthOf(const QString& caption, double widthMm)
{
    // A 30 mm column headed "Codigo" gets 12 characters; a 20 mm one headed "Descripcion" would
    // get 8, but its 11-letter word raises it to 11.
    return std::max({2, int(widthMm / 2.5), int(longestWord(caption).size())});
}

} // namespace

void MasterListing::placeCaptions(Column& column, const QString& caption, double xMm, double widthMm, int textColumn,
                                  int textWidth)
{
    column.caption = ColumnHeaderBand1->addLabel(QRectF(xMm, 0, widthMm, 5), caption);
    // A provisional heading cut to the width; fitToTextPage later replaces it with the whole
    // caption, wrapped.
    column.textCaption =
        m_textColumns->addLabel(report::TextReport::cell(0, textColumn, textWidth), caption.left(textWidth));
    // Both cursors move to the end of the column just placed, even when that lies left of an
    // earlier one, and the twin's skips one blank character.
    m_x = xMm + widthMm;
    m_textX = textColumn + textWidth + 1;
    // A line wider than the paper's 80 characters prints condensed. The
    // twin's paper is set as the columns come, for a run takes it before
    // its start hook.
    report::TextPageSetup setup = Rpt_Texto().pageSetup();
    // On 80-character paper, a column starting at 70 and 12 wide ends at 82, so the twin switches
    // to 132. Once there it stays, and anything wider is left to fitToTextPage.
    if (textColumn + textWidth > setup.columns && setup.columns < kCondensedColumns) {
        setup.columns = kCondensedColumns;
        setup.condensed = true;
        Rpt_Texto().setPageSetup(setup);
    }
    // The two value slots start null; the caller fills them through m_laid.last(), so nothing may
    // be appended in between.
    m_laid.append({caption, xMm, widthMm, textColumn, textWidth, column.caption, nullptr, column.textCaption, nullptr});
}

void MasterListing::addPlacedColumns(std::initializer_list<PlacedColumn> columns)
{
    QList<std::pair<report::ReportLabel*, QString>> twinHeadings;
    for (const PlacedColumn& c : columns) {
        const Column column = addColumnAt(QString::fromUtf8(c.caption), QString::fromLatin1(c.field), c.xMm, c.widthMm,
                                          c.textColumn, c.textWidth);
        twinHeadings.append({column.textCaption, QString::fromUtf8(c.textCaption)});
    }
    report::TextReport& text = Rpt_Texto();
    // The hooks are chained and the earlier one must run first: it calls fitToTextPage, which
    // writes the paper's captions into these same labels and would overwrite the twin's own
    // headings.
    const auto inherited = text.beforePrint();
    text.setBeforePrint([inherited, twinHeadings](report::ReportContext& context) {
        if (inherited)
            inherited(context);
        for (const auto& [label, heading] : twinHeadings)
            label->setCaption(heading);
    });
}

MasterListing::Column MasterListing::addColumnAt(const QString& caption, const QString& field, double xMm,
                                                 double widthMm, int textColumn, int textWidth)
{
    Column column;
    placeCaptions(column, caption, xMm, widthMm, textColumn, textWidth);
    column.value = DetailBand1->addDataText(QRectF(xMm, 0, widthMm, 5), field);
    column.textValue = m_textLine->addDataText(report::TextReport::cell(0, textColumn, textWidth), field);
    m_laid.last().value = column.value;
    m_laid.last().textValue = column.textValue;
    return column;
}

report::ReportDataText* MasterListing::addColumn(const QString& caption, const QString& field, double widthMm)
{
    // Returns the value on paper so that the caller can align or format it. The alignment matters
    // to fitToPage, which cuts values that are neither right-aligned nor centred.
    return addColumnAt(caption, field, m_x, widthMm, m_textX, textWidthOf(caption, widthMm)).value;
}

void MasterListing::addFlagColumn(const QString& caption, const QString& field, double widthMm)
{
    // The positions are copied first because placeCaptions moves both cursors past this column,
    // and the value has to sit under its heading.
    const double x = m_x;
    const int textX = m_textX;
    const int chars = textWidthOf(caption, widthMm);
    Column column;
    placeCaptions(column, caption, x, widthMm, textX, chars);
    // The field name is captured by value since the expression runs long after this call. A null
    // field converts to false and prints as "No".
    m_laid.last().value =
        DetailBand1->addExpression(QRectF(x, 0, widthMm, 5), [field](const report::ReportContext& context) {
            return QVariant(context.value(field).toBool() ? QStringLiteral("Si") : QStringLiteral("No"));
        });
    m_laid.last().textValue = m_textLine->addExpression(
        report::TextReport::cell(0, textX, chars), [field](const report::ReportContext& context) {
            return QVariant(context.value(field).toBool() ? QStringLiteral("SI") : QStringLiteral("NO"));
        });
}

void MasterListing::fitToPage()
{
    // Runs once: a second pass would scale positions already scaled, add the extra heading labels
    // again and stack another cut on each value. With no columns yet the flag stays unset, so a
    // later run can still fit them.
    if (m_fitted || m_laid.isEmpty())
        return;
    m_fitted = true;
    // The zero-amount hook goes on first, so the cut below sees the text
    // as it would print.
    hookDataTexts();
    const double pageWidth = Reporte().pageSetup().printableRectMm().width();
    double right = 0;
    for (const Laid& laid : std::as_const(m_laid))
        right = std::max(right, laid.xMm + laid.widthMm);
    // Columns reaching 240 mm on a 190 mm page give about 0.79, so a 60 mm column becomes 47.5 mm.
    // Columns that already fit are not stretched.
    const double scale = right > pageWidth ? pageWidth / right : 1.0;

    // One heading font for all: as large as lets every word of every
    // heading fit its column.
    double shrink = 1.0;
    double largest = 0;
    for (const Laid& laid : std::as_const(m_laid)) {
        const report::ReportFont font = laid.captionLabel->font();
        largest = std::max(largest, font.pointSize);
        const double width = laid.widthMm * scale - kColumnGapMm;
        for (const QString& word : laid.caption.split(u' ', Qt::SkipEmptyParts)) {
            // A little under the exact ratio: a font's widths do not scale
            // quite in proportion with its size.
            const double needed = PrintedWidthMm(font, word);
            if (needed > width)
                shrink = std::min(shrink, 0.97 * width / needed);
        }
    }
    // With a largest font of 10 points the factor stops at 0.6, however long a word is.
    if (largest > 0)
        shrink = std::max(shrink, kSmallestHeadingPoints / largest);

    const double firstHeight = m_laid.first().captionLabel->geometry().height();
    const double lineHeight = std::max(3.0, firstHeight * shrink);
    qsizetype rowsNeeded = 1;
    for (Laid& laid : m_laid) {
        const double x = laid.xMm * scale;
        const double width = laid.widthMm * scale;
        report::ReportFont font = laid.captionLabel->font();
        // The floor holds for each heading too: at a factor of 0.6 an 8-point font stops at 6
        // instead of 4.8, and a 5-point one stays at 5.
        font.pointSize = std::max(std::min(font.pointSize, kSmallestHeadingPoints), font.pointSize * shrink);
        const double room = width - kColumnGapMm;
        QStringList rows = WrapToWidthMm(font, laid.caption, room);
        // An empty caption still counts as one row, so its label is moved and resized with its
        // column.
        if (rows.isEmpty())
            rows << QString();
        rowsNeeded = std::max(rowsNeeded, rows.size());
        // Row 0 reuses the label the caller may hold; further rows get new labels that copy its
        // alignment and font.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            report::ReportLabel* label = laid.captionLabel;
            if (i > 0) {
                label = ColumnHeaderBand1->addLabel(QRectF(), QString());
                label->setAlignment(laid.captionLabel->alignment());
            }
            label->setGeometry(QRectF(x, i * lineHeight, width, lineHeight));
            label->setCaption(rows[i]);
            label->setFont(font);
        }
        if (!laid.value)
            continue;
        const QRectF g = laid.value->geometry();
        laid.value->setGeometry(QRectF(x, g.y(), width, g.height()));
        // A name too long for its column is cut where the column ends; an
        // amount (aligned right) is never cut, it would read as another one.
        if (laid.value->alignment() & (Qt::AlignRight | Qt::AlignHCenter))
            continue;
        report::ReportText* value = laid.value;
        // The earlier hook goes first because it may change the text, and the length that fits has
        // to be measured on what will print. The font is read at that moment as well.
        value->setPrintHook([previous = value->printHook(), value, room](QString& text) {
            if (previous)
                previous(text);
            text.truncate(FittingLength(value->font(), text, room));
        });
    }
    // The band grows by what the rows take beyond the first label's original height: a 7 mm band
    // with 5 mm labels and two rows of 3.5 mm becomes 9 mm. It never gets lower than it was.
    if (rowsNeeded > 1 || shrink < 1.0)
        ColumnHeaderBand1->setHeight(
            std::max(ColumnHeaderBand1->height(), rowsNeeded * lineHeight + ColumnHeaderBand1->height() - firstHeight));
}

void MasterListing::fitToTextPage()
{
    // Reached from both the paper's hook and the twin's, whichever runs first; the flag keeps the
    // second call from narrowing the columns again.
    if (m_textFitted || m_laid.isEmpty())
        return;
    m_textFitted = true;
    const report::TextPageSetup setup = Rpt_Texto().pageSetup();
    int right = 0;
    for (const Laid& laid : std::as_const(m_laid))
        right = std::max(right, laid.textColumn + laid.textWidth);
    // Rounding both the start and the width down keeps every column clear of
    // the next one.
    const double scale = right > setup.columns ? double(setup.columns) / right : 1.0;
    qsizetype rowsNeeded = 1;
    for (Laid& laid : m_laid) {
        // With 160 characters on 132 the scale is 0.825: a column at 20, 10 wide, goes to 16 with
        // width 8 and ends at 24, while its neighbour at 31 goes to 25.
        const int x = int(laid.textColumn * scale);
        const int width = std::max(1, int(laid.textWidth * scale));
        QStringList rows = WrapToCharacters(laid.caption, width);
        if (rows.isEmpty())
            rows << QString();
        rowsNeeded = std::max(rowsNeeded, rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            report::ReportLabel* label = i == 0 ? laid.textCaption : m_textColumns->addLabel(QRectF(), QString());
            label->setGeometry(report::TextReport::cell(int(i), x, width));
            label->setCaption(rows[i]);
        }
        if (laid.textValue) {
            const QRectF g = laid.textValue->geometry();
            laid.textValue->setGeometry(report::TextReport::cell(int(g.y()), x, width));
        }
    }
    // Heights on the twin count character rows, so the number of heading rows is used directly.
    m_textColumns->setHeight(std::max(m_textColumns->height(), double(rowsNeeded)));
}

void MasterListing::setOrder(const QString& indexName)
{
    m_table->setIndexName(indexName);
}

void MasterListing::ReporteBeforePrint(report::ReportContext& context)
{
    // Fitting needs only captions, fonts and geometry, so it can come before the table is open.
    fitToPage();
    // The twin is laid on its paper with the pages, not only when it
    // prints: what the preview holds is what the printer gets.
    fitToTextPage();
    TfmMaestroReporte::ReporteBeforePrint(context);
    if (!m_table->active())
        OpenTableOrAbort(*m_table);
}

void MasterListing::previewAndFree()
{
    // Takes ownership of this object, which must have been created with new and have no other
    // owner. It is deleted on return, or if an exception leaves the function, so the caller may
    // not touch it afterwards.
    std::unique_ptr<MasterListing> self(this);
    OpenTableOrAbort(*m_table);
    m_table->first();
    ReportePreview();
}

} // namespace zav
