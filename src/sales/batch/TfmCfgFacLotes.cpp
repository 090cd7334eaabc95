/*
 * Edits the formats from which invoices are made in batches: a header, its item or service lines,
 * its extra concepts and the customers it applies to. Header, lines and concepts are rows of one
 * table, told apart by ID_CAMPO and joined by CODIGO, while the customers have a table of their
 * own. The constructor builds tables and controls, then FormCreate opens them and hangs the checks
 * on their fields and events. Typed or picked values go through those handlers to the BatchFormats
 * rules, and posted lines and concepts change the header's value. The header's TIPO decides which
 * detail tab shows, until a line is posted.
 */
#include "sales/batch/TfmCfgFacLotes.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "sales/rules/BatchFormats.h"
#include "sales/rules/SalesDocument.h"

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QAction>
#include <QVBoxLayout>

namespace zav {

namespace {

namespace BF = BatchFormats;

const QString kLinePending = QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir");
const QString kDeleteDocument = QString::fromUtf8("Está seguro que desea borrar el Documento?");
const QString kDeleteRow = QString::fromUtf8("Está seguro que desea borrar el Registro?");
const QString kDeleteCustomer = QString::fromUtf8("Está seguro que desea borrar el Cliente?");

// Reads a field as trimmed text, so codes compare and pass to the rules without padding. Blank and
// spaces-only values both come back empty.
QString fieldText(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

// A refusal told the way the format window tells it, and the step abandoned.
[[noreturn]] void refuse(const QString& text, bool plain = false)
{
    // The plain form shows a simple message instead of an error box; here it is used for the
    // line's quantity and warehouse check. Either way OperationAborted is thrown after the text
    // was shown, so callers need no return after refuse.
    if (plain)
        Dialogs::showMessage(text);
    else
        Dialogs::error(text);
    throw data::OperationAborted();
}

// Makes a column whose cells carry a button and take upper case. The click reaches the window as a
// column number, which the handlers turn back into a field name, so columns can be reordered
// without touching them.
ui::GridColumn pickerColumn(const char* field, const QString& title,
                            ui::GridColumn::CellButton button = ui::GridColumn::CellButton::Ellipsis)
{
    ui::GridColumn c = MasterFormKit::Column(QString::fromLatin1(field), title);
    c.button = button;
    c.upperCase = true;
    return c;
}

} // namespace

TfmCfgFacLotes::TfmCfgFacLotes(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmCfgFacLotes"));
    setWindowTitle(QString::fromUtf8("Configuración Facturas en Lotes"));
    tblMaestro->setTableName(QStringLiteral("TBLFLOTE"));
    tblMaestro->setIndexName(QStringLiteral("CODIGO"));
    // The code is checked among the header rows by the rules, not by the
    // base's key check over the table's first fields.
    tblMaestro->setTag(0);
    // Without this filter the line and concept rows, stored in the same table, would be listed as
    // if they were formats.
    tblMaestro->setFilter(QStringLiteral("ID_CAMPO = :id"), {{QStringLiteral("id"), BF::kHeaderRow}});
    tblMaestro->setFiltered(true);

    const QString code = QStringLiteral("CODIGO");
    // Lines and concepts are two more views of the header's own table. Each one filters on its
    // ID_CAMPO value and follows the header through CODIGO, so moving to another format changes
    // what both show.
    tblLineas = makeTable(QStringLiteral("tblLineas"), QStringLiteral("TBLFLOTE"), code);
    tblLineas->setFilter(QStringLiteral("ID_CAMPO = :id"), {{QStringLiteral("id"), BF::kLineRow}});
    tblLineas->setFiltered(true);
    tblLineas->setMasterSource(dtsMaestro);
    tblLineas->setMasterFields(code);
    tblConceptos = makeTable(QStringLiteral("tblConceptos"), QStringLiteral("TBLFLOTE"), code);
    tblConceptos->setFilter(QStringLiteral("ID_CAMPO = :id"), {{QStringLiteral("id"), BF::kConceptRow}});
    tblConceptos->setFiltered(true);
    tblConceptos->setMasterSource(dtsMaestro);
    tblConceptos->setMasterFields(code);
    // The customers of a format are linked through the index CLI_FTO. Their rows hold the format's
    // code in CDGO_FTO, not in CODIGO, which is why the new-record handler fills a differently
    // named field.
    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLIFL"), QStringLiteral("CLI_FTO"));
    tblClientes->setMasterSource(dtsMaestro);
    tblClientes->setMasterFields(code);

    // From here on come the tables that feed the pickers and lookup lists. This filter narrows
    // what the article picker offers; a typed article code is checked by ItemRefusal against the
    // connection, not against this table.
    m_items = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    m_items->setFilter(QStringLiteral("TIPOMIN = :t"), {{QStringLiteral("t"), QStringLiteral("D")}});
    m_items->setFiltered(true);
    m_warehouses = makeTable(QStringLiteral("tblBodegas"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    // No filter is set on the price lists yet, because the price picker sets one for the line's
    // article each time it opens.
    m_prices = makeTable(QStringLiteral("tblListas"), QStringLiteral("TBLINVLP"));
    m_services = makeTable(QStringLiteral("tblServicios"), QStringLiteral("TBLCFAEF"), QStringLiteral("CONCCFE"));
    // Serves the concept picker, and also gives the DBCRIMP side of a concept when its row is
    // posted.
    m_concepts = makeTable(QStringLiteral("tblImpuestos"), QStringLiteral("TBLIMPTO"), QStringLiteral("CDGOIMP"));
    m_concepts->setFilter(QStringLiteral("TIPOIMP = :t"), {{QStringLiteral("t"), QStringLiteral("F")}});
    m_concepts->setFiltered(true);
    m_sources = makeTable(QStringLiteral("tblFuentes"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    m_sources->setFilter(QStringLiteral("CLASFTE = :c AND TIPOCONS <> :m"),
                         {{QStringLiteral("c"), 8}, {QStringLiteral("m"), QStringLiteral("0")}});
    m_sources->setFiltered(true);
    m_paymentForms = makeTable(QStringLiteral("tblFormasPago"), QStringLiteral("TBLPARLC"), QStringLiteral("CDGOLIN"));
    m_customers = makeTable(QStringLiteral("tblClientesCB"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    // Cliente is looked up from the customer's code and is not a stored column, so its grid column
    // is read-only. It needs m_customers open to find the name.
    tblClientes->addLookupField(QStringLiteral("Cliente"), data::FieldType::Character, 50, QStringLiteral("CDGOCLI"),
                                m_customers, QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"));

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Detalle Formato"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Listado de Formatos"));
    auto* page = new QVBoxLayout(tbsDatos);
    auto* form = new QFormLayout;
    page->addLayout(form);
    edtCodigo = MasterFormKit::AddEdit(form, QString::fromUtf8("Código"), dtsMaestro, code, QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtDescripcion = MasterFormKit::AddEdit(form, QString::fromUtf8("Descripción"), dtsMaestro, QStringLiteral("DESCR"),
                                            QStringLiteral("edtDescripcion"));
    edtDescripcion->setMaxLength(30);
    rgTipo = new QGroupBox(QStringLiteral("Tipo de Factura"), tbsDatos);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto* kinds = new QHBoxLayout(rgTipo);
    // The position in this array is the item number passed to rgTipoClick: 0 for inventory, 1 for
    // services. showKindTabs counts on the same order, so all three have to change together.
    const char* items[] = {"Inventario", "Servicios"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(items[i]), rgTipo);
        b->setObjectName(QStringLiteral("rbTipo%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        kinds->addWidget(b);
        rbTipo << b;
        // The signal is clicked and not toggled, so the setChecked calls of showKindTabs do not
        // come back here as a choice of the user.
        connect(b, &QRadioButton::clicked, this, [this, i] { runCommand([this, i] { rgTipoClick(i); }); });
    }
    form->addRow(rgTipo);
    dblcFuente = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("FUENTE"), QStringLiteral("dblcFuente"),
                                                tbsDatos);
    dblcFuente->setListSource(makeSource(m_sources, QStringLiteral("dtsFuentes")));
    dblcFuente->setKeyField(QStringLiteral("CDGOFTE"));
    dblcFuente->setListField(QStringLiteral("DESCFTE"));
    form->addRow(QStringLiteral("Fuente"), dblcFuente);
    edtConsecutivo = MasterFormKit::AddEdit(form, QStringLiteral("Consecutivo"), dtsMaestro, QStringLiteral("CONS_FAC"),
                                            QStringLiteral("edtConsecutivo"));
    dblcFormaPago = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("F_PAGO"), QStringLiteral("dblcFormaPago"),
                                                   tbsDatos);
    dblcFormaPago->setListSource(makeSource(m_paymentForms, QStringLiteral("dtsFormasPago")));
    dblcFormaPago->setKeyField(QStringLiteral("CDGOLIN"));
    dblcFormaPago->setListField(QStringLiteral("NOMBLIN"));
    form->addRow(QStringLiteral("Forma de Pago"), dblcFormaPago);

    pgcDetalle = new QTabWidget(tbsDatos);
    pgcDetalle->setObjectName(QStringLiteral("pgcDetalle"));
    pgcDetalle->setFocusPolicy(Qt::NoFocus);
    page->addWidget(pgcDetalle, 1);
    // Builds one detail tab with its grid and writes both pointers through the references. The tab
    // starts without a parent and belongs to pgcDetalle once addTab has taken it. The order of the
    // calls below is the order of the tabs.
    auto grid = [this](QWidget*& tab, ui::DBGrid*& g, const char* tabName, const char* gridName, const QString& caption,
                       data::Table* table, const char* sourceName) {
        tab = new QWidget;
        tab->setObjectName(QString::fromLatin1(tabName));
        auto* layout = new QVBoxLayout(tab);
        g = new ui::DBGrid(tab);
        g->setObjectName(QString::fromLatin1(gridName));
        g->setDataSource(makeSource(table, QString::fromLatin1(sourceName)));
        layout->addWidget(g);
        pgcDetalle->addTab(tab, caption);
    };
    grid(tbsArticulos, dbgArticulos, "tbsArticulos", "dbgArticulos", QString::fromUtf8("Artículos"), tblLineas,
         "dtsLineas");
    dbgArticulos->setColumns({pickerColumn("CDGO_ITEM", QString::fromUtf8("Artículo")),
                              MasterFormKit::Column(QStringLiteral("DESCR"), QString::fromUtf8("Descripción"), true),
                              pickerColumn("BDGA_ITEM", QStringLiteral("Bodega")),
                              MasterFormKit::Column(QStringLiteral("CAN_ITEM"), QStringLiteral("Cantidad")),
                              pickerColumn("VUNI_ITEM", QStringLiteral("V. Unitario")),
                              MasterFormKit::Column(QStringLiteral("P_DCTO"), QStringLiteral("% Descto")),
                              MasterFormKit::Column(QStringLiteral("P_IVA"), QStringLiteral("% I.V.A."), true)});
    // Both the article and the service grid show tblLineas, through separate data sources. They
    // are two layouts of the same rows, and showKindTabs leaves one of them visible, so a line
    // event has to ask inventory() which kind it is handling.
    grid(tbsServicios, dbgServicios, "tbsServicios", "dbgServicios", QStringLiteral("Servicios"), tblLineas,
         "dtsServicios");
    {
        // The account cannot be typed. It comes from the service picker, which also fills
        // CDGO_CONC, a field without a column here that is checked before the line is posted.
        ui::GridColumn account = pickerColumn("CDGO_ITEM", QStringLiteral("Cuenta"));
        account.readOnly = true;
        dbgServicios->setColumns({account,
                                  MasterFormKit::Column(QStringLiteral("DESCR"), QString::fromUtf8("Descripción"), true),
                                  MasterFormKit::Column(QStringLiteral("CAN_ITEM"), QStringLiteral("Cantidad")),
                                  MasterFormKit::Column(QStringLiteral("VUNI_ITEM"), QStringLiteral("V. Unitario")),
                                  MasterFormKit::Column(QStringLiteral("P_DCTO"), QStringLiteral("% Descto")),
                                  MasterFormKit::Column(QStringLiteral("P_IVA"), QStringLiteral("% I.V.A."))});
    }
    grid(tbsMiscelaneos, dbgConceptos, "tbsMiscelaneos", "dbgConceptos", QStringLiteral("Miscelaneos"), tblConceptos,
         "dtsConceptos");
    dbgConceptos->setColumns({pickerColumn("CDGO_CONC", QString::fromUtf8("Código")),
                              MasterFormKit::Column(QStringLiteral("DESCR"), QStringLiteral("Concepto")),
                              MasterFormKit::Column(QStringLiteral("CDGO_ITEM"), QStringLiteral("Cuenta")),
                              MasterFormKit::Column(QStringLiteral("VLR_CONC"), QStringLiteral("Valor ")),
                              MasterFormKit::Column(QStringLiteral("P_IVA"), QStringLiteral("% I.V.A."))});
    grid(tbsClientes, dbgClientes, "tbsClientes", "dbgClientes", QStringLiteral("Clientes"), tblClientes,
         "dtsClientes");
    // The customer's button appears while a row is being inserted, so an existing row offers no
    // picker for changing its customer.
    dbgClientes->setColumns({pickerColumn("CDGOCLI", QStringLiteral("Código Cliente"),
                                          ui::GridColumn::CellButton::EllipsisWhileInserting),
                             MasterFormKit::Column(QStringLiteral("Cliente"), QStringLiteral("Cliente"), true)});
    btnTodos = new QPushButton(QStringLiteral("Adicionar todos los Clientes"), tbsClientes);
    btnTodos->setObjectName(QStringLiteral("btnTodos"));
    btnTodos->setFocusPolicy(Qt::NoFocus);
    // Uses the layout that the grid helper gave this tab, which places the button under the grid.
    tbsClientes->layout()->addWidget(btnTodos);
    connect(btnTodos, &QPushButton::clicked, this, [this] { runCommand([this] { btnTodosClick(); }); });

    // The four grids send their button clicks through runCommand, as the kind buttons and btnTodos
    // do. FormKeyDown takes the same route for F4, so key and button end in the same method.
    connect(dbgArticulos, &ui::DBGrid::editButtonClicked, this,
            [this](int c) { runCommand([this, c] { dbgArticulosEditButtonClick(c); }); });
    connect(dbgServicios, &ui::DBGrid::editButtonClicked, this,
            [this](int c) { runCommand([this, c] { dbgServiciosEditButtonClick(c); }); });
    connect(dbgConceptos, &ui::DBGrid::editButtonClicked, this,
            [this](int c) { runCommand([this, c] { dbgConceptosEditButtonClick(c); }); });
    connect(dbgClientes, &ui::DBGrid::editButtonClicked, this,
            [this](int c) { runCommand([this, c] { dbgClientesEditButtonClick(c); }); });

    resize(760, 620);
    // The header keeps the format's value in VUNI_ITEM, the column that holds the unit price in
    // line rows. Hence the different title here and the currency display set in FormCreate.
    ui::GridColumn value = MasterFormKit::Column(QStringLiteral("VUNI_ITEM"), QStringLiteral("Valor"));
    dbgMaestro->setColumns({MasterFormKit::Column(code, QString::fromUtf8("Código")),
                            MasterFormKit::Column(QStringLiteral("DESCR"), QString::fromUtf8("Descripción")), value});
}

// Opens the lookup tables first, then lets the base class prepare the header, and opens the detail
// tables last, when the header they are linked to is ready. The handlers are attached to the
// fields in between and after, since a field has to exist before it can carry one.
void TfmCfgFacLotes::FormCreate()
{
    // A lookup table that does not open ends the creation here, before anything that depends on
    // it.
    for (data::Table* t : {m_items, m_warehouses, m_prices, m_services, m_concepts, m_sources, m_paymentForms, m_customers})
        OpenTableOrAbort(*t);
    TfmMaestroSimple::FormCreate();
    m_linePosted = false;
    // Names and marks the header fields that must be filled in. The labels go through fromUtf8
    // because some have accents. The code of a concept and that of a customer get the same label
    // and "R" mark further down.
    const std::pair<const char*, const char*> required[] = {{"CODIGO", "Código"},   {"DESCR", "Descripción"},
                                                            {"F_PAGO", "Forma de Pago"}, {"TIPO", "Tipo de Factura"},
                                                            {"FUENTE", "Fuente"},   {"CONS_FAC", "Consecutivo"}};
    for (auto [name, label] : required) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    tblMaestro->fieldByName(QStringLiteral("VUNI_ITEM"))->setCurrency(true);
    // The handlers below capture this reference and not a copy, so the connection object has to
    // outlive the window's tables.
    data::Connection& connection = *dmGlobal->AdsLocal();
    // A code is checked only while its header is being inserted; changing another field of a
    // stored format does not put its own code to the test. A blank code passes here and is left to
    // the check of required fields.
    tblMaestro->fieldByName(QStringLiteral("CODIGO"))->onValidate = [this, &connection](data::Field& f) {
        if (tblMaestro->state() != data::DatasetState::Insert || f.asString().trimmed().isEmpty())
            return;
        const QString refusal = BF::CodeRefusal(connection, f.asString());
        if (!refusal.isEmpty())
            refuse(refusal);
    };
    tblMaestro->fieldByName(QStringLiteral("TIPO"))->onValidate = [this](data::Field&) {
        // A line being typed keeps the kind it was started under.
        if (tblLineas->isEditing())
            throw data::OperationAborted();
    };

    OpenTableOrAbort(*tblLineas);
    OpenTableOrAbort(*tblConceptos);
    OpenTableOrAbort(*tblClientes);

    // Lines.
    tblLineas->beforeInsert = [this](data::Dataset&) { requireHeader(); };
    // Without these two values the new row would match neither the link to the header nor the
    // table's filter, and would drop out of the grid once posted.
    tblLineas->onNewRecord = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("CODIGO"))->setAsString(fieldText(*tblMaestro, "CODIGO"));
        row.fieldByName(QStringLiteral("ID_CAMPO"))->setAsString(BF::kLineRow);
    };
    // Service lines hold an account in CDGO_ITEM, so the article check is skipped for them. Their
    // own check is made on CDGO_CONC before posting.
    tblLineas->fieldByName(QStringLiteral("CDGO_ITEM"))->onValidate = [this, &connection](data::Field& f) {
        if (!inventory() || f.asString().trimmed().isEmpty())
            return;
        const QString refusal = BF::ItemRefusal(connection, f.asString());
        if (!refusal.isEmpty())
            refuse(refusal);
    };
    // The percentage is judged by the rule of the sales documents, so a format cannot hold a
    // discount that this rule refuses.
    tblLineas->fieldByName(QStringLiteral("P_DCTO"))->onValidate = [](data::Field& f) {
        if (const QString refusal = DiscountPercentRefusal(f.asFloat()); !refusal.isEmpty())
            refuse(refusal);
    };
    // Choosing an article replaces the description, tax class and VAT percentage of the line.
    // Price, quantity, warehouse and discount are left as they are. For services this does
    // nothing, as the picker has filled those fields itself.
    tblLineas->fieldByName(QStringLiteral("CDGO_ITEM"))->onChange = [this, &connection](data::Field& f) {
        if (!inventory())
            return;
        const BF::LineDefaults d = BF::ItemDefaults(connection, f.asString());
        tblLineas->fieldByName(QStringLiteral("DESCR"))->setAsString(d.description);
        tblLineas->fieldByName(QStringLiteral("GRAVAME"))->setAsString(d.taxClass);
        tblLineas->fieldByName(QStringLiteral("P_IVA"))->setAsFloat(d.vatPercent);
    };
    // Three checks run in order: required fields, then for a service line its service code, then
    // the quantity and warehouse. The first that fails keeps the row unposted and still in edit.
    tblLineas->beforePost = [this, &connection](data::Dataset& row) {
        if (!ValidarRequeridos(row))
            throw data::OperationAborted();
        if (!inventory()) {
            const QString refusal = BF::ServiceRefusal(connection, fieldText(row, "CDGO_CONC"));
            if (!refusal.isEmpty())
                refuse(refusal);
        }
        const QString refusal = BF::LineRefusal(inventory(), row.fieldByName(QStringLiteral("CAN_ITEM"))->asFloat(),
                                                fieldText(row, "BDGA_ITEM"));
        if (!refusal.isEmpty())
            refuse(refusal, true);
    };
    // The price is read before anything else, because the next two calls post and re-read the
    // header that this table follows. The header is stored before adjustValue, which changes its
    // value in the base and not in the row being edited.
    tblLineas->afterPost = [this](data::Dataset& row) {
        const double price = row.fieldByName(QStringLiteral("VUNI_ITEM"))->asFloat();
        afterLinePost();
        adjustValue(QStringLiteral("C"), price);
    };
    tblLineas->beforeDelete = [](data::Dataset&) {
        if (!Dialogs::confirm(kDeleteRow))
            throw data::OperationAborted();
    };

    // Concepts.
    tblConceptos->beforeInsert = [this](data::Dataset&) { requireHeader(); };
    // As with the lines, the code ties the row to its header and ID_CAMPO makes it a concept. A
    // row without them would not be shown under the format.
    tblConceptos->onNewRecord = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("CODIGO"))->setAsString(fieldText(*tblMaestro, "CODIGO"));
        row.fieldByName(QStringLiteral("ID_CAMPO"))->setAsString(BF::kConceptRow);
    };
    tblConceptos->fieldByName(QStringLiteral("CDGO_CONC"))->onValidate = [&connection](data::Field& f) {
        if (f.asString().trimmed().isEmpty())
            return;
        const QString refusal = BF::ConceptRefusal(connection, f.asString());
        if (!refusal.isEmpty())
            refuse(refusal);
    };
    // Works out the concept from the format's lines as they are stored now, so ReadFormat runs on
    // each change of code. An unknown code leaves the row untouched.
    tblConceptos->fieldByName(QStringLiteral("CDGO_CONC"))->onChange = [this, &connection](data::Field& f) {
        const BF::Format format = BF::ReadFormat(connection, fieldText(*tblMaestro, "CODIGO"));
        const BF::ConceptDefaults d = BF::ConceptOf(connection, f.asString(), format.lines);
        if (!d.found)
            return;
        // A value of zero or less does not overwrite what is there. With 200 typed and a default
        // of 0, the 200 stays, while description and account are still replaced.
        if (d.value > 0)
            tblConceptos->fieldByName(QStringLiteral("VLR_CONC"))->setAsFloat(d.value);
        tblConceptos->fieldByName(QStringLiteral("DESCR"))->setAsString(d.description);
        tblConceptos->fieldByName(QStringLiteral("CDGO_ITEM"))->setAsString(d.account);
    };
    // An empty value is let through while the row is being typed. The check before posting reads
    // it as a number and applies the same rule again.
    tblConceptos->fieldByName(QStringLiteral("VLR_CONC"))->onValidate = [](data::Field& f) {
        if (f.isNull())
            return;
        const QString refusal = BF::ConceptValueRefusal(f.asFloat());
        if (!refusal.isEmpty())
            refuse(refusal);
    };
    tblConceptos->beforePost = [this](data::Dataset& row) {
        if (!ValidarRequeridos(row))
            throw data::OperationAborted();
        const QString refusal = BF::ConceptValueRefusal(row.fieldByName(QStringLiteral("VLR_CONC"))->asFloat());
        if (!refusal.isEmpty())
            refuse(refusal);
    };
    // The value goes to the header on the side given by the concept's DBCRIMP, where a line passes
    // a fixed "C". Value and side are both taken before adjustValue refreshes the header and with
    // it the linked rows.
    tblConceptos->afterPost = [this, &connection](data::Dataset& row) {
        const double value = row.fieldByName(QStringLiteral("VLR_CONC"))->asFloat();
        const QString side =
            m_concepts->lookup(QStringLiteral("CDGOIMP"), fieldText(row, "CDGO_CONC"), QStringLiteral("DBCRIMP"))
                .toString()
                .trimmed();
        Q_UNUSED(connection)
        adjustValue(side, value);
    };
    tblConceptos->beforeDelete = [](data::Dataset&) {
        if (!Dialogs::confirm(kDeleteRow))
            throw data::OperationAborted();
    };
    tblConceptos->fieldByName(QStringLiteral("CDGO_CONC"))->setDisplayLabel(QString::fromUtf8("Código"));
    tblConceptos->fieldByName(QStringLiteral("CDGO_CONC"))->setConstraintErrorMessage(QStringLiteral("R"));

    // Customers.
    tblClientes->onNewRecord = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("CDGO_FTO"))->setAsString(fieldText(*tblMaestro, "CODIGO"));
        dbgClientes->setSelectedIndex(0);
    };
    tblClientes->fieldByName(QStringLiteral("CDGOCLI"))->setDisplayLabel(QStringLiteral("Código Cliente"));
    tblClientes->fieldByName(QStringLiteral("CDGOCLI"))->setConstraintErrorMessage(QStringLiteral("R"));
    // Looks the code up in the open customer table, which also moves that table to the customer
    // found.
    tblClientes->fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) {
        if (f.asString().trimmed().isEmpty())
            return;
        if (!m_customers->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            refuse(BF::kCustomerMissingMessage);
    };
    // Format and customer are checked as a pair, and only for a new row, since an existing row is
    // already in the table and would be compared with itself.
    tblClientes->beforePost = [this, &connection](data::Dataset& row) {
        if (!ValidarRequeridos(row))
            throw data::OperationAborted();
        if (row.state() == data::DatasetState::Insert) {
            const QString refusal = BF::CustomerRefusal(connection, fieldText(row, "CDGO_FTO"), fieldText(row, "CDGOCLI"));
            if (!refusal.isEmpty())
                refuse(refusal);
        }
    };
    tblClientes->beforeDelete = [](data::Dataset&) {
        if (!Dialogs::confirm(kDeleteCustomer))
            throw data::OperationAborted();
    };
    // Brings tabs and kind buttons in line with the first header, now that the tables are open.
    showKindTabs();
}

// Tells which kind of lines the current format has. Any TIPO other than kServiceFormat counts as
// inventory, a blank one included. So does having no header, meaning a closed table, or an empty
// one with no row being typed; && binds before ||, which gives that reading. The closed case is
// tested first, so the field is not asked of a table that is not open.
bool TfmCfgFacLotes::inventory() const
{
    return !tblMaestro->active() || tblMaestro->isEmpty() && !tblMaestro->isEditing()
               ? true
               : tblMaestro->fieldByName(QStringLiteral("TIPO"))->asString().trimmed() != BF::kServiceFormat;
}

// True while a line, a concept or a customer row is being typed. The header's own editing does not
// count.
bool TfmCfgFacLotes::detailEditing() const
{
    return tblLineas->isEditing() || tblConceptos->isEditing() || tblClientes->isEditing();
}

// Works on the header as it stands, posted or not. A new header therefore only needs its required
// fields complete, and afterLinePost stores it later.
void TfmCfgFacLotes::requireHeader()
{
    if (!ValidarRequeridos(*tblMaestro))
        throw data::OperationAborted();
}

void TfmCfgFacLotes::afterLinePost()
{
    // Fixes the kind of the format, as rgTipoClick and UpdateControlStates both read this flag. It
    // goes back to false when a new header is started.
    m_linePosted = true;
    // The header a first line was typed under is stored with it.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    UpdateControlStates();
}

// Applies an amount to the stored value of the current format. Posting a line with a unit price of
// 1500, for example, calls AdjustFormatValue with "C" and 1500.
void TfmCfgFacLotes::adjustValue(const QString& mode, double amount)
{
    // The code is kept before the refresh, so the same format can be found again afterwards and
    // the linked tables stay on it.
    const QString format = fieldText(*tblMaestro, "CODIGO");
    BF::AdjustFormatValue(*dmGlobal->AdsLocal(), format, mode, amount);
    // The header shows its new value.
    tblMaestro->refresh();
    tblMaestro->locate(QStringLiteral("CODIGO"), format);
}

// Makes the tabs and kind buttons follow the header. It runs on each data change of the header, so
// it reads the state afresh and writes no field.
void TfmCfgFacLotes::showKindTabs()
{
    // The header can report a change before the constructor has made the tabs.
    if (!pgcDetalle)
        return;
    const bool items = inventory();
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsArticulos), items);
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsServicios), !items);
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    for (int i = 0; i < rbTipo.size(); ++i) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the moment. With no header both buttons end up clear. With a service format
        // items is false, so button 0 gets false and button 1 gets true.
        rbTipo[i]->setAutoExclusive(false);
        rbTipo[i]->setChecked(hasRow && (i == 0) == items);
        rbTipo[i]->setAutoExclusive(true);
    }
    UpdateControlStates();
}

