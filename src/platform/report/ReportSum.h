#pragma once
// A running aggregate of a field (or of a computed value): it takes one value
// each time its feeding band prints and restarts after its own band prints,
// so in a group footer it is the group's total, in the summary the report's.

#include "platform/report/ReportContext.h"
#include "platform/report/ReportText.h"

namespace zav::report {

enum class AggregateKind : int
{
    Sum,
    Average,
    Count,
};

class ReportSum : public ReportText
{
public:
    ReportSum(const QRectF& geometry, const QString& field);
    ReportSum(const QRectF& geometry, ReportValueFn value);

    AggregateKind aggregate() const { return m_aggregate; }
    void setAggregate(AggregateKind aggregate) { m_aggregate = aggregate; }
    // The band whose printing adds a value; none means the detail (or
    // sub-detail) band of the rows this sum's band belongs to.
    ReportBand* feedBand() const { return m_feedBand; }
    void setFeedBand(ReportBand* band) { m_feedBand = band; }
    // Off for a running total printed on every line.
    bool resetAfterPrint() const { return m_resetAfterPrint; }
    void setResetAfterPrint(bool reset) { m_resetAfterPrint = reset; }

    // The engine's side: a null value adds nothing and is not counted.
    void reset();
    void add(const ReportContext& context);
    double result() const;

protected:
    QString valueText(const ReportContext& context) const override;

private:
    QString m_field;
    ReportValueFn m_value;
    AggregateKind m_aggregate = AggregateKind::Sum;
    ReportBand* m_feedBand = nullptr;
    bool m_resetAfterPrint = true;
    double m_total = 0;
    int m_count = 0;
};

} // namespace zav::report
