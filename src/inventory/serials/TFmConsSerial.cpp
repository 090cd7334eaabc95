/*
 * Shows one TBLSERIAL row at a time, with its codes resolved into names. Edits bound to dtsMaestro
 * carry the row's own fields; dtsMaestroDataChange looks up the item, customer and supplier names
 * whenever the data changes. The status has no bound control: UpdateControlStates copies field CAC
 * to the radio buttons, and statusChosen writes a click back to it while the row is being edited.
 * Open keeps the window to a single instance, found by its object name, class name and caption.
 */
#include "inventory/serials/TFmConsSerial.h"

#include "frame/forms/MasterFormKit.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

namespace zav {

namespace {

// The first text is what CAC stores, the second what the user sees. The row number is also the
// radio button's index, and both loops count to 4 by hand, so an added status means changing them
// too.
constexpr const char* kStatuses[][2] = {{"F", "Facturado"}, {"D", "Devuelto"}, {"I", "Inactivo"}, {"P", "Para Venta"}};

QString text(data::Table& t, const char* field)
{
    return t.fieldByName(QString::fromLatin1(field))->asString().trimmed();
}

} // namespace

QString TFmConsSerial::Caption()
{
    return QStringLiteral("Consulta Seriales");
}

TFmConsSerial::TFmConsSerial(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("FmConsSerial"));
    setWindowTitle(Caption());
    resize(388, 416);
    tblMaestro->setTableName(QStringLiteral("TBLSERIAL"));
    tblMaestro->setIndexName(QStringLiteral("SERIAL"));
    m_items = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    m_customers = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    m_vouchers = makeTable(QStringLiteral("tblCompras"), QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
    m_suppliers = makeTable(QStringLiteral("tblProveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    // These tables only serve to turn codes into names, so none of them may be written from here.
    for (data::Table* t : {m_items, m_customers, m_vouchers, m_suppliers})
        t->setReadOnly(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    auto edit = [&](const QString& label, const char* field, const char* name) {
        return MasterFormKit::AddEdit(form, label, dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name));
    };
    auto nameLabel = [&](const char* name) {
        auto* l = new QLabel(tbsDatos);
        l->setObjectName(QString::fromLatin1(name));
        form->addRow(QString(), l);
        return l;
    };
    edtSerial = edit(QStringLiteral("Serial"), "SERIAL", "edtSerial");
    edtArticulo = edit(QString::fromUtf8("Artículo"), "CDGOINV", "edtArticulo");
    lblArticulo = nameLabel("lblArticulo");

    rgEstado = new QGroupBox(QStringLiteral("Estado"), tbsDatos);
    rgEstado->setObjectName(QStringLiteral("rgEstado"));
    auto* statuses = new QGridLayout(rgEstado);
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(kStatuses[i][1]), rgEstado);
        radio->setObjectName(QStringLiteral("rbEstado") + QString::fromLatin1(kStatuses[i][0]));
        statuses->addWidget(radio, i / 2, i % 2);
        rbEstados << radio;
        // clicked, unlike toggled, is not emitted by setChecked, so UpdateControlStates can mark a
        // button without writing to the table.
        connect(radio, &QRadioButton::clicked, this, [this, i] { runCommand([this, i] { statusChosen(i); }); });
    }
    form->addRow(rgEstado);

    edtCliente = edit(QStringLiteral("CLIENTE"), "CLIENTE", "edtCliente");
    lblCliente = nameLabel("lblCliente");
    edtFactura = edit(QStringLiteral("FACTURA"), "CBTEFAC", "edtFactura");
    edtPedido = edit(QStringLiteral("PEDIDO"), "PEDIPDC", "edtPedido");
    edtFecha = edit(QStringLiteral("FECHA FACTURA"), "FECHA", "edtFecha");
    edtFuente = edit(QStringLiteral("FUENTE"), "FNTECOM", "edtFuente");
    edtPrefijo = edit(QStringLiteral("PREFIJO"), "PREFCOM", "edtPrefijo");
    edtComprobante = edit(QStringLiteral("COMPROBANTE"), "CBTECOM", "edtComprobante");
    edtManifiesto = edit(QStringLiteral("MANIFIESTO"), "MANIFIESTO", "edtManifiesto");
    lblProveedor = new QLabel(tbsDatos);
    lblProveedor->setObjectName(QStringLiteral("lblProveedor"));
    form->addRow(QStringLiteral("PROVEEDOR"), lblProveedor);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("SERIAL"), QStringLiteral("Serial")),
                            MasterFormKit::Column(QStringLiteral("CDGOINV"), QString::fromUtf8("Artículo")),
                            MasterFormKit::Column(QStringLiteral("FECHA"), QStringLiteral("Fecha"))});
}

