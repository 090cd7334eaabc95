/*
 * Works on the current row of a payment-mean dataset: a new row gets its defaults, and the check
 * before storing first looks at the clearing days and then brings the support-document flag into
 * line with the state.
 */
#include "partners/rules/PaymentMeanRules.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace zav::PaymentMeanRules {

namespace {

data::Field* field(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

} // namespace

QStringList StateCodes()
{
    return {kCollected, kPending, kDeposited};
}

// Matched by position with StateCodes, so both lists must change together.
QStringList StateCaptions()
{
    return {QStringLiteral("Cobrado"), QStringLiteral("Pendiente por Consignar"), QStringLiteral("Consignado")};
}

QString StateCaption(const QString& state)
{
    // " P " is trimmed, found at 1 and gives the second caption; an unknown or blank code gives
    // -1, which must not reach at().
    const qsizetype at = StateCodes().indexOf(state.trimmed());
    return at < 0 ? QString() : StateCaptions().at(at);
}

bool StateRequiresSupportDocument(const QString& state)
{
    const QString s = state.trimmed();
    return s == kPending || s == kDeposited;
}

void SetNewRowDefaults(data::Dataset& mean, const QString& user)
{
    field(mean, "ESTIPAG")->setAsString(kCollected);
    field(mean, "REQDPAG")->setAsBoolean(false);
    field(mean, "POSFPAG")->setAsBoolean(false);
    field(mean, "USERPAG")->setAsString(user);
    field(mean, "CNJEPAG")->setAsInteger(0);
}

bool KeepSupportDocumentRule(data::Dataset& mean)
{
    if (!StateRequiresSupportDocument(field(mean, "ESTIPAG")->asString()))
        return false;
    data::Field* required = field(mean, "REQDPAG");
    // A null flag counts as unset and is written.
    if (!required->isNull() && required->asBoolean())
        return false;
    required->setAsBoolean(true);
    return true;
}

QString CheckBeforePost(data::Dataset& mean)
{
    data::Field* days = field(mean, "CNJEPAG");
    // Null and 0 both pass; a refusal returns before the flag is touched.
    if (!days->isNull() && days->asInteger() < 0)
        return QStringLiteral("El valor de los dias de canje debe ser mayor o igual a cero");
    KeepSupportDocumentRule(mean);
    return {};
}

} // namespace zav::PaymentMeanRules
