/*
 * Edits the banks of TBLPARBN: code, names, ledger accounts, cheque numbering and the printed
 * format of each bank's cheques. The constructor builds the page over the base form's table,
 * FormCreate then sets up the fields, opens the accounts and installs the change handlers. One
 * accounts table, tblCuentas, serves the names shown, the field lookups and both searches. What is
 * visible or enabled follows the table's state through UpdateControlStates and showChequeBook,
 * while the rules on new and saved rows come from BankRules. The cheque format lives outside the
 * bank's row, in the format catalogue, and is found by a name made from the bank's code.
 */
#include "partners/treasury/TfmBancos.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/FormatCatalogue.h"
#include "frame/prints/ReportLibrary.h"
#include "partners/rules/BankRules.h"
#include "partners/treasury/TrptBancos.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace zav {

namespace {

// Given both to the format catalogue and to the report library, so the folder and the formats in
// it stay under the same module.
const QString kBankChequeModule = QStringLiteral("1");

data::Field* bankField(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

// An account edit with its search button (reached by F4, never by Enter)
// and the account's name beside it.
QWidget* bankAccountRow(QWidget* parent, ui::DBEdit* edit, QPushButton*& button, const char* buttonName,
                        ui::DBEdit* name)
{
    // The button parameter is a reference to the caller's pointer, so this line also sets the
    // form's member.
    button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QLatin1String(buttonName));
    button->setToolTip(QStringLiteral("Buscar Cuenta"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setMaximumWidth(30);
    // Hidden until UpdateControlStates finds a row being edited. F4 tests this visibility too, so
    // it governs both ways into the search.
    button->setVisible(false);
    name->setControlReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    layout->addWidget(name, 2);
    return row;
}

} // namespace

TfmBancos::TfmBancos(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmBancos"));
    setWindowTitle(QStringLiteral("Bancos"));
    tblMaestro->setTableName(QStringLiteral("TBLPARBN"));
    tblMaestro->setIndexName(QStringLiteral("CDGOBAN"));
    tblMaestro->setTag(1);

    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentas->setReadOnly(true);
    // Every use of tblCuentas sees the filtered rows, so a change to this filter affects the names
    // shown as well as the accounts offered.
    BankRules::FilterBankAccounts(*tblCuentas);
    // Each account column needs a lookup field of its own, since a lookup follows one key:
    // NombreCuenta follows CTA_KON and CtaPosf follows CTA_POSF.
    tblMaestro->addLookupField(QStringLiteral("NombreCuenta"), data::FieldType::Character, 32,
                               QStringLiteral("CTA_KON"), tblCuentas, QStringLiteral("CDGOCTA"),
                               QStringLiteral("NOMBCTA"));
    tblMaestro->addLookupField(QStringLiteral("CtaPosf"), data::FieldType::Character, 32, QStringLiteral("CTA_POSF"),
                               tblCuentas, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    DBEdit1 = AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, QStringLiteral("CDGOBAN"), QStringLiteral("DBEdit1"));
    DBEdit1->setUpperCase(true);
    DBEdit2 = AddEdit(form, QStringLiteral("NOMBRE"), dtsMaestro, QStringLiteral("NOMBBAN"), QStringLiteral("DBEdit2"));
    DBEdit2->setUpperCase(true);
    DBEdit3 = AddEdit(form, QStringLiteral("CUENTA BANCARIA"), dtsMaestro, QStringLiteral("NRO_CTA"),
                      QStringLiteral("DBEdit3"));
    // Bound by hand and not through AddEdit, because the edit, its button and the name share one
    // row of the form.
    DBEdit4 = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CTA_KON"), QStringLiteral("DBEdit4"));
    edtNombreCuenta =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombreCuenta"), QStringLiteral("edtNombreCuenta"));
    form->addRow(QStringLiteral("CUENTA CONTABLE"),
                 bankAccountRow(tbsDatos, DBEdit4, bbtCuenta, "bbtCuenta", edtNombreCuenta));
    DBEdit5 = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CTA_POSF"), QStringLiteral("DBEdit5"));
    edtNombreCtaPosf = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CtaPosf"), QStringLiteral("edtNombreCtaPosf"));
    form->addRow(QStringLiteral("CUENTA POSFECHADOS"),
                 bankAccountRow(tbsDatos, DBEdit5, bbtCtaPos, "bbtCtaPos", edtNombreCtaPosf));

    DBCheckBox1 = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("CHEQUERA"), QStringLiteral("DBCheckBox1"),
                                           QStringLiteral("Maneja Chequera"), tbsDatos);
    form->addRow(DBCheckBox1);
    grpChequera = new QGroupBox(QStringLiteral("Chequera"), tbsDatos);
    grpChequera->setObjectName(QStringLiteral("grpChequera"));
    auto* book = new QFormLayout(grpChequera);
    // Cheque numbers are whole and at most six characters long, so 999999 is the highest that can
    // be typed. The edits belong to grpChequera and are hidden and shown with it.
    auto numberEdit = [&](const char* field, const char* name, const char* label) {
        auto* edit =
            ui::bind<ui::DBNumEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), grpChequera);
        edit->setDecimals(0);
        edit->setMaxLength(6);
        book->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    DBEdit6 = numberEdit("CHECK_INI", "DBEdit6", "CHEQUE INICIAL");
    DBEdit7 = numberEdit("CHECK_FIN", "DBEdit7", "CHEQUE FINAL");
    DBEdit8 = numberEdit("ULT_CHECK", "DBEdit8", "ULTIMO CHEQUE EMITIDO");
    bbtFormato = new QPushButton(QStringLiteral("Modificar Formato Cheque"), grpChequera);
    bbtFormato->setObjectName(QStringLiteral("bbtFormato"));
    bbtFormato->setFocusPolicy(Qt::NoFocus);
    book->addRow(bbtFormato);
    form->addRow(grpChequera);
    // Stays hidden until showChequeBook finds a row whose CHEQUERA is set.
    grpChequera->setVisible(false);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOBAN"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBBAN"), QStringLiteral("NOMBRE")),
                            MasterFormKit::Column(QStringLiteral("NRO_CTA"), QStringLiteral("CUENTA BANCARIA")),
                            MasterFormKit::Column(QStringLiteral("CTA_KON"), QStringLiteral("CUENTA CONTABLE"))});

    // F4 in each account edit opens its own search, while it is offered.
    MasterFormKit::OnF4(DBEdit4, [this] {
        // The button's visibility is the permission to search: while it is hidden, F4 does
        // nothing.
        if (bbtCuenta->isVisible())
            runCommand([this] { bbtCuentaClick(); });
    });
    MasterFormKit::OnF4(DBEdit5, [this] {
        if (bbtCtaPos->isVisible())
            runCommand([this] { bbtCtaPosClick(); });
    });
    // Button and F4 run the same handler through runCommand, so both ways in behave alike.
    connect(bbtCuenta, &QPushButton::clicked, this, [this] { runCommand([this] { bbtCuentaClick(); }); });
    connect(bbtCtaPos, &QPushButton::clicked, this, [this] { runCommand([this] { bbtCtaPosClick(); }); });
    connect(bbtFormato, &QPushButton::clicked, this, [this] { runCommand([this] { bbtFormatoClick(); }); });
    // The field's own onChange calls showChequeBook as well. Running it twice does no harm, as it
    // works out the visibility afresh from the row each time.
    connect(DBCheckBox1, &QAbstractButton::clicked, this, [this] { showChequeBook(); });
}

