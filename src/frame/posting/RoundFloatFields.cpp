#include "frame/posting/RoundFloatFields.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <algorithm>
#include <cmath>

namespace zav {

namespace {

bool isFloating(const data::Field& field)
{
    return field.dataType() == data::FieldType::Double || field.dataType() == data::FieldType::Numeric;
}

// The books' one rounding: a figure stored by a row's post is the figure
// every other writer (a posting's amounts, a set-wise update) rounds to.
double roundScaled(double value, int decimals)
{
    return RoundToDecimals(value, decimals);
}

// Writes the rounded value with the field's handlers detached, and puts them
// back also when the write fails.
void writeQuietly(data::Field& field, double value)
{
    struct Handlers
    {
        data::Field& field;
        data::Field::Event onChange;
        data::Field::Event onValidate;
        ~Handlers()
        {
            field.onChange = std::move(onChange);
            field.onValidate = std::move(onValidate);
        }
    } saved{field, std::move(field.onChange), std::move(field.onValidate)};
    field.onChange = nullptr;
    field.onValidate = nullptr;
    field.setAsFloat(value);
}

enum class Mode
{
    Standard, // RoundFloatFields
    Given,    // RoundFloatFieldsTo
};

void roundFields(data::Dataset& dataset, Mode mode, int moneyDecimals, int otherDecimals)
{
    HourglassCursor hourglass;
    if (!dataset.active() || !dataset.isEditing())
        return;
    for (data::Field* field : dataset.fields()) {
        if (!isFloating(*field) || field->isCalculated() || field->readOnly())
            continue;
        if (mode == Mode::Standard && field->tag() != 0)
            continue;
        const double value = field->asFloat();
        if (value == 0.0)
            continue;
        double rounded = value;
        if (field->currency())
            rounded = roundScaled(value, moneyDecimals);
        else if (mode == Mode::Given || dataset.tag() != 2)
            rounded = roundScaled(value, otherDecimals);
        if (rounded != value)
            writeQuietly(*field, rounded);
    }
}

} // namespace

void RoundFloatFields(data::Dataset& dataset, const PostingContext& context)
{
    roundFields(dataset, Mode::Standard, context.valueDecimals,
                std::max(context.valueDecimals, context.quantityDecimals));
}

void RoundFloatFieldsTo(data::Dataset& dataset, int moneyDecimals, const PostingContext& context)
{
    roundFields(dataset, Mode::Given, moneyDecimals, context.quantityDecimals);
}

} // namespace zav
