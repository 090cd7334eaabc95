#include "partners/treasury/TfmDocSoporte.h"

#include "frame/forms/ControlUtils.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

TfmDocSoporte::TfmDocSoporte(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmDocSoporte"));
    setWindowTitle(QStringLiteral("Documento Soporte"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto edit = [&](const QString& caption, const QString& name, int length) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (length > 0)
            e->setMaxLength(length);
        form->addRow(caption, e);
        return e;
    };
    // The number fills NUMCHECK; the other three are packed into BENCHECK,
    // ten characters each, where every reader (deposits, returns, reports)
    // looks for them: a longer text would push the plaza and the account out
    // of their places and the account off the end of the field, so no more
    // than ten are taken where they are typed.
    edtDocumento = edit(QStringLiteral("Documento #"), QStringLiteral("edtDocumento"), 7);
    edtBanco = edit(QStringLiteral("Banco"), QStringLiteral("edtBanco"), kBankPartWidth);
    edtPlaza = edit(QStringLiteral("Plaza"), QStringLiteral("edtPlaza"), kBankPartWidth);
    edtCuenta = edit(QStringLiteral("Nro Cuenta"), QStringLiteral("edtCuenta"), kBankPartWidth);
    edtFecha = new ui::DBDateEdit(this);
    edtFecha->setObjectName(QStringLiteral("edtFecha"));
    edtFecha->setDate(QDate::currentDate());
    form->addRow(QStringLiteral("Fecha"), edtFecha);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    layout->addLayout(WalkedButtonRow({btnAceptar, btnCancelar}));
    connect(btnAceptar, &QPushButton::clicked, this, &TfmDocSoporte::btnAceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfmDocSoporte::Documento() const
{
    return edtDocumento->text().trimmed();
}

QDate TfmDocSoporte::Fecha() const
{
    return edtFecha->isNull() ? QDate() : edtFecha->date();
}

QString TfmDocSoporte::PackedBank() const
{
    return PackBank(edtBanco->text().trimmed(), edtPlaza->text().trimmed(), edtCuenta->text().trimmed());
}

QString TfmDocSoporte::PackBank(const QString& bank, const QString& plaza, const QString& account)
{
    auto part = [](const QString& text) { return text.leftJustified(kBankPartWidth, u' ', true); };
    return part(bank) + u' ' + part(plaza) + u' ' + part(account);
}

void TfmDocSoporte::btnAceptarClick()
{
    for (QLineEdit* e : {edtDocumento, edtBanco, edtPlaza, edtCuenta}) {
        if (e->text().trimmed().isEmpty()) {
            Dialogs::error(QStringLiteral("Debe llenar todos lo datos"));
            e->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // A date half typed or emptied is no date.
    if (edtFecha->isNull() || !edtFecha->hasAcceptableInput() || !edtFecha->date().isValid()) {
        Dialogs::error(QStringLiteral("Fecha no Válida"));
        edtFecha->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TfmDocSoporte::keyPressEvent(QKeyEvent* event)
{
    // Enter walks the fields, as everywhere in the program; on a button it
    // presses it.
    if (HandleDialogEnter(this, event, [this] { focusNextChild(); }))
        return;
    QDialog::keyPressEvent(event);
}

void TfmDocSoporte::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtDocumento->setFocus(Qt::OtherFocusReason);
}

} // namespace zav