void TfmBancos::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    for (auto [name, label] :
         {std::pair{"CDGOBAN", "CODIGO"}, std::pair{"NOMBBAN", "NOMBRE"}, std::pair{"NRO_CTA", "CUENTA BANCARIA"},
          std::pair{"CTA_KON", "CUENTA CONTABLE"}, std::pair{"CTA_POSF", "CUENTA POSFECHADOS"}}) {
        // The labels repeat the captions of the page, so messages that name a field use the words
        // the user sees.
        data::Field* f = bankField(*tblMaestro, name);
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    bankField(*tblMaestro, "CHEQUERA")->setDisplayLabel(QStringLiteral("Maneja Chequera"));
    bankField(*tblMaestro, "CHECK_INI")->setDisplayLabel(QStringLiteral("CHEQUE INICIAL"));
    bankField(*tblMaestro, "CHECK_FIN")->setDisplayLabel(QStringLiteral("CHEQUE FINAL"));
    bankField(*tblMaestro, "ULT_CHECK")->setDisplayLabel(QStringLiteral("ULTIMO CHEQUE"));
    for (const char* name : {"CTA_KON", "CTA_POSF"}) {
        data::Field* account = bankField(*tblMaestro, name);
        // Ties the two account columns themselves to the list of accounts, by code; the lookup
        // fields made in the constructor only fetch names.
        account->setLookupDataSet(tblCuentas);
        account->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    }
    // A failure leaves FormCreate at this point, with its message already shown.
    OpenTableOrAbort(*tblCuentas);

    // A ledger account another bank uses is told at once; the save refuses it.
    bankField(*tblMaestro, "CTA_KON")->onChange = [this](data::Field&) {
        // The warning matters only for a change made while editing, and the check needs the
        // connection that dmGlobal holds.
        if (!tblMaestro->isEditing() || !dmGlobal)
            return;
        const QString warning = BankRules::LedgerAccountWarning(*dmGlobal->AdsLocal(), *tblMaestro);
        if (!warning.isEmpty())
            Dialogs::warning(warning);
    };
    // Covers changes made by code as well as by the check box, such as a default put in a new row.
    bankField(*tblMaestro, "CHEQUERA")->onChange = [this](data::Field&) { showChequeBook(); };
    // Comes last, so the first state is worked out with the fields and handlers in place.
    UpdateControlStates();
}

void TfmBancos::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // The buttons exist only once the constructor has made them; a call before that does just the
    // base's part.
    if (!bbtCuenta)
        return;
    // The searches write into the row: offered only while it is edited and
    // its code may still be typed or was given.
    const bool editing = tblMaestro->isEditing() && !bankField(*tblMaestro, "CDGOBAN")->readOnly();
    bbtCuenta->setVisible(editing);
    bbtCtaPos->setVisible(editing);
    // The designer works on a stored bank.
    bbtFormato->setEnabled(tblMaestro->active() && !tblMaestro->isEditing() && !tblMaestro->isEmpty());
    showChequeBook();
}

