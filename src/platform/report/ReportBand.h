#pragma once
// A horizontal strip of a report that prints as a whole: the page header, the
// title, a detail row, a group footer... Bands are made by the layout, which
// owns them; a band owns its elements.

#include "platform/report/BandFrame.h"
#include "platform/report/ReportContext.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zav::report {

class ReportDataSource;
class ReportDataText;
class ReportElement;
class ReportExpression;
class ReportGroup;
class ReportLabel;
class ReportLayout;
class ReportShape;
class ReportSum;
class ReportSystemData;
enum class ShapeKind : int;
enum class SystemDataKind : int;

enum class BandKind
{
    PageHeader,   // top of every page (of the first one only with the option)
    Title,        // once, on the first page under the page header
    ColumnHeader, // under the page header on every page
    Detail,       // once per row of the report's source
    SubDetail,    // once per row of its own source, after each print of its master
    GroupHeader,  // when a group's key changes, before the row
    GroupFooter,  // when a group's key changes, after its last row
    Child,        // right after its parent band, when the parent printed
    Summary,      // once, after the last row
    PageFooter,   // bottom of every page (of the last one only with the option)
};

class ReportBand
{
public:
    // Returns whether the band prints this time; may change its elements.
    using BeforePrint = std::function<bool(ReportBand& band, ReportContext& context)>;
    using AfterPrint = std::function<void(ReportBand& band, ReportContext& context)>;

    ~ReportBand();
    ReportBand(const ReportBand&) = delete;
    ReportBand& operator=(const ReportBand&) = delete;

    BandKind kind() const { return m_kind; }
    ReportLayout* layout() const { return m_layout; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Starts a new page before the band unless the page holds no band yet
    // beyond its headers (so the first group does not leave an empty page).
    bool forceNewPage() const { return m_forceNewPage; }
    void setForceNewPage(bool force) { m_forceNewPage = force; }
    BandFrame frame() const { return m_frame; }
    void setFrame(const BandFrame& frame) { m_frame = frame; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void setBeforePrint(BeforePrint hook) { m_beforePrint = std::move(hook); }
    const BeforePrint& beforePrint() const { return m_beforePrint; }
    void setAfterPrint(AfterPrint hook) { m_afterPrint = std::move(hook); }
    const AfterPrint& afterPrint() const { return m_afterPrint; }

    // The detail or sub-detail band whose rows this band prints for; none
    // for the bands of the report's own rows (page bands, title, summary).
    ReportBand* level() const { return m_level; }
    // Sub-detail: the band after whose every print it runs, and its source.
    ReportBand* master() const { return m_master; }
    ReportDataSource* dataSource() const { return m_source; }
    // Group header and footer: their group.
    ReportGroup* group() const { return m_group; }
    ReportBand* child() const { return m_child; }

    QList<ReportElement*> elements() const;
    ReportLabel* addLabel(const QRectF& geometry, const QString& caption);
    ReportDataText* addDataText(const QRectF& geometry, const QString& field);
    ReportSystemData* addSystemData(const QRectF& geometry, SystemDataKind data, const QString& prefix = {});
    ReportExpression* addExpression(const QRectF& geometry, ReportValueFn value);
    ReportSum* addSum(const QRectF& geometry, const QString& field);
    ReportSum* addSum(const QRectF& geometry, ReportValueFn value);
    ReportShape* addShape(const QRectF& geometry, ShapeKind shape);

private:
    friend class ReportLayout;
    ReportBand(ReportLayout* layout, BandKind kind, double height);
    template <class T> T* adopt(std::unique_ptr<T> element);

    ReportLayout* m_layout;
    BandKind m_kind;
    double m_height;
    bool m_enabled = true;
    bool m_forceNewPage = false;
    BandFrame m_frame;
    QString m_name;
    QString m_hint;
    int m_tag = 0;
    BeforePrint m_beforePrint;
    AfterPrint m_afterPrint;
    ReportBand* m_level = nullptr;
    ReportBand* m_master = nullptr;
    ReportDataSource* m_source = nullptr;
    ReportGroup* m_group = nullptr;
    ReportBand* m_child = nullptr;
    std::vector<std::unique_ptr<ReportElement>> m_elements;
};

} // namespace zav::report
