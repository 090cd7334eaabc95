/*
 * Offers the suppliers in a search dialog by code and name and, when one is accepted, copies its
 * code into the header's CLPRDCT; a dialog closed in another way leaves the header as it was.
 */
#include "inventory/consignment/ConsignmentSupplier.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace zav::ConsignmentSupplier {

void Search(data::Table& header, data::DataSource* supplierSource, data::Table& suppliers)
{
    if (SearchDialog().SearchTable(supplierSource, &suppliers, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Proveedor")) == TfmSrchDlg::mrOk)
        header.fieldByName(QStringLiteral("CLPRDCT"))
            ->setAsString(suppliers.fieldByName(QStringLiteral("CDGOPRV"))->asString());
}

} // namespace zav::ConsignmentSupplier
