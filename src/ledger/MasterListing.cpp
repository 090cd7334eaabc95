/*
 * Base for plain listings of one table: a title, a header band and a detail band with columns side
 * by side. A derived constructor picks the order and adds its columns from left to right.
 * previewAndFree then opens the table, shows the preview and deletes the object, so it has to be
 * the last call.
 */
#include "ledger/MasterListing.h"

#include "frame/DatasetReportSource.h"
#include "frame/DataUtils.h"
#include "platform/data/Table.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"

namespace zav {

MasterListing::MasterListing(data::Connection* connection, const QString& tableName, const QString& title,
                             bool landscape)
    : m_table(std::make_unique<data::Table>(connection))
{
    m_table->setTableName(tableName);
    m_source = std::make_unique<DatasetReportSource>(m_table.get());
    qrlTitulo->setCaption(title);
    if (landscape) {
        // The page setup is fetched, changed and set back whole, so that only the orientation
        // differs from the report's own setup.
        report::PageSetup setup = Reporte().pageSetup();
        setup.setOrientation(report::PageSetup::Orientation::Landscape);
        Reporte().setPageSetup(setup);
    }
    Reporte().setDataSource(m_source.get());
}

MasterListing::~MasterListing() = default;

report::ReportDataText* MasterListing::addColumn(const QString& caption, const QString& field, double widthMm)
{
    ColumnHeaderBand1->addLabel(QRectF(m_x, 0, widthMm, 5), caption);
    report::ReportDataText* text = DetailBand1->addDataText(QRectF(m_x, 0, widthMm, 5), field);
    // Moves the cursor for the next column: after widths of 30 and 60, the third column starts 90
    // mm to the right of the first.
    m_x += widthMm;
    return text;
}

void MasterListing::addFlagColumn(const QString& caption, const QString& field, double widthMm)
{
    ColumnHeaderBand1->addLabel(QRectF(m_x, 0, widthMm, 5), caption);
    // The field name is captured by value because the expression runs while printing, long after
    // this call's parameter has gone. An invalid value converts to false and prints "No".
    DetailBand1->addExpression(QRectF(m_x, 0, widthMm, 5), [field](const report::ReportContext& context) {
        return QVariant(context.value(field).toBool() ? QStringLiteral("Si") : QStringLiteral("No"));
    });
    m_x += widthMm;
}

void MasterListing::setOrder(const QString& indexName)
{
    m_table->setIndexName(indexName);
}

void MasterListing::previewAndFree()
{
    // The object takes ownership of itself, so it is deleted on return and also when opening the
    // table throws. It must therefore come from new, and no caller may touch it afterwards.
    std::unique_ptr<MasterListing> self(this);
    OpenTableOrAbort(*m_table);
    m_table->first();
    ReportePreview();
}

} // namespace zav
