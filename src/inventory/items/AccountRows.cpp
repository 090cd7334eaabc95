/*
 * Builds form rows that pair a data-bound account edit with a search button, and attaches typing
 * and focus checks to such edits. AddFamilies calls Add twelve times, and the rows it returns can
 * be paired with their account tables and handed to ConnectSearches, which gives the buttons their
 * action. F4 goes through the button's click, so keyboard and mouse reach the same search.
 */
#include "inventory/items/AccountRows_p.h"

#include "frame/forms/MasterFormKit.h"
#include "ledger/rules/AccountRules.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav::InventoryAccountRows {

namespace {

// Swallows a key press whose text holds a character that AccountRules refuses. Keys that carry no
// text, such as the arrows, pass through.
class DigitsOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        for (QChar c : static_cast<QKeyEvent*>(event)->text())
            if (!AccountRules::IsCodeCharAllowed(c))
                return true;
        return false;
    }
};

// Queues the check instead of running it inside the focus event. The watcher is the context of the
// queued call, so if it is destroyed first, the check is dropped.
class LeaveWatcher : public QObject
{
public:
    LeaveWatcher(QObject* parent, std::function<void()> check) : QObject(parent), m_check(std::move(check)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a popup, such as a context menu, does not count as leaving
        // the edit.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // After the edit has written what was typed into its field.
        QMetaObject::invokeMethod(
            this, [this] { m_check(); }, Qt::QueuedConnection);
        // The event is passed on, because the edit must still handle its own loss of focus.
        return false;
    }

private:
    std::function<void()> m_check;
};

} // namespace

AccountRow Add(QFormLayout* form, const QString& label, data::DataSource* source, const QString& field,
               const QString& editName, const QString& buttonName)
{
    QWidget* parent = form->parentWidget();
    AccountRow row;
    row.edit = ui::bind<ui::DBEdit>(source, field, editName);
    row.button = new QPushButton(QStringLiteral("..."), parent);
    row.button->setObjectName(buttonName);
    row.button->setToolTip(QStringLiteral("Buscar Cuenta"));
    row.button->setFocusPolicy(Qt::NoFocus);
    row.button->setMaximumWidth(30);
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row.edit, 1);
    layout->addWidget(row.button);
    form->addRow(label, line);
    // The lambda outlives the local row, so it captures the button pointer by value.
    QPushButton* button = row.button;
    MasterFormKit::OnF4(row.edit, [button] {
        if (button->isVisible())
            button->click();
    });
    return row;
}

void AcceptDigitsOnly(QWidget* edit)
{
    // The edit owns the filter, which is deleted along with it.
    edit->installEventFilter(new DigitsOnly(edit));
}

void OnLeave(QWidget* edit, const std::function<void()>& check)
{
    edit->installEventFilter(new LeaveWatcher(edit, check));
}

QList<AccountRow> AddFamilies(QVBoxLayout* page, QWidget* parent, data::DataSource* source,
                              const std::function<void(const AccountRow& row, int family)>& added)
{
    QList<AccountRow> rows;
    auto* families = new QGridLayout;
    page->addLayout(families);
    for (int f = 0; f < 4; ++f) {
        const Family& family = kFamilies[f];
        auto* box = new QGroupBox(QString::fromUtf8(family.caption), parent);
        auto* boxForm = new QFormLayout(box);
        for (int k = 0; k < 3; ++k) {
            const AccountRow row =
                Add(boxForm, QString::fromUtf8(kKindCaptions[k]), source, QString::fromLatin1(family.fields[k]),
                    QStringLiteral("edt") + QString::fromLatin1(family.names[k]),
                    QStringLiteral("btn") + QString::fromLatin1(family.names[k]));
            rows << row;
            if (added)
                added(row, f);
        }
        // Two boxes per grid row: family 2 goes to row 1, column 0.
        families->addWidget(box, f / 2, f % 2);
    }
    return rows;
}

void ConnectSearches(QObject* context, const QList<std::pair<AccountRow, data::Table*>>& rows,
                     const std::function<void(data::Table* accounts, const QString& field)>& search)
{
    for (const auto& [row, accounts] : rows) {
        // The field name is read once here, so the edits must already be bound; a later rebinding
        // would not reach the search.
        const QString field = row.edit->dataField();
        QObject::connect(row.button, &QPushButton::clicked, context,
                         [search, accounts, field] { search(accounts, field); });
    }
}

} // namespace zav::InventoryAccountRows
