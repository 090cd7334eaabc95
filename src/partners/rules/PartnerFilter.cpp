/*
 * Turns a partner choice into a filter expression, its bound values and a caption. Field names are
 * joined into the text as given, so they must come from code and not from user input.
 */
#include "partners/rules/PartnerFilter.h"

namespace zav {

PartnerFilter BuildPartnerFilter(const PartnerChoice& choice)
{
    PartnerFilter filter;
    QStringList parts;
    // Only placeholders go into the text; codes are values, compared whole.
    if (!choice.firstCode.trimmed().isEmpty() && !choice.lastCode.trimmed().isEmpty()) {
        filter.ranged = true;
        parts << choice.codeField + QStringLiteral(" >= :codigoIni AND ") + choice.codeField +
                     QStringLiteral(" <= :codigoFin");
        filter.params.insert(QStringLiteral("codigoIni"), choice.firstCode.trimmed());
        filter.params.insert(QStringLiteral("codigoFin"), choice.lastCode.trimmed());
    }
    if (!choice.classField.isEmpty()) {
        parts << choice.classField + QStringLiteral(" = :clase");
        filter.params.insert(QStringLiteral("clase"), choice.classCode.trimmed());
        filter.caption = choice.captionPrefix + choice.className;
    }
    // A range and a class together give "CDGOPRV >= :codigoIni AND CDGOPRV <= :codigoFin AND
    // ZONAMPR = :clase".
    filter.expression = parts.join(QStringLiteral(" AND "));
    return filter;
}

} // namespace zav
