/*
 * Asks for one open document and its instalments, and hands it over as an InstalmentEntry. Input
 * is checked in three places: an event filter limits what can be typed into the number fields, a
 * focus handler compares the two dates when the user leaves the document date, and accept() tests
 * numbers and required fields before it closes the dialog. A refusal leaves the dialog open with
 * its contents intact. Entry() reads the widgets directly, so it is to be called after ShowModal()
 * has returned mrOk and while the dialog still exists.
 */
#include "ledger/opening/TfmEntradaSaldoIni.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

QLineEdit* instalmentEdit(QWidget* parent, const char* name, int maxLength, const QString& text = {})
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

// A number field's value, or the application's message for a text that is
// no number (the dialog then stays open).
bool instalmentNumber(const QLineEdit* edit, double& value)
{
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    if (!ok)
        Dialogs::error(QStringLiteral("\"%1\" no es un número válido").arg(edit->text()));
    return ok;
}

} // namespace

TfmEntradaSaldoIni::TfmEntradaSaldoIni(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmEntradaSaldoIni"));
    setWindowTitle(QStringLiteral("Saldos Iniciales"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    MedType = instalmentEdit(this, "MedType", 2);
    MedPref = instalmentEdit(this, "MedPref", 2, QStringLiteral("00"));
    MedDcto = instalmentEdit(this, "MedDcto", 6);
    MedDateDcto = new ui::DBDateEdit(this);
    MedDateDcto->setObjectName(QStringLiteral("MedDateDcto"));
    MedDateDcto->setCalendarPopup(true);
    MedDate = new ui::DBDateEdit(this);
    MedDate->setObjectName(QStringLiteral("MedDate"));
    MedDate->setCalendarPopup(true);
    MedPriCuota = instalmentEdit(this, "MedPriCuota", 6, QStringLiteral("0"));
    MedNumTotal = instalmentEdit(this, "MedNumTotal", 6, QStringLiteral("0"));
    edtValorCuota = instalmentEdit(this, "edtValorCuota", 18, QStringLiteral("0"));
    form->addRow(QStringLiteral("Tipo"), MedType);
    form->addRow(QStringLiteral("Prefijo"), MedPref);
    form->addRow(QStringLiteral("Documento"), MedDcto);
    form->addRow(QStringLiteral("Fecha Documento"), MedDateDcto);
    form->addRow(QStringLiteral("Fecha Vcto"), MedDate);
    form->addRow(QStringLiteral("Primera Cuota"), MedPriCuota);
    form->addRow(QStringLiteral("# Total Cuotas"), MedNumTotal);
    form->addRow(QStringLiteral("ValorCuota"), edtValorCuota);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("&OK"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Without autoDefault, Cancel does not become the default button when it gets the focus: Enter
    // still presses OK there, and Space or a click presses Cancel.
    BitBtnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);

    setTabOrder(MedType, MedPref);
    setTabOrder(MedPref, MedDcto);
    setTabOrder(MedDcto, MedDateDcto);
    setTabOrder(MedDateDcto, MedDate);
    setTabOrder(MedDate, MedPriCuota);
    setTabOrder(MedPriCuota, MedNumTotal);
    setTabOrder(MedNumTotal, edtValorCuota);
    setTabOrder(edtValorCuota, BitBtnOk);
    setTabOrder(BitBtnOk, BitBtnCancel);

    // eventFilter() recognises the two dates by pointer and treats whatever else it watches as a
    // digits field, so installing it on another text field would limit that field to digits too.
    for (QLineEdit* edit : {MedPriCuota, MedNumTotal, edtValorCuota})
        edit->installEventFilter(this);
    for (ui::DBDateEdit* edit : {MedDateDcto, MedDate})
        edit->installEventFilter(this);
    connect(BitBtnOk, &QPushButton::clicked, this, &TfmEntradaSaldoIni::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TfmEntradaSaldoIni::reject);
    // focusChanged reports focus moves of the whole application, which is why focusMoved() first
    // checks where the focus came from and whether the dialog is visible.
    connect(qApp, &QApplication::focusChanged, this, &TfmEntradaSaldoIni::focusMoved);
}

TfmEntradaSaldoIni::~TfmEntradaSaldoIni() = default;

// Results other than mrOk count as mrCancel. Callers therefore have two values to handle.
int TfmEntradaSaldoIni::ShowModal()
{
    return exec() == mrOk ? mrOk : mrCancel;
}

// Each show sets the due date to today, so a date put into MedDate before showing is lost. The
// document date is left as it was.
void TfmEntradaSaldoIni::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MedDate->setValue(QDate::currentDate());
    MedType->setFocus(Qt::OtherFocusReason);
}

bool TfmEntradaSaldoIni::eventFilter(QObject* watched, QEvent* event)
{
    // The counts and the value take the main keyboard's digits and nothing
    // else that types a character; the keys that move or erase still work.
    if (event->type() == QEvent::KeyPress && (watched == MedDateDcto || watched == MedDate)) {
        // Tab leaves a date for the next field, as in every other field of
        // the dialog, instead of walking its day, month and year.
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift is taken as backwards
        // too. Returning true keeps the key from the date editor, which would otherwise move to
        // its next section.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            back ? focusPreviousChild() : focusNextChild();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        // A minus sign or a decimal point is swallowed here, and so is a digit from the numeric
        // keypad. Backspace, arrows and Enter have an empty or unprintable text and pass.
        if (printable && (!text.at(0).isDigit() || (key->modifiers() & Qt::KeypadModifier)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmEntradaSaldoIni::focusMoved(QWidget* from, QWidget* to)
{
    // m_checkingDate stops the check from starting again while its own message box and the return
    // of the focus move the focus about.
    if (from != MedDateDcto || !isVisible() || m_checkingDate)
        return;
    // Leaving for Cancel abandons the entry: nothing to check.
    if (to == BitBtnCancel)
        return;
    checkDocumentDate();
}

bool TfmEntradaSaldoIni::checkDocumentDate()
{
    const QVariant document = MedDateDcto->value();
    const QVariant due = MedDate->value();
    // Equal dates pass, and so does a missing one: a document of 15 March may fall due on 15 March
    // but not on the 14th.
    if (document.isNull() || due.isNull() || document.toDate() <= due.toDate())
        return true;
    m_checkingDate = true;
    Dialogs::info(QStringLiteral("Error. La fecha de vencimiento no puede ser menor a la del documento"));
    // The flag is still set here because setFocus() raises focusChanged before it returns.
    MedDateDcto->setFocus(Qt::OtherFocusReason);
    m_checkingDate = false;
    return false;
}

// The order of the checks matters: first is known to be above zero when it is compared with total,
// so a total that passes is above zero as well. First 3 of 12 passes, 12 of 12 passes, 13 of 12 is
// refused.
void TfmEntradaSaldoIni::accept()
{
    double first = 0;
    double total = 0;
    double value = 0;
    if (!instalmentNumber(MedPriCuota, first))
        return;
    if (first <= 0) {
        Dialogs::warning(QStringLiteral("El número de la primera cuota debe ser mayor que cero"));
        return;
    }
    if (!instalmentNumber(MedNumTotal, total))
        return;
    if (first > total) {
        Dialogs::warning(QStringLiteral("El número total de cuotas debe ser mayor o igual al de la primera cuota"));
        return;
    }
    if (!instalmentNumber(edtValorCuota, value))
        return;
    if (value <= 0) {
        Dialogs::warning(QStringLiteral("El valor de la cuota debe ser mayor que cero"));
        return;
    }
    // The document date is not among the required fields, and Entry() passes its absence on. The
    // prefix starts as "00", so it is empty only if the user cleared it.
    if (MedType->text().trimmed().isEmpty() || MedPref->text().trimmed().isEmpty() ||
        MedDcto->text().trimmed().isEmpty() || MedDate->isNull()) {
        Dialogs::message(MsgIcon::Error, QStringLiteral("Debe Llenar todos los datos"), Yes);
        MedType->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(mrOk);
}

// Escape and closing the window come through here as well. done() is given mrCancel, which is 2,
// where QDialog's own reject() would give 0.
void TfmEntradaSaldoIni::reject()
{
    done(mrCancel);
}

InstalmentEntry TfmEntradaSaldoIni::Entry() const
{
    InstalmentEntry entry;
    entry.type = MedType->text().trimmed().toUpper();
    entry.prefix = MedPref->text().trimmed().toUpper();
    entry.number = MedDcto->text().trimmed().toUpper();
    const QVariant document = MedDateDcto->value();
    // An empty document date becomes an invalid QDate, which the reader of the entry can test with
    // isValid().
    entry.documentDate = document.isNull() ? QDate() : document.toDate();
    entry.firstDue = MedDate->value().toDate();
    entry.first = MedPriCuota->text().trimmed().toInt();
    entry.total = MedNumTotal->text().trimmed().toInt();
    // The text is kept beside the number because the number loses leading zeros: "012" gives total
    // 12 and totalText "012".
    entry.totalText = MedNumTotal->text().trimmed();
    entry.value = edtValorCuota->text().trimmed().toDouble();
    return entry;
}

} // namespace zav
