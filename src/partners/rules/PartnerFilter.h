#pragma once
// The choice of customers or suppliers a receivables or payables report
// runs on: a code range, and a classification (a zone or a type of partner)
// with the caption the report prints under its title. The choice becomes a
// filter of the engine's language whose values travel as bound parameters,
// so a code holding a quote, "%" or "*" is only ever compared as a value.
#include <QString>
#include <QVariantMap>

namespace zav {

// What the user chose; empty strings are "not chosen".
struct PartnerChoice
{
    QString codeField; // CDGOPRV, CDGOCLI
    QString firstCode; // the range, used only when both ends are given
    QString lastCode;
    QString classField; // ZONAMPR, TIPOMPR ...; empty: not classified
    QString classCode;
    QString captionPrefix; // "Zona: ", "Tipo de Proveedor: "
    QString className;
};

struct PartnerFilter
{
    QString expression; // empty: every partner
    QVariantMap params;
    QString caption; // the classification's caption, or empty
    bool ranged = false;

    bool isEmpty() const { return expression.isEmpty(); }
};

PartnerFilter BuildPartnerFilter(const PartnerChoice& choice);

} // namespace zav
