/*
 * Records the serials of one document line in a modal dialog. The caller fills Mode, Fecha,
 * Pedido, Tercero and Cantidad and then calls ShowDocumentSerials, which passes them to m_entry
 * and filters tblSerial to the same line. Serials typed singly or as a range go through m_entry,
 * after which refreshView rereads the table; changes made in the grid go through tblSerial, whose
 * afterPost has m_entry count again. One dialog serves the whole session, so each showing resets
 * what the last one left.
 */
#include "inventory/serials/TFmEntSerial.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one while a serial is being typed.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TFmEntSerial::TFmEntSerial(QWidget* owner)
    : QDialog(owner), m_entry(std::make_unique<SerialNumbers::SerialEntry>(*dmGlobal->AdsLocal()))
{
    setObjectName(QStringLiteral("FmEntSerial"));
    setWindowTitle(QString::fromUtf8("Serialización"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    lblDescripcion = new QLabel(this);
    lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    head->addWidget(lblCodigo);
    head->addWidget(lblDescripcion, 1);
    layout->addLayout(head);

    auto* form = new QFormLayout;
    edtSerial = lineEdit("edtSerial", this);
    edtSerial->setMaxLength(20);
    form->addRow(QStringLiteral("Serial"), edtSerial);
    edtManifiesto = lineEdit("edtManifiesto", this);
    edtManifiesto->setMaxLength(10);
    form->addRow(QStringLiteral("Manifiesto"), edtManifiesto);
    layout->addLayout(form);

    tblSerial = new data::Table(dmGlobal->AdsLocal());
    tblSerial->setName(QStringLiteral("tblSerial"));
    tblSerial->setTableName(QStringLiteral("TBLSERIAL"));
    tblSerial->setIndexName(QStringLiteral("ITEMSER"));
    m_source = new data::DataSource(tblSerial, this);
    // Edits the manifest of the current row, while edtManifiesto holds free text for the serials
    // about to be entered. serialize swaps the two, and afterPost and afterCancel swap them back.
    dbeManifiesto = ui::bind<ui::DBEdit>(m_source, QStringLiteral("MANIFIESTO"), QStringLiteral("dbeManifiesto"), this);
    dbeManifiesto->hide();
    form->addRow(QString(), dbeManifiesto);

    btnGrupo = button(QStringLiteral("Grupo Serial"), "btnGrupo", this);
    layout->addWidget(btnGrupo);
    pnlGrupo = new QWidget(this);
    pnlGrupo->setObjectName(QStringLiteral("pnlGrupo"));
    auto* group = new QFormLayout(pnlGrupo);
    lblCantidad = new QLabel(pnlGrupo);
    lblCantidad->setObjectName(QStringLiteral("lblCantidad"));
    group->addRow(QStringLiteral("Cantidad"), lblCantidad);
    edtSerialInicial = lineEdit("edtSerialInicial", pnlGrupo);
    edtSerialInicial->setMaxLength(20);
    group->addRow(QStringLiteral("Serial Inicial"), edtSerialInicial);
    edtSerialFinal = lineEdit("edtSerialFinal", pnlGrupo);
    edtSerialFinal->setMaxLength(20);
    group->addRow(QStringLiteral("Serial Final"), edtSerialFinal);
    btnGenerar = button(QStringLiteral("Generar"), "btnGenerar", pnlGrupo);
    group->addRow(QString(), btnGenerar);
    pnlGrupo->hide();
    layout->addWidget(pnlGrupo);

    dbgSeriales = new ui::DBGrid(this);
    dbgSeriales->setObjectName(QStringLiteral("dbgSeriales"));
    dbgSeriales->setDataSource(m_source);
    ui::GridColumn item{QStringLiteral("CDGOINV"), QStringLiteral("       ARTICULO")};
    item.readOnly = true;
    ui::GridColumn serial{QStringLiteral("SERIAL"), QStringLiteral("            SERIAL")};
    serial.upperCase = true;
    dbgSeriales->setColumns({item, serial, ui::GridColumn{QStringLiteral("MANIFIESTO"), QStringLiteral("MANIFIESTO")}});
    layout->addWidget(dbgSeriales, 1);
    navSeriales = new ui::DBNavigator(this);
    navSeriales->setObjectName(QStringLiteral("navSeriales"));
    navSeriales->setDataSource(m_source);
    // A row inserted from the navigator would lack the item code that newRow fills in, and the
    // grid keeps that column read-only.
    navSeriales->setVisibleButtons(ui::DBNavigator::allButtons() & ~ui::DBNavigator::Buttons(ui::DBNavigator::Insert));
    layout->addWidget(navSeriales);

    auto* buttons = new QHBoxLayout;
    btnNuevo = button(QStringLiteral("Nuevo"), "btnNuevo", this);
    btnSerializar = button(QStringLiteral("Serializar"), "btnSerializar", this);
    btnSalir = button(QStringLiteral("Salir"), "btnSalir", this);
    buttons->addWidget(btnNuevo);
    buttons->addWidget(btnSerializar);
    buttons->addStretch();
    buttons->addWidget(btnSalir);
    layout->addLayout(buttons);

    for (QWidget* w : {static_cast<QWidget*>(edtSerial), static_cast<QWidget*>(edtManifiesto),
                       static_cast<QWidget*>(edtSerialInicial), static_cast<QWidget*>(edtSerialFinal)})
        w->installEventFilter(this);
    connect(btnGrupo, &QPushButton::clicked, this, [this] { guarded([this] { showGroup(); }); });
    connect(btnGenerar, &QPushButton::clicked, this, [this] { guarded([this] { runGroup(); }); });
    connect(btnNuevo, &QPushButton::clicked, this, [this] { guarded([this] { newRow(); }); });
    connect(btnSerializar, &QPushButton::clicked, this, [this] { guarded([this] { serialize(); }); });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    tblSerial->beforePost = [this](data::Dataset& d) {
        // A row without a serial is never stored: it goes away silently.
        if (d.fieldByName(QStringLiteral("SERIAL"))->asString().trimmed().isEmpty()) {
            // Cancelling at once would act on the row in the middle of its own post. The zero
            // timer waits until control is back in the event loop, and the check is repeated
            // because the edit may have ended by then.
            QTimer::singleShot(0, this, [this] {
                if (tblSerial->isEditing())
                    tblSerial->cancel();
            });
            // Throwing is what stops the post; the row is still in edit until the timer cancels
            // it.
            throw data::OperationAborted();
        }
    };
    // A row stored from the grid bypasses m_entry, so its count has to be brought up to date here.
    tblSerial->afterPost = [this](data::Dataset&) {
        dbeManifiesto->hide();
        edtManifiesto->show();
        m_entry->Recount();
    };
    tblSerial->afterCancel = [this](data::Dataset&) {
        dbeManifiesto->hide();
        edtManifiesto->show();
    };
}

TFmEntSerial::~TFmEntSerial()
{
    // The source was built on the table and so goes first.
    delete m_source;
    delete tblSerial;
}

// Runs a command from a click or a key so that errors end here instead of passing through Qt's
// event handling. An abort is silent, and its handler stands first so that it is not shown as an
// error whatever its base class. Other standard exceptions are shown with their text.
void TFmEntSerial::guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const data::OperationAborted&) {
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromUtf8(e.what()));
    }
}

