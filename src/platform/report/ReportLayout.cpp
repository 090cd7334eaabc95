/*
 * Builds a report's structure and owns it. Bands and groups are held by unique_ptr, so the
 * pointers handed out stay valid while the vectors grow, until the layout is destroyed. Bands and
 * groups refer to each other by plain pointers, so a master, group or parent must exist before
 * what is added to it. Searches and lists follow the order in which bands were added.
 */
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportElement.h"
#include "platform/report/ReportGroup.h"

namespace zav::report {

ReportLayout::ReportLayout() = default;
ReportLayout::~ReportLayout() = default;

ReportBand* ReportLayout::newBand(BandKind kind, double height)
{
    m_bands.push_back(std::unique_ptr<ReportBand>(new ReportBand(this, kind, height)));
    return m_bands.back().get();
}

ReportBand* ReportLayout::addBand(BandKind kind, double height)
{
    // These kinds may occur many times and need links that only their own add functions set.
    Q_ASSERT(kind != BandKind::SubDetail && kind != BandKind::GroupHeader && kind != BandKind::GroupFooter &&
             kind != BandKind::Child);
    // A repeated call ignores its height and returns the band as it stands.
    if (ReportBand* existing = band(kind))
        return existing;
    ReportBand* b = newBand(kind, height);
    // The detail is its own level, as a sub-detail is; groups and children refer to it.
    if (kind == BandKind::Detail)
        b->m_level = b;
    return b;
}

ReportBand* ReportLayout::addSubDetail(ReportBand* master, ReportDataSource* source, double height)
{
    Q_ASSERT(master && (master->kind() == BandKind::Detail || master->kind() == BandKind::SubDetail));
    ReportBand* b = newBand(BandKind::SubDetail, height);
    b->m_level = b;
    b->m_master = master;
    b->m_source = source;
    return b;
}

ReportGroup* ReportLayout::addGroup(ReportBand* level, const QString& field)
{
    // The constructor is private and open to this class as a friend, so make_unique could not call
    // it.
    m_groups.push_back(std::unique_ptr<ReportGroup>(new ReportGroup(level, field, {})));
    return m_groups.back().get();
}

ReportGroup* ReportLayout::addGroup(ReportBand* level, ReportValueFn key)
{
    m_groups.push_back(std::unique_ptr<ReportGroup>(new ReportGroup(level, QString(), std::move(key))));
    return m_groups.back().get();
}

ReportBand* ReportLayout::addGroupHeader(ReportGroup* group, double height)
{
    if (group->m_header)
        return group->m_header;
    ReportBand* b = newBand(BandKind::GroupHeader, height);
    // Taken from the group, so it is null when the group was made without a level.
    b->m_level = group->level();
    b->m_group = group;
    group->m_header = b;
    return b;
}

ReportBand* ReportLayout::addGroupFooter(ReportGroup* group, double height)
{
    if (group->m_footer)
        return group->m_footer;
    ReportBand* b = newBand(BandKind::GroupFooter, height);
    b->m_level = group->level();
    b->m_group = group;
    group->m_footer = b;
    return b;
}

ReportBand* ReportLayout::addChild(ReportBand* parent, double height)
{
    // A band has one child at most; a longer chain is built by passing the child as the next
    // parent.
    if (parent->m_child)
        return parent->m_child;
    ReportBand* b = newBand(BandKind::Child, height);
    b->m_level = parent->level();
    parent->m_child = b;
    return b;
}

ReportBand* ReportLayout::band(BandKind kind) const
{
    for (const auto& b : m_bands)
        if (b->kind() == kind)
            return b.get();
    return nullptr;
}

QList<ReportBand*> ReportLayout::bands() const
{
    QList<ReportBand*> list;
    for (const auto& b : m_bands)
        list.append(b.get());
    return list;
}

QList<ReportGroup*> ReportLayout::groups() const
{
    QList<ReportGroup*> list;
    for (const auto& g : m_groups)
        list.append(g.get());
    return list;
}

QList<ReportElement*> ReportLayout::elements() const
{
    QList<ReportElement*> list;
    for (const auto& b : m_bands)
        list.append(b->elements());
    return list;
}

ReportElement* ReportLayout::findElement(const QString& name) const
{
    // Names need not be unique: the first exact, case-sensitive match wins, and an empty name
    // finds the first unnamed element.
    for (const auto& b : m_bands)
        for (ReportElement* e : b->elements())
            if (e->name() == name)
                return e;
    return nullptr;
}

} // namespace zav::report
