/*
 * Asks for a kind of movement (account, cost centre, third party or analysis), a source code, a
 * target code and a period, and has MovementTransfer move the movements from one code to the
 * other. The chosen kind steers everything: kindIndex() gives its number, masterOf() the table to
 * search, and MovementTransfer::Info() the field names and texts. Create() must follow the
 * constructor, since it opens those tables and fills the periods. Accepting checks the input step
 * by step and starts the transfer only when all checks pass.
 */
#include "ledger/yearend/TfmTrasladar.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger/rules/MovementTransfer.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmTrasladar::TfmTrasladar(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmTrasladar"));
    setWindowTitle(QStringLiteral("Trasladar Movimientos"));

    tblCuenta = makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCCosto = makeTable(QStringLiteral("tblCCosto"), QStringLiteral("TBLCTOCB"));
    tblTercero = makeTable(QStringLiteral("tblTercero"), QStringLiteral("TBLKONTC"));
    tblAnalisis = makeTable(QStringLiteral("tblAnalisis"), QStringLiteral("TBLANACB"));

    auto* layout = new QVBoxLayout(this);
    rgpTrasladar = new QGroupBox(QStringLiteral("  Trasladar Movimiento de  "), this);
    rgpTrasladar->setObjectName(QStringLiteral("rgpTrasladar"));
    auto* kinds = new QHBoxLayout(rgpTrasladar);
    auto* group = new QButtonGroup(this);
    int index = 0;
    // The tuples hold the addresses of the button members, so the loop can fill them in. Ids run
    // from 0 for the account to 3 for the analysis, in step with kindIndex() and masterOf(); a new
    // kind has to be added in all of these and in MovementTransfer::Kind.
    for (auto [button, name, caption] :
         {std::tuple{&rbtCuenta, "rbtCuenta", QStringLiteral("Cuenta")},
          std::tuple{&rbtCentroCosto, "rbtCentroCosto", QStringLiteral("Centro de Costo")},
          std::tuple{&rbtTercero, "rbtTercero", QStringLiteral("Tercero")},
          std::tuple{&rbtAnalisis, "rbtAnalisis", QString::fromUtf8("Análisis")}}) {
        *button = new QRadioButton(caption, rgpTrasladar);
        (*button)->setObjectName(QString::fromLatin1(name));
        group->addButton(*button, index++);
        kinds->addWidget(*button);
    }
    rbtCuenta->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this] { rgpTrasladarClick(); });
    layout->addWidget(rgpTrasladar);

    auto* codes = new QGridLayout;
    // Takes the three pointers by reference, so one lambda creates both rows and stores the
    // widgets in the members. The suffix completes the object names: "Origen" gives lblOrigen,
    // edtOrigen and sbtOrigen.
    auto codeRow = [&](int row, QLabel*& label, QLineEdit*& edit, QToolButton*& button, const char* suffix) {
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(suffix));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(suffix));
        button = new QToolButton(this);
        button->setObjectName(QStringLiteral("sbt") + QString::fromLatin1(suffix));
        button->setText(QStringLiteral("..."));
        // A click on the button leaves the keyboard focus where it was, and Tab skips it; F4 in
        // the edit opens the same search.
        button->setFocusPolicy(Qt::NoFocus);
        label->setBuddy(edit);
        codes->addWidget(label, row, 0);
        codes->addWidget(edit, row, 1);
        codes->addWidget(button, row, 2);
    };
    codeRow(0, lblOrigen, edtOrigen, sbtOrigen, "Origen");
    codeRow(1, lblDestino, edtDestino, sbtDestino, "Destino");
    connect(sbtOrigen, &QToolButton::clicked, this, [this] { sbtOrigenClick(); });
    connect(sbtDestino, &QToolButton::clicked, this, [this] { sbtDestinoClick(); });
    MasterFormKit::OnF4(edtOrigen, [this] { sbtOrigenClick(); });
    MasterFormKit::OnF4(edtDestino, [this] { sbtDestinoClick(); });

    lblPeriodo = new QLabel(QString::fromUtf8("Período"), this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    cmbPeriodo = new QComboBox(this);
    cmbPeriodo->setObjectName(QStringLiteral("cmbPeriodo"));
    lblPeriodo->setBuddy(cmbPeriodo);
    codes->addWidget(lblPeriodo, 2, 0);
    codes->addWidget(cmbPeriodo, 2, 1);
    layout->addLayout(codes);

    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    layout->addLayout(ButtonRow({btnAceptar, btnCancelar}));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { btnAceptarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { closeForm(); });
    setTabOrder(edtOrigen, edtDestino);
    setTabOrder(edtDestino, cmbPeriodo);
    setTabOrder(cmbPeriodo, btnAceptar);

    // idClicked is not emitted by setChecked(), so the labels and hints of the first kind are set
    // by this call.
    rgpTrasladarClick();
}