int TFmEntSerial::ShowDocumentSerials(const QString& source, const QString& prefix, const QString& item,
                                      const QString& number)
{
    SerialNumbers::SerialEntry& e = *m_entry;
    // "C", blanks aside, means a goods receipt; any other Mode, empty included, means an invoice.
    // The filter below follows the same choice.
    e.purchaseMode = Mode.trimmed() == QStringLiteral("C");
    e.date = Fecha;
    e.orderNumber = Pedido;
    e.party = Tercero;
    e.quantity = Cantidad;
    // Item and number change places: this function receives the item third, SetDocumentLine the
    // number. All four are QString, so the compiler would not notice a mix-up.
    e.SetDocumentLine(source, prefix, number, item);

    tblSerial->close();
    // Every value is bound: codes may hold quotes.
    const QString filter = e.purchaseMode
                               ? QStringLiteral("FNTECOM = :fuente AND PREFCOM = :prefijo AND CBTECOM = :numero "
                                                "AND CDGOINV = :item")
                               : QStringLiteral("FNTEFAC = :fuente AND PREFFAC = :prefijo AND CBTEFAC = :numero "
                                                "AND CDGOINV = :item");
    // The values are read back from m_entry, so the grid shows the very line that the entry works
    // on.
    tblSerial->setFilter(filter, {{QStringLiteral("fuente"), e.source()},
                                  {QStringLiteral("prefijo"), e.prefix()},
                                  {QStringLiteral("numero"), e.number()},
                                  {QStringLiteral("item"), e.item()}});
    tblSerial->setFiltered(true);
    OpenTableOrAbort(*tblSerial);
    // The last showing may have ended with the range panel open, edtSerial disabled or the row's
    // manifest editor in view. edtSerial must be enabled before it is given the focus, which a
    // disabled widget cannot take.
    edtSerial->clear();
    edtManifiesto->clear();
    pnlGrupo->hide();
    edtSerial->setEnabled(true);
    dbeManifiesto->hide();
    edtManifiesto->show();
    edtSerial->setFocus();
    return exec();
}

