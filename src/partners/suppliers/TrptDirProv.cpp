#include "partners/suppliers/TrptDirProv.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

namespace zav {

namespace {

const QString kDirectoryTitle = QStringLiteral("Directorio de Proveedores");
// The height of a printed line at the listing's 8 points.
constexpr double kDirectoryLineMm = 3.5;
// The detail band's height for a supplier whose address fits one line.
constexpr double kDirDetailMm = 5.0;
// Rows of a long address beyond its first; 105 characters never need more
// at the address column's width.
constexpr int kDirMoreAddressRows = 5;
// Room left between the address and the telephone column.
constexpr double kAddressGapMm = 1.0;
// The text twin's line: code, name, address, telephone and number at their
// full widths (10, 35, 105, 16 and 20 characters, a blank between each).
constexpr int kDirTextColumns = 190;

} // namespace

QString TrptDirProv::AddressOf(const QString& line1, const QString& line2, const QString& line3)
{
    return line1 + QLatin1Char(' ') + line2 + QLatin1Char(' ') + line3;
}

TrptDirProv::TrptDirProv(const QString& filter, const QVariantMap& params, const QString& classification)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPRVCB"), kDirectoryTitle)
{
    setObjectName(QStringLiteral("rptDirProv"));
    data::Table& suppliers = table();
    setOrder(QStringLiteral("CDGOPRV"));
    if (!filter.trimmed().isEmpty()) {
        suppliers.setFilter(filter, params);
        suppliers.setFiltered(true);
    }
    suppliers.addCalculatedField(QStringLiteral("Direccion"), data::FieldType::Character, 105);
    suppliers.onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("Direccion"))
            ->setAsString(AddressOf(d.fieldByName(QStringLiteral("DIR1MPR"))->asString(),
                                    d.fieldByName(QStringLiteral("DIR2MPR"))->asString(),
                                    d.fieldByName(QStringLiteral("DIR3MPR"))->asString()));
    };

    // The preview's text print runs the twin below.
    Reporte().setTag(1);

    // The classification, centred under the title.
    TitleBand1->setHeight(13);
    lblEtiqueta =
        TitleBand1->addLabel(QRectF(0, 7.5, Reporte().pageSetup().printableRectMm().width(), 5), classification);
    lblEtiqueta->setName(QStringLiteral("lblEtiqueta"));
    lblEtiqueta->setAlignment(Qt::AlignHCenter);

    addColumnAt(QStringLiteral("CODIGO"), QStringLiteral("CDGOPRV"), 0, 16, 0, 10);
    addColumnAt(QStringLiteral("NOMBRE"), QStringLiteral("NOMBPRV"), 16, 48, 11, 35);
    m_address = addColumnAt(QStringLiteral("DIRECCION"), QStringLiteral("Direccion"), 64, 52, 47, 105).value;
    // The twin prints the telephone and the number against the right edge
    // of their columns, headings included.
    for (const Column& right :
         {addColumnAt(QStringLiteral("TELEFONO"), QStringLiteral("PHPBMPR"), 116, 22, 153, 16),
          addColumnAt(QStringLiteral("NUMERO ID."), QStringLiteral("NUIDMPR"), 138, 27.5, 170, 20)}) {
        right.textValue->setAlignment(Qt::AlignRight);
        right.textCaption->setAlignment(Qt::AlignRight);
    }
    for (report::ReportElement* element : DetailBand1->elements())
        if (element->isText()) {
            auto* text = static_cast<report::ReportText*>(element);
            report::ReportFont font = text->font();
            font.pointSize = 8;
            text->setFont(font);
        }

    // A long address stretches the supplier's line: its first row prints in
    // the column, the rest on rows below it, and the line grows to hold them.
    for (int i = 0; i < kDirMoreAddressRows; ++i) {
        report::ReportExpression* more = DetailBand1->addExpression(
            QRectF(), [this, i](const report::ReportContext&) { return QVariant(m_addressRows.value(i + 1)); });
        more->setName(QStringLiteral("qrdDireccion%1").arg(i + 2));
        m_addressMore << more;
    }
    DetailBand1->setBeforePrint([this](report::ReportBand& band, report::ReportContext& context) {
        const double room = m_address->geometry().width() - kAddressGapMm;
        m_addressRows = WrapToWidthMm(m_address->font(), context.value(QStringLiteral("Direccion")).toString(), room);
        // Rows past the last one the band holds go on it, cut where it ends.
        while (m_addressRows.size() > kDirMoreAddressRows + 1)
            m_addressRows[kDirMoreAddressRows] += QLatin1Char(' ') + m_addressRows.takeAt(kDirMoreAddressRows + 1);
        band.setHeight(kDirDetailMm + std::max<qsizetype>(0, m_addressRows.size() - 1) * kDirectoryLineMm);
        return true;
    });

    // The text twin: its page header repeats on every page, with the same
    // columns at their full widths, condensed.
    report::TextReport& text = Rpt_Texto();
    report::TextPageSetup setup = text.pageSetup();
    setup.columns = kDirTextColumns;
    setup.condensed = true;
    text.setPageSetup(setup);
    text.setFirstPageHeader(true);
    // The heading the listing prints once is in the page header instead.
    if (report::ReportBand* once = text.band(report::BandKind::Title))
        once->setEnabled(false);
    report::ReportBand* header = text.addBand(report::BandKind::PageHeader, 6);
    header->addSystemData(report::TextReport::cell(0, 0, 30), report::SystemDataKind::Date,
                          QStringLiteral("Impreso  "));
    header->addSystemData(report::TextReport::cell(0, kDirTextColumns - 12, 12), report::SystemDataKind::PageNumber,
                          QStringLiteral("Pag  "));
    m_textCompany = header->addLabel(report::TextReport::cell(1, 0), QString());
    header->addLabel(report::TextReport::cell(2, 0), kDirectoryTitle);
    m_textCutOff = header->addLabel(report::TextReport::cell(3, 0), QString());
    m_textClassification = header->addLabel(report::TextReport::cell(4, 0), QString());
}

TfrmPreview* TrptDirProv::Preview(std::unique_ptr<TrptDirProv> report)
{
    try {
        OpenTableOrAbort(report->table());
    } catch (const SilentAbort&) {
        return nullptr;
    }
    report->table().first();
    return PreviewAndKeep(std::move(report));
}

TfrmPreview* TrptDirProv::PreviewAllSuppliers()
{
    if (ActivatePreviewIfOpen(kDirectoryTitle))
        return nullptr;
    return Preview(std::make_unique<TrptDirProv>());
}

void TrptDirProv::ReporteBeforePrint(report::ReportContext& context)
{
    // The listing fits its columns to the page first; the rows of a long
    // address follow the address column wherever it ended up.
    MasterListing::ReporteBeforePrint(context);
    const QRectF column = m_address->geometry();
    for (int i = 0; i < m_addressMore.size(); ++i) {
        report::ReportText* more = m_addressMore[i];
        more->setGeometry(
            QRectF(column.x(), column.y() + (i + 1) * kDirectoryLineMm, column.width(), kDirectoryLineMm));
        more->setFont(m_address->font());
    }
    m_address->setPrintHook([this](QString& text) { text = m_addressRows.value(0); });
}

QStringList TrptDirProv::TextHeading() const
{
    // The twin's header lines are the paper's labels as they stand when it
    // prints.
    m_textCompany->setCaption(qrlEntidad->caption().isEmpty() ? gParams.CompanyName : qrlEntidad->caption());
    m_textCutOff->setCaption(lblFechaCorte->caption());
    m_textClassification->setCaption(lblEtiqueta->caption());
    return {};
}

} // namespace zav
