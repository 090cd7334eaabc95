#include "inventory/items/AccountRows_p.h"

#include "frame/forms/MasterFormKit.h"
#include "ledger/rules/AccountRules.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace zav::InventoryAccountRows {

namespace {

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
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // After the edit has written what was typed into its field.
        QMetaObject::invokeMethod(
            this, [this] { m_check(); }, Qt::QueuedConnection);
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
    QPushButton* button = row.button;
    MasterFormKit::OnF4(row.edit, [button] {
        if (button->isVisible())
            button->click();
    });
    return row;
}

void AcceptDigitsOnly(QWidget* edit)
{
    edit->installEventFilter(new DigitsOnly(edit));
}

void OnLeave(QWidget* edit, const std::function<void()>& check)
{
    edit->installEventFilter(new LeaveWatcher(edit, check));
}

} // namespace zav::InventoryAccountRows
