/*
 * Extends the concept master with the row's own VAT and an associated withholding. The constructor
 * adds the controls to the inherited data tab, bound to the master table apart from the
 * withholding list, which is copied by hand between its index and the row. FormCreate opens the
 * VAT names before the inherited step opens the form. From then on each data change runs
 * showVatPanel and showWithholding, which set what is visible and enabled from the row and its
 * edit state. New rows get defaults, and posting ends in PrepareInvoicingConcept.
 */
#include "sales/masters/TfmImpuestoFA.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TOLMNumDBEdit.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "sales/rules/SalesMasters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zav {

namespace {

const QString kVatCode = QStringLiteral("CDGOIVA");
const QString kBearsVat = QStringLiteral("MIVAIMP");
const QString kWithholding = QStringLiteral("TPRTIMP");

} // namespace

TfmImpuestoFA::TfmImpuestoFA(QWidget* owner)
    : TfmImpuesto(owner, SalesMasters::kInvoicingConceptKind,
                  QString::fromUtf8("Conceptos Adicionales - Facturación"),
                  {QStringLiteral("El valor del I.V.A"), QStringLiteral("El valor de la venta antes de I.V.A")})
{
    setObjectName(QStringLiteral("fmImpuestoFA"));
    // An invoice's concept is never applied item by item.
    chkPorItem->hide();

    tblParIva = makeTable(QStringLiteral("tblParIva"), QStringLiteral("TBLPAIVA"), kVatCode);
    // A second table over the same rows: the name lookup reads this one, while the search
    // refreshes and moves through tblParIva, so neither disturbs the other's position.
    m_vatNames = makeTable(QStringLiteral("tblNombreIva"), QStringLiteral("TBLPAIVA"), kVatCode);
    tblMaestro->addLookupField(QStringLiteral("NombreIva"), data::FieldType::Character, 30, kVatCode, m_vatNames,
                               kVatCode, QStringLiteral("NOMBIVA"));

    auto* form = qobject_cast<QFormLayout*>(tbsDatos->layout());
    cbxRetencion = new QComboBox(tbsDatos);
    cbxRetencion->setObjectName(QStringLiteral("cbxRetencion"));
    cbxRetencion->addItems({QStringLiteral("NINGUNO"), QStringLiteral("RETEIVA"), QStringLiteral("RETEICA"),
                            QStringLiteral("RETEFUENTE")});
    form->addRow(QString::fromUtf8("Concepto de Retención Asociado"), cbxRetencion);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // showWithholding can set the list without writing back to the row.
    connect(cbxRetencion, &QComboBox::activated, this, [this](int index) {
        runCommand([this, index] {
            // The row stores the position in the list as text, so choosing RETEICA stores "2". The
            // order of the items above is therefore part of the stored data, and a new item
            // belongs at the end.
            if (tblMaestro->isEditing() && index >= 0)
                tblMaestro->fieldByName(kWithholding)->setAsString(QString::number(index));
        });
        // Outside an edit nothing was stored, and this puts the list back to what the row holds.
        showWithholding();
    });

    DBCheckBox1 = ui::bind<ui::DBCheckBox>(dtsMaestro, kBearsVat, QStringLiteral("DBCheckBox1"),
                                           QStringLiteral("Concepto Maneja IVA"), tbsDatos);
    form->addRow(DBCheckBox1);
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this] { runCommand([this] { DBCheckBox1Click(); }); });

    pnlIva = new QWidget(tbsDatos);
    pnlIva->setObjectName(QStringLiteral("pnlIva"));
    auto* vat = new QFormLayout(pnlIva);
    vat->setContentsMargins(0, 0, 0, 0);
    edtPorcIva = ui::bind<TOLMNumDBEdit>(dtsMaestro, QStringLiteral("PIVAIMP"), QStringLiteral("edtPorcIva"), pnlIva);
    edtPorcIva->setDecimals(TOLMNumDBEdit::kAnyDecimals);
    edtPorcIva->setMaxLength(5);
    vat->addRow(QStringLiteral("Porcentaje I.V.A"), edtPorcIva);
    edbPariva = ui::bind<ui::DBEdit>(dtsMaestro, kVatCode, QStringLiteral("edbPariva"), pnlIva);
    btnPariva = new QPushButton(QStringLiteral("..."), pnlIva);
    btnPariva->setObjectName(QStringLiteral("btnPariva"));
    btnPariva->setToolTip(QString::fromUtf8("Seleccione un Parámetro de IVA"));
    btnPariva->setFocusPolicy(Qt::NoFocus);
    btnPariva->setMaximumWidth(30);
    edtNombreIva = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombreIva"), QStringLiteral("edtNombreIva"), pnlIva);
    // The name comes from the lookup field, so it follows the code and cannot be typed.
    edtNombreIva->setControlReadOnly(true);
    edtNombreIva->setFocusPolicy(Qt::NoFocus);
    auto* codeRow = new QWidget(pnlIva);
    auto* codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(edbPariva, 1);
    codeLayout->addWidget(btnPariva);
    codeLayout->addWidget(edtNombreIva, 2);
    lblParIva = new QLabel(QString::fromUtf8("Parámetro de IVA"), pnlIva);
    lblParIva->setObjectName(QStringLiteral("lblParIva"));
    vat->addRow(lblParIva, codeRow);
    form->addRow(pnlIva);

    connect(btnPariva, &QPushButton::clicked, this, [this] { runCommand([this] { btnParivaClick(); }); });
    // F4 searches only while the button is there to press.
    MasterFormKit::OnF4(edbPariva, [this] {
        if (btnPariva->isVisible())
            runCommand([this] { btnParivaClick(); });
    });
}

