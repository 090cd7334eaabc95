#pragma once
// What a graphic report and its text twin share: the bands, groups and
// sources, the page options and the start hook. The units of geometry are the
// concrete report's (millimetres or character cells).

#include "platform/report/ReportContext.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zav::report {

class ReportBand;
class ReportDataSource;
class ReportElement;
class ReportGroup;
enum class BandKind;

class ReportLayout
{
public:
    using StartHook = std::function<void(ReportContext& context)>;

    ReportLayout();
    virtual ~ReportLayout();
    ReportLayout(const ReportLayout&) = delete;
    ReportLayout& operator=(const ReportLayout&) = delete;

    // The report's own rows, walked by the detail band. Without a source the
    // report prints as if it had one row (a layout of page bands only).
    ReportDataSource* dataSource() const { return m_source; }
    void setDataSource(ReportDataSource* source) { m_source = source; }

    // Page header and footer, title, column header, detail and summary: one
    // each; asking for one again gives the one there is.
    ReportBand* addBand(BandKind kind, double height);
    // A sub-detail runs over its own source after every print of its master
    // (the detail or another sub-detail).
    ReportBand* addSubDetail(ReportBand* master, ReportDataSource* source, double height);
    // Groups on the rows of a detail or sub-detail band (none: the report's
    // detail), outermost first. An empty field makes a group over all rows.
    ReportGroup* addGroup(ReportBand* level, const QString& field);
    ReportGroup* addGroup(ReportBand* level, ReportValueFn key);
    ReportBand* addGroupHeader(ReportGroup* group, double height);
    ReportBand* addGroupFooter(ReportGroup* group, double height);
    ReportBand* addChild(ReportBand* parent, double height);

    ReportBand* band(BandKind kind) const; // the first of that kind, or none
    QList<ReportBand*> bands() const;
    QList<ReportGroup*> groups() const;
    QList<ReportElement*> elements() const;
    ReportElement* findElement(const QString& name) const;

    bool firstPageHeader() const { return m_firstPageHeader; }
    void setFirstPageHeader(bool print) { m_firstPageHeader = print; }
    bool lastPageFooter() const { return m_lastPageFooter; }
    void setLastPageFooter(bool print) { m_lastPageFooter = print; }
    // Without rows and without this option the report has no pages at all.
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setPrintIfEmpty(bool print) { m_printIfEmpty = print; }

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Runs at the start of every generation, before the first band.
    void setBeforePrint(StartHook hook) { m_beforePrint = std::move(hook); }
    const StartHook& beforePrint() const { return m_beforePrint; }
    // The print time the system data show; by default the clock at each run.
    // Fixed by tests so their output does not change with the day.
    QDateTime printedAt() const { return m_printedAt; }
    void setPrintedAt(const QDateTime& at) { m_printedAt = at; }

private:
    ReportBand* newBand(BandKind kind, double height);

    ReportDataSource* m_source = nullptr;
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    std::vector<std::unique_ptr<ReportGroup>> m_groups;
    bool m_firstPageHeader = true;
    bool m_lastPageFooter = true;
    bool m_printIfEmpty = true;
    QString m_title;
    QString m_hint;
    int m_tag = 0;
    StartHook m_beforePrint;
    QDateTime m_printedAt;
};

} // namespace zav::report
