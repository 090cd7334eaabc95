#include "sales/rules/ServiceInvoice.h"

#include "frame/core/DocumentCodes.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav::ServiceInvoice {

bool ConceptAccountAccepted(data::Connection& connection, const QString& account)
{
    if (account.trimmed().isEmpty())
        return false;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLKONCB WHERE CDGOCTA = :cuenta AND TIPOCTA = :tipo "
                            "AND IFSECTA = :interfase"));
    q.bind(QStringLiteral("cuenta"), account.trimmed());
    q.bind(QStringLiteral("tipo"), QStringLiteral("D"));
    q.bind(QStringLiteral("interfase"), QString(kInterfaceNone));
    q.open();
    return !q.eof() && q.field(0)->asInteger() > 0;
}

QString PrepareConcept(data::Dataset& row)
{
    data::Field* vatCode = row.fieldByName(QStringLiteral("CDGOIVA"));
    if (row.fieldByName(QStringLiteral("TMERMIN"))->asString().trimmed() == kTaxed) {
        if (vatCode->asString().trimmed().isEmpty())
            return kVatParameterMessage;
        return {};
    }
    row.fieldByName(QStringLiteral("PIVACFE"))->setAsFloat(0);
    vatCode->setAsString(QString());
    return {};
}

QString TaxClassText(const QString& taxClass)
{
    const QString c = taxClass.trimmed();
    if (c == kTaxed)
        return QStringLiteral("GRAVADO");
    if (c == kExempt)
        return QStringLiteral("EXENTO");
    if (c == kExcluded)
        return QStringLiteral("EXCLUIDO");
    return {};
}

} // namespace zav::ServiceInvoice
