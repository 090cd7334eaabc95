/*
 * Builds a columnar listing of the service concepts, laid out once for paper and once for its text
 * twin. The constructor takes the table from the base listing, adds a calculated field that turns
 * the stored tax class into words, and then places the columns, one of which shows that field.
 * Print wraps construction, opening of the table and positioning on the first row in a preview
 * command.
 */
#include "sales/masters/TrptParamServicios.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "sales/rules/ServiceInvoice.h"

namespace zav {

TrptParamServicios::TrptParamServicios()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLCFAEF"), Title())
{
    setObjectName(QStringLiteral("rptParamServicios"));
    setTextTitle(QStringLiteral("PARAMETROS SERVICIOS"));
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    data::Table& concepts = table();
    concepts.addCalculatedField(QStringLiteral("DescTipoImp"), data::FieldType::Character, 10);
    // Worked out from TMERMIN for each row as it is read, so nothing is stored in the table. The
    // field has to be added before this handler can find it by name.
    concepts.onCalcFields = [](data::Dataset& row) {
        row.fieldByName(QStringLiteral("DescTipoImp"))
            ->setAsString(ServiceInvoice::TaxClassText(row.fieldByName(QStringLiteral("TMERMIN"))->asString()));
    };
    // Places of their own on paper and on the twin, so the value prints in
    // the value format on both.
    addColumnAt(QStringLiteral("CODIGO"), QStringLiteral("CONCCFE"), 0, 14, 0, 6);
    // The first pair of numbers is the paper position and width, the second the twin's. Here paper
    // runs 16 to 78 and the next column starts at 80; the twin runs 7 to 33 and the next starts at
    // 34. Widening a column means moving those after it in both pairs.
    addColumnAt(QStringLiteral("DESCRIPCION"), QStringLiteral("DESCCFE"), 16, 62, 7, 26);
    addColumnAt(QStringLiteral("CUENTA"), QStringLiteral("CNTACFE"), 80, 28, 34, 12);
    const Column vat = addColumnAt(QStringLiteral("IVA"), QStringLiteral("PIVACFE"), 110, 12, 47, 6);
    const Column value = addColumnAt(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 124, 30, 54, 14);
    // The Column copies hold pointers, so aligning through them changes the labels already placed
    // on the bands.
    for (const Column& c : {vat, value}) {
        c.caption->setAlignment(Qt::AlignRight);
        c.value->setAlignment(Qt::AlignRight);
        c.textValue->setAlignment(Qt::AlignRight);
    }
    value.value->setDisplayFormat(gParams.ValueFormat);
    value.textValue->setDisplayFormat(gParams.ValueFormat);
    addColumnAt(QStringLiteral("TIPO IMPUESTO"), QStringLiteral("DescTipoImp"), 156, 30, 69, 9);
}

TfrmPreview* TrptParamServicios::Print()
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir los parámetros de servicios"), [] {
        auto report = std::make_unique<TrptParamServicios>();
        // The table must be open before it can be moved to its first row; a failed opening
        // abandons the print here, before any report is returned.
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
