/*
 * Gathers account codes in one modeless, sorted dialog that callers reach through
 * MissingAccountsList(). They add with AddAccounts and then call ShowList; the rows outlive a
 * plain closing of the window and are cleared only by the OK button.
 */
#include "inventory/items/TFfctasNoexist.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zav {

TFfctasNoexist::TFfctasNoexist(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FfctasNoexist"));
    setWindowTitle(QStringLiteral("Zavrino Error"));
    setModal(false);
    resize(320, 360);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("RELACION CUENTAS NO CREADAS"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblTitulo);
    lstCuentas = new QListWidget(this);
    lstCuentas->setObjectName(QStringLiteral("lstCuentas"));
    lstCuentas->setSortingEnabled(true);
    layout->addWidget(lstCuentas, 1);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    layout->addWidget(btnOk, 0, Qt::AlignHCenter);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TFfctasNoexist::AddAccounts(const QStringList& accounts)
{
    // Duplicates are kept: an account added by two checks is listed twice.
    lstCuentas->addItems(accounts);
}

QStringList TFfctasNoexist::Accounts() const
{
    QStringList accounts;
    for (int i = 0; i < lstCuentas->count(); ++i)
        accounts << lstCuentas->item(i)->text();
    return accounts;
}

bool TFfctasNoexist::isEmpty() const
{
    return lstCuentas->count() == 0;
}

void TFfctasNoexist::ShowList()
{
    // Centre minus centre gives the top left corner: with 1920 by 1040 available at the origin and
    // the 320 by 360 window, (959, 519) less (159, 179) is (800, 340).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void TFfctasNoexist::btnOkClick()
{
    lstCuentas->clear();
    close();
}

TFfctasNoexist& MissingAccountsList()
{
    // QPointer turns null if the dialog is destroyed, so the next call makes a new one instead of
    // returning a dangling reference.
    static QPointer<TFfctasNoexist> list;
    if (!list)
        list = new TFfctasNoexist;
    return *list;
}

} // namespace zav