bool TfmTrasladar::Create()
{
    try {
        // Set before opening, so the account search and the code check work on the table limited
        // to the accounts of type "D".
        tblCuenta->setFilter(QStringLiteral("TIPOCTA = 'D'"));
        tblCuenta->setFiltered(true);
        // One failure ends the loop and Create() returns false, with the period list still empty.
        for (data::Table* t : {tblCuenta, tblCCosto, tblTercero, tblAnalisis})
            t->open();
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // The months of the fiscal year and the whole year; no period chosen yet.
    cmbPeriodo->addItems(MovementTransfer::PeriodNames(gParams.FirstMonth));
    // A combo box selects its first entry when it is filled; clearing that makes the user choose,
    // and btnAceptarClick() reads -1 as no period.
    cmbPeriodo->setCurrentIndex(-1);
    return true;
}

int TfmTrasladar::kindIndex() const
{
    if (rbtCentroCosto->isChecked())
        return 1;
    if (rbtTercero->isChecked())
        return 2;
    if (rbtAnalisis->isChecked())
        return 3;
    // Zero stands for the account button and also for no button checked, which matches the default
    // branch of masterOf().
    return 0;
}

data::Table* TfmTrasladar::masterOf(int kind) const
{
    switch (kind) {
    case 1:
        return tblCCosto;
    case 2:
        return tblTercero;
    case 3:
        return tblAnalisis;
    default:
        return tblCuenta;
    }
}

void TfmTrasladar::rgpTrasladarClick()
{
    const MovementTransfer::KindInfo& info = MovementTransfer::Info(static_cast<MovementTransfer::Kind>(kindIndex()));
    // A code of one kind has no meaning in another table, so both are dropped, even when the
    // button clicked was already the chosen one.
    edtOrigen->clear();
    edtDestino->clear();
    lblOrigen->setText(info.sourceLabel);
    lblDestino->setText(info.targetLabel);
    sbtOrigen->setToolTip(info.searchHint);
    sbtDestino->setToolTip(info.searchHint);
}

void TfmTrasladar::search(QLineEdit* edit)
{
    const MovementTransfer::KindInfo& info = MovementTransfer::Info(static_cast<MovementTransfer::Kind>(kindIndex()));
    data::Table* master = masterOf(kindIndex());
    // The dialog works on the master table itself, so after an OK the chosen code is read from the
    // table's current row.
    const int result =
        SearchDialog().SearchTable(nullptr, master, {info.masterField, info.nameField},
                                   {QString::fromUtf8("Código"), QStringLiteral("Nombre")}, info.lookupCaption);
    // A cancelled search, or one on an empty table, replaces the earlier code with a single blank.
    // Trimmed, that counts as empty, so accepting then reports incomplete data.
    if (result == TfmSrchDlg::mrOk && !master->isEmpty())
        edit->setText(master->fieldByName(info.masterField)->asString().trimmed());
    else
        edit->setText(QStringLiteral(" "));
    edit->setFocus();
}

void TfmTrasladar::sbtOrigenClick()
{
    search(edtOrigen);
}

void TfmTrasladar::sbtDestinoClick()
{
    search(edtDestino);
}

// Looks the trimmed code up in the table of the chosen kind. False means the user has already been
// told, either that the code was not found or that the table could not be read, so callers add no
// message.
bool TfmTrasladar::checkCode(QLineEdit* edit)
{
    const MovementTransfer::KindInfo& info = MovementTransfer::Info(static_cast<MovementTransfer::Kind>(kindIndex()));
    try {
        return FindOrWarn(*masterOf(kindIndex()), info.masterField, info.notFound, edit->text().trimmed());
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
}

bool TfmTrasladar::FormKeyDown(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        QWidget* focus = focusWidget();
        // The lookup runs only when the focus is in one of the two code edits, which is also what
        // makes the casts valid.
        if ((focus == edtOrigen || focus == edtDestino) && !checkCode(static_cast<QLineEdit*>(focus))) {
            static_cast<QLineEdit*>(focus)->selectAll();
            // Swallows the key, so the focus stays on the rejected code, now selected for
            // retyping. With a good code Enter goes on to the base's handling.
            return true;
        }
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmTrasladar::btnAceptarClick()
{
    // Trimming makes the blank left by a cancelled search fail the test below.
    const QString source = edtOrigen->text().trimmed();
    const QString target = edtDestino->text().trimmed();
    if (source.isEmpty() || target.isEmpty()) {
        Dialogs::warning(MovementTransfer::kIncomplete);
        return;
    }
    const int year = gParams.Year.toInt();
    // With nothing chosen an empty name is passed. A result without a value stops the transfer
    // before the database is reached.
    const auto period = MovementTransfer::SetTransferPeriod(
        cmbPeriodo->currentIndex() < 0 ? QString() : cmbPeriodo->currentText(), year, gParams.FirstMonth);
    if (!period) {
        Dialogs::warning(MovementTransfer::kNoPeriod);
        return;
    }
    const auto kind = static_cast<MovementTransfer::Kind>(kindIndex());
    data::Connection& connection = *dmGlobal->AdsLocal();
    try {
        // Both codes are checked here although Enter checks them too, because an edit can also be
        // left with Tab or the mouse. An empty text means no objection.
        const QString refusal = MovementTransfer::CheckTransferCodes(connection, kind, source, target);
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            return;
        }
        // This second test applies to accounts alone; the other kinds go straight to the transfer.
        if (kind == MovementTransfer::Kind::Account &&
            !MovementTransfer::CheckNotInterfaceAccounts(connection, source, target)) {
            Dialogs::warning(MovementTransfer::kInterfaceRefused);
            return;
        }
        // Shares the try block with the checks, so a data error in any of them is shown under the
        // same heading and skips the closing message.
        MovementTransfer::TransferMovements(connection, kind, source, target, *period);
    } catch (const data::DataError& e) {
        Dialogs::error(MovementTransfer::kUpdateFailed + e.message());
        return;
    }
    // The codes and the period stay filled in after success, so accepting again would ask for the
    // same transfer once more.
    Dialogs::info(MovementTransfer::kDone);
}

} // namespace zav
