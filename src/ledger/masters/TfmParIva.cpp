/*
 * Keeps the VAT codes of one side, sales or another, in the table its constructor is given. Two
 * tables over the same accounts serve it: a filtered one from which the user picks, and an
 * unfiltered one that supplies the names shown beside CTAIVA and CTADEV. The "..." buttons and F4
 * end in pickAccount, which writes the chosen account into the master. The toolbar command hands
 * the current code and percentage to TaxRules::StampVatCode together with the side fixed at
 * construction.
 */
#include "ledger/masters/TfmParIva.h"

#include "frame/core/DocumentCodes.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace zav {

// The delegated constructor builds the whole window first; object name and title are then set for
// the sales side.
TfmParIva::TfmParIva(QWidget* owner) : TfmParIva(owner, QStringLiteral("TBLPAIVA"), TaxRules::VatSide::Sales)
{
    setObjectName(QStringLiteral("fmParIva"));
    setWindowTitle(QStringLiteral("Parámetros de IVA"));
}

TfmParIva::TfmParIva(QWidget* owner, const QString& tableName, TaxRules::VatSide side)
    : TfmMaestroSimple(owner), m_side(side)
{
    tblMaestro->setTableName(tableName);
    tblMaestro->setIndexName(QStringLiteral("CDGOIVA"));
    tblMaestro->setTag(1);
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    // Two cursors are needed because the filter below applies to the first alone. The second still
    // finds the name of an account that the filter leaves out, for instance one that is no longer
    // a detail account.
    m_accounts = std::make_unique<data::Table>(local);
    m_names = std::make_unique<data::Table>(local);
    // A plain alias: m_accounts owns the table, so tblCuentas must not be deleted and is valid as
    // long as the window.
    tblCuentas = m_accounts.get();
    for (data::Table* t : {m_accounts.get(), m_names.get()}) {
        t->setTableName(QStringLiteral("TBLKONCB"));
        t->setIndexName(QStringLiteral("CDGOCTA"));
    }
    // Only detail accounts without interface carry VAT.
    tblCuentas->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = :none"),
                          {{QStringLiteral("none"), QString(kInterfaceNone)}});
    tblCuentas->setFiltered(true);
    // Both name fields search the same table, with CTAIVA and CTADEV as their keys, and return
    // NOMBCTA.
    tblMaestro->addLookupField(QStringLiteral("NombCtaIva"), data::FieldType::Character, 32, QStringLiteral("CTAIVA"),
                               m_names.get(), QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    tblMaestro->addLookupField(QStringLiteral("NombCtaDev"), data::FieldType::Character, 32, QStringLiteral("CTADEV"),
                               m_names.get(), QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));

    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("Código IVA"), dtsMaestro, QStringLiteral("CDGOIVA"), QStringLiteral("edtCodigo"));
    edtNombre = AddEdit(form, QStringLiteral("Descripción IVA"), dtsMaestro, QStringLiteral("NOMBIVA"),
                        QStringLiteral("edtNombre"));
    edtCtaIva =
        AddEdit(form, QStringLiteral("Cuenta IVA"), dtsMaestro, QStringLiteral("CTAIVA"), QStringLiteral("edtCtaIva"));
    BtnCtaIva = new QPushButton(QStringLiteral("..."), tbsDatos);
    BtnCtaIva->setObjectName(QStringLiteral("BtnCtaIva"));
    BtnCtaIva->setToolTip(QStringLiteral("Buscar Cuenta"));
    form->addRow(QString(), BtnCtaIva);
    // Read-only because the name is derived; it changes when another account is put into CTAIVA.
    AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NombCtaIva"), QStringLiteral("edtNombCtaIva"))
        ->setReadOnly(true);
    edtCtaDev = AddEdit(form, QStringLiteral("Cuenta Devoluciones"), dtsMaestro, QStringLiteral("CTADEV"),
                        QStringLiteral("edtCtaDev"));
    BtnCtaDev = new QPushButton(QStringLiteral("..."), tbsDatos);
    BtnCtaDev->setObjectName(QStringLiteral("BtnCtaDev"));
    BtnCtaDev->setToolTip(QStringLiteral("Buscar Cuenta"));
    form->addRow(QString(), BtnCtaDev);
    AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NombCtaDev"), QStringLiteral("edtNombCtaDev"))
        ->setReadOnly(true);
    edtPorcentaje = AddEdit(form, QStringLiteral("% de IVA"), dtsMaestro, QStringLiteral("PORCIVA"),
                            QStringLiteral("edtPorcentaje"));

    tbtActArticulo = new QToolButton(ToolBar1);
    tbtActArticulo->setObjectName(QStringLiteral("tbtActArticulo"));
    tbtActArticulo->setText(
        QStringLiteral("Actualizar Artículos y Servicios del Porcentaje que aparece en la pantalla"));
    tbtActArticulo->setToolTip(tbtActArticulo->text());
    ToolBar1->addWidget(tbtActArticulo);
    connect(tbtActArticulo, &QToolButton::clicked, this, [this] { runCommand([this] { tbtActArticuloClick(); }); });
    connect(BtnCtaIva, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCtaIvaClick(); }); });
    connect(BtnCtaDev, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCtaDevClick(); }); });
    // F4 in an account field calls the same handler as the button beside it, so a change to the
    // handler serves both.
    MasterFormKit::OnF4(edtCtaIva, [this] { runCommand([this] { BtnCtaIvaClick(); }); });
    MasterFormKit::OnF4(edtCtaDev, [this] { runCommand([this] { BtnCtaDevClick(); }); });
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOIVA"), QStringLiteral("Código IVA")),
                            MasterFormKit::Column(QStringLiteral("NOMBIVA"), QStringLiteral("Descripción IVA")),
                            MasterFormKit::Column(QStringLiteral("CTAIVA"), QStringLiteral("Cuenta IVA")),
                            MasterFormKit::Column(QStringLiteral("NombCtaIva"), QStringLiteral("Nombre")),
                            MasterFormKit::Column(QStringLiteral("CTADEV"), QStringLiteral("Cuenta Devoluciones")),
                            MasterFormKit::Column(QStringLiteral("NombCtaDev"), QStringLiteral("Nombre")),
                            MasterFormKit::Column(QStringLiteral("PORCIVA"), QStringLiteral("% de IVA"))});
}

