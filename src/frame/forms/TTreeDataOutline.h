#pragma once
// A self-referencing table shown as an expandable tree: each row has an ID,
// its parent's ID and a description. Children appear under their parent in
// ID order; rows whose parent is missing are at the top. The selected ID may
// also be bound to a field of another dataset, like a data-aware list.
#include "platform/ui/DataAwareControl.h"

#include <QTreeWidget>
#include <functional>
#include <memory>

namespace zav::data {
class Connection;
class Table;
} // namespace zav::data

namespace zav {

class TTreeDataOutline : public QTreeWidget, public ui::DataAwareControl
{
    Q_OBJECT
public:
    // IDs are compared on their first 20 characters.
    static constexpr int kIdLength = 20;

    explicit TTreeDataOutline(QWidget* parent = nullptr);
    ~TTreeDataOutline() override;

    data::DataSource* lookupDataSource() const { return m_lookupSource; }
    void setLookupDataSource(data::DataSource* source);
    QString lookupIDField() const { return m_idField; }
    void setLookupIDField(const QString& name) { m_idField = name; }
    QString lookupParentIDField() const { return m_parentField; }
    void setLookupParentIDField(const QString& name) { m_parentField = name; }
    QString lookupDescriptionField() const { return m_descriptionField; }
    void setLookupDescriptionField(const QString& name) { m_descriptionField = name; }
    // Reload when the lookup dataset opens (on by default); switching it on
    // loads at once.
    bool lookupAutorefresh() const { return m_autorefresh; }
    void setLookupAutorefresh(bool value);
    // Without a lookup data source the rows are read from this table of the
    // connection, opened read-only for the load.
    void setLookupTable(data::Connection* connection, const QString& tableName);

    // May attach an object to each item as it is read.
    std::function<void(data::Dataset&, const QString& id, QObject*& object)> onLookupItemLoad;

    // Reads the items and rebuilds the tree. Throws data::DataError "Cannot
    // have an item as its own parent: ..." and "Unending loop in
    // AddToFamily-ID: ...".
    void loadItems();

    // The ID of the current node; empty when there is none.
    QString selectedId() const;
    // Makes that ID's node current; throws "Cannot find ID " + id.
    void selectById(const QString& id);
    // The descriptions from the top of the tree down to the ID, joined by
    // ":"; empty for an unknown ID.
    QString pathOf(const QString& id) const;
    // The object the load event attached to an ID's item.
    QObject* objectOf(const QString& id) const;
    bool hasId(const QString& id) const;

    // The selected ID.
    QVariant value() const override;

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Item;
    struct Items;

    void onCurrentChanged(QTreeWidgetItem* current);
    void onLookupStateChanged();
    void rebuild();

    data::DataSource* m_lookupSource = nullptr;
    data::Connection* m_lookupConnection = nullptr;
    QString m_lookupTableName;
    QString m_idField;
    QString m_parentField;
    QString m_descriptionField;
    bool m_autorefresh = true;
    bool m_lookupWasActive = false;
    bool m_showing = false;
    bool m_editable = true;
    std::unique_ptr<Items> m_items;
};

} // namespace zav
