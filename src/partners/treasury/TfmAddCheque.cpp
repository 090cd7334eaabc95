/*
 * Runs a modal dialog that fills in the details of a returned cheque directly in a row supplied by
 * the caller. The constructor builds the controls over two data sources whose datasets the caller
 * sets before Execute. Execute opens the two lists behind the combos, limits the reasons to their
 * own group and runs the dialog. Accepting first moves the typed text into the row and then checks
 * the row, so the checks see what will be stored. The lists are open only while the dialog runs:
 * done closes them on every result, and the destructor detaches the combos from them.
 */
#include "partners/treasury/TfmAddCheque.h"

#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNumEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Used as both ends of the range on TIPOPMX, which leaves just the rows of this one list.
const QString kReasonList = QStringLiteral("10");

// Makes a combo that shows listField and stores keyField in the target's field. The source over
// the list belongs to owner and not to the table, so it can outlive the table; the dialog's
// destructor takes care of that.
ui::DBLookupComboBox* listCombo(data::Table* list, const QString& keyField, const QString& listField,
                                data::DataSource* target, const QString& field, const QString& name, QObject* owner)
{
    auto* c = ui::bind<ui::DBLookupComboBox>(target, field, name);
    c->setListSource(new data::DataSource(list, owner));
    c->setKeyField(keyField);
    c->setListField(listField);
    return c;
}

} // namespace

