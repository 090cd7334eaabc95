/*
 * Lists the TBLFPAGO rows in CDGOPAG order, in five columns on paper and on a character twin. Two
 * of the columns are not stored: a handler set in the constructor calculates them for each row
 * from the state code and the support flag. The constructor leaves the table closed; Print opens
 * it and goes to the first row before the preview gets the report.
 */
#include "partners/treasury/TRptFormasPago.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/rules/PaymentMeanRules.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <utility>

namespace zav {

TRptFormasPago::TRptFormasPago()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLFPAGO"), Title())
{
    setObjectName(QStringLiteral("rptFormasPago"));
    setOrder(QStringLiteral("CDGOPAG"));
    data::Table& means = table();
    // The columns below refer to fields by name, so the two calculated texts are added as fields
    // of the table. The size of 23 matches the width ESTADO has on the twin; a longer caption
    // would need both changed.
    means.addCalculatedField(QStringLiteral("ESTADO"), data::FieldType::Character, 23);
    means.addCalculatedField(QStringLiteral("SOPORTE"), data::FieldType::Character, 2);
    means.onCalcFields = [](data::Dataset& d) {
        // Turns the stored state code into its caption through PaymentMeanRules, so the wording is
        // kept there and not in the listing.
        d.fieldByName(QStringLiteral("ESTADO"))
            ->setAsString(PaymentMeanRules::StateCaption(d.fieldByName(QStringLiteral("ESTIPAG"))->asString()));
        d.fieldByName(QStringLiteral("SOPORTE"))
            ->setAsString(d.fieldByName(QStringLiteral("REQDPAG"))->asBoolean() ? QStringLiteral("Si")
                                                                                : QStringLiteral("No"));
    };

    // The preview's text print runs the twin below.
    Reporte().setTag(1);

    // Each column: paper heading, field, place on paper, and on the twin its
    // character column, width and heading.
    addPlacedColumns({
        {"Código", "CDGOPAG", 0, 18, 0, 6, "CODIGO"},
        {"Descripción", "DESCPAG", 18, 50, 7, 20, "DESCRIPCION"},
        {"Nº Cuenta", "CDGOCTA", 68, 40, 28, 20, "No CUENTA"},
        {"Estado Dcto", "ESTADO", 108, 52, 49, 23, "ESTADO DCTO"},
        {"Req Doc Soporte", "SOPORTE", 160, 32, 73, 15, "REQ DOC SOPORTE"},
    });
    setTextTitle(QStringLiteral("FORMAS DE PAGO"));
}

QString TRptFormasPago::Title()
{
    return QStringLiteral("Formas de Pago");
}

TfrmPreview* TRptFormasPago::Print()
{
    // Title() names both the listing and its preview, and PreviewCommand uses it to recognise a
    // preview that is already open, so the two must stay the same.
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir las formas de pago"), [] {
        auto report = std::make_unique<TRptFormasPago>();
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
