/*
 * A modal dialog in which a user with power authorises credit for one customer; the outcome is a
 * row in TBLAUTORIZ and the number drawn for it. SetCustomer comes first, then
 * ShowIssueAuthorization, which opens the tables, runs the dialog and drops the tables again.
 * Leaving the user or password entry runs checkUser or checkPassword; only checkPassword sets
 * m_authorized, and a change in either entry takes it back. accept writes the row only while
 * m_authorized stands. AuthorizationDialog shares one instance between runs, so prepareRun clears
 * what the last one left.
 */
#include "partners/customers/TFmAutoriza.h"

#include "frame/core/PasswordHash.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTime>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kUnknownUser = QStringLiteral("El Usuario No existe ...");
const QString kWrongPassword = QStringLiteral("Password Incorrecto");
const QString kNoPower = QStringLiteral("El usuario No tiene permiso para la Autorización");
// The kind of a credit authorisation: "CAR" cut to the column's two
// characters, as every stored row has it.
const QString kCreditKind = QStringLiteral("CA");
constexpr int kNumberCount = 10000; // numbers 0 .. 9999

QLabel* newValueLabel(const char* objectName)
{
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(90);
    return label;
}

// Return is the main key, Enter the keypad's. The type is tested first because only a key event
// may be cast to QKeyEvent.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFmAutoriza::TFmAutoriza(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmAutoriza"));
    setWindowTitle(QStringLiteral("Autorizaciones"));
    setModal(true);

    lblFecha = newValueLabel("lblFecha");
    lblHora = newValueLabel("lblHora");
    lblCliente = newValueLabel("lblCliente");
    lblNombre = newValueLabel("lblNombre");
    lblNumero = newValueLabel("lblNumero");
    QFont big = lblNumero->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    lblNumero->setFont(big);

    edtUsuario = new QLineEdit;
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setMaxLength(10);
    KeepUpperCase(edtUsuario);
    edtPassword = NewPasswordEdit("edtPassword");
    edtUsuario->installEventFilter(this);
    edtPassword->installEventFilter(this);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"));
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnAceptar, &QPushButton::clicked, this, &TFmAutoriza::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &TFmAutoriza::reject);

    auto* grid = new QGridLayout;
    // row moves on with the last widget of each line of the grid.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Fecha")), row, 0);
    grid->addWidget(lblFecha, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hora")), row, 2);
    grid->addWidget(lblHora, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Cliente")), row, 0);
    grid->addWidget(lblCliente, row, 1);
    grid->addWidget(lblNombre, row++, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Usuario")), row, 0);
    grid->addWidget(edtUsuario, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password")), row, 0);
    grid->addWidget(edtPassword, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("AUTORIZACION No")), row, 0);
    grid->addWidget(lblNumero, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(edtUsuario, edtPassword);
    setTabOrder(edtPassword, btnAceptar);
    setTabOrder(btnAceptar, btnCancelar);

    // Whatever changes the user entry, the password typed was another
    // user's: it goes, and the authorisation with it.
    connect(edtUsuario, &QLineEdit::textChanged, this, [this] {
        m_userFound = false;
        edtPassword->clear();
        takeBackAuthorization();
    });
    // An authorisation thus stands only for the password text it was checked with; one more
    // character typed and it must be checked again.
    connect(edtPassword, &QLineEdit::textChanged, this, &TFmAutoriza::takeBackAuthorization);
    // This signal covers the whole application, so focusMoved has to sort out the moves that
    // concern this dialog.
    connect(qApp, &QApplication::focusChanged, this, &TFmAutoriza::focusMoved);
}

TFmAutoriza::~TFmAutoriza() = default;

// Call it before each run for another customer: prepareRun does not clear the customer, and the
// code set here is what storeAuthorization writes.
void TFmAutoriza::SetCustomer(const QString& code, const QString& name)
{
    m_customerCode = code;
    lblCliente->setText(code);
    lblNombre->setText(name);
}

// Returns mrCancel without showing anything when the run cannot be prepared. mrOk means the row
// was posted, since accept closes the dialog only after that.
int TFmAutoriza::ShowIssueAuthorization()
{
    if (!prepareRun())
        return mrCancel;
    const int result = exec();
    endRun();
    return result == QDialog::Accepted ? mrOk : mrCancel;
}

bool TFmAutoriza::prepareRun()
{
    m_issuedNumber.clear();
    lblNumero->clear();
    edtUsuario->clear();
    edtPassword->clear();
    // Reset by hand as well: clearing an entry that is already empty sends no textChanged, so the
    // handlers cannot be relied on here.
    m_userFound = false;
    takeBackAuthorization();
    if (!dmGlobal)
        return false;
    // Opened afresh for every run: the session may have moved to another
    // company or year since the last one.
    m_authorizations = std::make_unique<data::Table>(dmGlobal->AdsLocal());
    m_authorizations->setTableName(QStringLiteral("TBLAUTORIZ"));
    m_users = std::make_unique<data::Table>(dmGlobal->AdsGlobal());
    m_users->setTableName(QStringLiteral("ZAVUSERS"));
    m_users->setIndexName(QStringLiteral("USUARIO"));
    try {
        OpenTableOrAbort(*m_authorizations);
        OpenTableOrAbort(*m_users);
    } catch (const SilentAbort&) {
        // Either table may have failed, so both are dropped and no half-prepared run is left
        // behind.
        endRun();
        return false;
    }
    // Date and time are taken once, as the run starts. The stored row carries the values shown in
    // the dialog, however long the user takes to press OK.
    m_issueDate = QDate::currentDate();
    m_issueTime = QLocale().toString(QTime::currentTime(), QLocale::LongFormat).left(6);
    lblFecha->setText(QLocale().toString(m_issueDate, QLocale::ShortFormat));
    lblHora->setText(m_issueTime);
    edtUsuario->setFocus();
    return true;
}

// With m_authorizations empty, accept does nothing until the next prepareRun.
void TFmAutoriza::endRun()
{
    m_authorizations.reset();
    m_users.reset();
}

// m_userFound is left alone: a changed password does not call for another search of the same user.
void TFmAutoriza::takeBackAuthorization()
{
    m_authorized = false;
    m_authorizedUser.clear();
}

// The search runs once per user entered: m_userFound answers later calls until the user entry
// changes. An empty entry is reported as an unknown user, and each failure puts the focus back on
// that entry.
bool TFmAutoriza::checkUser()
{
    if (m_userFound)
        return true;
    const QString user = edtUsuario->text().trimmed();
    bool found = false;
    if (m_users && !user.isEmpty()) {
        try {
            m_users->refresh();
            // Profiles share the name space but are nobody who can type a
            // password.
            found = m_users->findKey({user}) &&
                    m_users->fieldByName(QStringLiteral("TIPO"))->asString().toUpper() != QLatin1String("G");
        } catch (const data::DataError& e) {
            Dialogs::error(QStringLiteral("No se Puede Abrir la Tabla: ZAVUSERS\n") + e.message());
            edtUsuario->setFocus();
            return false;
        }
    }
    if (!found) {
        Dialogs::error(kUnknownUser);
        edtUsuario->setFocus();
        edtUsuario->selectAll();
        return false;
    }
    // The row's values are copied while the table stands on it; checkPassword works from these
    // copies and does not read the table again.
    m_foundUser = user;
    m_storedHash = m_users->fieldByName(QStringLiteral("PASWORD"))->asString().trimmed();
    m_power = m_users->fieldByName(QStringLiteral("POWERL"))->asString();
    m_userFound = true;
    return true;
}

// Takes the authorisation back before anything else, so whichever test fails leaves none standing.
// The order is user, password, power: the lack of power is told only to someone who gave the right
// password.
bool TFmAutoriza::checkPassword()
{
    takeBackAuthorization();
    if (!checkUser())
        return false;
    if (!VerifyPassword(edtPassword->text(), m_storedHash)) {
        Dialogs::error(kWrongPassword);
        edtPassword->setFocus();
        edtPassword->selectAll();
        return false;
    }
    // Compared exactly: a lower-case "t" or an empty field is refused.
    if (m_power != QLatin1String("T")) {
        Dialogs::error(kNoPower);
        return false;
    }
    m_authorized = true;
    m_authorizedUser = m_foundUser;
    return true;
}

void TFmAutoriza::focusMoved(QWidget* from, QWidget* to)
{
    // Leaving an entry for another control of this dialog checks it; going
    // back to the user, or to "Cancelar", checks nothing, and neither does a
    // message box taking the keyboard while a check runs.
    if (m_checking || !isVisible() || !to || !isAncestorOf(to) || to == btnCancelar)
        return;
    // A failed check moves the focus itself, which calls this slot again. From an unknown user to
    // the password entry, for instance, checkUser sends the focus back to edtUsuario, and the flag
    // keeps that second move from starting another check.
    m_checking = true;
    if (from == edtUsuario && to != edtUsuario)
        checkUser();
    else if (from == edtPassword && to != edtUsuario && to != edtPassword)
        checkPassword();
    m_checking = false;
}

bool TFmAutoriza::eventFilter(QObject* watched, QEvent* event)
{
    // Enter leaves an entry as the base forms do: the user entry hands on to
    // the password, the password is checked and hands on to "Aceptar".
    if (isEnter(event) && watched == edtUsuario) {
        // No check is called here: the focus change reaches focusMoved, which runs checkUser and,
        // if the user is unknown, ends with the focus back on this entry.
        edtPassword->setFocus();
        // The key is consumed, as QDialog would otherwise take Enter as a click on the default
        // button, "Aceptar".
        return true;
    }
    if (isEnter(event) && watched == edtPassword) {
        // Checked once: moving on to "Aceptar" is no second leave.
        m_checking = true;
        // After a failure the focus stays where checkPassword left it, on the entry to be
        // corrected.
        if (checkPassword())
            btnAceptar->setFocus();
        m_checking = false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFmAutoriza::storeAuthorization()
{
    // Drawn when stored: numbers need not be unique, customer and day tell
    // two equal ones apart.
    const QString number = QString::number(QRandomGenerator::global()->bounded(kNumberCount));
    data::Table& table = *m_authorizations;
    try {
        table.append();
        table.fieldByName(QStringLiteral("USUARIO"))->setAsString(m_authorizedUser);
        table.fieldByName(QStringLiteral("CLIENTE"))->setAsString(m_customerCode);
        table.fieldByName(QStringLiteral("FECHA"))->setAsDate(m_issueDate);
        table.fieldByName(QStringLiteral("HORA"))->setAsString(m_issueTime);
        table.fieldByName(QStringLiteral("TIPO"))->setAsString(kCreditKind);
        table.fieldByName(QStringLiteral("CAC"))->setAsString(QString());
        table.fieldByName(QStringLiteral("NUMERO"))->setAsString(number);
        table.post();
    } catch (const data::DataError& e) {
        // The error may come before the new row is begun or while it is pending; only a pending
        // row has to be cancelled, so that it does not linger in the table.
        if (table.isEditing())
            table.cancel();
        Dialogs::error(QStringLiteral("No se pudo grabar la autorización\n") + e.message());
        return false;
    }
    // Set only after the post: a failed or cancelled run leaves the number empty, as prepareRun
    // made it.
    m_issuedNumber = number;
    lblNumero->setText(number);
    return true;
}

void TFmAutoriza::accept()
{
    // Without a checked user with power, OK does nothing and the dialog
    // stays open.
    if (!m_authorized || !m_authorizations)
        return;
    // When storing fails the dialog stays open with the authorisation intact, so OK can be pressed
    // again; that attempt draws a new number.
    if (!storeAuthorization())
        return;
    QDialog::accept();
}

void TFmAutoriza::reject()
{
    // Nothing was written for this run: the row exists only once OK stores it.
    takeBackAuthorization();
    QDialog::reject();
}

// Made at the first call and used again afterwards. The QPointer turns null if the dialog is
// destroyed in between, and the next call then makes a new one, so fetch the reference anew rather
// than keep it.
TFmAutoriza& AuthorizationDialog()
{
    static QPointer<TFmAutoriza> dialog;
    if (!dialog)
        dialog = new TFmAutoriza;
    return *dialog;
}

} // namespace zav
