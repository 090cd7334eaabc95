#pragma once
// One input of the filter and index-key compiler's fuzzing: the bytes read
// as UTF-8 text and compiled as a filter on both engines and as an index
// key, against a table of every kind of field. A refusal is the data
// layer's DataError and is fine; anything else (a crash, another exception,
// a hang, a leak) is a fault. Shared by the fuzz target and the test that
// replays its corpus, so both run the same thing.
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Expression.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace zav::fuzz {

inline std::optional<data::FieldDef> fuzzField(const QString& name)
{
    using data::FieldType;
    static const data::FieldDef fields[] = {
        {QStringLiteral("CODIGO"), FieldType::Character, 6, 0}, {QStringLiteral("NOMBRE"), FieldType::Character, 20, 0},
        {QStringLiteral("NUMERO"), FieldType::Integer, 0, 0},   {QStringLiteral("VALOR"), FieldType::Numeric, 10, 2},
        {QStringLiteral("FECHA"), FieldType::Date, 0, 0},       {QStringLiteral("ACTIVO"), FieldType::Logical, 0, 0},
        {QStringLiteral("SALDO"), FieldType::Double, 0, 0},     {QStringLiteral("NOTA"), FieldType::Memo, 0, 0},
    };
    for (const data::FieldDef& f : fields)
        if (name.compare(f.name, Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

inline void compileFuzzInput(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const QVariantMap params{{QStringLiteral("valor"), 10}, {QStringLiteral("texto"), QStringLiteral("A*")}};
    for (const data::Dialect* dialect : {&data::Dialect::sqlite(), &data::Dialect::postgres()}) {
        try {
            data::compileFilter(text, fuzzField, *dialect, params);
        } catch (const data::DataError&) {
        }
        try {
            data::parseIndexKey(text, QString(), fuzzField, *dialect);
        } catch (const data::DataError&) {
        }
    }
}

} // namespace zav::fuzz