// Defined here, where Table.h is included, because destroying the owned tables needs the complete
// type data::Table.
TfmParIva::~TfmParIva() = default;

void TfmParIva::FormCreate()
{
    // Opened before the base runs, so that the name lookups have an open table to search as soon
    // as rows of the master are read. The filtered table is not opened here; pickAccount does that
    // if it is still closed.
    OpenTableOrAbort(*m_names);
    TfmMaestroSimple::FormCreate();
    const std::pair<const char*, const char*> labels[] = {{"CDGOIVA", "Código IVA"},
                                                          {"NOMBIVA", "Descripción IVA"},
                                                          {"CTAIVA", "Cuenta IVA"},
                                                          {"CTADEV", "Cuenta Devoluciones"},
                                                          {"PORCIVA", "% de IVA"}};
    // These captions go to the fields themselves, so they have to be set in addition to the labels
    // of the form and the headings of the grid.
    for (auto [name, label] : labels) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    for (const char* name : {"CTAIVA", "CTADEV"}) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        // The account fields are tied to the filtered table, the one used for picking, and not to
        // the unfiltered one that supplies the names.
        f->setLookupDataSet(tblCuentas);
        f->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    }
    tblMaestro->fieldByName(QStringLiteral("PORCIVA"))->onValidate = [](data::Field& f) {
        // Zero is refused as well as a negative rate: 0 and -5 show the message and abort, 0.5 and
        // 19 pass. The message begins with the value as the field holds it.
        if (f.asFloat() <= 0) {
            Dialogs::error(f.asString() + QStringLiteral(" Debe ser mayor que cero"));
            throw data::OperationAborted();
        }
    };
}

void TfmParIva::pickAccount(const QString& field)
{
    // Opened at the first pick and left open, so later picks for either field reuse it.
    if (!tblCuentas->active())
        OpenTableOrAbort(*tblCuentas);
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, field);
}

void TfmParIva::BtnCtaIvaClick()
{
    pickAccount(QStringLiteral("CTAIVA"));
}

void TfmParIva::BtnCtaDevClick()
{
    pickAccount(QStringLiteral("CTADEV"));
}

void TfmParIva::tbtActArticuloClick()
{
    // Without a current row there is no code to stamp, and the global module is dereferenced just
    // below.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || !dmGlobal)
        return;
    // Code and percentage come from the row on the screen, and m_side tells the rule which side to
    // work on. The texts it returns are shown one after the other; an empty list shows nothing.
    const QStringList errors = TaxRules::StampVatCode(*dmGlobal->AdsLocal(), m_side,
                                                      tblMaestro->fieldByName(QStringLiteral("CDGOIVA"))->asString(),
                                                      tblMaestro->fieldByName(QStringLiteral("PORCIVA"))->asFloat());
    for (const QString& e : errors)
        Dialogs::error(e);
}

} // namespace zav
