/*
 * Edits one dataset row in a modal dialog. Descendants add bound controls to the form, below a
 * navigator that posts or cancels the row. Either one changes the state of the data source, and
 * that signal, not the button itself, closes the dialog. Leaving by Esc or by the window's frame
 * goes through one check, which refuses while the dataset is still in edit.
 */
#include "frame/forms/DetailRowDialog.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace zav {

DetailRowDialog::DetailRowDialog(QWidget* owner, data::DataSource* source, const QString& caption)
    : QDialog(owner), m_source(source)
{
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    nvgDetalle = new ui::DBNavigator(this);
    nvgDetalle->setObjectName(QStringLiteral("nvgDetalle"));
    nvgDetalle->setVisibleButtons(ui::DBNavigator::Post | ui::DBNavigator::Cancel);
    nvgDetalle->setDataSource(source);
    layout->addWidget(nvgDetalle);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    // The source can outlive the dialog; with this as receiver the connection ends when the dialog
    // is destroyed.
    connect(source, &data::DataSource::stateChanged, this, &DetailRowDialog::stateChanged);
}

DetailRowDialog::~DetailRowDialog() = default;

data::Dataset* DetailRowDialog::dataset() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

// Rows are appended, so fields show in the order the descendant adds them.
ui::DBEdit* DetailRowDialog::addEdit(const QString& label, const QString& field, const QString& objectName)
{
    auto* edit = ui::bind<ui::DBEdit>(m_source, field, objectName, this);
    m_form->addRow(label, edit);
    return edit;
}

ui::DBLookupComboBox* DetailRowDialog::addListCombo(const QString& label, data::DataSource* listSource,
                                                    const QString& keyField, const QString& listField,
                                                    const QString& field, const QString& objectName)
{
    auto* combo = ui::bind<ui::DBLookupComboBox>(m_source, field, objectName, this);
    combo->setListSource(listSource);
    combo->setKeyField(keyField);
    combo->setListField(listField);
    m_form->addRow(label, combo);
    return combo;
}

ui::DBMemo* DetailRowDialog::addMemo(const QString& label, const QString& field, const QString& objectName)
{
    auto* memo = ui::bind<ui::DBMemo>(m_source, field, objectName, this);
    memo->setTabChangesFocus(true);
    m_form->addRow(label, memo);
    return memo;
}

// Shows the refusal itself, so callers only have to stay open. With no dataset there is nothing to
// lose and closing is allowed.
bool DetailRowDialog::mayClose() const
{
    data::Dataset* d = dataset();
    if (d && d->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        return false;
    }
    return true;
}

void DetailRowDialog::stateChanged()
{
    // The row was posted or cancelled: the dialog has done its work.
    data::Dataset* d = dataset();
    // Changes before the dialog is shown, such as the row entering edit, must not end it. The
    // result is Accepted after a cancel too, so it does not tell the caller whether the row was
    // saved.
    if (isVisible() && (!d || !d->isEditing()))
        done(QDialog::Accepted);
}

void DetailRowDialog::reject()
{
    if (mayClose())
        QDialog::reject();
}

void DetailRowDialog::closeEvent(QCloseEvent* event)
{
    // Checked before the base handler, which calls reject() itself: a refusal returns here, so the
    // message is shown once.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void DetailRowDialog::keyPressEvent(QKeyEvent* event)
{
    // An Enter taken here never reaches QDialog, which would press a default button instead of
    // moving on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DetailRowDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keyboard starts on the first field, past the navigator.
    for (QWidget* w = nvgDetalle->nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && !nvgDetalle->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace zav
