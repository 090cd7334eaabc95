/*
 * Shows rows of ID, parent ID and description as a tree and binds the selected node's ID to a
 * field. loadItems reads the rows into a map, links children to parents and hands over to rebuild,
 * which makes the nodes. From then on display moves the selection to the field's ID, and
 * onCurrentChanged writes the user's choice back. m_showing tells the two directions apart, so
 * selecting a node for display does not count as an edit.
 */
#include "frame/forms/TTreeDataOutline.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/CursorTrip.h"

#include <QFocusEvent>
#include <map>

namespace zav {

// The pointers here own nothing: items belong to the byId map, nodes to the tree widget, and
// object is whatever onLookupItemLoad left there.
struct TTreeDataOutline::Item
{
    QString id;
    QString parentId;
    QString description;
    Item* parent = nullptr;
    std::vector<Item*> children;
    QTreeWidgetItem* node = nullptr;
    QObject* object = nullptr;
};

// Sorted by ID; the first row of an ID wins, as a sorted list that ignores
// duplicates keeps it.
struct TTreeDataOutline::Items
{
    std::map<QString, std::unique_ptr<Item>> byId;
    std::vector<Item*> top;
};

namespace {

// Lookups compare only the first kIdLength characters, so two IDs that differ beyond them are the
// same item. Code that searches byId has to go through this.
QString key(const QString& id)
{
    return id.left(TTreeDataOutline::kIdLength);
}

} // namespace

TTreeDataOutline::TTreeDataOutline(QWidget* parent)
    : QTreeWidget(parent), DataAwareControl(this), m_items(std::make_unique<Items>())
{
    setHeaderHidden(true);
    setColumnCount(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QTreeWidget::currentItemChanged, this, &TTreeDataOutline::onCurrentChanged);
}

TTreeDataOutline::~TTreeDataOutline() = default;

void TTreeDataOutline::setLookupDataSource(data::DataSource* source)
{
    // The old source is disconnected first; otherwise its destruction later would clear the
    // pointer to the new one.
    if (m_lookupSource)
        disconnect(m_lookupSource, nullptr, this, nullptr);
    m_lookupSource = source;
    // With the flag cleared, a source that is already open counts as just opened and is loaded at
    // once when autorefresh is on.
    m_lookupWasActive = false;
    if (source) {
        connect(source, &data::DataSource::stateChanged, this, &TTreeDataOutline::onLookupStateChanged);
        connect(source, &QObject::destroyed, this, [this] { m_lookupSource = nullptr; });
        onLookupStateChanged();
    }
}

void TTreeDataOutline::setLookupAutorefresh(bool value)
{
    const bool switchedOn = value && !m_autorefresh;
    m_autorefresh = value;
    // Switching on loads at once, and loadItems opens the dataset if it is closed.
    if (switchedOn)
        loadItems();
}

void TTreeDataOutline::setLookupTable(data::Connection* connection, const QString& tableName)
{
    m_lookupConnection = connection;
    m_lookupTableName = tableName;
}

void TTreeDataOutline::onLookupStateChanged()
{
    if (ui::CursorTrip::running())
        return;
    data::Dataset* ds = m_lookupSource ? m_lookupSource->dataSet() : nullptr;
    const bool active = ds && ds->active();
    // Only the step from closed to open loads; other state changes of an open dataset leave the
    // tree alone.
    const bool opened = active && !m_lookupWasActive;
    m_lookupWasActive = active;
    if (opened && m_autorefresh)
        loadItems();
}

void TTreeDataOutline::loadItems()
{
    // The new items are built aside and replace m_items only when complete, so an exception on the
    // way leaves the old tree as it was.
    auto items = std::make_unique<Items>();
    std::unique_ptr<data::Table> own;
    data::Dataset* ds = m_lookupSource ? m_lookupSource->dataSet() : nullptr;
    if (!ds && m_lookupConnection && !m_lookupTableName.isEmpty()) {
        own = std::make_unique<data::Table>(m_lookupConnection);
        own->setTableName(m_lookupTableName);
        own->setReadOnly(true);
        ds = own.get();
    }
    if (ds) {
        if (!ds->active())
            ds->open();
        data::Field* idField = ds->fieldByName(m_idField);
        data::Field* parentField = ds->fieldByName(m_parentField);
        data::Field* descriptionField = ds->fieldByName(m_descriptionField);
        ui::CursorTrip trip(*ds);
        for (ds->first(); !ds->eof(); ds->next()) {
            auto item = std::make_unique<Item>();
            item->id = idField->asString();
            item->parentId = parentField->asString();
            item->description = descriptionField->asString();
            if (onLookupItemLoad)
                onLookupItemLoad(*ds, item->id, item->object);
            if (item->parentId == item->id)
                throw data::DataError(QStringLiteral("Cannot have an item as its own parent: ") + item->id +
                                      QStringLiteral("; ") + item->description);
            items->byId.emplace(key(item->id), std::move(item));
        }
    }
    // Linked in ID order, so each parent's children come out sorted.
    for (auto& [id, item] : items->byId) {
        const auto parent = item->parentId.isEmpty() ? items->byId.end() : items->byId.find(key(item->parentId));
        // A missing parent puts the item at the top. So does a parent ID that differs from the
        // item's own only beyond kIdLength, which the check on the full strings above lets
        // through.
        if (parent == items->byId.end() || parent->second.get() == item.get()) {
            items->top.push_back(item.get());
            continue;
        }
        item->parent = parent->second.get();
        if (item->parent->children.size() >= 1000)
            throw data::DataError(QStringLiteral("Unending loop in AddToFamily-ID: ") + item->id);
        item->parent->children.push_back(item.get());
    }
    m_items = std::move(items);
    rebuild();
}

void TTreeDataOutline::rebuild()
{
    // Clearing and filling the tree can change the current node, which must not reach the bound
    // field.
    m_showing = true;
    QTreeWidget::clear();
    std::function<void(Item*, QTreeWidgetItem*)> add = [&](Item* item, QTreeWidgetItem* parentNode) {
        auto* node = parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(this);
        node->setText(0, item->description);
        node->setData(0, Qt::UserRole, item->id);
        item->node = node;
        for (Item* child : item->children)
            add(child, node);
    };
    for (Item* item : m_items->top)
        add(item, nullptr);
    m_showing = false;
    // The bound field's ID is shown again on the new nodes.
    revert();
}

QString TTreeDataOutline::selectedId() const
{
    QTreeWidgetItem* node = currentItem();
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}

bool TTreeDataOutline::hasId(const QString& id) const
{
    return m_items->byId.count(key(id)) > 0;
}

void TTreeDataOutline::selectById(const QString& id)
{
    const auto it = m_items->byId.find(key(id));
    if (it == m_items->byId.end() || !it->second->node)
        throw data::DataError(QStringLiteral("Cannot find ID ") + id);
    // m_showing is not set here, so this selection is written to the bound field just as a user's
    // move is.
    setCurrentItem(it->second->node);
    scrollToItem(it->second->node);
}

QString TTreeDataOutline::pathOf(const QString& id) const
{
    const auto it = m_items->byId.find(key(id));
    if (it == m_items->byId.end())
        return QString();
    QStringList parts;
    int guard = 0;
    // Parents that form a ring would make this walk endless, so it stops after 1000 steps. Such
    // items are not reachable from top and have no node, which is why selectById and display test
    // for one.
    for (const Item* item = it->second.get(); item && guard < 1000; item = item->parent, ++guard)
        parts.prepend(item->description);
    return parts.join(QLatin1Char(':'));
}

QObject* TTreeDataOutline::objectOf(const QString& id) const
{
    const auto it = m_items->byId.find(key(id));
    return it == m_items->byId.end() ? nullptr : it->second->object;
}

QVariant TTreeDataOutline::value() const
{
    const QString id = selectedId();
    return id.isEmpty() ? QVariant() : QVariant(id);
}

void TTreeDataOutline::display(const QVariant& value)
{
    m_showing = true;
    const QString id = value.isNull() ? QString() : value.toString().trimmed();
    const auto it = m_items->byId.find(key(id));
    // A null or unknown ID leaves the current node where it is.
    if (!id.isEmpty() && it != m_items->byId.end() && it->second->node)
        setCurrentItem(it->second->node);
    m_showing = false;
}

void TTreeDataOutline::applyEditable(bool editable)
{
    m_editable = editable;
}

void TTreeDataOutline::onCurrentChanged(QTreeWidgetItem* current)
{
    // Without the m_showing test, merely showing another record would put it in edit.
    if (m_showing || !current || !field())
        return;
    // Moving through the tree puts the bound field in edit and hands it the
    // node's ID at once.
    if (userChanged())
        updateRecord();
}

void TTreeDataOutline::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    if (modified())
        updateRecord();
}

} // namespace zav
