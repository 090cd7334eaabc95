/*
 * Adapts the inherited voucher layout so that one report can head its first line with a customer,
 * a supplier or another header field. The constructor joins three lookup tables to the report's
 * header table, and the setters then point the inherited labels and data fields at what the caller
 * chose.
 */
#include "ledger/vouchers/TrptNotaEstandar.h"

#include "platform/data/Table.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"

namespace zav {

TrptNotaEstandar::TrptNotaEstandar(data::Connection* companyYear, QObject* owner) : TrptNotaContab(companyYear, owner)
{
    setObjectName(QStringLiteral("rptNotaEstandar"));
    // Each lookup table has to exist before the field that reads it, because addLookupField takes
    // its pointer.
    tblCliente = addLookupTable(QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    tblCliente->setName(QStringLiteral("tblCliente"));
    tblProveedor = addLookupTable(QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblProveedor->setName(QStringLiteral("tblProveedor"));
    // Cliente and Proveedor both start from the same code, CLPRDCT, but look it up in different
    // tables; SetFirstLineFields decides which of the two names the first line prints.
    tblReport->addLookupField(QStringLiteral("Cliente"), data::FieldType::Character, 35, QStringLiteral("CLPRDCT"),
                              tblCliente, QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"));
    tblReport->addLookupField(QStringLiteral("Proveedor"), data::FieldType::Character, 35, QStringLiteral("CLPRDCT"),
                              tblProveedor, QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"));
    tblBanco = addLookupTable(QStringLiteral("TBLPARBN"), QStringLiteral("CDGOBAN"));
    tblBanco->setName(QStringLiteral("tblBanco"));
    tblReport->addLookupField(QStringLiteral("NombBan"), data::FieldType::Character, 20, QStringLiteral("BANCDCT"),
                              tblBanco, QStringLiteral("CDGOBAN"), QStringLiteral("NOMBBAN"));
}

TrptNotaEstandar::~TrptNotaEstandar() = default;

void TrptNotaEstandar::SetHeading(const QString& heading)
{
    qrlCuentaBasica->setCaption(heading);
    setTextHeading(heading.toUpper());
}

void TrptNotaEstandar::SetFirstLineFields(const QString& codeField, const QString& nameField)
{
    qrdbCuenta->setField(codeField);
    qrdbNombCuenta->setField(nameField);
}

void TrptNotaEstandar::ShowBeneficiary(bool show)
{
    qrlIdentificacion->setEnabled(show);
    qrdbIdentificacion->setEnabled(show);
    qrlBeneficiario->setEnabled(show);
    qrdbBeneficiario->setEnabled(show);
}

} // namespace zav