void TfmImpuestoFA::FormCreate()
{
    // The name shown beside the VAT code is looked up as the rows open.
    OpenTableOrAbort(*m_vatNames);
    // The inherited step has to come after the names are open, and the two show calls below after
    // both, since they read the master row.
    TfmImpuesto::FormCreate();
    OpenTableOrAbort(*tblParIva);
    showVatPanel();
    showWithholding();
}

void TfmImpuestoFA::showVatPanel()
{
    // The pointer is null until the constructor has built the panel, so a data change that arrives
    // earlier is ignored.
    if (!pnlIva)
        return;
    // A table without rows still has a row to show while a first record is being inserted, hence
    // the test for editing before the one for emptiness.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const bool bearsVat = hasRow && tblMaestro->fieldByName(kBearsVat)->asBoolean();
    pnlIva->setVisible(bearsVat);
    btnPariva->setVisible(bearsVat && tblMaestro->isEditing());
}

void TfmImpuestoFA::showWithholding()
{
    if (!cbxRetencion)
        return;
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    bool ok = false;
    // A stored " 1 " gives index 1, RETEIVA. Blank or non-numeric text leaves ok false, and "7"
    // lies past the four items; both show no selection instead of a wrong one.
    const int index = hasRow ? tblMaestro->fieldByName(kWithholding)->asString().trimmed().toInt(&ok) : -1;
    cbxRetencion->setCurrentIndex(ok && index < cbxRetencion->count() ? index : -1);
    cbxRetencion->setEnabled(tblMaestro->isEditing());
}

void TfmImpuestoFA::dtsMaestroDataChange()
{
    TfmImpuesto::dtsMaestroDataChange();
    // The VAT panel follows the row shown, the search button only while
    // the row may change.
    showVatPanel();
    showWithholding();
}

void TfmImpuestoFA::DBCheckBox1Click()
{
    showVatPanel();
}

void TfmImpuestoFA::btnParivaClick()
{
    // The chosen code is written into the master row, which must already be in edit or insert.
    if (!tblMaestro->isEditing())
        return;
    tblParIva->refresh();
    MasterFormKit::PickInto(*tblParIva, {kVatCode, QStringLiteral("NOMBIVA")},
                            {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                            QString::fromUtf8("Seleccione un Parámetro de IVA"), *tblMaestro, kVatCode, kVatCode);
}

void TfmImpuestoFA::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmImpuesto::tblMaestroNewRecord(dataset);
    // Set after the inherited defaults so that these values stand: no VAT, which keeps the panel
    // hidden, and "0", which the list shows as NINGUNO.
    dataset.fieldByName(kBearsVat)->setAsBoolean(false);
    dataset.fieldByName(kWithholding)->setAsString(QStringLiteral("0"));
}

void TfmImpuestoFA::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The inherited work on the row runs first, so PrepareInvoicingConcept gets the row as that
    // step leaves it, just before it is posted.
    TfmImpuesto::tblMaestroBeforePost(dataset);
    SalesMasters::PrepareInvoicingConcept(dataset);
}

} // namespace zav