// By the time this runs Qt has already moved the check mark, so the paths that refuse the change
// call showKindTabs to put it back to what TIPO says.
void TfmCfgFacLotes::rgTipoClick(int item)
{
    // The mark is restored before the refusal, because refuse throws and nothing after it would
    // run.
    if (tblLineas->isEditing()) {
        showKindTabs();
        refuse(BF::kKindWhileLineMessage);
    }
    if (!tblMaestro->isEditing() || m_linePosted) {
        showKindTabs();
        return;
    }
    // TIPO is written first, as showKindTabs reads the kind from it. The tab can be made current
    // only after it has become visible.
    tblMaestro->fieldByName(QStringLiteral("TIPO"))->setAsString(item == 0 ? BF::kInventoryFormat : BF::kServiceFormat);
    showKindTabs();
    pgcDetalle->setCurrentWidget(item == 0 ? tbsArticulos : tbsServicios);
}

void TfmCfgFacLotes::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    showKindTabs();
}

// Called by the base class and by showKindTabs. It must not call showKindTabs in return, or the
// two would go round without end.
void TfmCfgFacLotes::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // The formats have no listing of their own.
    tbtImprimir->setVisible(false);
    // Hidden again on each update, after the base class has had its turn with the controls.
    mniImprimir->setVisible(false);
    // The kind buttons may not exist yet when an update comes during construction.
    if (!rgTipo)
        return;
    // The kind is fixed once a line was posted since the window opened.
    const bool open = tblMaestro->isEditing() && !m_linePosted;
    for (QRadioButton* b : rbTipo)
        b->setEnabled(open);
}