void TfmBancos::showChequeBook()
{
    if (!grpChequera)
        return;
    // An empty table still has a row to show while one is being edited. Without a row the test
    // below stops before it reads CHEQUERA.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    grpChequera->setVisible(hasRow && bankField(*tblMaestro, "CHEQUERA")->asBoolean());
}

void TfmBancos::tblMaestroNewRecord(data::Dataset& dataset)
{
    // The base goes first, so the bank defaults are written over whatever it puts in the new row.
    // The keyboard then starts on the code.
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    BankRules::SetNewRowDefaults(dataset);
    DBEdit1->setFocus();
}

void TfmBancos::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // An empty text means that the row may be saved; any other text is the reason for refusing it.
    const QString refusal = dmGlobal ? BankRules::CheckBeforePost(*dmGlobal->AdsLocal(), dataset) : QString();
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        // The exception is what stops the post: a plain return would let the row be saved after
        // the warning.
        throw data::OperationAborted();
    }
    // Set after the checks, so a refused row does not take the name of the user who tried to save
    // it.
    bankField(dataset, "USERBAN")->setAsString(gParams.UserName);
}

void TfmBancos::bbtCuentaClick()
{
    // The account found is written into the row, which must therefore be in edit.
    if (!tblMaestro->isEditing())
        return;
    // Brings in accounts added or changed since the table was opened, before the user chooses one.
    tblCuentas->refresh();
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, QStringLiteral("CTA_KON"));
}

void TfmBancos::bbtCtaPosClick()
{
    // Works as bbtCuentaClick does, but the account goes to CTA_POSF.
    if (!tblMaestro->isEditing())
        return;
    tblCuentas->refresh();
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, QStringLiteral("CTA_POSF"));
}

// Gives the folder's number, or 0 after telling the user that the catalogue failed. It uses
// dmGlobal without testing it, so the caller must have done so, as bbtFormatoClick does.
int TfmBancos::EnsureChequeFormatFolder()
{
    try {
        return FormatCatalogue(*dmGlobal->AdsGlobal())
            .CreateFormatFolder(kBankChequeModule, QStringLiteral("Diseño de Cheques"));
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Creando carpeta de formatos\r") + e.message());
    }
    return 0;
}

// The name is the only link between a bank and its format: code 01 gives "Formato Cheque01".
// Changing how it is built would leave the existing formats unfound, and new ones would be created
// in their place.
QString TfmBancos::ChequeFormatName() const
{
    return QStringLiteral("Formato Cheque") + bankField(*tblMaestro, "CDGOBAN")->asString().trimmed();
}

bool TfmBancos::LocateChequeFormat(int folder) const
{
    // Looks only inside the given folder, so a format of the same name filed elsewhere does not
    // count.
    return FormatCatalogue(*dmGlobal->AdsGlobal()).formatExists(folder, ChequeFormatName());
}

void TfmBancos::EditChequeFormat(int folder)
{
    ReportLibrary::ModiReporte(kBankChequeModule, ChequeFormatName(), folder);
}

void TfmBancos::CreateChequeFormat(int folder)
{
    // Taken once, so the format is created and filed under the same name.
    const QString name = ChequeFormatName();
    ReportLibrary::CrearReporte(kBankChequeModule, name, bankField(*tblMaestro, "CDGOBAN")->asString().trimmed());
    // Has to follow CrearReporte, which makes the format that is filed here.
    MoveNewFormatToFolder(folder, name);
}

// Tells its own failure and returns false, so a filing error does not reach the handlers in
// bbtFormatoClick and is reported once.
bool TfmBancos::MoveNewFormatToFolder(int folder, const QString& name)
{
    try {
        FormatCatalogue(*dmGlobal->AdsGlobal()).fileNewFormat(folder, name);
        return true;
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Guardando Configuración del reporte\r") + e.message());
    }
    return false;
}

void TfmBancos::bbtFormatoClick()
{
    // Repeats the conditions that enable the button, since the format's name needs a current,
    // stored bank and the catalogue needs dmGlobal.
    if (!dmGlobal || tblMaestro->isEditing() || tblMaestro->isEmpty())
        return;
    // Without its folder a new format could never be filed: it would stay
    // in the designer's waiting row. The folder's failure was told.
    const int folder = EnsureChequeFormatFolder();
    if (folder <= 0)
        return;
    // An existing format is opened for changes; only when none has the bank's name is one created.
    // Errors of the library and of the data are separate types, so each has its own handler with
    // the same message.
    try {
        if (LocateChequeFormat(folder))
            EditChequeFormat(folder);
        else
            CreateChequeFormat(folder);
    } catch (const ReportLibraryError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
    }
}

void TfmBancos::tbtImprimirClick()
{
    // The listing takes nothing from this form: neither the current bank nor unsaved changes are
    // passed to it.
    TrptBancos::Print();
}

} // namespace zav
