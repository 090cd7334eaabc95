/*
 * Provides the entry of a counter account: a code box, a search button and a read-only name, all
 * working on one filtered accounts table. Typing or searching changes the code, and the text
 * change refreshes the name. Before a line or voucher is accepted, the owner asks allowsLine or
 * validate, which read the table again and tell the user what is wrong. Commands started by a key
 * or the button go through the runner given to the constructor.
 */
#include "partners/treasury/CounterAccountEntry.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zav {

namespace {

// Four texts for three moments: the first on Enter, the second when a line is refused, the last
// two when validate finds the code blank or unknown.
const QString kCounterAccountMissing = QStringLiteral("Cuenta no Existe o es de interfase");
const QString kCounterAccountRefused = QStringLiteral("Cuenta contrapartida no Existe o es de interfase");
const QString kCounterAccountRequired = QStringLiteral("Cuenta Contrapartida Requerida");
const QString kCounterAccountUnknown = QStringLiteral("Cuenta Contrapartida no Existe");

} // namespace

// The panel is the parent of this object and of the four widgets, so Qt deletes them with it. The
// accounts table stays the caller's.
CounterAccountEntry::CounterAccountEntry(QWidget* panel, data::Table* accounts,
                                         std::function<void(std::function<void()>)> run, Accounts kind)
    : QObject(panel), m_accounts(accounts), m_run(std::move(run))
{
    // The filter is set on the table itself, so the name, the checks and the search see the same
    // accounts. Both kinds need TIPOCTA "D"; an account with IFSECTA "1" is refused under
    // WithoutInterface and accepted otherwise, while "3" is refused by both.
    if (kind == Accounts::WithoutInterface)
        m_accounts->setFilter(
            QStringLiteral("TIPOCTA = :kind AND IFSECTA = :interface"),
            {{QStringLiteral("kind"), QStringLiteral("D")}, {QStringLiteral("interface"), QStringLiteral("0")}});
    else
        m_accounts->setFilter(
            QStringLiteral("TIPOCTA = :kind AND IFSECTA <> :interface"),
            {{QStringLiteral("kind"), QStringLiteral("D")}, {QStringLiteral("interface"), QStringLiteral("3")}});
    m_accounts->setFiltered(true);
    label = new QLabel(QStringLiteral("Contrapartida"), panel);
    label->setObjectName(QStringLiteral("lblContrapartida"));
    edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("edtContrapartida"));
    edit->installEventFilter(this);
    button = new QToolButton(panel);
    button->setObjectName(QStringLiteral("spbContrapartida"));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Buscar Cuenta"));
    // Without focus of its own, the button leaves the cursor in the code box when clicked.
    button->setFocusPolicy(Qt::NoFocus);
    name = new QLineEdit(panel);
    name->setObjectName(QStringLiteral("edbContrapartida"));
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    connect(edit, &QLineEdit::textChanged, this, [this] { showName(); });
    connect(button, &QToolButton::clicked, this, [this] { m_run([this] { search(); }); });
}

void CounterAccountEntry::addToGrid(QGridLayout* grid, int row)
{
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    grid->addWidget(name, row, 3);
}

QString CounterAccountEntry::code() const
{
    return edit->text().trimmed();
}

void CounterAccountEntry::clear()
{
    edit->clear();
}

void CounterAccountEntry::setShown(bool shown)
{
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(edit), static_cast<QWidget*>(button),
                       static_cast<QWidget*>(name)})
        w->setVisible(shown);
}

// Opened on first need, so the constructor can set the filter without touching the data.
void CounterAccountEntry::open() const
{
    if (!m_accounts->active())
        OpenTableOrAbort(*m_accounts);
}

// Refreshes before looking, so accounts changed by other users count. On success the table is left
// on the account's row.
bool CounterAccountEntry::found() const
{
    if (code().isEmpty())
        return false;
    open();
    m_accounts->refresh();
    return m_accounts->locate(QStringLiteral("CDGOCTA"), code());
}

// A blank code is refused here too, with the same message as an unknown one, because found returns
// false for it.
bool CounterAccountEntry::allowsLine() const
{
    if (found())
        return true;
    Dialogs::error(kCounterAccountRefused);
    return false;
}

bool CounterAccountEntry::validate() const
{
    if (code().isEmpty()) {
        Dialogs::error(kCounterAccountRequired);
        return false;
    }
    if (!found()) {
        Dialogs::error(kCounterAccountUnknown);
        return false;
    }
    return true;
}

// Runs at each text change and so does not refresh the table. A half-typed code finds no row and
// leaves the name blank.
void CounterAccountEntry::showName()
{
    QString text;
    if (!code().isEmpty()) {
        open();
        text = m_accounts->lookup(QStringLiteral("CDGOCTA"), code(), QStringLiteral("NOMBCTA")).toString().trimmed();
    }
    name->setText(text);
}

void CounterAccountEntry::search()
{
    open();
    m_accounts->refresh();
    // A temporary source is enough, as the dialog has ended before it goes out of scope.
    data::DataSource source;
    source.setDataSet(m_accounts);
    if (SearchDialog().SearchTable(&source, m_accounts, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) != TfmSrchDlg::mrOk)
        return;
    // Setting the text fires textChanged, which also fills in the name.
    edit->setText(m_accounts->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed());
    edit->setFocus();
}

// Returns true when the key is used up. Enter gives false even after the error message, so a wrong
// code is reported here but refused only by the later checks.
bool CounterAccountEntry::handleFormKey(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focus == edit) {
        // Told once; Enter still walks on to the next control.
        m_run([this] {
            if (!code().isEmpty() && !found())
                Dialogs::error(kCounterAccountMissing);
        });
        return false;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && focus &&
        (focus == edit || focus == name)) {
        m_run([this] { search(); });
        return true;
    }
    return false;
}

bool CounterAccountEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) {
            m_run([this] { search(); });
            return true;
        }
        // Only digits and control keys reach the code.
        const QString text = key->text();
        // A letter is dropped and a digit passes. Arrow keys carry no text, and Backspace and
        // Enter carry non-printing characters, so they still reach the box.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zav