// The window is matched by text: "FmConsSerial" has to equal the object name set in the
// constructor, and "TFmConsSerial" the class name. If the search finds no such window, a new one
// is opened.
QWidget* TFmConsSerial::Open(QObject* sender)
{
    // One inquiry at a time: the open one comes forward with its row.
    if (IsMdiChildNameOpen(QStringLiteral("FmConsSerial"), Caption()) &&
        IsMdiChildOpen(QStringLiteral("TFmConsSerial"), Caption(), true)) {
        for (QWidget* w : MdiChildWindows())
            if (w->objectName() == QStringLiteral("FmConsSerial"))
                return w;
    }
    QWidget* w = OpenMdiChild(sender, QStringLiteral("TFmConsSerial"), Caption());
    // The constructor sizes the form itself; the parent window around it, when there is one, needs
    // the size as well.
    if (w && w->parentWidget())
        w->parentWidget()->resize(388, 416);
    return w;
}

void TFmConsSerial::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // A call that comes before the constructor has made the radio buttons has nothing to set.
    if (rbEstados.isEmpty())
        return;
    // True for an open table that has a row or is being edited. An append to an empty table thus
    // counts as shown, while an empty table at rest leaves every button unmarked.
    const bool shown = tblMaestro->active() && !(tblMaestro->isEmpty() && !tblMaestro->isEditing());
    const QString status = shown ? text(*tblMaestro, "CAC") : QString();
    for (int i = 0; i < 4; ++i) {
        // Qt does not let the checked button of an exclusive group be unchecked. With exclusivity
        // lifted, a blank or unknown status can clear them all; without this the previous row's
        // mark would stay.
        rbEstados.at(i)->setAutoExclusive(false);
        rbEstados.at(i)->setChecked(status == QLatin1String(kStatuses[i][0]));
        rbEstados.at(i)->setAutoExclusive(true);
    }
    rgEstado->setEnabled(tblMaestro->isEditing());
}

void TFmConsSerial::statusChosen(int index)
{
    // The group box is disabled outside editing; this also stops a click that comes before the
    // controls are updated.
    if (!tblMaestro->isEditing())
        return;
    tblMaestro->fieldByName(QStringLiteral("CAC"))->setAsString(QString::fromLatin1(kStatuses[index][0]));
}

void TFmConsSerial::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    if (!lblArticulo || !tblMaestro->active())
        return;
    const bool shown = !tblMaestro->isEmpty() || tblMaestro->isEditing();
    auto nameOf = [](data::Table& t, const QString& keys, const QVariant& values, const char* result) {
        return MasterFormKit::NameOf(t, keys, values, QString::fromLatin1(result));
    };
    if (!shown) {
        lblArticulo->clear();
        lblCliente->clear();
        lblProveedor->clear();
        return;
    }
    // Both codes are trimmed before the lookup, so blank padding in the serial's row does not get
    // in the way of a match.
    lblArticulo->setText(nameOf(*m_items, QStringLiteral("CDGOINV"), text(*tblMaestro, "CDGOINV"), "DESCMIN"));
    lblCliente->setText(nameOf(*m_customers, QStringLiteral("CDGOCLI"), text(*tblMaestro, "CLIENTE"), "NOMBCLI"));
    // The supplier is the one of the goods receipt that brought the unit in.
    const QString supplier =
        nameOf(*m_vouchers, QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
               QVariantList{text(*tblMaestro, "FNTECOM"), text(*tblMaestro, "PREFCOM"), text(*tblMaestro, "CBTECOM")},
               "CLPRDCT");
    // Second step of the lookup. The first matched source, prefix and number, in the order of the
    // key list, and gave the supplier's code from CLPRDCT; this one turns it into a name. Without
    // a code the label is emptied and no search is made.
    lblProveedor->setText(supplier.isEmpty() ? QString()
                                             : nameOf(*m_suppliers, QStringLiteral("CDGOPRV"), supplier, "NOMBPRV"));
}

} // namespace zav
