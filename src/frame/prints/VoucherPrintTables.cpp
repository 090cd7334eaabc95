/*
 * Builds the two chained tables a voucher print reads and wraps each in a report source. The
 * constructor only configures them; nothing is opened until Open. A caller may first tie the
 * header to its own record with LinkHeader, or swap the line rows with SetLines, and Open then
 * acts on whichever dataset the line source holds. The free functions at the end put titles and
 * fields on bands in the shared faces.
 */
#include "frame/prints/VoucherPrintTables.h"

#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"

namespace zav {

namespace {

const QString kKeyFields = QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT");

} // namespace

VoucherPrintTables::VoucherPrintTables(data::Connection* companyYear, QObject* owner, const QString& lineTableName)
{
    m_header = new data::Table(companyYear);
    m_header->setName(QStringLiteral("tblReport"));
    m_header->setTableName(QStringLiteral("TBLKONDC"));
    m_header->setIndexName(QStringLiteral("CMPBNTE"));
    m_header->setReadOnly(true);
    m_headerSource = new data::DataSource(m_header, owner);
    m_headerSource->setObjectName(QStringLiteral("dtsReport"));
    m_lines = new data::Table(companyYear);
    m_lines->setName(lineTableName);
    m_lines->setTableName(QStringLiteral("TBLKONTR"));
    m_lines->setIndexName(QStringLiteral("CMPBNTE"));
    m_lines->setReadOnly(true);
    m_lines->setMasterSource(m_headerSource);
    m_lines->setMasterFields(kKeyFields);
    m_headerRows = std::make_unique<DatasetReportSource>(m_header);
    m_lineRows = std::make_unique<DatasetReportSource>(m_lines);
}

VoucherPrintTables::~VoucherPrintTables()
{
    // The lines follow the header's data source: they go first.
    delete m_lines;
    delete m_headerSource;
    delete m_header;
}

// The lines already follow m_headerSource, so a move in master reaches them through the header.
void VoucherPrintTables::LinkHeader(data::DataSource* master)
{
    m_header->setMasterSource(master);
    m_header->setMasterFields(kKeyFields);
}

// Only the report source changes dataset: lines() still returns the print's own table, which Open
// then leaves closed.
void VoucherPrintTables::SetLines(data::Dataset* lines)
{
    m_lineRows->setDataset(lines);
}

void VoucherPrintTables::Open()
{
    if (!m_header->active())
        OpenTableOrAbort(*m_header);
    // A dataset given through SetLines is not opened here; its caller must do that.
    if (m_lineRows->dataset() == m_lines && !m_lines->active())
        OpenTableOrAbort(*m_lines);
}

QVariant VoucherPrintTables::DocumentKey(const report::ReportContext& context)
{
    // The bars keep the parts apart: prefix A1 with number 23 and prefix A with number 123 would
    // otherwise both end in A123.
    return QVariant(QString(context.value(QStringLiteral("FNTEDCT")).toString() + QLatin1Char('|') +
                            context.value(QStringLiteral("PREFDCT")).toString() + QLatin1Char('|') +
                            context.value(QStringLiteral("CBTEDCT")).toString()));
}

report::ReportFont VoucherBold(double points)
{
    return report::ReportFont{QStringLiteral("Arial"), points, true};
}

report::ReportFont VoucherPlain(double points)
{
    return report::ReportFont{QStringLiteral("Arial"), points};
}

report::ReportLabel* AddVoucherLabel(report::ReportBand* band, const QRectF& geometry, const QString& caption,
                                     const QString& name)
{
    report::ReportLabel* label = band->addLabel(geometry, caption);
    label->setName(name);
    // Called without a size, so the declaration's default of 9 points applies.
    label->setFont(VoucherBold());
    return label;
}

report::ReportDataText* AddVoucherField(report::ReportBand* band, const QRectF& geometry, const QString& field,
                                        const QString& name)
{
    report::ReportDataText* text = band->addDataText(geometry, field);
    text->setName(name);
    text->setFont(VoucherPlain());
    return text;
}

} // namespace zav
