#pragma once
// One field of a dataset: a column of its table or query, or a calculated or
// lookup field the owner adds before opening. A field reads and writes the
// dataset's current record; it lives as long as its dataset (closing and
// opening again keeps the same Field objects and their properties).
//
// Names follow the component model with a lower-case first letter
// (AsString -> asString(), DisplayLabel -> displayLabel()/setDisplayLabel(),
// OnChange -> onChange).
#include "platform/data/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace zav::data {

class Dataset;

enum class FieldKind
{
    Data,       // a column of the table or query
    Calculated, // set by the dataset's onCalcFields
    Lookup,     // read from lookupDataSet by keyFields
};

class Field
{
public:
    using Event = std::function<void(Field&)>;

    Field(Dataset* dataset, const FieldDef& def, FieldKind kind);

    Dataset* dataSet() const { return m_dataset; }
    QString fieldName() const { return m_def.name; }
    FieldType dataType() const { return m_def.type; }
    // Width of a Character field, total digits of a Numeric field.
    int size() const { return m_def.length; }
    int decimals() const { return m_def.decimals; }
    const FieldDef& definition() const { return m_def; }
    FieldKind fieldKind() const { return m_kind; }
    bool isCalculated() const { return m_kind != FieldKind::Data; }
    // Position among the dataset's fields.
    int index() const { return m_index; }

    // --- Properties ----------------------------------------------------------
    bool required() const { return m_required; }
    void setRequired(bool value) { m_required = value; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    bool visible() const { return m_visible; }
    void setVisible(bool value) { m_visible = value; }
    // The name used in every message; the field name until set.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel; }
    void setDisplayLabel(const QString& label) { m_displayLabel = label; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString& mask) { m_editMask = mask; }
    int displayWidth() const { return m_displayWidth > 0 ? m_displayWidth : m_def.length; }
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool currency() const { return m_currency; }
    void setCurrency(bool value) { m_currency = value; }
    int tag() const { return m_tag; }
    void setTag(int value) { m_tag = value; }
    QString constraintErrorMessage() const { return m_constraintErrorMessage; }
    void setConstraintErrorMessage(const QString& text) { m_constraintErrorMessage = text; }

    // Lookup: for a Lookup field its value is lookupResultField of the row of
    // lookupDataSet whose lookupKeyFields equal this dataset's keyFields. A
    // data field may carry lookupDataSet/lookupKeyFields too, naming the
    // table its value must exist in.
    Dataset* lookupDataSet() const { return m_lookupDataSet; }
    void setLookupDataSet(Dataset* dataset) { m_lookupDataSet = dataset; }
    QString lookupKeyFields() const { return m_lookupKeyFields; }
    void setLookupKeyFields(const QString& fields) { m_lookupKeyFields = fields; }
    QString lookupResultField() const { return m_lookupResultField; }
    void setLookupResultField(const QString& field) { m_lookupResultField = field; }
    QString keyFields() const { return m_keyFields; }
    void setKeyFields(const QString& fields) { m_keyFields = fields; }

    // --- Value -----------------------------------------------------------------
    // The value in the engine's type (QString, double, int, QDate, bool,
    // QDateTime); a null QVariant for an empty date, an unset logical, or no
    // current record.
    QVariant value() const;
    // Converts to the field's type (a Character value right-trimmed and cut
    // to the width), runs onValidate (which may throw to refuse the value)
    // and then onChange. Needs the dataset in edit or insert state (or
    // calculating, for a calculated field).
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    // Null, and for Character and Memo fields also blank.
    bool isNull() const;

    QString asString() const;
    void setAsString(const QString& text);
    double asFloat() const;
    void setAsFloat(double value) { setValue(value); }
    int asInteger() const;
    void setAsInteger(int value) { setValue(value); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& value) { setValue(value); }
    QDate asDate() const { return asDateTime().date(); }
    void setAsDate(const QDate& value) { setValue(value); }
    bool asBoolean() const;
    void setAsBoolean(bool value) { setValue(value); }

    // Puts the keyboard on what shows this field (a grid's column): a
    // refusal about the field is told before the user types again, and the
    // next value typed mends it there.
    void focusControl();

    // Converts any value to the field's stored form (the rules above);
    // throws DataError when the text is no value of the type.
    QVariant coerce(const QVariant& value) const;

    // Called with the new value already in the record; throwing refuses it
    // and puts the old value back.
    Event onValidate;
    // Called after the value changed.
    Event onChange;

private:
    friend class Dataset;

    Dataset* m_dataset;
    FieldDef m_def;
    FieldKind m_kind;
    int m_index = -1;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    bool m_currency = false;
    int m_tag = 0;
    int m_displayWidth = 0;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editMask;
    QString m_constraintErrorMessage;
    Dataset* m_lookupDataSet = nullptr;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    QString m_keyFields;
};

// The stored form of a value for a field of that layout (Field::coerce).
QVariant coerceValue(const FieldDef& def, const QVariant& value);

} // namespace zav::data