TfmAddCheque::TfmAddCheque(QWidget* owner)
    : QDialog(owner), dtsCheque(new data::DataSource(this)), dtsCliente(new data::DataSource(this))
{
    setObjectName(QStringLiteral("fmAddCheque"));
    setWindowTitle(QStringLiteral("Cheques Devueltos"));
    setModal(true);
    dtsCheque->setObjectName(QStringLiteral("dtsCheque"));
    dtsCliente->setObjectName(QStringLiteral("dtsCliente"));

    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_motivos = std::make_unique<data::Table>(local);
    // The public pointer is for use only; m_motivos owns the table. The same holds for
    // tblVendedores and m_vendedores.
    tblMotivos = m_motivos.get();
    tblMotivos->setName(QStringLiteral("tblMotivos"));
    tblMotivos->setTableName(QStringLiteral("TBLPARMX"));
    // Execute sets its range on this index, so changing the index would change what the range
    // selects.
    tblMotivos->setIndexName(QStringLiteral("TIPOPMX"));
    tblMotivos->setReadOnly(true);
    m_vendedores = std::make_unique<data::Table>(local);
    tblVendedores = m_vendedores.get();
    tblVendedores->setName(QStringLiteral("tblVendedores"));
    tblVendedores->setTableName(QStringLiteral("TBLRPVCB"));
    tblVendedores->setIndexName(QStringLiteral("CDGORPV"));
    tblVendedores->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    grpCliente = new QGroupBox(QStringLiteral("Cliente"), this);
    grpCliente->setObjectName(QStringLiteral("grpCliente"));
    auto* customer = new QHBoxLayout(grpCliente);
    edtCodigoCliente = ui::bind<ui::DBEdit>(dtsCliente, QStringLiteral("CDGOCLI"), QStringLiteral("edtCodigoCliente"));
    edtNombreCliente = ui::bind<ui::DBEdit>(dtsCliente, QStringLiteral("NOMBCLI"), QStringLiteral("edtNombreCliente"));
    for (ui::DBEdit* e : {edtCodigoCliente, edtNombreCliente}) {
        // Shown, never typed: off the Enter walk.
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    customer->addWidget(edtCodigoCliente, 1);
    customer->addWidget(edtNombreCliente, 3);
    layout->addWidget(grpCliente);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The number and the date come from the voucher that records the return.
    edtNumero = ui::bind<ui::DBEdit>(dtsCheque, QStringLiteral("NCHDMCH"), QStringLiteral("edtNumero"));
    edtNumero->setMaxLength(7);
    // A disabled control takes no focus, so the Enter walk passes over it.
    edtNumero->setEnabled(false);
    form->addRow(QStringLiteral("Número"), edtNumero);
    edtFecha = ui::bind<ui::DBDateEdit>(dtsCheque, QStringLiteral("FECHMCH"), QStringLiteral("edtFecha"));
    edtFecha->setEnabled(false);
    form->addRow(QStringLiteral("Fecha Dev."), edtFecha);
    edtBanco = ui::bind<ui::DBEdit>(dtsCheque, QStringLiteral("CBGIMCH"), QStringLiteral("edtBanco"));
    form->addRow(QStringLiteral("Banco"), edtBanco);
    edtAgencia = ui::bind<ui::DBEdit>(dtsCheque, QStringLiteral("PZGIMCH"), QStringLiteral("edtAgencia"));
    form->addRow(QStringLiteral("Agencia"), edtAgencia);
    edtNroCuenta = ui::bind<ui::DBEdit>(dtsCheque, QStringLiteral("CTGIMCH"), QStringLiteral("edtNroCuenta"));
    form->addRow(QStringLiteral("Nro. Cuenta"), edtNroCuenta);
    // The row keeps the reason's code in MTVOMCH while the user sees its name.
    cbxMotivo = listCombo(tblMotivos, QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"), dtsCheque,
                          QStringLiteral("MTVOMCH"), QStringLiteral("cbxMotivo"), this);
    form->addRow(QStringLiteral("Motivo Devolución"), cbxMotivo);
    edtValor = ui::bind<ui::DBNumEdit>(dtsCheque, QStringLiteral("VALOMCH"), QStringLiteral("edtValor"));
    form->addRow(QStringLiteral("Valor"), edtValor);
    cbxVendedor = listCombo(tblVendedores, QStringLiteral("CDGORPV"), QStringLiteral("NOMBRPV"), dtsCheque,
                            QStringLiteral("CDGORPV"), QStringLiteral("cbxVendedor"), this);
    form->addRow(QStringLiteral("Vendedor"), cbxVendedor);
    // The controls the user can type in, which btnAceptarClick writes to the row before checking
    // it. A new input control has to be added here too, or its last text may be missed.
    m_typed = {edtBanco, edtAgencia, edtNroCuenta, cbxMotivo, edtValor, cbxVendedor};

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    layout->addLayout(WalkedButtonRow({btnAceptar, btnCancelar}));
    // Goes through the checks and not straight to accept, so a row that fails them keeps the
    // dialog open.
    connect(btnAceptar, &QPushButton::clicked, this, &TfmAddCheque::btnAceptarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfmAddCheque::~TfmAddCheque()
{
    // The tables are members and go before QDialog deletes its children, among them the combos and
    // their sources. Without the detaching below, those sources would still point at destroyed
    // tables.
    closeLists();
    // The combos let go of the lists before the lists go.
    for (ui::DBLookupComboBox* combo : {cbxMotivo, cbxVendedor})
        combo->listSource()->setDataSet(nullptr);
}

// The caller must have set both datasets by now. When a list does not open, the dialog is never
// shown and the result is the same as a cancel.
int TfmAddCheque::Execute()
{
    try {
        OpenTableOrAbort(*tblMotivos);
        tblMotivos->setRange({kReasonList}, {kReasonList});
        OpenTableOrAbort(*tblVendedores);
    } catch (const SilentAbort&) {
        // The first list may already be open when the second one fails.
        closeLists();
        return QDialog::Rejected;
    }
    // The combos were built while the tables were closed, so they are filled again now that the
    // tables are open and the range is set.
    cbxMotivo->refreshList();
    cbxVendedor->refreshList();
    return exec();
}

void TfmAddCheque::btnAceptarClick()
{
    // What is typed in the field that has the keyboard reaches the row first.
    for (ui::DataAwareControl* control : std::as_const(m_typed))
        if (!control->updateRecord())
            return;
    // With no open row there is nothing to check or keep, so the dialog ends as cancelled.
    data::Dataset* cheque = dtsCheque->dataSet();
    if (!cheque || !cheque->active()) {
        reject();
        return;
    }
    auto blank = [cheque](const char* field) {
        // Blanks alone count as empty.
        return cheque->fieldByName(QString::fromLatin1(field))->asString().trimmed().isEmpty();
    };
    // Bank, branch, account number and reason are required; the representative is not. The reason
    // is judged by the combo's selection, so a code in the row that matches no entry of the list
    // counts as missing.
    if (blank("CBGIMCH") || blank("PZGIMCH") || blank("CTGIMCH") || cbxMotivo->currentIndex() < 0) {
        Dialogs::error(QStringLiteral("Debe Llenar todos lo datos"));
        return;
    }
    // The value is judged in whole pesos, halves going to the even peso: a
    // cheque of 0,50 counts as nothing.
    if (RoundToDecimals(cheque->fieldByName(QStringLiteral("VALOMCH"))->value(), 0) <= 0) {
        Dialogs::error(QStringLiteral("El Valor del Cheque debe ser Mayor que Cero"));
        edtValor->setFocus();
        return;
    }
    accept();
}

// Both accept and reject end here, as does closing the window, so this one place closes the lists
// for every way out.
void TfmAddCheque::done(int result)
{
    closeLists();
    QDialog::done(result);
}

// Skips a list that is not open, so it can run after a failed opening, on done and again in the
// destructor.
void TfmAddCheque::closeLists()
{
    for (data::Table* list : {tblMotivos, tblVendedores})
        if (list && list->active())
            list->close();
}

void TfmAddCheque::keyPressEvent(QKeyEvent* event)
{
    // A key that was handled stops here: QDialog would otherwise answer Enter by pressing its
    // default button.
    if (HandleDialogEnter(this, event, [this] { focusNextChild(); }))
        return;
    QDialog::keyPressEvent(event);
}

void TfmAddCheque::showEvent(QShowEvent* event)
{
    // The base goes first so that its own handling of the show cannot move the focus away from the
    // bank afterwards.
    QDialog::showEvent(event);
    // The keyboard starts on the bank, the first field the user types.
    edtBanco->setFocus(Qt::OtherFocusReason);
}

} // namespace zav
