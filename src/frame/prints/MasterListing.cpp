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
    report::ReportBand* heading = text.addBand(report::BandKind::Title, 3);
    auto* company = heading->addLabel(report::TextReport::cell(0, 0), QString());
    auto* cutOff = heading->addLabel(report::TextReport::cell(1, 0), QString());
    auto* textTitle = heading->addLabel(report::TextReport::cell(2, 0), QString());
    text.setBeforePrint([this, company, cutOff, textTitle](report::ReportContext&) {
        company->setCaption(qrlEntidad->caption().isEmpty() ? gParams.CompanyName : qrlEntidad->caption());
        cutOff->setCaption(lblFechaCorte->caption());
        textTitle->setCaption(m_textTitle);
        if (!m_table->active())
            OpenTableOrAbort(*m_table);
    });
    m_textColumns = text.addBand(report::BandKind::ColumnHeader, 1);
    m_textLine = text.addBand(report::BandKind::Detail, 1);
}

void MasterListing::setTextTitle(const QString& title)
{
    m_textTitle = title;
}

MasterListing::~MasterListing() = default;

report::ReportDataText* MasterListing::addColumn(const QString& caption, const QString& field, double widthMm)
{
    ColumnHeaderBand1->addLabel(QRectF(m_x, 0, widthMm, 5), caption);
    report::ReportDataText* text = DetailBand1->addDataText(QRectF(m_x, 0, widthMm, 5), field);
    m_x += widthMm;
    const int chars = std::max(2, int(widthMm / 2.5));
    m_textColumns->addLabel(report::TextReport::cell(0, m_textX, chars), caption.left(chars));
    m_textLine->addDataText(report::TextReport::cell(0, m_textX, chars), field);
    m_textX += chars + 1;
    return text;
}

void MasterListing::addFlagColumn(const QString& caption, const QString& field, double widthMm)
{
    ColumnHeaderBand1->addLabel(QRectF(m_x, 0, widthMm, 5), caption);
    DetailBand1->addExpression(QRectF(m_x, 0, widthMm, 5), [field](const report::ReportContext& context) {
        return QVariant(context.value(field).toBool() ? QStringLiteral("Si") : QStringLiteral("No"));
    });
    m_x += widthMm;
    const int chars = std::max(2, int(widthMm / 2.5));
    m_textColumns->addLabel(report::TextReport::cell(0, m_textX, chars), caption.left(chars));
    m_textLine->addExpression(
        report::TextReport::cell(0, m_textX, chars), [field](const report::ReportContext& context) {
            return QVariant(context.value(field).toBool() ? QStringLiteral("SI") : QStringLiteral("NO"));
        });
    m_textX += chars + 1;
}

void MasterListing::setOrder(const QString& indexName)
{
    m_table->setIndexName(indexName);
}

void MasterListing::previewAndFree()
{
    std::unique_ptr<MasterListing> self(this);
    OpenTableOrAbort(*m_table);
    m_table->first();
    ReportePreview();
}

} // namespace zav
