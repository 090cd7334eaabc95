#include "sales/masters/TfmTBasVtas.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "sales/rules/SalesMasters.h"

#include <QApplication>
#include <QKeyEvent>

namespace zav {

namespace {

QList<CodeListForm::Node> salesNodes()
{
    QList<CodeListForm::Node> nodes;
    for (const SalesMasters::CodeListNode& n : SalesMasters::BasicSalesLists())
        nodes.append({n.text, n.list});
    return nodes;
}

} // namespace

const QString TfmTBasVtas::kDigitsOnlyMessage = QString::fromUtf8("Debe digitar un caracter numérico");

TfmTBasVtas::TfmTBasVtas(QWidget* owner)
    : CodeListForm(owner, salesNodes(), QStringLiteral("02"), QStringLiteral("Tipo Id Cliente"))
{
    setObjectName(QStringLiteral("fmTBasVtas"));
    setWindowTitle(QString::fromUtf8("Tablas Básicas Ventas"));
}

bool TfmTBasVtas::FormKeyDown(QKeyEvent* event)
{
    // A zone's code is digits: a typed character that is not one is refused.
    // Editing keys (backspace, delete, the arrows) still work, so a wrong
    // digit can be taken back.
    if (QApplication::focusWidget() == edtCodigo && currentList() == SalesMasters::kZoneList) {
        const QString typed = event->text();
        const QChar c = typed.isEmpty() ? QChar() : typed.at(0);
        if (c.isPrint() && (c < u'0' || c > u'9')) {
            Dialogs::warning(kDigitsOnlyMessage);
            return true;
        }
    }
    return CodeListForm::FormKeyDown(event);
}

} // namespace zav
