/*
 * Lays out the customer directory twice from one table: as columns on paper and as a character
 * twin for text printing. The constructor sets order, filter and two calculated columns, then
 * places both layouts, while the table is opened only in Preview. Each row's address and trimmed
 * identification are computed as the row is read, so both layouts print the same values. Preview
 * hands the report over to the preview window, which keeps it from then on.
 */
#include "partners/customers/TrptDirCli.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

namespace zav {

namespace {

// The three address lines as one text, blanks between the lines given.
QString addressOf(data::Dataset& d)
{
    QStringList lines;
    for (const char* f : {"DIR1MCL", "DIR2MCL", "DIR3MCL"}) {
        const QString line = d.fieldByName(QString::fromLatin1(f))->asString().trimmed();
        // Blank lines are left out before joining, so no double spaces appear: "CALLE 1 ", "" and
        // "CENTRO" give "CALLE 1 CENTRO".
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QLatin1Char(' '));
}

} // namespace

TrptDirCli::TrptDirCli(const QString& indexName, const QString& filter, const QVariantMap& params,
                       const QString& subtitle)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLCLICB"),
                    QStringLiteral("Directorio de Clientes"))
{
    setObjectName(QStringLiteral("rptDirCli"));
    data::Table& customers = table();
    setOrder(indexName);
    // A filter of blanks counts as none, and the table then stays unfiltered.
    if (!filter.trimmed().isEmpty()) {
        customers.setFilter(filter, params);
        customers.setFiltered(true);
    }
    // Calculated columns are declared before the table is opened. The width of 105 equals the
    // address column of the text twin, and the 20 below equals its identification column.
    customers.addCalculatedField(QStringLiteral("DIRECCION"), data::FieldType::Character, 105);
    customers.addCalculatedField(QStringLiteral("NUMEROID"), data::FieldType::Character, 20);
    // The handler captures nothing and works on the dataset it is given, so it does not depend on
    // this object.
    customers.onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("DIRECCION"))->setAsString(addressOf(d));
        d.fieldByName(QStringLiteral("NUMEROID"))
            ->setAsString(d.fieldByName(QStringLiteral("NUIDMCL"))->asString().trimmed());
    };

    // The preview's text print runs the twin below.
    Reporte().setTag(1);

    // The subtitle the caller gives, under the title.
    TitleBand1->setHeight(13);
    // The label spans the printable width so that centring it centres it on the page. It ends at
    // 7.5 + 5 = 12.5, within the band height of 13 set above.
    lblEtiqueta = TitleBand1->addLabel(QRectF(0, 7.5, Reporte().pageSetup().printableRectMm().width(), 5), subtitle);
    lblEtiqueta->setName(QStringLiteral("lblEtiqueta"));
    lblEtiqueta->setAlignment(Qt::AlignHCenter);

    // Paper: code, name, address, identification, telephone. The text twin
    // puts the telephone before the identification.
    addColumnAt(QStringLiteral("CODIGO"), QStringLiteral("CDGOCLI"), 0, 20, 0, 10);
    // The four numbers are left edge and width on paper, then column and width on the twin. On
    // paper each column starts where the last ends: 20 + 50 = 70 for the address. The twin leaves
    // one blank between columns: 11 + 35 = 46, so the address starts at 47. Widening one means
    // moving those after it.
    addColumnAt(QStringLiteral("NOMBRE"), QStringLiteral("NOMBCLI"), 20, 50, 11, 35);
    addColumnAt(QStringLiteral("DIRECCION"), QStringLiteral("DIRECCION"), 70, 70, 47, 105);
    // This column is kept because its value, its twin value and its caption are all aligned right.
    const Column id = addColumnAt(QStringLiteral("NUMERO ID"), QStringLiteral("NUMEROID"), 140, 28, 170, 20);
    id.value->setAlignment(Qt::AlignRight);
    id.textValue->setAlignment(Qt::AlignRight);
    id.caption->setAlignment(Qt::AlignRight);
    addColumnAt(QStringLiteral("TELEFONO"), QStringLiteral("PHPBCLI"), 168, 28, 153, 16);

    // The text twin's page header: print date and page, company and cut-off
    // line on every page; the title once, with the caller's subtitle.
    setTextTitle(QStringLiteral("DIRECTORIO DE CLIENTES"));
    setTextTitleAt(0);
    report::TextReport& text = Rpt_Texto();
    text.setFirstPageHeader(true);
    report::ReportBand* header = text.addBand(report::BandKind::PageHeader, 3);
    header->addSystemData(report::TextReport::cell(0, 0, 30), report::SystemDataKind::Date, QStringLiteral("Impreso "));
    header->addSystemData(report::TextReport::cell(0, 110, 12), report::SystemDataKind::PageNumber,
                          QStringLiteral("Pag "));
    // The paper heading's company caption is used when there is one, otherwise the session's
    // company name, so both layouts agree.
    header->addLabel(report::TextReport::cell(1, 0),
                     qrlEntidad->caption().isEmpty() ? gParams.CompanyName : qrlEntidad->caption());
    header->addLabel(report::TextReport::cell(2, 0), lblFechaCorte->caption());
    // The band is added only for a real subtitle; otherwise the twin would print an empty line.
    if (!subtitle.trimmed().isEmpty()) {
        report::ReportBand* line = text.addBand(report::BandKind::Title, 1);
        line->addLabel(report::TextReport::cell(0, 0), subtitle);
    }
}

// Takes ownership of the report. If the table does not open, the abort ends here and the report is
// destroyed on return. Otherwise the table is set to its first row before the report is moved,
// because report is empty afterwards.
TfrmPreview* TrptDirCli::Preview(std::unique_ptr<TrptDirCli> report)
{
    try {
        OpenTableOrAbort(report->table());
    } catch (const SilentAbort&) {
        return nullptr;
    }
    report->table().first();
    return PreviewAndKeep(std::move(report));
}

QStringList TrptDirCli::TextHeading() const
{
    // The page header carries the company and the cut-off line.
    return {QString(), QString(), QStringLiteral("DIRECTORIO DE CLIENTES")};
}

} // namespace zav