// Starts a format as inventory. The flag is cleared before showKindTabs, which enables the kind
// buttons through UpdateControlStates; in the other order they would stay locked from the previous
// format.
void TfmCfgFacLotes::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    m_linePosted = false;
    dataset.fieldByName(QStringLiteral("TIPO"))->setAsString(BF::kInventoryFormat);
    dataset.fieldByName(QStringLiteral("ID_CAMPO"))->setAsString(BF::kHeaderRow);
    showKindTabs();
    edtCodigo->setFocus();
}

void TfmCfgFacLotes::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // Written again at posting, so that the row is stored as a header and stays inside the filter
    // of tblMaestro.
    dataset.fieldByName(QStringLiteral("ID_CAMPO"))->setAsString(BF::kHeaderRow);
}

// Runs before the header itself is deleted: first the user's right, then the question, then the
// format's rows. Throwing at any of these steps keeps the header.
void TfmCfgFacLotes::tblMaestroBeforeDelete(data::Dataset&)
{
    // The user's right to delete stands; the format's rows are its own, so no
    // other table's reference is looked for.
    if (!canDelete()) {
        Dialogs::error(QStringLiteral("Usuario No autorizado para retirar registro"));
        throw data::OperationAborted();
    }
    if (!Dialogs::confirm(kDeleteDocument))
        throw data::OperationAborted();
    const QString failure = BF::DeleteFormatLines(*dmGlobal->AdsLocal(), fieldText(*tblMaestro, "CODIGO"));
    // Both views are re-read even after a failure, so that they show what is really left in the
    // table. Only then is the failure told and the header's deletion stopped.
    tblLineas->refresh();
    tblConceptos->refresh();
    if (!failure.isEmpty())
        refuse(failure);
}