// Handles Enter in the four watched edits: the serial and the manifest record what is typed, and
// the range edits pass the focus on. Returning true consumes the key, so the dialog does not act
// on it too; other keys take their normal course.
bool TFmEntSerial::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    if (watched == edtSerial || watched == edtManifiesto) {
        guarded([this] { enterTyped(); });
        return true;
    }
    if (watched == edtSerialInicial) {
        edtSerialFinal->setFocus();
        return true;
    }
    if (watched == edtSerialFinal) {
        btnGenerar->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFmEntSerial::enterTyped()
{
    const QString serial = edtSerial->text();
    const SerialNumbers::EntryResult r = m_entry->Enter(serial, edtManifiesto->text());
    if (r == SerialNumbers::EntryResult::NoMoreUnits)
        Dialogs::info(SerialNumbers::kNoMoreUnitsMessage);
    // The serial is cleared whatever the result, but only NoMoreUnits brings a message. The
    // manifest stays, ready for the next serial of the same manifest.
    edtSerial->clear();
    refreshView();
    edtSerial->setFocus();
}

// Serials entered through m_entry show in the grid only after tblSerial is reread. The pending
// quantity is renewed even when the table is closed.
void TFmEntSerial::refreshView()
{
    if (tblSerial->active())
        tblSerial->refresh();
    lblCantidad->setText(QString::number(m_entry->pendingUnits()));
}

void TFmEntSerial::showGroup()
{
    lblCantidad->setText(QString::number(m_entry->pendingUnits()));
    edtSerialInicial->clear();
    edtSerialFinal->clear();
    pnlGrupo->show();
    // Typing single serials is blocked while the range panel is open; a successful runGroup or the
    // next showing enables it again.
    edtSerial->setEnabled(false);
    edtSerialInicial->setFocus();
}

void TFmEntSerial::runGroup()
{
    const SerialNumbers::SerialEntry::RangeOutcome outcome =
        m_entry->EnterRange(edtSerialInicial->text(), edtSerialFinal->text(), edtManifiesto->text());
    if (!outcome.error.isEmpty()) {
        // Nothing was written: the panel stays for the range to be mended.
        Dialogs::warning(outcome.error);
        edtSerialFinal->setFocus();
        return;
    }
    // Running out of units is not treated as an error: the user is told, and the panel closes as
    // after a complete range.
    if (outcome.stoppedByQuantity)
        Dialogs::info(SerialNumbers::kNoMoreUnitsMessage);
    edtSerial->clear();
    pnlGrupo->hide();
    edtSerial->setEnabled(true);
    refreshView();
    edtSerial->setFocus();
}

void TFmEntSerial::newRow()
{
    tblSerial->append();
    // Filled in here because the user cannot type it in the grid. The row is not stored yet, and
    // beforePost turns it away if the serial stays blank.
    tblSerial->fieldByName(QStringLiteral("CDGOINV"))->setAsString(m_entry->item());
    dbgSeriales->setFocus();
}

void TFmEntSerial::serialize()
{
    if (tblSerial->isEmpty())
        return;
    tblSerial->edit();
    // The bound editor has to be visible before it can take the focus. It stays in view until the
    // row is posted or cancelled.
    edtManifiesto->hide();
    dbeManifiesto->show();
    dbeManifiesto->setFocus();
}

namespace {

// QPointer turns null by itself when the dialog is destroyed, so EntSerialDialog builds a new one
// instead of returning a dangling reference.
QPointer<TFmEntSerial>& sessionEntryDialog()
{
    static QPointer<TFmEntSerial> dialog;
    return dialog;
}

} // namespace

TFmEntSerial& EntSerialDialog()
{
    QPointer<TFmEntSerial>& dialog = sessionEntryDialog();
    if (!dialog)
        dialog = new TFmEntSerial(nullptr);
    return *dialog;
}

// The dialog has no parent to delete it, so it lasts until this call. Its table and entry are
// built on dmGlobal's connection and should go before that does. Deleting a null pointer does
// nothing, so a call without a dialog is harmless; references obtained earlier from
// EntSerialDialog end here.
void ReleaseEntSerialDialog()
{
    delete sessionEntryDialog().data();
}

} // namespace zav
