#pragma once
// A run of consecutive rows with the same key. Its header prints before the
// first row of each run, its footer after the last one. A group without a key
// spans all the rows of its level: the header and footer of a sub-detail.

#include "platform/report/ReportContext.h"

#include <QString>

namespace zav::report {

class ReportBand;

class ReportGroup
{
public:
    ReportBand* level() const { return m_level; }
    ReportBand* header() const { return m_header; }
    ReportBand* footer() const { return m_footer; }
    QString field() const { return m_field; }

    QVariant key(const ReportContext& context) const;

private:
    friend class ReportLayout;
    ReportGroup(ReportBand* level, const QString& field, ReportValueFn key);

    ReportBand* m_level;
    QString m_field;
    ReportValueFn m_key;
    ReportBand* m_header = nullptr;
    ReportBand* m_footer = nullptr;
};

} // namespace zav::report