// Lets F4 open the picker of the cell in focus, as its button does. With Shift, Ctrl or Alt held,
// or with the focus outside the four grids, the key goes to the base class.
bool TfmCfgFacLotes::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        const std::pair<ui::DBGrid*, void (TfmCfgFacLotes::*)(int)> grids[] = {
            {dbgArticulos, &TfmCfgFacLotes::dbgArticulosEditButtonClick},
            {dbgServicios, &TfmCfgFacLotes::dbgServiciosEditButtonClick},
            {dbgConceptos, &TfmCfgFacLotes::dbgConceptosEditButtonClick},
            {dbgClientes, &TfmCfgFacLotes::dbgClientesEditButtonClick}};
        for (auto [grid, click] : grids) {
            // While a cell is being edited the focus lies in an editor inside the grid, so
            // descendants are accepted as well as the grid itself.
            if (focus && (focus == grid || grid->isAncestorOf(focus))) {
                // What was typed in the cell goes into its field first.
                if (!grid->submitCell())
                    return true;
                // Read after the cell was submitted and handed over by value, so the command works
                // on the column that F4 was pressed in.
                const int column = grid->selectedIndex();
                runCommand([this, click, column] { (this->*click)(column); });
                return true;
            }
        }
    }
    return TfmMaestroSimple::FormKeyDown(event);
}

