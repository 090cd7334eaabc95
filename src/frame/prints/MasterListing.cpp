#include "frame/prints/MasterListing.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "platform/data/Table.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <algorithm>

namespace zav {

MasterListing::MasterListing(data::Connection* connection, const QString& tableName, const QString& title,
                             bool landscape)
    : m_table(std::make_unique<data::Table>(connection))
{
    m_table->setTableName(tableName);
    m_source = std::make_unique<DatasetReportSource>(m_table.get());
    qrlTitulo->setCaption(title);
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
    text.setBeforePrint([this](report::ReportContext&) {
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
    m_textTitle = title;
}

MasterListing::~MasterListing() = default;

void MasterListing::setTextTitleAt(int column)
{
    m_textHeading->setHeight(2);
    m_textCompany->setEnabled(false);
    m_textCutOff->setEnabled(false);
    m_textTitleLabel->setGeometry(report::TextReport::cell(0, column));
}

namespace {

// Characters of a column on the text twin: one for every 2.5 mm, two at least.
int textWidthOf(double widthMm)
{
    return std::max(2, int(widthMm / 2.5));
}

} // namespace

void MasterListing::placeCaptions(Column& column, const QString& caption, double xMm, double widthMm, int textColumn,
                                  int textWidth)
{
    column.caption = ColumnHeaderBand1->addLabel(QRectF(xMm, 0, widthMm, 5), caption);
    column.textCaption =
        m_textColumns->addLabel(report::TextReport::cell(0, textColumn, textWidth), caption.left(textWidth));
    m_x = xMm + widthMm;
    m_textX = textColumn + textWidth + 1;
}

MasterListing::Column MasterListing::addColumnAt(const QString& caption, const QString& field, double xMm,
                                                 double widthMm, int textColumn, int textWidth)
{
    Column column;
    placeCaptions(column, caption, xMm, widthMm, textColumn, textWidth);
    column.value = DetailBand1->addDataText(QRectF(xMm, 0, widthMm, 5), field);
    column.textValue = m_textLine->addDataText(report::TextReport::cell(0, textColumn, textWidth), field);
    return column;
}

report::ReportDataText* MasterListing::addColumn(const QString& caption, const QString& field, double widthMm)
{
    return addColumnAt(caption, field, m_x, widthMm, m_textX, textWidthOf(widthMm)).value;
}

void MasterListing::addFlagColumn(const QString& caption, const QString& field, double widthMm)
{
    const double x = m_x;
    const int textX = m_textX;
    const int chars = textWidthOf(widthMm);
    Column column;
    placeCaptions(column, caption, x, widthMm, textX, chars);
    DetailBand1->addExpression(QRectF(x, 0, widthMm, 5), [field](const report::ReportContext& context) {
        return QVariant(context.value(field).toBool() ? QStringLiteral("Si") : QStringLiteral("No"));
    });
    m_textLine->addExpression(report::TextReport::cell(0, textX, chars), [field](const report::ReportContext& context) {
        return QVariant(context.value(field).toBool() ? QStringLiteral("SI") : QStringLiteral("NO"));
    });
}

void MasterListing::setOrder(const QString& indexName)
{
    m_table->setIndexName(indexName);
}

void MasterListing::ReporteBeforePrint(report::ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    if (!m_table->active())
        OpenTableOrAbort(*m_table);
}

void MasterListing::previewAndFree()
{
    std::unique_ptr<MasterListing> self(this);
    OpenTableOrAbort(*m_table);
    m_table->first();
    ReportePreview();
}

} // namespace zav
