/*
 * Builds the credit-line listing from TBLPARLC, adding to each row a calculated description that
 * is looked up by type code in a second table on the global connection. The constructor sets up
 * both tables and the columns, and Print hands PreviewCommand a function that makes the report and
 * opens its lines.
 */
#include "partners/customers/TRptTipoLinCredito.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"

#include <memory>

namespace zav {

TRptTipoLinCredito::TRptTipoLinCredito()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARLC"), Title())
{
    setObjectName(QStringLiteral("RptTipoLinCredito"));
    setOrder(QStringLiteral("CDGOLIN"));
    Reporte().setTag(1);
    // The type's description, from the installation's list of credit-line
    // types.
    auto types = std::make_shared<data::Table>(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    types->setTableName(QStringLiteral("Zavpartl"));
    types->setIndexName(QStringLiteral("TIPOLIN"));
    types->setReadOnly(true);
    data::Table& lines = table();
    lines.addCalculatedField(QStringLiteral("DESCLIN"), data::FieldType::Character, 25);
    // The handler holds the shared pointer by value, so the types table lives as long as the
    // handler that reads it, well after the constructor has returned.
    lines.onCalcFields = [types](data::Dataset& d) {
        // The description is cut to 25 characters, the width DESCLIN was declared with above and
        // the width of its text column.
        d.fieldByName(QStringLiteral("DESCLIN"))
            ->setAsString(MasterFormKit::NameOf(*types, QStringLiteral("TIPOLIN"),
                                                d.fieldByName(QStringLiteral("TIPOLIN"))->asString(),
                                                QStringLiteral("DESCLIN"))
                              .left(25));
    };
    // DESCLIN can be placed like a stored column because it was added to the table first.
    addPlacedColumns({{"Código", "CDGOLIN", 0, 14, 0, 6, "CODIGO"},
                      {"Nombre Línea", "NOMBLIN", 15, 48, 7, 25, "NOMBRE LINEA"},
                      {"Entidad", "ENTILIN", 64, 48, 33, 25, "ENTIDAD"},
                      {"Tipo Soporte", "DESCLIN", 113, 48, 59, 25, "TIPO SOPORTE"},
                      {"Plazo Max", "MAXDLIN", 162, 24, 85, 9, "PLAZO MAX"}});
    setTextTitle(QStringLiteral("LINEAS DE CREDITO"));
}

QString TRptTipoLinCredito::Title()
{
    return QString::fromUtf8("Líneas de Crédito");
}

TfrmPreview* TRptTipoLinCredito::Print()
{
    return PreviewCommand(Title(), QString::fromUtf8("Error al imprimir las líneas de crédito"), [] {
        auto report = std::make_unique<TRptTipoLinCredito>();
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