// The window stays open while a line or concept is unfinished; the user has to post or cancel it
// first. Otherwise the base class decides.
bool TfmCfgFacLotes::FormClose()
{
    if (tblLineas->isEditing() || tblConceptos->isEditing()) {
        Dialogs::error(kLinePending);
        return false;
    }
    return TfmMaestroSimple::FormClose();
}

// Does nothing without a format, or while a new one is still unsaved, because the customers are
// added under a stored code.
void TfmCfgFacLotes::btnTodosClick()
{
    if (tblMaestro->isEmpty() || tblMaestro->state() == data::DatasetState::Insert)
        return;
    // A half-typed customer row is dropped, since the rows are added straight through the
    // connection and the table is then re-read.
    if (tblClientes->isEditing())
        tblClientes->cancel();
    BF::AddAllCustomers(*dmGlobal->AdsLocal(), fieldText(*tblMaestro, "CODIGO"));
    tblClientes->refresh();
}

// Offers the picker that belongs to the clicked column and writes the chosen row's value into the
// line. A line that is not being edited is left alone. A cancelled search or an empty table
// changes nothing.
void TfmCfgFacLotes::dbgArticulosEditButtonClick(int column)
{
    if (!tblLineas->isEditing())
        return;
    const QString field = dbgArticulos->columnFieldName(column);
    if (field == QLatin1String("CDGO_ITEM")) {
        if (SearchDialog().SearchTable(nullptr, m_items,
                                       {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                       {QString::fromUtf8("Código"), QString::fromUtf8("Descripción"), QStringLiteral("Referencia")},
                                       QString::fromUtf8("Seleccione artículo")) == TfmSrchDlg::mrOk &&
            !m_items->isEmpty())
            tblLineas->fieldByName(field)->setAsString(fieldText(*m_items, "CDGOINV"));
    } else if (field == QLatin1String("BDGA_ITEM")) {
        if (SearchDialog().SearchTable(nullptr, m_warehouses, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                       {QString::fromUtf8("Código"), QString::fromUtf8("Descripción")},
                                       QStringLiteral("Seleccione la Bodega")) == TfmSrchDlg::mrOk &&
            !m_warehouses->isEmpty())
            tblLineas->fieldByName(field)->setAsString(fieldText(*m_warehouses, "CDGOWHS"));
    } else if (field == QLatin1String("VUNI_ITEM")) {
        const QString item = fieldText(*tblLineas, "CDGO_ITEM");
        if (item.isEmpty()) {
            Dialogs::showMessage(QStringLiteral("No ha seleccionado artículo"));
            return;
        }
        // Prices are kept in one column per month. Month 13 has none of its own and uses that of
        // month 12, so both "12" and "13" give VLRVTA12.
        const QString price = QStringLiteral("VLRVTA") + (gParams.Month == QLatin1String("13") ? QStringLiteral("12") : gParams.Month);
        // Replaces the filter of the previous call, so the list holds the prices of this line's
        // article and no other.
        m_prices->setFilter(QStringLiteral("CDGOINV = :i"), {{QStringLiteral("i"), item}});
        m_prices->setFiltered(true);
        if (SearchDialog().SearchTable(nullptr, m_prices, {QStringLiteral("LISTA"), price},
                                       {QStringLiteral("Lista"), QStringLiteral("Valor Vnta")},
                                       QString::fromUtf8("Seleccione valor del artículo")) == TfmSrchDlg::mrOk &&
            !m_prices->isEmpty())
            tblLineas->fieldByName(field)->setAsFloat(m_prices->fieldByName(price)->asFloat());
    }
}

// Fills a service line in one go from the chosen service. The account column is the one with a
// button, but the service code goes into CDGO_CONC, which the check before posting looks at.
void TfmCfgFacLotes::dbgServiciosEditButtonClick(int column)
{
    if (!tblLineas->isEditing() || dbgServicios->columnFieldName(column) != QLatin1String("CDGO_ITEM"))
        return;
    if (SearchDialog().SearchTable(nullptr, m_services,
                                   {QStringLiteral("CONCCFE"), QStringLiteral("CNTACFE"), QStringLiteral("DESCCFE")},
                                   {QString::fromUtf8("Código"), QStringLiteral("Cuenta"), QString::fromUtf8("Descripción")},
                                   QStringLiteral("Seleccione el Servicio")) != TfmSrchDlg::mrOk ||
        m_services->isEmpty())
        return;
    // The defaults are asked for by service code, not by account. They include price, tax class
    // and VAT, which the change handler of CDGO_ITEM does not supply for service formats.
    const BF::LineDefaults d = BF::ServiceDefaults(*dmGlobal->AdsLocal(), fieldText(*m_services, "CONCCFE"));
    tblLineas->fieldByName(QStringLiteral("CDGO_CONC"))->setAsString(d.serviceCode);
    tblLineas->fieldByName(QStringLiteral("CDGO_ITEM"))->setAsString(d.account);
    tblLineas->fieldByName(QStringLiteral("VUNI_ITEM"))->setAsFloat(d.unitPrice);
    tblLineas->fieldByName(QStringLiteral("DESCR"))->setAsString(d.description);
    tblLineas->fieldByName(QStringLiteral("GRAVAME"))->setAsString(d.taxClass);
    tblLineas->fieldByName(QStringLiteral("P_IVA"))->setAsFloat(d.vatPercent);
}

// Writes just the concept's code. The description, account and value are the work of that field's
// change handler, so a typed and a picked code are treated alike.
void TfmCfgFacLotes::dbgConceptosEditButtonClick(int column)
{
    if (!tblConceptos->isEditing() || dbgConceptos->columnFieldName(column) != QLatin1String("CDGO_CONC"))
        return;
    if (SearchDialog().SearchTable(nullptr, m_concepts,
                                   {QStringLiteral("CDGOIMP"), QStringLiteral("DESCIMP"), QStringLiteral("CDGOCTA")},
                                   {QString::fromUtf8("Código"), QString::fromUtf8("Descripción"), QStringLiteral("Cuenta")},
                                   QStringLiteral("Seleccione el Concepto")) == TfmSrchDlg::mrOk &&
        !m_concepts->isEmpty())
        tblConceptos->fieldByName(QStringLiteral("CDGO_CONC"))->setAsString(fieldText(*m_concepts, "CDGOIMP"));
}

// Works on a customer row being edited and on its code column alone. The name beside it follows
// from the lookup field and is not written here.
void TfmCfgFacLotes::dbgClientesEditButtonClick(int column)
{
    if (!tblClientes->isEditing() || dbgClientes->columnFieldName(column) != QLatin1String("CDGOCLI"))
        return;
    if (SearchDialog().SearchTable(nullptr, m_customers, {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                   {QString::fromUtf8("Código"), QStringLiteral("Nombre Cliente")},
                                   QStringLiteral("Seleccione Cliente")) == TfmSrchDlg::mrOk &&
        !m_customers->isEmpty())
        tblClientes->fieldByName(QStringLiteral("CDGOCLI"))->setAsString(fieldText(*m_customers, "CDGOCLI"));
}

} // namespace zav
