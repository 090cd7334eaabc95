#pragma once
// Rounding of a whole record before it is posted: every floating data field
// of the row being edited, money to the company's value decimals and the
// rest to the larger of value and quantity decimals. Fields are written with
// their change and validate handlers detached, so rounding fires no business
// rule.

namespace zav::data {
class Dataset;
} // namespace zav::data

namespace zav {

struct PostingContext;

// Uses the context's value and quantity decimals. Skips fields that are
// calculated or lookup, read-only, zero, or carry a Tag other than 0; in a
// dataset whose Tag is 2 only currency fields are rounded. A dataset that is
// closed or not being edited is left alone.
void RoundFloatFields(data::Dataset& dataset, const PostingContext& context);

// The same walk with the money decimals given: currency fields to
// moneyDecimals, the other floating fields to the context's quantity
// decimals, whatever the field and dataset Tags.
void RoundFloatFieldsTo(data::Dataset& dataset, int moneyDecimals, const PostingContext& context);

} // namespace zav
