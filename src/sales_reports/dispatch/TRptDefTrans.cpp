/*
 * Builds a master and detail listing for paper and for character text: carriers from TBLTRASP,
 * each followed by its tariffs from TBLTFTRA. The constructor ties the tariff table to the current
 * carrier row, so moving along the carriers changes which tariffs are listed, and it places the
 * tariff titles and fields once for each output. Names that the rows hold only as codes come from
 * calculated fields. Print opens the carrier table before handing the report over, while the
 * tariff table waits for ReporteBeforePrint.
 */
#include "sales_reports/dispatch/TRptDefTrans.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/TextReport.h"
#include "sales_reports/rules/Dispatch.h"

namespace zav {

namespace {

// Null without dmGlobal. Both tables of the report are built on this one connection.
data::Connection* company()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

} // namespace

TRptDefTrans::TRptDefTrans()
    : MasterListing(company(), QStringLiteral("TBLTRASP"), Title(), true),
      m_tariffs(std::make_unique<data::Table>(company()))
{
    setObjectName(QStringLiteral("RptDefTrans"));
    setOrder(QStringLiteral("CODITRA"));
    auto* carriers = new data::DataSource(&table(), this);
    m_tariffs->setTableName(QStringLiteral("TBLTFTRA"));
    // Index and master field are both CODITRA, which is how the tariffs are narrowed to the
    // carrier that the master source stands on.
    m_tariffs->setIndexName(QStringLiteral("CODITRA"));
    m_tariffs->setMasterSource(carriers);
    m_tariffs->setMasterFields(QStringLiteral("CODITRA"));
    // Built on a raw pointer to the table. The header declares m_tariffs first, so on destruction
    // the source goes before the table it was given.
    m_tariffSource = std::make_unique<DatasetReportSource>(m_tariffs.get());

    // The four numbers are left and width on paper, then column and width in text. "Nombre" runs
    // from 30 to 100 on paper and from character 12 to 45, so the next column can start at 102 and
    // at 46.
    addPlacedColumns({{"Código :", "CODITRA", 0, 28, 0, 11, "CODIGO"},
                      {"Nombre :", "NOMBTRA", 30, 70, 12, 33, "NOMBRE"}});
    // The way's name, "Otro" for a code that names none, as a column of the
    // carrier's row.
    table().addCalculatedField(QStringLiteral("NOMBVIA"), data::FieldType::Character, 10);
    table().onCalcFields = [](data::Dataset& row) {
        row.fieldByName(QStringLiteral("NOMBVIA"))
            ->setAsString(Dispatch::WayName(row.fieldByName(QStringLiteral("VIADTRA"))->asString()));
    };
    addColumnAt(QString::fromUtf8("Vía de Transporte :"), QStringLiteral("NOMBVIA"), 102, 35, 46, 10);
    addColumnAt(QStringLiteral("Cant Min :"), QStringLiteral("CANTMIN"), 139, 25, 57, 10);
    addColumnAt(QStringLiteral("Cant Max :"), QStringLiteral("CANTMAX"), 166, 25, 68, 10);
    addFlagColumn(QStringLiteral("Seguro a Cargo :"), QStringLiteral("SEGACAR"), 25);

    // The name of each tariff's city, of its department.
    m_tariffs->addCalculatedField(QStringLiteral("NOMBCTY"), data::FieldType::Character, 20);
    // Runs one query for each tariff row calculated. The city code is looked up together with its
    // department, and a pair that matches nothing gives an empty name, so the line still prints
    // with its code.
    m_tariffs->onCalcFields = [](data::Dataset& row) {
        auto q = std::make_unique<data::Query>(row.connection());
        q->setSql(QStringLiteral("SELECT NOMBCTY FROM TBLPARCD WHERE CDGOCTY = :Ciudad AND DEPTO = :Depto"));
        q->bind(QStringLiteral("Ciudad"), row.fieldByName(QStringLiteral("CITYTRA"))->asString().trimmed());
        q->bind(QStringLiteral("Depto"), row.fieldByName(QStringLiteral("DEPTO"))->asString().trimmed());
        q->open();
        row.fieldByName(QStringLiteral("NOMBCTY"))
            ->setAsString(q->eof() ? QString() : q->fieldByName(QStringLiteral("NOMBCTY"))->asString().trimmed());
    };

    // Under each carrier, the titles of its tariffs and one line a city:
    // its code and name, the five bands' weights and values per kilogram
    // (in the session's money format) and the delivery days.
    DetailBand1->setHeight(11);
    // Paper and text sub-bands share one tariff source, so both outputs go through the same rows.
    // The titles sit in the carrier's own band, from 6 to 11 on paper and on the second text row,
    // and so print once per carrier and not once per city.
    report::ReportBand* tariffs = Reporte().addSubDetail(DetailBand1, m_tariffSource.get(), 5);
    report::ReportBand* line = textDetail();
    line->setHeight(2);
    report::ReportBand* textTariffs = Rpt_Texto().addSubDetail(line, m_tariffSource.get(), 1);
    DetailBand1->addLabel(QRectF(8, 6, 16, 5), QStringLiteral("Ciudad"));
    line->addLabel(report::TextReport::cell(1, 2, 8), QStringLiteral("CIUDAD"));
    tariffs->addDataText(QRectF(8, 0, 16, 5), QStringLiteral("CITYTRA"));
    tariffs->addDataText(QRectF(25, 0, 30, 5), QStringLiteral("NOMBCTY"));
    textTariffs->addDataText(report::TextReport::cell(0, 2, 8), QStringLiteral("CITYTRA"));
    textTariffs->addDataText(report::TextReport::cell(0, 11, 12), QStringLiteral("NOMBCTY"));
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        // Each band takes 31 on paper and 20 characters in text, and its fields are numbered from
        // 1. For k = 2, x is 118, column is 64 and the fields are DESCTF3 and VLRTF3. The last
        // band, k = 4, ends at 210 and at character 123, just short of the days at 212 and 125;
        // widening a band means moving those too.
        const double x = 56 + k * 31;
        const int column = 24 + k * 20;
        DetailBand1->addLabel(QRectF(x, 6, 14, 5), QStringLiteral("Peso Klg"));
        DetailBand1->addLabel(QRectF(x + 15, 6, 15, 5), QStringLiteral("Valor"));
        line->addLabel(report::TextReport::cell(1, column, 7), QStringLiteral("PESO KG"));
        line->addLabel(report::TextReport::cell(1, column + 8, 11), QStringLiteral("VALOR"));
        tariffs->addDataText(QRectF(x, 0, 14, 5), QStringLiteral("DESCTF") + n);
        tariffs->addDataText(QRectF(x + 15, 0, 15, 5), QStringLiteral("VLRTF") + n)->setDisplayFormat(gParams.ValueFormat);
        textTariffs->addDataText(report::TextReport::cell(0, column, 7), QStringLiteral("DESCTF") + n);
        textTariffs->addDataText(report::TextReport::cell(0, column + 8, 11), QStringLiteral("VLRTF") + n)
            ->setDisplayFormat(gParams.ValueFormat);
    }
    DetailBand1->addLabel(QRectF(212, 6, 10, 5), QStringLiteral("Dias"));
    line->addLabel(report::TextReport::cell(1, 125, 5), QStringLiteral("DIAS"));
    tariffs->addDataText(QRectF(212, 0, 10, 5), QStringLiteral("DIAS"));
    textTariffs->addDataText(report::TextReport::cell(0, 125, 5), QStringLiteral("DIAS"));
}

// Defaulted here, where Table.h and DatasetReportSource.h are included, because destroying the
// unique_ptr members needs both types complete.
TRptDefTrans::~TRptDefTrans() = default;

QString TRptDefTrans::Title()
{
    return QString::fromUtf8("Definición Transportadores");
}

// Opens the tariffs only when they are not active yet, so a further run of the same report goes on
// with the open table.
void TRptDefTrans::ReporteBeforePrint(report::ReportContext& context)
{
    MasterListing::ReporteBeforePrint(context);
    if (!m_tariffs->active())
        OpenTableOrAbort(*m_tariffs);
}

// Construction and opening sit inside the lambda, so they happen only if PreviewCommand calls it.
TfrmPreview* TRptDefTrans::Print()
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir los transportadores"), [] {
        auto report = std::make_unique<TRptDefTrans>();
        // The carriers must be open and on their first row before the report is returned, as
        // nothing else in this class opens them.
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
