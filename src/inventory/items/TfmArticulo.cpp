/*
 * Maintains the item master, one TBLINVCB row at a time, together with the detail rows that hang
 * from it: company-wide and per-warehouse prices, substitutes, alternate suppliers and read-only
 * stock. The constructor wires tables, pages and row handlers while the tables are still closed;
 * FormCreate then opens the lookup tables, the master and the details in that order and attaches
 * the field handlers. A change in the master reaches dtsMaestroDataChange, which decides from the
 * item's kind, its cost handling and the edit state what is shown. Level, parent and kind feed
 * m_parentLevel and m_parentRequired, which the hierarchy check reads before a post. Price and
 * substitute rows can be added just while the item itself is not being edited, and a saved or
 * deleted price row is carried on to its consignment twin.
 */
#include "inventory/items/TfmArticulo.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/items/TrptListArt.h"
#include "inventory/rules/ItemPictures.h"
#include "inventory/rules/ItemPriceRuns.h"
#include "inventory/rules/ItemRules.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Caption shared by the copy buttons of both price pages. The level it speaks of is the set of
// items under the same parent, since CopyPricesToSiblings hands the current item's DEPDMIN to the
// run.
const QString kCopyCaption = QString::fromUtf8("Utilizar esta configuración para todos los artículos de este nivel");
const QString kDeleteQuestion = QString::fromUtf8("Está seguro que desea borrar el Registro?");
const QString kBaseMessage = QString::fromUtf8("El valor base debe ser un número entre uno (1) y tres (3)");
const QString kMarginMessage =
    QString::fromUtf8("El valor del margen debe  estar entre uno (1) y noventa y nueve (99)");
const QString kPriceMessage = QString::fromUtf8("El Precio debe ser mayor a cero");
// Compared as it stands with gParams.CompanyType; on a match the author and subject panel is shown
// and joins the controls that SetDetailControls switches. The comparison is exact, so a different
// spelling of the company type leaves the panel hidden.
const QString kBookshop = QStringLiteral("Librerias");

// Without a focus policy the button leaves the keyboard focus in the edit beside it when clicked.
// FormKeyDown also relies on the pairing of edit and button, since F4 in the edit clicks this
// button instead of repeating its lookup.
QToolButton* lookupButton(QWidget* parent, const QString& name, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("..."));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* caption(QWidget* parent, const QString& text, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    // The object name is set just for the labels that are addressed later; plain captions stay
    // unnamed.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A radio group whose buttons take no part in the dataset: the window writes
// the field when one is clicked and shows the field when the row changes.
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& captions,
                      const QString& buttonPrefix, QList<QRadioButton*>& buttons)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto* layout = new QHBoxLayout(box);
    for (const QString& c : captions) {
        auto* radio = new QRadioButton(c, box);
        // The button's name is built from its caption without spaces: prefix "rbCosto" and caption
        // "Por Bodega" give "rbCostoPorBodega". Changing a caption therefore also changes the name
        // the button can be found by. The position in the list matters too, as the handlers
        // receive the index and not the caption.
        radio->setObjectName(buttonPrefix + QString(c).remove(QLatin1Char(' ')));
        layout->addWidget(radio);
        buttons << radio;
    }
    return box;
}

// Checks the button at index and clears the others; -1, or an index past the end, leaves the whole
// group unchecked.
void check(const QList<QRadioButton*>& buttons, int index)
{
    for (int i = 0; i < buttons.size(); ++i) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked by code, so
        // exclusivity is lifted around the change and restored after it. Without this, an index of
        // -1 would leave the previous item's choice on screen.
        buttons[i]->setAutoExclusive(false);
        buttons[i]->setChecked(i == index);
        buttons[i]->setAutoExclusive(true);
    }
}

// The connection that the price, cost and movement work runs on. The pointer is dereferenced
// without a test, so dmGlobal must exist and its AdsLocal connection must be set before a caller
// gets here.
data::Connection& year()
{
    return *dmGlobal->AdsLocal();
}

} // namespace

// Builds the window with its tables closed. The handlers hooked to the tables' afterOpen must be
// in place before FormCreate opens them, and the widgets the data events touch must exist by then,
// so opening a table from here would run handlers on null pointers.
TfmArticulo::TfmArticulo(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmArticulo"));
    setWindowTitle(QString::fromUtf8("Actualización de Artículos"));
    resize(900, 640);
    // Every month-dependent column is the session's working month.
    m_monthNumber = std::clamp(gParams.Month.toInt(), 1, 12);
    // Two digits, because it is appended to field names: month 3 gives "03" and so MARGEN03 and
    // VLRVTA03. The clamp before it turns an empty or unreadable month, which converts to 0, into
    // month 1.
    m_month = QStringLiteral("%1").arg(m_monthNumber, 2, 10, QLatin1Char('0'));
    if (dmGlobal && dmGlobal->AdsGlobal())
        m_pictureFolder = ItemPictures::Folder(dmGlobal->AdsGlobal()->path());

    tblMaestro->setTableName(QStringLiteral("TBLINVCB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOINV"));
    tblMaestro->setTag(1);

    // A second cursor on the master's own table, limited to group items, so finding a parent does
    // not move the row being edited. tblArticulo below is the same idea for detail items and
    // supplies the substitutes' names and choices.
    tblArticuloPadre =
        makeTable(QStringLiteral("tblArticuloPadre"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticuloPadre->setFilter(QStringLiteral("TIPOMIN = 'G'"));
    tblArticuloPadre->setFiltered(true);
    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblArticulo->setFiltered(true);
    // The company-wide grid shows the rows without warehouse, the other one
    // the rows of a warehouse, so a row is never edited as the other kind.
    tblPrecio = makeTable(QStringLiteral("tblPrecio"), QStringLiteral("TBLINVLP"), QStringLiteral("CDGOINV"));
    tblPrecio->setFilter(QStringLiteral("BDGAMIN = ''"));
    tblPrecio->setFiltered(true);
    tblPrecioXBodega =
        makeTable(QStringLiteral("tblPrecioXBodega"), QStringLiteral("TBLINVLP"), QStringLiteral("BDGAMIN"));
    tblPrecioXBodega->setFilter(QStringLiteral("BDGAMIN <> ''"));
    tblPrecioXBodega->setFiltered(true);
    // Both tables read TBLINVSU and differ in their index. In that table CODSMIN holds the item
    // the row belongs to, while CDGOINV holds the other party: the substitute's item code in one,
    // the supplier's code in the other.
    tblSustituto = makeTable(QStringLiteral("tblSustituto"), QStringLiteral("TBLINVSU"), QStringLiteral("CODSMIN_S"));
    tblProvAlter = makeTable(QStringLiteral("tblProvAlter"), QStringLiteral("TBLINVSU"), QStringLiteral("CODSMIN_N"));
    tblExistencias = makeTable(QStringLiteral("tblExistencias"), QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
    tblExistencias->setReadOnly(true);
    tblParin = makeTable(QStringLiteral("tblParin"), QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"));
    tblBodega = makeTable(QStringLiteral("tblBodega"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    tblListaPrecio = makeTable(QStringLiteral("tblListaPrecio"), QStringLiteral("TBLPARMX"), QStringLiteral("CDGOPMX"));
    tblListaPrecio->setFilter(QStringLiteral("TIPOPMX = '11'"));
    tblListaPrecio->setFiltered(true);
    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblPaiva = makeTable(QStringLiteral("tblPaiva"), QStringLiteral("TBLPAIVA"), QStringLiteral("CDGOIVA"));
    TblPaiva2 = makeTable(QStringLiteral("TblPaiva2"), QStringLiteral("TBLPAIVA2"), QStringLiteral("CDGOIVA"));
    TempQuery = makeQuery(QStringLiteral("TempQuery"));

    // The list name is looked up through LISTA and is not stored in the price row. It follows the
    // filter put on tblListaPrecio above, so a code outside that filter finds no name.
    for (data::Table* list : {tblPrecio, tblPrecioXBodega})
        list->addLookupField(QStringLiteral("NombLista"), data::FieldType::Character, 30, QStringLiteral("LISTA"),
                             tblListaPrecio, QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"));
    // The row's CDGOINV is the substitute's code here, so it is looked up among the detail items.
    // In tblProvAlter the field of the same name is a supplier's code and is looked up in
    // tblProveedor instead.
    tblSustituto->addLookupField(QStringLiteral("DescSustituto"), data::FieldType::Character, 50,
                                 QStringLiteral("CDGOINV"), tblArticulo, QStringLiteral("CDGOINV"),
                                 QStringLiteral("DESCMIN"));
    tblProvAlter->addLookupField(QStringLiteral("NombProveedor"), data::FieldType::Character, 35,
                                 QStringLiteral("CDGOINV"), tblProveedor, QStringLiteral("CDGOPRV"),
                                 QStringLiteral("NOMBPRV"));

    dtsPrecio = makeSource(tblPrecio, QStringLiteral("dtsPrecio"));
    dtsPrecioXBodega = makeSource(tblPrecioXBodega, QStringLiteral("dtsPrecioXBodega"));
    dtsSustituto = makeSource(tblSustituto, QStringLiteral("dtsSustituto"));
    dtsProvAlter = makeSource(tblProvAlter, QStringLiteral("dtsProvAlter"));
    dtsExistencias = makeSource(tblExistencias, QStringLiteral("dtsExistencias"));
    // The details follow the master's current item, which is why moving in the master changes the
    // rows of the detail pages without further code.
    for (data::Table* detail : {tblPrecio, tblPrecioXBodega, tblExistencias}) {
        detail->setMasterSource(dtsMaestro);
        detail->setMasterFields(QStringLiteral("CDGOINV"));
    }
    for (data::Table* detail : {tblSustituto, tblProvAlter}) {
        detail->setMasterSource(dtsMaestro);
        detail->setMasterFields(QStringLiteral("CDGOINV"));
    }
    // Typing in a detail grid does not start an edit by itself; the row has to be put in edit or
    // insert first, for example with the page's navigator. dtsExistencias is left out because its
    // table is read-only.
    for (data::DataSource* s : {dtsPrecio, dtsPrecioXBodega, dtsSustituto, dtsProvAlter})
        s->setAutoEdit(false);
    // The copy buttons depend on the price table having a row and not being edited, so they are
    // set again on both kinds of event. The buttons do not exist yet at this point; the tables
    // open later, in FormCreate, once buildPricePages has made them.
    for (data::DataSource* s : {dtsPrecio, dtsPrecioXBodega}) {
        connect(s, &data::DataSource::dataChanged, this, [this] { updateCopyButtons(); });
        connect(s, &data::DataSource::stateChanged, this, [this] { updateCopyButtons(); });
    }

    // The order of these calls is the order of the tabs: the pages they add are inserted just
    // before the grid page, so a page built later stands to the right of one built earlier and
    // "Tabla" stays behind them.
    buildHeader();
    buildDataPage();
    buildDetailPage();
    buildPricePages();
    buildStockAndHistoryPages();
    buildSubstitutePages();
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOINV"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("DESCMIN"), QStringLiteral("DESCRIPCION")),
                            MasterFormKit::Column(QStringLiteral("NIVEMIN"), QStringLiteral("NIVEL")),
                            MasterFormKit::Column(QStringLiteral("REFEMIN"), QStringLiteral("REFERENCIA")),
                            MasterFormKit::Column(QStringLiteral("TIPOMIN"), QStringLiteral("TIPO")),
                            MasterFormKit::Column(QStringLiteral("DEPDMIN"), QStringLiteral("DEPENDE"))});
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));

    // One bar serves the price copy, the replication into later months and the margin refresh. It
    // is hidden until one of those runs shows it.
    pbProgreso = new QProgressBar(this);
    pbProgreso->setObjectName(QStringLiteral("pbProgreso"));
    pbProgreso->setVisible(false);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(pbProgreso);
    tbtMargenes = new QToolButton(ToolBar1);
    tbtMargenes->setObjectName(QStringLiteral("tbtMargenes"));
    tbtMargenes->setText(QStringLiteral("Actualizar Margenes"));
    tbtMargenes->setToolTip(QStringLiteral("Actualizar Margenes de Precios Fijos"));
    tbtMargenes->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(tbtMargenes);
    connect(tbtMargenes, &QToolButton::clicked, this, [this] { runCommand([this] { RefreshFixedPriceMargins(); }); });

    // Taken and connected after the pages are built, because inserting a tab before the current
    // one shifts the indexes and may emit currentChanged.
    m_previousTab = pgcControl->currentIndex();
    connect(pgcControl, &QTabWidget::currentChanged, this, [this](int index) {
        // The signal brings the new index alone, so the page being left is remembered between
        // calls. m_previousTab is advanced before tabLeft runs, so it is already right if the
        // command fails or changes the page again.
        const int previous = m_previousTab;
        m_previousTab = index;
        runCommand([this, previous] { tabLeft(previous); });
    });
    // The kind and the cost handling chosen while typing show or hide the
    // group, the VAT parameter and the price pages at once, as moving to
    // another item does.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        if (field && (field->fieldName() == QLatin1String("TIPOMIN") || field->fieldName() == QLatin1String("TPCSMIN")))
            dtsMaestroDataChange();
    });
    // Covers an edit begun in another way than the menu, such as typing in a bound control: the
    // state change leads to the same preparation as mniModificarClick. m_showing keeps out state
    // changes that occur while the window is refreshing itself.
    connect(dtsMaestro, &data::DataSource::stateChanged, this, [this] {
        if (tblMaestro->active() && tblMaestro->state() == data::DatasetState::Edit && !m_showing)
            runCommand([this] { mniModificarClick(); });
    });
}

// ---------------------------------------------------------------------------
// Layout

void TfmArticulo::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlCabecera"));
    auto* grid = new QGridLayout(header);
    // The code and description are forced to upper case as they are typed, like the text edits of
    // the two pages below.
    edtCodigo = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDGOINV"), QStringLiteral("edtCodigo"), header);
    edtCodigo->setUpperCase(true);
    edtDescripcion =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("DESCMIN"), QStringLiteral("edtDescripcion"), header);
    edtDescripcion->setUpperCase(true);
    rgTipo = radioGroup(header, QStringLiteral("rgTipo"), QStringLiteral("Tipo"),
                        {QStringLiteral("General"), QStringLiteral("Detalle")}, QStringLiteral("rbTipo"), rbTipo);
    // clicked is emitted for a user's press and not for setChecked, so showing a row through
    // check() does not write the value back into the field. Connecting toggled instead would turn
    // moving between items into a change.
    for (int i = 0; i < rbTipo.size(); ++i)
        connect(rbTipo[i], &QRadioButton::clicked, this, [this, i] { runCommand([this, i] { kindChosen(i); }); });
    imgArticulo = new QLabel(header);
    imgArticulo->setObjectName(QStringLiteral("imgArticulo"));
    imgArticulo->setFixedSize(96, 72);
    imgArticulo->setScaledContents(true);
    imgArticulo->setFrameShape(QFrame::Box);
    sbtImagen = lookupButton(header, QStringLiteral("sbtImagen"), QStringLiteral("Asignar Imagen"));
    connect(sbtImagen, &QToolButton::clicked, this, [this] { runCommand([this] { AssignPicture(); }); });
    grid->addWidget(caption(header, QString::fromUtf8("Código")), 0, 0);
    grid->addWidget(edtCodigo, 0, 1);
    grid->addWidget(caption(header, QString::fromUtf8("Descripción")), 1, 0);
    grid->addWidget(edtDescripcion, 1, 1);
    grid->addWidget(rgTipo, 2, 1);
    grid->addWidget(imgArticulo, 0, 2, 3, 1);
    grid->addWidget(sbtImagen, 0, 3);
    // The header stands above the pages.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(box->indexOf(pgcControl), header);
    setTabOrder(edtCodigo, edtDescripcion);
}

void TfmArticulo::buildDataPage()
{
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    auto* grid = new QGridLayout(tbsDatos);
    // Makes a text edit bound to a master field, in upper case. The number helper beside it makes
    // the numeric kind; both put the widget on this page, which the layout below then places.
    auto edit = [this](const char* field, const char* name) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), tbsDatos);
        e->setUpperCase(true);
        return e;
    };
    auto number = [this](const char* field, const char* name) {
        return ui::bind<ui::DBNumEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), tbsDatos);
    };
    edtNivel = number("NIVEMIN", "edtNivel");
    edtPadre = edit("DEPDMIN", "edtPadre");
    sbtPadre = lookupButton(tbsDatos, QStringLiteral("sbtPadre"), QString::fromUtf8("Buscar Artículo"));
    edtLocalizacion = edit("LOCAMIN", "edtLocalizacion");
    pnlLibreria = new QWidget(tbsDatos);
    pnlLibreria->setObjectName(QStringLiteral("pnlLibreria"));
    auto* book = new QGridLayout(pnlLibreria);
    edtAutor = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("AUTOR"), QStringLiteral("edtAutor"), pnlLibreria);
    edtTema = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("TEMA"), QStringLiteral("edtTema"), pnlLibreria);
    book->addWidget(caption(pnlLibreria, QStringLiteral("Autor")), 0, 0);
    book->addWidget(edtAutor, 0, 1);
    book->addWidget(caption(pnlLibreria, QStringLiteral("Tema")), 1, 0);
    book->addWidget(edtTema, 1, 1);
    edtClaseStock = edit("CLSTMIN", "edtClaseStock");
    edtGarantia = edit("GTIAMIN", "edtGarantia");
    edtProveedor = edit("PROVMIN", "edtProveedor");
    sbtProveedor = lookupButton(tbsDatos, QStringLiteral("sbtProveedor"), QStringLiteral("Buscar Proveedor"));
    edtReferencia = edit("REFEMIN", "edtReferencia");
    edtUnidadAlm = edit("UDALMIN", "edtUnidadAlm");
    edtEmpOrigen = edit("UDORMIN", "edtEmpOrigen");
    edtUnidEmpaque = number("UXEPMIN", "edtUnidEmpaque");
    edtPeso = number("PSOKMIN", "edtPeso");
    edtPLU = edit("PLUPMIN", "edtPLU");
    edtCantMinima = number("QMINMIN", "edtCantMinima");
    edtReorden = number("REORMIN", "edtReorden");
    edtTiempoRepos = number("TPORMIN", "edtTiempoRepos");
    chkImpConsumo = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("IMPTOCMO"), QStringLiteral("chkImpConsumo"),
                                             QStringLiteral("Maneja Impuesto de Consumo"), tbsDatos);
    lblValorImpConsumo = caption(tbsDatos, QStringLiteral("Valor"), QStringLiteral("lblValorImpConsumo"));
    edtValorImpConsumo = number("VLRIMTOCMO", "edtValorImpConsumo");

    // The position in this list is the row in the grid. An entry without a label spans two
    // columns, as the book panel does with captions of its own inside it.
    const std::pair<const char*, QWidget*> rows[] = {
        {"Nivel", edtNivel},
        {"Dependiente del Código", edtPadre},
        {"Localización", edtLocalizacion},
        {nullptr, pnlLibreria},
        {"Clase Stock", edtClaseStock},
        {"Garantía", edtGarantia},
        {"Proveedor", edtProveedor},
        {"Referencia", edtReferencia},
        {"Unidad Almacenamiento", edtUnidadAlm},
        {"Emp. Origen", edtEmpOrigen},
        {"Unidades por Empaque", edtUnidEmpaque},
        {"Peso (kg)", edtPeso},
        {"PLU", edtPLU},
        {"Cantidad Mínima", edtCantMinima},
        {"Punto de Reorden", edtReorden},
        {"Tiempo de Reposición", edtTiempoRepos},
    };
    int r = 0;
    for (const auto& [label, widget] : rows) {
        if (label)
            grid->addWidget(caption(tbsDatos, QString::fromUtf8(label)), r, 0);
        grid->addWidget(widget, r, 1, 1, label ? 1 : 2);
        ++r;
    }
    // The lookup buttons are placed by fixed row: row 1 is the parent's code and row 6 the
    // supplier, counting the list above from 0 with the book panel as row 3. An entry inserted
    // before either of them means changing these numbers too.
    grid->addWidget(sbtPadre, 1, 2);
    grid->addWidget(sbtProveedor, 6, 2);
    // The loop leaves r at the row after the last entry, 16 with the present list, so the
    // consumption tax box goes to row 16, its value to 17 and the stretch that pushes the rows up
    // to 18.
    grid->addWidget(chkImpConsumo, r, 1);
    grid->addWidget(lblValorImpConsumo, r + 1, 0);
    grid->addWidget(edtValorImpConsumo, r + 1, 1);
    grid->setRowStretch(r + 2, 1);
    connect(sbtPadre, &QToolButton::clicked, this, [this] { runCommand([this] { pickParent(); }); });
    connect(sbtProveedor, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            pickInto(tblProveedor, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                     QStringLiteral("Seleccione un Proveedor"), QStringLiteral("PROVMIN"), QStringLiteral("CDGOPRV"));
        });
    });
}

void TfmArticulo::buildDetailPage()
{
    // Made without a parent because insertTab gives it to the tab control, which then owns it.
    // Placing it at the grid page's index puts it just before that page.
    tbsDetalle = new QWidget;
    tbsDetalle->setObjectName(QStringLiteral("tbsDetalle"));
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsDetalle, QStringLiteral("Detalle"));
    auto* grid = new QGridLayout(tbsDetalle);
    auto edit = [this](const char* field, const char* name) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), tbsDetalle);
        e->setUpperCase(true);
        return e;
    };
    auto number = [this](const char* field, const char* name) {
        return ui::bind<ui::DBNumEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), tbsDetalle);
    };
    lblParametro = caption(tbsDetalle, QString::fromUtf8("Parámetro de Inventario"), QStringLiteral("lblParametro"));
    edtParametro = edit("CDGOPAR", "edtParametro");
    sbtParametro = lookupButton(tbsDetalle, QStringLiteral("sbtParametro"), QString::fromUtf8("Buscar Parámetro"));
    // The name labels start empty and are filled by showNames from the codes beside them.
    lblNombParin = caption(tbsDetalle, QString(), QStringLiteral("lblNombParin"));
    edtFOB = number("VUUSMIN", "edtFOB");
    edtCambio = number("CBUSMIN", "edtCambio");
    edtFactorCIF = number("FCI2MIN", "edtFactorCIF");
    edtCostoCIF = number("BCD2MIN", "edtCostoCIF");
    // The CIF cost is a result: importCostChanged writes it from the FOB value and the factor. It
    // is read-only and takes no focus so that a typed figure cannot disagree with those two.
    edtCostoCIF->setControlReadOnly(true);
    edtCostoCIF->setFocusPolicy(Qt::NoFocus);
    edtGarantiaVenta = edit("GTIVMIN", "edtGarantiaVenta");
    edtPorcIva = number("PIVAMIN", "edtPorcIva");
    lblIva = caption(tbsDetalle, QString::fromUtf8("Código IVA"), QStringLiteral("lblIva"));
    edtIva = edit("CDGOIVA", "edtIva");
    sbtIva = lookupButton(tbsDetalle, QStringLiteral("sbtIva"), QStringLiteral("Buscar IVA"));
    lblNombIva = caption(tbsDetalle, QString(), QStringLiteral("lblNombIva"));
    edtIvaCompra = edit("CDGOIVA2", "edtIvaCompra");
    sbtIvaCompra = lookupButton(tbsDetalle, QStringLiteral("sbtIvaCompra"), QStringLiteral("Buscar IVA Compra"));
    lblNombIvaCompra = caption(tbsDetalle, QString(), QStringLiteral("lblNombIvaCompra"));
    // The order of the captions is a contract: index 0, 1 and 2 are stored as "G", "E" and "X" by
    // vatKindChosen and read back in the same order by showRadios. Reordering them here alone
    // would store the wrong letter.
    rgAplicacionIva = radioGroup(tbsDetalle, QStringLiteral("rgAplicacionIva"), QString::fromUtf8("Aplicación IVA"),
                                 {QStringLiteral("Gravado"), QStringLiteral("Exento"), QStringLiteral("Excluido")},
                                 QStringLiteral("rbIva"), rbAplicacionIva);
    // Index 0 stands for TPCSMIN true and index 1 for false, both in costLevelChosen and in
    // showRadios.
    rgNivelCosto =
        radioGroup(tbsDetalle, QStringLiteral("rgNivelCosto"), QStringLiteral("Nivel de Manejo del Costo"),
                   {QStringLiteral("Global"), QStringLiteral("Por Bodega")}, QStringLiteral("rbCosto"), rbNivelCosto);
    // The cost labels are not bound to fields. dtsMaestroDataChange computes them for the working
    // month, and just while the item is not being edited.
    lblCostoProm = caption(tbsDetalle, QString(), QStringLiteral("lblCostoProm"));
    lblCostoCalc = caption(tbsDetalle, QString(), QStringLiteral("lblCostoCalc"));
    lblCostoPromRc = caption(tbsDetalle, QString(), QStringLiteral("lblCostoPromRc"));
    lblCostoCalcRc = caption(tbsDetalle, QString(), QStringLiteral("lblCostoCalcRc"));

    grid->addWidget(lblParametro, 0, 0);
    grid->addWidget(edtParametro, 0, 1);
    grid->addWidget(sbtParametro, 0, 2);
    grid->addWidget(lblNombParin, 0, 3);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Vr Unit. FOB US$", edtFOB},       {"Cambio 1 US$", edtCambio},          {"Factor CIF", edtFactorCIF},
        {"Costo Uni CIF US$", edtCostoCIF}, {"Garantía Venta", edtGarantiaVenta}, {"% IVA", edtPorcIva},
    };
    // Starts at 1 because the inventory parameter has row 0. The loop fills rows 1 to 6, so the
    // VAT code lands on row 7, and from there on r is advanced as each row is completed.
    int r = 1;
    for (const auto& [label, widget] : rows) {
        grid->addWidget(caption(tbsDetalle, QString::fromUtf8(label)), r, 0);
        grid->addWidget(widget, r++, 1);
    }
    grid->addWidget(lblIva, r, 0);
    grid->addWidget(edtIva, r, 1);
    grid->addWidget(sbtIva, r, 2);
    grid->addWidget(lblNombIva, r++, 3);
    grid->addWidget(caption(tbsDetalle, QString::fromUtf8("Parámetro de IVA Compra")), r, 0);
    grid->addWidget(edtIvaCompra, r, 1);
    grid->addWidget(sbtIvaCompra, r, 2);
    grid->addWidget(lblNombIvaCompra, r++, 3);
    grid->addWidget(rgAplicacionIva, r++, 0, 1, 4);
    grid->addWidget(rgNivelCosto, r++, 0, 1, 4);
    grid->addWidget(caption(tbsDetalle, QStringLiteral("Costo Unitario Prom")), r, 0);
    grid->addWidget(lblCostoProm, r++, 1);
    grid->addWidget(caption(tbsDetalle, QStringLiteral("Costo Unit Calc")), r, 0);
    grid->addWidget(lblCostoCalc, r++, 1);
    grid->addWidget(caption(tbsDetalle, QString::fromUtf8("Costo Prom Consignación")), r, 0);
    grid->addWidget(lblCostoPromRc, r++, 1);
    grid->addWidget(caption(tbsDetalle, QString::fromUtf8("Costo Calc Consignación")), r, 0);
    grid->addWidget(lblCostoCalcRc, r++, 1);
    grid->setRowStretch(r, 1);

    for (int i = 0; i < rbAplicacionIva.size(); ++i)
        connect(rbAplicacionIva[i], &QRadioButton::clicked, this,
                [this, i] { runCommand([this, i] { vatKindChosen(i); }); });
    for (int i = 0; i < rbNivelCosto.size(); ++i)
        connect(rbNivelCosto[i], &QRadioButton::clicked, this,
                [this, i] { runCommand([this, i] { costLevelChosen(i); }); });
    connect(sbtParametro, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            pickInto(tblParin, {QStringLiteral("CDGOPAR"), QStringLiteral("NOMBPAR")},
                     QString::fromUtf8("Seleccione un Parámetro de Inventario"), QStringLiteral("CDGOPAR"),
                     QStringLiteral("CDGOPAR"));
        });
    });
    connect(sbtIva, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            pickInto(tblPaiva, {QStringLiteral("CDGOIVA"), QStringLiteral("NOMBIVA")},
                     QString::fromUtf8("Seleccione un Parámetro de IVA"), QStringLiteral("CDGOIVA"),
                     QStringLiteral("CDGOIVA"));
            // Chosen or not, the rate shown is the current parameter's.
            if (tblPaiva->active() && !tblPaiva->isEmpty() && inInsertOrEdit())
                tblMaestro->fieldByName(QStringLiteral("PIVAMIN"))
                    ->setAsFloat(tblPaiva->fieldByName(QStringLiteral("PORCIVA"))->asFloat());
        });
    });
    connect(sbtIvaCompra, &QToolButton::clicked, this, [this] {
        runCommand([this] {
            pickInto(TblPaiva2, {QStringLiteral("CDGOIVA"), QStringLiteral("NOMBIVA")},
                     QString::fromUtf8("Seleccione un Parámetro de IVA"), QStringLiteral("CDGOIVA2"),
                     QStringLiteral("CDGOIVA"));
        });
    });
}

void TfmArticulo::buildPricePages()
{
    // Builds one price page and hands its navigator, grid and button back through the reference
    // parameters. The two pages differ in names, source and the leading warehouse column; sharing
    // the rest keeps them alike.
    auto page = [this](const QString& name, data::DataSource* source, ui::DBNavigator*& nav, ui::DBGrid*& grid,
                       QPushButton*& copy, bool perWarehouse) {
        auto* w = new QWidget;
        w->setObjectName(name);
        pgcControl->insertTab(pgcControl->indexOf(tbsGrid), w, QStringLiteral("Precios"));
        auto* layout = new QVBoxLayout(w);
        nav = new ui::DBNavigator(w);
        nav->setObjectName(perWarehouse ? QStringLiteral("nvgPrecioBodega") : QStringLiteral("nvgPrecio"));
        nav->setDataSource(source);
        nav->setConfirmDelete(false); // the table asks its own question
        layout->addWidget(nav);
        grid = new ui::DBGrid(w);
        grid->setObjectName(perWarehouse ? QStringLiteral("dbgPrecioBodega") : QStringLiteral("dbgPrecio"));
        grid->setDataSource(source);
        // The base shows what it prices from; the code is still what is typed.
        ui::GridColumn baseColumn = MasterFormKit::Column(QStringLiteral("BASE"), QStringLiteral("BASE"));
        // displayText changes what is drawn and not what is stored, so the rules can go on
        // comparing BASE with its short codes. The width is measured from a long caption because
        // the code alone would make the column too narrow for it.
        baseColumn.displayText = [](const QVariant& value) { return ItemRules::BaseCaption(value.toString()); };
        baseColumn.width = grid->fontMetrics().horizontalAdvance(QStringLiteral("2. Costo Calculado")) + 16;
        QList<ui::GridColumn> columns;
        if (perWarehouse)
            columns << MasterFormKit::Column(QStringLiteral("BDGAMIN"), QStringLiteral("BODEGA"));
        // The margin and price columns are those of the working month: in month 3 the grid edits
        // MARGEN03 and VLRVTA03. lockPriceColumns finds the columns again by these names, so they
        // must be built in the same way there.
        columns << MasterFormKit::Column(QStringLiteral("LISTA"), QStringLiteral("LISTA"))
                << MasterFormKit::Column(QStringLiteral("NombLista"), QStringLiteral("NOMBRE LISTA"), true)
                << baseColumn << MasterFormKit::Column(QStringLiteral("MARGEN") + m_month, QStringLiteral("MARGEN"))
                << MasterFormKit::Column(QStringLiteral("VLRVTA") + m_month, QStringLiteral("VALOR VENTA"))
                << MasterFormKit::Column(QStringLiteral("USER"), QStringLiteral("USUARIO"), true);
        grid->setColumns(columns);
        layout->addWidget(grid, 1);
        copy = new QPushButton(kCopyCaption, w);
        copy->setObjectName(perWarehouse ? QStringLiteral("btnCopiarPrecioBodega") : QStringLiteral("btnCopiarPrecio"));
        copy->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(copy);
        connect(copy, &QPushButton::clicked, this,
                [this, perWarehouse] { runCommand([this, perWarehouse] { CopyPricesToSiblings(perWarehouse); }); });
        return w;
    };
    tbsPrecios = page(QStringLiteral("tbsPrecios"), dtsPrecio, nvgPrecio, dbgPrecio, btnCopiarPrecio, false);
    tbsPreciosBodega = page(QStringLiteral("tbsPreciosBodega"), dtsPrecioXBodega, nvgPrecioBodega, dbgPrecioBodega,
                            btnCopiarPrecioBodega, true);
    // Has to come after the grids are made, because the row handlers set focus and columns on
    // them, and before FormCreate opens the tables, because the field handlers are attached in
    // afterOpen.
    hookPriceRows(tblPrecio, false);
    hookPriceRows(tblPrecioXBodega, true);
}

void TfmArticulo::buildStockAndHistoryPages()
{
    tbsExistencias = new QWidget;
    tbsExistencias->setObjectName(QStringLiteral("tbsExistencias"));
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsExistencias, QStringLiteral("Existencias"));
    auto* layout = new QVBoxLayout(tbsExistencias);
    dbgExistencias = new ui::DBGrid(tbsExistencias);
    dbgExistencias->setObjectName(QStringLiteral("dbgExistencias"));
    dbgExistencias->setDataSource(dtsExistencias);
    dbgExistencias->setReadOnly(true);
    // The closing balances are the next month's opening ones, or the year's
    // final balances from November on.
    const QString next = QStringLiteral("%1").arg(m_monthNumber + 1, 2, 10, QLatin1Char('0'));
    const bool last = m_monthNumber > 11;
    const std::pair<QString, const char*> columns[] = {
        {QStringLiteral("BDGAMIN"), "BODEGA"},
        {QStringLiteral("UNDVEN") + m_month, "UND. VEND"},
        {QStringLiteral("VLRVEN") + m_month, "VALOR"},
        {QStringLiteral("UNDCMP") + m_month, "UND. COMPRA"},
        {QStringLiteral("VLRCMP") + m_month, "VALOR"},
        {QStringLiteral("SANU") + m_month, "SALDO ANT UND"},
        {QStringLiteral("MDBU") + m_month, "DEBITO UND"},
        {QStringLiteral("MCRU") + m_month, "CREDITO UND"},
        {last ? QStringLiteral("SALDOU") : QStringLiteral("SANU") + next, "SALDO ACT UND"},
        {QStringLiteral("SANV") + m_month, "SALDO ANT VALOR"},
        {QStringLiteral("MDBV") + m_month, "DEBITO VALOR"},
        {QStringLiteral("MCRV") + m_month, "CREDITO VALOR"},
        {last ? QStringLiteral("SALDOV") : QStringLiteral("SANV") + next, "SALDO ACT VALOR"},
        {QStringLiteral("USER"), "USUARIO"},
    };
    QList<ui::GridColumn> list;
    for (const auto& [field, title] : columns)
        list << MasterFormKit::Column(field, QString::fromLatin1(title), true);
    dbgExistencias->setColumns(list);
    layout->addWidget(dbgExistencias);

    tbsHistoricos = new QWidget;
    tbsHistoricos->setObjectName(QStringLiteral("tbsHistoricos"));
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsHistoricos, QString::fromUtf8("Históricos"));
    auto* grid = new QGridLayout(tbsHistoricos);
    // The history shows three years ending with the session's. With a period starting in 2024 the
    // headings are 2022, 2023 and 2024, as y runs from 1 to 3 in firstYear - 3 + y. Without a
    // valid period the computer's current year is used.
    const int firstYear = gParams.PeriodStart.isValid() ? gParams.PeriodStart.year() : QDate::currentDate().year();
    grid->addWidget(caption(tbsHistoricos, QStringLiteral("Unidades Vendidas")), 1, 0);
    grid->addWidget(caption(tbsHistoricos, QStringLiteral("Total Ventas")), 2, 0);
    grid->addWidget(caption(tbsHistoricos, QStringLiteral("Total Costos")), 3, 0);
    for (int y = 1; y <= 3; ++y) {
        QLabel* yearLabel =
            caption(tbsHistoricos, QString::number(firstYear - 3 + y), QStringLiteral("lblAnio%1").arg(y));
        lblAnios << yearLabel;
        grid->addWidget(yearLabel, 0, y);
        // A field name is the family plus the year's position, so UVHIMIN1 is the units sold in
        // the oldest year shown. The families follow the row captions above: units, sales, costs.
        // The edits are named after their field, as in edtUVHIMIN1.
        const char* families[] = {"UVHIMIN", "VNHIMIN", "CSHIMIN"};
        for (int f = 0; f < 3; ++f) {
            auto* e = ui::bind<ui::DBNumEdit>(dtsMaestro, QString::fromLatin1(families[f]) + QString::number(y),
                                              QStringLiteral("edt%1%2").arg(QString::fromLatin1(families[f])).arg(y),
                                              tbsHistoricos);
            e->setControlReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(e, f + 1, y);
        }
    }
    grid->setRowStretch(4, 1);
}

void TfmArticulo::buildSubstitutePages()
{
    // Builds a page of navigator and grid for the two TBLINVSU views. As on the price pages the
    // navigator's own question is off, because the table's beforeDelete asks one and the user
    // would otherwise be asked twice.
    auto page = [this](const QString& name, const QString& title, data::DataSource* source, ui::DBNavigator*& nav,
                       ui::DBGrid*& grid, const QList<ui::GridColumn>& columns, const QString& gridName,
                       const QString& navName) {
        auto* w = new QWidget;
        w->setObjectName(name);
        pgcControl->insertTab(pgcControl->indexOf(tbsGrid), w, title);
        auto* layout = new QVBoxLayout(w);
        nav = new ui::DBNavigator(w);
        nav->setObjectName(navName);
        nav->setDataSource(source);
        nav->setConfirmDelete(false);
        layout->addWidget(nav);
        grid = new ui::DBGrid(w);
        grid->setObjectName(gridName);
        grid->setDataSource(source);
        grid->setColumns(columns);
        layout->addWidget(grid, 1);
        return w;
    };
    ui::GridColumn code = MasterFormKit::Column(QStringLiteral("CDGOINV"), QStringLiteral("CODIGO"));
    // Item and supplier codes are typed here by hand or brought by F4 through pickCell; typing is
    // turned to upper case.
    code.upperCase = true;
    tbsSustitutos =
        page(QStringLiteral("tbsSustitutos"), QStringLiteral("Sustitutos"), dtsSustituto, nvgSustituto, dbgSustituto,
             {code, MasterFormKit::Column(QStringLiteral("DescSustituto"), QStringLiteral("DESCRIPCION"), true)},
             QStringLiteral("dbgSustituto"), QStringLiteral("nvgSustituto"));
    tbsProveedores = page(QStringLiteral("tbsProveedores"), QStringLiteral("Proveedores Alternos"), dtsProvAlter,
                          nvgProvAlter, dbgProvAlter,
                          {code, MasterFormKit::Column(QStringLiteral("NombProveedor"), QStringLiteral("NOMBRE"), true),
                           MasterFormKit::Column(QStringLiteral("REFEMIN"), QStringLiteral("REFERENCIA"))},
                          QStringLiteral("dbgProvAlter"), QStringLiteral("nvgProvAlter"));
    // The kind given here is stored in CLASMIN of a new row and selects the item or the supplier
    // rules. Like the price handlers, these must be hooked before the tables are opened.
    hookSubstituteRows(tblSustituto, QStringLiteral("1"));
    hookSubstituteRows(tblProvAlter, QStringLiteral("2"));
}

// ---------------------------------------------------------------------------
// Creation

void TfmArticulo::FormCreate()
{
    // The lookup tables are opened before the details because the details' lookup fields read
    // their names from them. OpenTableOrAbort stands for each one, so a table that does not open
    // stops the creation there.
    for (data::Table* t :
         {tblArticuloPadre, tblArticulo, tblParin, tblBodega, tblListaPrecio, tblProveedor, tblPaiva, TblPaiva2})
        OpenTableOrAbort(*t);
    TfmMaestroSimple::FormCreate();
    for (data::Table* t : {tblPrecio, tblPrecioXBodega, tblSustituto, tblProvAlter, tblExistencias})
        OpenTableOrAbort(*t);
    // Needs the fields of an open master, so it follows the base class's creation. The explicit
    // refresh after it shows the first item with the handlers already in place.
    hookItemFields();
    dtsMaestroDataChange();
}

// Attaches to the master's fields their labels, their lookups and the handlers that make one field
// follow another. A field has one onChange, so assigning another handler to the same field later
// would replace the one set here.
void TfmArticulo::hookItemFields()
{
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOINV", "Codigo"},
        {"NIVEMIN", "Nivel"},
        {"TIPOMIN", "Tipo "},
        {"DEPDMIN", "Dependiente del Código"},
        {"DESCMIN", "Descripción"},
        {"PROVMIN", "Proveedor"},
        {"CDGOPAR", "Parámetro de Inventario"},
        {"CDGOIVA", "Código IVA"},
        {"CDGOIVA2", "Parámetro de IVA Compra"},
    };
    for (auto [field, label] : labels)
        tblMaestro->fieldByName(QString::fromLatin1(field))->setDisplayLabel(QString::fromUtf8(label));
    for (const char* field : {"CDGOINV", "NIVEMIN", "TIPOMIN", "DESCMIN"})
        tblMaestro->fieldByName(QString::fromLatin1(field))->setConstraintErrorMessage(QStringLiteral("R"));
    // Pairs each code field with the table and key it refers to. The purchase VAT field CDGOIVA2
    // is matched with CDGOIVA of TBLPAIVA2, and DEPDMIN can match a group item alone, as
    // tblArticuloPadre is filtered to those.
    const std::tuple<const char*, data::Table*, const char*> lookups[] = {
        {"DEPDMIN", tblArticuloPadre, "CDGOINV"}, {"PROVMIN", tblProveedor, "CDGOPRV"},
        {"CDGOPAR", tblParin, "CDGOPAR"},         {"CDGOIVA", tblPaiva, "CDGOIVA"},
        {"CDGOIVA2", TblPaiva2, "CDGOIVA"},
    };
    for (auto [field, table, key] : lookups) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(field));
        f->setLookupDataSet(table);
        f->setLookupKeyFields(QString::fromLatin1(key));
    }
    auto* level = tblMaestro->fieldByName(QStringLiteral("NIVEMIN"));
    // Level and parent change each other: choosing a parent writes the level, and level 1 clears
    // the parent. The exchange ends because parentChosen returns on an empty parent and
    // levelChanged leaves a filled parent alone below level 1.
    level->onChange = [this](data::Field&) { levelChanged(); };
    auto* parent = tblMaestro->fieldByName(QStringLiteral("DEPDMIN"));
    parent->onChange = [this](data::Field&) { parentChosen(); };
    // A code typed while a parent is set checks the parent again.
    auto* code = tblMaestro->fieldByName(QStringLiteral("CDGOINV"));
    // The handler already on the field is kept and run first; assigning without it would lose that
    // check. The parent is tested again after it because its validity is judged against the item's
    // code as well.
    auto codeValidate = code->onValidate;
    code->onValidate = [this, codeValidate, parent](data::Field& f) {
        if (codeValidate)
            codeValidate(f);
        if (!parent->asString().trimmed().isEmpty())
            ValidarIntegridad(*parent);
    };
    // The dollar values in the company's foreign-currency format.
    if (!gParams.ForeignFormat.isEmpty())
        for (const char* f : {"VUUSMIN", "BCD2MIN"})
            tblMaestro->fieldByName(QString::fromLatin1(f))->setDisplayFormat(gParams.ForeignFormat);
    tblMaestro->fieldByName(QStringLiteral("CDGOINV"))->onChange = [this](data::Field&) { showPicture(); };
    // Either of the two factors of the import cost recomputes the product. The exchange rate is
    // not among them, as the result stays in dollars.
    for (const char* f : {"VUUSMIN", "FCI2MIN"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->onChange = [this](data::Field&) { importCostChanged(); };
    // Shows or hides the tax value as soon as the box is ticked. dtsMaestroDataChange applies the
    // same rule when another item is shown, so the two must agree.
    tblMaestro->fieldByName(QStringLiteral("IMPTOCMO"))->onChange = [this](data::Field&) {
        const bool on = tblMaestro->fieldByName(QStringLiteral("IMPTOCMO"))->asBoolean();
        lblValorImpConsumo->setVisible(on);
        edtValorImpConsumo->setVisible(on);
    };
    for (const char* f : {"CDGOPAR", "CDGOIVA2"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->onChange = [this](data::Field&) { showNames(); };
    // A VAT code typed by hand brings its rate, as the one picked with F4.
    tblMaestro->fieldByName(QStringLiteral("CDGOIVA"))->onChange = [this](data::Field&) {
        // The name is shown first, even for an empty or unknown code, so that it matches the
        // field. The rate is copied just for a code found in tblPaiva; otherwise the item keeps
        // the rate it had.
        showNames();
        const QString code = text("CDGOIVA");
        if (inInsertOrEdit() && !code.isEmpty() && tblPaiva->active() &&
            tblPaiva->locate(QStringLiteral("CDGOIVA"), code))
            tblMaestro->fieldByName(QStringLiteral("PIVAMIN"))
                ->setAsFloat(tblPaiva->fieldByName(QStringLiteral("PORCIVA"))->asFloat());
    };
}

// ---------------------------------------------------------------------------
// State

bool TfmArticulo::inInsertOrEdit() const
{
    // Covers both a new item and one being changed. The handlers test it before writing, because
    // fields also change and radio buttons can also be pressed while an item is being browsed.
    return tblMaestro->active() && tblMaestro->isEditing();
}

QString TfmArticulo::text(const char* field) const
{
    // Trimmed, so that padding in a stored character field does not make comparisons or tests for
    // empty fail. The table must be open, as fieldByName is used directly.
    return tblMaestro->fieldByName(QString::fromLatin1(field))->asString().trimmed();
}

bool TfmArticulo::isDetailItem() const
{
    return tblMaestro->active() && text("TIPOMIN") == ItemRules::kDetailItem;
}

// Whether the item has one cost for the company or one per warehouse. With the table closed, or
// empty and not in insert, the answer is true, so the window then shows the company-wide price
// page and rowCost asks for no warehouse.
bool TfmArticulo::globalCost() const
{
    return !tblMaestro->active() || (tblMaestro->isEmpty() && !tblMaestro->isEditing()) ||
           tblMaestro->fieldByName(QStringLiteral("TPCSMIN"))->asBoolean();
}

// Enables or disables the controls that belong to a detail item and shades them to match. It sets
// controls alone and changes no field, so it has to be called again whenever the kind changes.
void TfmArticulo::SetDetailControls(bool on, const QColor& colour)
{
    // The parent is judged apart from the rest, because a group below the top also has one. A
    // group at level 3 keeps its parent edit enabled and white while the other controls are
    // shaded; at level 1 the parent is shaded with them.
    const bool parentOn = on || tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->asInteger() > 1;
    for (QWidget* w : std::initializer_list<QWidget*>{edtPadre, sbtPadre}) {
        w->setEnabled(parentOn);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, parentOn ? QColor(Qt::white) : colour);
        w->setPalette(p);
    }
    QList<QWidget*> detail{edtClaseStock,  edtGarantia, edtProveedor,     edtReferencia, edtUnidadAlm, edtEmpOrigen,
                           edtUnidEmpaque, edtPeso,     edtPLU,           edtCantMinima, edtReorden,   edtTiempoRepos,
                           edtFOB,         edtCostoCIF, edtGarantiaVenta, edtPorcIva,    rgNivelCosto, rgAplicacionIva};
    // The panel joins the list for a bookshop alone; for the others dtsMaestroDataChange keeps it
    // hidden.
    if (gParams.CompanyType == kBookshop)
        detail << pnlLibreria;
    for (QWidget* w : detail) {
        w->setEnabled(on);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    }
}

void TfmArticulo::showRadios()
{
    // An empty table in insert still counts as having a row, since the new item's values are in
    // its fields. When there is no row the groups are cleared with -1 so they do not keep showing
    // an earlier item.
    const bool empty = !tblMaestro->active() || (tblMaestro->isEmpty() && !tblMaestro->isEditing());
    const QString kind = empty ? QString() : text("TIPOMIN");
    check(rbTipo, kind == ItemRules::kGroupItem ? 0 : kind == ItemRules::kDetailItem ? 1 : -1);
    const QString vat = empty ? QString() : text("CMGEMIN");
    check(rbAplicacionIva, vat == QLatin1String("G")   ? 0
                           : vat == QLatin1String("E") ? 1
                           : vat == QLatin1String("X") ? 2
                                                       : -1);
    // The cost group is tested for empty here because globalCost answers true for an empty table,
    // which would tick "Global" with no item to describe.
    check(rbNivelCosto, empty ? -1 : globalCost() ? 0 : 1);
}

// Redraws whatever depends on the current item: radios, visible controls and pages, names, picture
// and costs. It is called on moving, after kind or cost changes, and after posts and cancels, so
// it must read its answers from the fields and keep none of its own.
void TfmArticulo::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    // edtPadre is null until the data page is built, so an early event from the base class stops
    // here. m_showing stops a second entry caused by the changes made below, and it is cleared
    // again at the end.
    if (!edtPadre || !tblMaestro->active() || m_showing)
        return;
    m_showing = true;
    const bool editing = inInsertOrEdit();
    const bool browsing = !editing;
    const bool detail = isDetailItem();
    const bool global = globalCost();
    const bool hasRow = !tblMaestro->isEmpty() || editing;
    showRadios();
    // The inventory parameter belongs to a detail item with one company-wide cost. For a group, or
    // for an item costed per warehouse, its label, edit and name are hidden, and
    // tblMaestroBeforePost then does not ask for it either.
    for (QWidget* w : std::initializer_list<QWidget*>{lblParametro, edtParametro, lblNombParin})
        w->setVisible(detail && global);
    sbtParametro->setVisible(detail && global && editing);
    for (QWidget* w : std::initializer_list<QWidget*>{lblIva, edtIva, lblNombIva})
        w->setVisible(detail);
    for (QWidget* w : std::initializer_list<QWidget*>{sbtIva, sbtIvaCompra, sbtProveedor})
        w->setVisible(detail && editing);
    sbtPadre->setVisible(editing);
    // Prices and substitutes are for a saved detail item that is not being edited, because their
    // rows are keyed by its code. Alternate suppliers follow a wider rule further down and are
    // also shown for a group.
    const bool prices = detail && browsing && hasRow;
    for (QWidget* w :
         std::initializer_list<QWidget*>{dbgPrecio, nvgPrecio, btnCopiarPrecio, dbgPrecioBodega, nvgPrecioBodega,
                                         btnCopiarPrecioBodega, dbgSustituto, nvgSustituto})
        w->setVisible(prices);
    updateCopyButtons();
    dbgProvAlter->setVisible(browsing && hasRow);
    nvgProvAlter->setVisible(browsing && hasRow);
    // The company-wide prices for one cost, the warehouses' otherwise.
    pgcControl->setTabVisible(pgcControl->indexOf(tbsPrecios), global);
    pgcControl->setTabVisible(pgcControl->indexOf(tbsPreciosBodega), !global);
    pnlLibreria->setVisible(gParams.CompanyType == kBookshop);
    const bool tax = hasRow && tblMaestro->fieldByName(QStringLiteral("IMPTOCMO"))->asBoolean();
    lblValorImpConsumo->setVisible(tax);
    edtValorImpConsumo->setVisible(tax);
    // The names follow the codes on a new item too (empty codes, no names),
    // never the row shown before it.
    showNames();
    // Picture and costs are left as they are during an edit: the costs are worked out from stored
    // data under the item's code, and a code still being typed may have none. They are brought up
    // to date when the edit ends.
    if (!editing) {
        showPicture();
        const QLocale locale;
        const QString item = hasRow ? text("CDGOINV") : QString();
        // The month's costs under the group's inventory account, and under
        // its account for goods received on consignment.
        const std::tuple<QLabel*, QString, bool> costs[] = {
            {lblCostoProm, ItemRules::kBaseAverageCost, false},
            {lblCostoCalc, ItemRules::kBaseCalculatedCost, false},
            {lblCostoPromRc, ItemRules::kBaseAverageCost, true},
            {lblCostoCalcRc, ItemRules::kBaseCalculatedCost, true},
        };
        for (const auto& [label, base, consigned] : costs)
            label->setText(item.isEmpty() ? QString()
                                          : locale.toString(ItemPriceRuns::MonthCost(year(), item, {}, base,
                                                                                     m_monthNumber, consigned),
                                                            'f', 2));
    }
    m_showing = false;
}

// Both buttons are set together, although one page is hidden, so that switching the cost handling
// finds the other already right. A price row in edit disables its button because the copy reads
// the row and must not take values that are not saved.
void TfmArticulo::updateCopyButtons()
{
    // For a detail item while browsing, when its grid's row has an item.
    const bool can = tblMaestro->active() && isDetailItem() && !tblMaestro->isEditing();
    btnCopiarPrecio->setEnabled(can && tblPrecio->active() && !tblPrecio->isEmpty() && !tblPrecio->isEditing());
    btnCopiarPrecioBodega->setEnabled(can && tblPrecioXBodega->active() && !tblPrecioXBodega->isEmpty() &&
                                      !tblPrecioXBodega->isEditing());
}

void TfmArticulo::showNames()
{
    // An empty code is answered without a search, so that it gives no name instead of whatever row
    // a search for an empty key might stop on.
    auto name = [](data::Table* t, const QString& key, const QString& code, const QString& result) {
        return code.isEmpty() ? QString() : MasterFormKit::NameOf(*t, key, code, result);
    };
    // Without a row the labels are emptied, which keeps the names of the last item from staying on
    // screen after it is deleted.
    const bool hasRow = tblMaestro->active() && (!tblMaestro->isEmpty() || tblMaestro->isEditing());
    lblNombParin->setText(hasRow ? name(tblParin, QStringLiteral("CDGOPAR"), text("CDGOPAR"), QStringLiteral("NOMBPAR"))
                                 : QString());
    lblNombIva->setText(hasRow ? name(tblPaiva, QStringLiteral("CDGOIVA"), text("CDGOIVA"), QStringLiteral("NOMBIVA"))
                               : QString());
    lblNombIvaCompra->setText(
        hasRow ? name(TblPaiva2, QStringLiteral("CDGOIVA"), text("CDGOIVA2"), QStringLiteral("NOMBIVA")) : QString());
}

void TfmArticulo::showPicture()
{
    // A new item in an empty table counts as a row, so its picture is searched as soon as its code
    // is typed. Without a row or a folder the file name stays empty and the label is cleared.
    const bool hasRow = tblMaestro->active() && (!tblMaestro->isEmpty() || tblMaestro->isEditing());
    const QString file = hasRow && !m_pictureFolder.isEmpty()
                             ? ItemPictures::FileToShow(m_pictureFolder, text("CDGOINV"), text("IMAGEN"))
                             : QString();
    // A picture that will not load shows nothing and tells nothing.
    QPixmap picture;
    if (!file.isEmpty())
        picture.load(file);
    imgArticulo->setPixmap(picture);
    // Keeps the path of the picture on screen with the label; it is empty when nothing loaded,
    // even if a file was found.
    imgArticulo->setProperty("pictureFile", picture.isNull() ? QString() : file);
}

// Stores a chosen bitmap under the item's code and shows it. The code is needed first because the
// stored picture is named through it; without a code or a picture folder, the dialog is not
// opened. Cancelling the dialog or an empty answer from Store leaves item and picture as they
// were.
void TfmArticulo::AssignPicture()
{
    const QString code = tblMaestro->active() ? text("CDGOINV") : QString();
    if (code.isEmpty() || m_pictureFolder.isEmpty())
        return;
    const QString source =
        Dialogs::openFileName(QStringLiteral("Imagen del Artículo"), {}, QStringLiteral("Imágenes (*.bmp)"));
    if (source.isEmpty())
        return;
    const QString stored = ItemPictures::Store(m_pictureFolder, code, source);
    if (stored.isEmpty())
        return;
    // The field is written just while the item is being edited. When browsing, the picture is
    // stored and shown and the row is left untouched, since changing it would need an edit of its
    // own.
    if (inInsertOrEdit())
        tblMaestro->fieldByName(QStringLiteral("IMAGEN"))->setAsString(stored);
    const QString file = ItemPictures::FileToShow(m_pictureFolder, code, stored);
    QPixmap picture;
    if (!file.isEmpty())
        picture.load(file);
    imgArticulo->setPixmap(picture);
    imgArticulo->setProperty("pictureFile", picture.isNull() ? QString() : file);
}

// ---------------------------------------------------------------------------
// The item

void TfmArticulo::tblMaestroNewRecord(data::Dataset& dataset)
{
    // The base class's defaults go first, so that the values set below prevail where both touch a
    // field.
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // The parent state belongs to the item being entered, so what the previous edit left is
    // dropped. Zero matches the level 1 set below: the level of an item is its parent's plus one.
    m_parentLevel = 0;
    m_parentRequired = false;
    auto set = [&dataset](const char* field, const QVariant& value) {
        dataset.fieldByName(QString::fromLatin1(field))->setValue(value);
    };
    set("NIVEMIN", 1);
    set("TIPOMIN", ItemRules::kGroupItem);
    set("CMGEMIN", QStringLiteral("G"));
    set("USERMIN", gParams.UserName);
    set("TPCSMIN", true);
    set("FEAPMIN", QDate::currentDate());
    // The import figures start at zero and not at null, so FOB, factor and CIF cost begin in
    // agreement: 0 * (1 + 0 / 100) is 0.
    for (const char* f : {"VUUSMIN", "BCD2MIN", "FCI2MIN", "CBUSMIN"})
        set(f, 0.0);
    edtParametro->setEnabled(true);
    sbtParametro->setEnabled(true);
    // A new item starts as a group at level 1, so the detail controls and the parent are shut.
    // They open through kindChosen or levelChanged as the user decides. This call reads NIVEMIN
    // and therefore comes after the defaults are set.
    SetDetailControls(false, palette().color(QPalette::Button));
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

// Prepares the controls for changing an existing item. It is reached twice for a menu edit: the
// first pass starts the edit through the base class, and the state change that follows brings it
// back to do the work below.
void TfmArticulo::mniModificarClick()
{
    if (tblMaestro->state() != data::DatasetState::Edit) {
        TfmMaestroSimple::mniModificarClick();
        return; // the edit's own state change comes back here
    }
    // The parent's level is derived from the item's own instead of being searched for: an item at
    // level 3 has a parent at level 2, one at level 1 gives 0. The lower bound covers a stored
    // level of 0, which would give -1.
    m_parentLevel = std::max(0, tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->asInteger() - 1);
    m_parentRequired = false;
    // A read-only code means the item's key may not change in this edit. The cost handling and the
    // inventory parameter are then held as well, which costLevelChosen tests again before it
    // writes.
    const bool keyKept = tblMaestro->fieldByName(QStringLiteral("CDGOINV"))->readOnly();
    if (!isDetailItem()) {
        SetDetailControls(false, palette().color(QPalette::Button));
    } else {
        SetDetailControls(true, palette().color(QPalette::Base));
        // The group gives the accounts of the item's stock: it stays once
        // the item has moved.
        const bool free = !ItemRules::ItemHasMovements(year(), text("CDGOINV"));
        edtParametro->setEnabled(free);
        sbtParametro->setEnabled(free);
    }
    rgNivelCosto->setEnabled(!keyKept);
    edtParametro->setControlReadOnly(keyKept);
}

void TfmArticulo::levelChanged()
{
    // The level also changes while rows are being loaded or browsed, when neither the parent nor
    // the flags may be touched.
    if (!inInsertOrEdit())
        return;
    // At the top of the tree an item has no parent to give; below it the
    // parent is asked for until one is chosen.
    const bool top = tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->asInteger() == 1;
    if (top) {
        m_parentLevel = 0;
        // The parent is cleared just when there is one, to avoid a needless change. Example: an
        // item at level 2 under some group, retyped as level 1, loses that parent and its
        // m_parentLevel becomes 0.
        if (!text("DEPDMIN").isEmpty())
            tblMaestro->fieldByName(QStringLiteral("DEPDMIN"))->setAsString(QString());
        m_parentRequired = false;
    } else {
        // Typing level 2 with no parent yet makes the parent required, and a parent already chosen
        // satisfies it. CheckItemHierarchy passes the flag on at save, so here nothing is refused.
        m_parentRequired = text("DEPDMIN").isEmpty();
    }
    const QColor shade = top ? palette().color(QPalette::Button) : QColor(Qt::white);
    for (QWidget* w : std::initializer_list<QWidget*>{edtPadre, sbtPadre}) {
        w->setEnabled(!top);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, shade);
        w->setPalette(p);
    }
}

void TfmArticulo::parentChosen()
{
    // An empty parent is ignored: it is what levelChanged writes at the top of the tree, and
    // acting on it would disturb the level just typed.
    if (!inInsertOrEdit() || text("DEPDMIN").isEmpty())
        return;
    // The item goes one level below its parent: a parent at level 2 makes the item level 3,
    // whatever was typed before. A code that is not found among the groups leaves level and
    // m_parentLevel unchanged.
    if (tblArticuloPadre->locate(QStringLiteral("CDGOINV"), text("DEPDMIN"))) {
        m_parentLevel = tblArticuloPadre->fieldByName(QStringLiteral("NIVEMIN"))->asInteger();
        tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->setAsInteger(m_parentLevel + 1);
    }
}

void TfmArticulo::kindChosen(int index)
{
    // Qt has already moved the mark by the time the click arrives, so outside an edit the buttons
    // are put back to what the field says. The two handlers that follow do the same.
    if (!inInsertOrEdit()) {
        showRadios();
        return;
    }
    const bool detail = index == 1;
    // The radio's index becomes the stored kind here. The field change in turn reaches
    // dtsMaestroDataChange, which shows or hides the VAT, the parameter and the price pages for
    // the new kind.
    tblMaestro->fieldByName(QStringLiteral("TIPOMIN"))
        ->setAsString(detail ? ItemRules::kDetailItem : ItemRules::kGroupItem);
    SetDetailControls(detail, detail ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    // A detail item hangs from a group: without a parent it is told so
    // before anything else at save.
    m_parentRequired = detail && text("DEPDMIN").isEmpty();
}

void TfmArticulo::vatKindChosen(int index)
{
    if (!inInsertOrEdit()) {
        showRadios();
        return;
    }
    // In the order of the captions in rgAplicacionIva. The index comes from that group, so a
    // button added there needs a letter here, or the array would be read past its end.
    const char* kinds[] = {"G", "E", "X"};
    tblMaestro->fieldByName(QStringLiteral("CMGEMIN"))->setAsString(QString::fromLatin1(kinds[index]));
    // An exempt or excluded item has rate 0. Going back to taxed takes the rate from the VAT code
    // if one is present and found; with no code the rate stays as it is. The code itself is not
    // cleared here but in tblMaestroBeforePost, so changing one's mind before saving does not lose
    // it.
    if (index != 0)
        tblMaestro->fieldByName(QStringLiteral("PIVAMIN"))->setAsFloat(0);
    else if (!text("CDGOIVA").isEmpty() && tblPaiva->locate(QStringLiteral("CDGOIVA"), text("CDGOIVA")))
        tblMaestro->fieldByName(QStringLiteral("PIVAMIN"))
            ->setAsFloat(tblPaiva->fieldByName(QStringLiteral("PORCIVA"))->asFloat());
}

void TfmArticulo::costLevelChosen(int index)
{
    // The cost handling may be changed on a detail item in edit whose code is still open. For a
    // click outside those conditions nothing is written and the radios are set back from the
    // field.
    const bool allowed =
        inInsertOrEdit() && isDetailItem() && !tblMaestro->fieldByName(QStringLiteral("CDGOINV"))->readOnly();
    if (allowed)
        tblMaestro->fieldByName(QStringLiteral("TPCSMIN"))->setAsBoolean(index == 0);
    showRadios();
    // Called directly as well, so that the price pages and the parameter follow the field even
    // when the click was refused and no field change took place.
    dtsMaestroDataChange();
}

void TfmArticulo::importCostChanged()
{
    if (!inInsertOrEdit())
        return;
    const double fob = tblMaestro->fieldByName(QStringLiteral("VUUSMIN"))->asFloat();
    const double factor = tblMaestro->fieldByName(QStringLiteral("FCI2MIN"))->asFloat();
    // The factor is a percentage on top of the FOB value: 100 dollars with a factor of 15 give 100
    // * 1.15 = 115. A factor of 0 leaves the FOB value itself.
    tblMaestro->fieldByName(QStringLiteral("BCD2MIN"))->setAsFloat(fob * (1 + factor / 100));
}

// Gathers the item's place in the tree and lets ItemRules judge it with the parent's level and the
// required flag kept by levelChanged, parentChosen and kindChosen. An empty message means it is
// accepted; otherwise the user is told here and the caller just has to stop.
bool TfmArticulo::CheckItemHierarchy()
{
    ItemRules::TreeNode node;
    node.code = text("CDGOINV");
    node.level = tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->asInteger();
    node.kind = text("TIPOMIN");
    node.parent = text("DEPDMIN");
    const QString message = ItemRules::CheckHierarchy(node, m_parentLevel, m_parentRequired);
    if (message.isEmpty())
        return true;
    Dialogs::error(message);
    return false;
}

void TfmArticulo::tblMaestroBeforePost(data::Dataset& dataset)
{
    // Sets the requirements, checks and cleans the item before it is stored. OperationAborted
    // gives up the post after the user has been told why, so the item stays in edit with what was
    // typed.
    const bool detail = text("TIPOMIN") == ItemRules::kDetailItem;
    // CDGOPAR carries the same "R" mark as the fields in hookItemFields just for a detail item
    // with one company-wide cost. It is set before the base class's handler runs, so that handler
    // finds it as this item needs it, and emptied again for the others because the mark stays on
    // the field between posts.
    dataset.fieldByName(QStringLiteral("CDGOPAR"))
        ->setConstraintErrorMessage(
            detail && dataset.fieldByName(QStringLiteral("TPCSMIN"))->asBoolean() ? QStringLiteral("R") : QString());
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    if (!CheckItemHierarchy())
        throw data::OperationAborted();
    // An item that is not taxed is stored with no VAT code and rate 0, whatever the screen held.
    // This comes before the next test, which therefore concerns taxed detail items alone.
    if (text("CMGEMIN") != QLatin1String("G")) {
        dataset.fieldByName(QStringLiteral("PIVAMIN"))->setAsFloat(0);
        dataset.fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QString());
    }
    if (detail && text("CMGEMIN") == QLatin1String("G") && text("CDGOIVA").isEmpty()) {
        Dialogs::error(QStringLiteral("Debe establecer el parámetro de IVA"));
        throw data::OperationAborted();
    }
    // Its next use reads the parents as they now stand.
    tblArticuloPadre->refresh();
}

void TfmArticulo::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    // The controls are handed back in their enabled look for browsing. The next edit or new item
    // sets them again for its own kind, in mniModificarClick or tblMaestroNewRecord.
    SetDetailControls(true, palette().color(QPalette::Base));
    dtsMaestroDataChange();
}

void TfmArticulo::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterCancel(dataset);
    // As after a post: the cancelled edit may have shaded the controls for a kind the item no
    // longer has, and the refresh brings back the stored values, the picture and the costs.
    SetDetailControls(true, palette().color(QPalette::Base));
    dtsMaestroDataChange();
}

// ---------------------------------------------------------------------------
// Lookups

void TfmArticulo::pickInto(data::Table* lookup, const QStringList& fields, const QString& captionText,
                           const QString& target, const QString& result)
{
    if (!inInsertOrEdit())
        return;
    // The titles are a code and a name, so the callers must give exactly two fields in that order.
    // A lookup with more columns, as the parent's, calls MasterFormKit itself.
    QStringList titles{QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    MasterFormKit::PickInto(*lookup, fields, titles, captionText, *tblMaestro, target, result);
}

void TfmArticulo::pickParent()
{
    // At level 1 levelChanged has disabled the parent edit, and a parent chosen then would
    // contradict the level. Once chosen, the code goes into DEPDMIN, whose change handler sets the
    // level.
    if (!inInsertOrEdit() || !edtPadre->isEnabled())
        return;
    MasterFormKit::PickInto(
        *tblArticuloPadre, {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
        {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA")},
        QString::fromUtf8("Seleccione un Artículo"), *tblMaestro, QStringLiteral("DEPDMIN"), QStringLiteral("CDGOINV"));
}

// F4 in the substitute or supplier grid. It fills the row's CDGOINV from the search and does
// nothing for a row that is not in edit or insert, because that row cannot be written.
void TfmArticulo::pickCell(ui::DBGrid* grid)
{
    data::Table* rows = grid == dbgSustituto ? tblSustituto : tblProvAlter;
    if (!rows->isEditing())
        return;
    const bool substitute = rows == tblSustituto;
    data::Table* lookup = substitute ? tblArticulo : tblProveedor;
    const QString key = substitute ? QStringLiteral("CDGOINV") : QStringLiteral("CDGOPRV");
    const QString name = substitute ? QStringLiteral("DESCMIN") : QStringLiteral("NOMBPRV");
    // The search leaves its table on the chosen row, and the key is read from there. With any
    // other answer than mrOk the row keeps its code.
    if (SearchDialog().SearchTable(
            nullptr, lookup, {key, name},
            {QStringLiteral("CODIGO"), substitute ? QStringLiteral("DESCRIPCION") : QStringLiteral("NOMBRE")},
            substitute ? QString::fromUtf8("Seleccione un Artículo") : QStringLiteral("Seleccione un Proveedor")) ==
        TfmSrchDlg::mrOk)
        rows->fieldByName(QStringLiteral("CDGOINV"))->setAsString(lookup->fieldByName(key)->asString());
}

bool TfmArticulo::FormKeyDown(QKeyEvent* event)
{
    // The level typed opens or shuts the parent before Enter picks the next
    // control, so a level below the top walks on to its parent.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && QApplication::focusWidget() == edtNivel &&
        edtNivel->modified() && !edtNivel->updateRecord())
        return true;
    if (event->key() == Qt::Key_F4) {
        QWidget* focus = QApplication::focusWidget();
        const std::pair<QWidget*, QToolButton*> edits[] = {{edtPadre, sbtPadre},
                                                           {edtProveedor, sbtProveedor},
                                                           {edtParametro, sbtParametro},
                                                           {edtIva, sbtIva},
                                                           {edtIvaCompra, sbtIvaCompra}};
        for (auto [edit, button] : edits) {
            if (focus == edit) {
                // Only while its button is there to press.
                if (button->isVisible() && button->isEnabled())
                    button->click();
                // F4 counts as handled in these edits even when the button is hidden or disabled,
                // so it does not go on to the base class and set off something else there.
                return true;
            }
        }
        for (ui::DBGrid* grid : {dbgSustituto, dbgProvAlter}) {
            // While a cell is being edited the focus is in an editor inside the grid, so the
            // grid's descendants are accepted along with the grid itself.
            if (focus && (focus == grid || grid->isAncestorOf(focus))) {
                runCommand([this, grid] { pickCell(grid); });
                return true;
            }
        }
    }
    return TfmMaestroSimple::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Pages

void TfmArticulo::tabLeft(int previous)
{
    // A grid edit left pending on its page is given up with the page.
    const std::pair<QWidget*, data::Table*> pages[] = {{tbsPrecios, tblPrecio},
                                                       {tbsPreciosBodega, tblPrecioXBodega},
                                                       {tbsSustitutos, tblSustituto},
                                                       {tbsProveedores, tblProvAlter}};
    // The pages are compared by their present index, because tabs can be inserted. The other pages
    // hold no detail rows to give up, and the master's own edit goes on while the user walks
    // through them.
    for (auto [page, rows] : pages)
        if (pgcControl->indexOf(page) == previous && rows->active() && rows->isEditing())
            rows->cancel();
}

// ---------------------------------------------------------------------------
// Price rows

double TfmArticulo::rowCost(data::Dataset& row, bool perWarehouse, const QString& base)
{
    // Cost of the item for a price row. A warehouse is named just when the row has one and the
    // item is costed per warehouse; otherwise it is empty and the company-wide cost answers. Own
    // goods are meant in either case, as the last argument of MonthCost is false.
    const QString warehouse =
        perWarehouse && !globalCost() ? row.fieldByName(QStringLiteral("BDGAMIN"))->asString() : QString();
    return ItemPriceRuns::MonthCost(year(), text("CDGOINV"), warehouse, base, m_monthNumber, false);
}

void TfmArticulo::lockPriceColumns(data::Table* prices, const QString& base)
{
    // The column the base does not price is the one typed: the margin for
    // bases "1" and "2", the price for base "3".
    ui::DBGrid* grid = prices == tblPrecio ? dbgPrecio : dbgPrecioBodega;
    for (int i = 0; i < grid->columnCount(); ++i) {
        ui::GridColumn c = grid->column(i);
        // A fixed price locks the margin and a cost base locks the price. A base that is neither,
        // such as an empty one while the row is being typed, leaves both open; beforePost refuses
        // it later.
        if (c.fieldName == QStringLiteral("MARGEN") + m_month)
            c.readOnly = base == ItemRules::kBaseFixedPrice;
        else if (c.fieldName == QStringLiteral("VLRVTA") + m_month)
            c.readOnly = base == ItemRules::kBaseAverageCost || base == ItemRules::kBaseCalculatedCost;
        else
            continue;
        // The column is set again just when its lock changes, since this runs on every scroll and
        // on field changes and a needless setColumn would disturb the grid.
        if (c.readOnly != grid->column(i).readOnly)
            grid->setColumn(i, c);
    }
}

// Keeps base, margin and price of a row in agreement while it is typed. Base "1" or "2" makes the
// price follow the margin; base "3" makes the margin follow the price. The base decides which of
// the two is the result, so the result must not be taken as input again.
void TfmArticulo::priceFieldChanged(data::Table* prices, bool perWarehouse, data::Field& field)
{
    // Writing the price or margin below would call this handler again, and the two would chase
    // each other. The flag is static and so shared by both price tables, which is enough because
    // the writes happen within this call.
    static bool changing = false;
    if (changing || !prices->isEditing())
        return;
    changing = true;
    const QString base = prices->fieldByName(QStringLiteral("BASE"))->asString().trimmed();
    data::Field* margin = prices->fieldByName(QStringLiteral("MARGEN") + m_month);
    data::Field* price = prices->fieldByName(QStringLiteral("VLRVTA") + m_month);
    const bool fromCost = base == ItemRules::kBaseAverageCost || base == ItemRules::kBaseCalculatedCost;
    try {
        if (fromCost && (&field == margin || field.fieldName() == QLatin1String("BASE")))
            price->setAsFloat(ItemRules::PriceForMargin(rowCost(*prices, perWarehouse, base), margin->asFloat()));
        else if (base == ItemRules::kBaseFixedPrice && field.fieldName() == QLatin1String("BASE") && !perWarehouse)
            price->setAsFloat(0);
        else if (base == ItemRules::kBaseFixedPrice && &field == price) {
            // The margin of a fixed price is measured against the average cost, since base "3"
            // names no cost of its own. When the rule gives no margin, the row keeps the one it
            // had.
            if (const auto m = ItemRules::MarginForFixedPrice(
                    rowCost(*prices, perWarehouse, ItemRules::kBaseAverageCost), price->asFloat()))
                margin->setAsFloat(*m);
        }
        // After the calculation and within the guard, so the grid is locked according to the base
        // the row has now, including one just typed.
        lockPriceColumns(prices, base);
    } catch (...) {
        // The flag is static, so it must be lowered before the error goes on; left raised, it
        // would silence the calculation for later rows too.
        changing = false;
        throw;
    }
    changing = false;
}

// Gives a price table its rules: what a new row starts with, what is refused on save, and what
// else is written after a save or a deletion. The handlers capture this and the table, both of
// which live as long as the window.
void TfmArticulo::hookPriceRows(data::Table* prices, bool perWarehouse)
{
    // Shared between beforeDelete and afterDelete, as the row can no longer be read once it is
    // gone. Each price table has its own copy, because this method runs once for each.
    auto deleted = std::make_shared<ItemPriceRuns::PriceRow>();
    // The field handlers are attached on opening and not here, since the tables are still closed
    // when this method runs. A lookup on the warehouse is set just for the table that has
    // warehouse rows.
    prices->afterOpen = [this, prices, perWarehouse](data::Dataset& d) {
        for (const QString& f : QStringList{QStringLiteral("BASE"), QStringLiteral("MARGEN") + m_month,
                                            QStringLiteral("VLRVTA") + m_month})
            d.fieldByName(f)->onChange = [this, prices, perWarehouse](data::Field& field) {
                priceFieldChanged(prices, perWarehouse, field);
            };
        d.fieldByName(QStringLiteral("LISTA"))->setConstraintErrorMessage(QStringLiteral("R"));
        d.fieldByName(QStringLiteral("LISTA"))->setDisplayLabel(QStringLiteral("LISTA"));
        d.fieldByName(QStringLiteral("LISTA"))->setLookupDataSet(tblListaPrecio);
        d.fieldByName(QStringLiteral("LISTA"))->setLookupKeyFields(QStringLiteral("CDGOPMX"));
        if (perWarehouse) {
            d.fieldByName(QStringLiteral("BDGAMIN"))->setConstraintErrorMessage(QStringLiteral("R"));
            d.fieldByName(QStringLiteral("BDGAMIN"))->setDisplayLabel(QStringLiteral("BODEGA"));
            d.fieldByName(QStringLiteral("BDGAMIN"))->setLookupDataSet(tblBodega);
            d.fieldByName(QStringLiteral("BDGAMIN"))->setLookupKeyFields(QStringLiteral("CDGOWHS"));
        }
        hookLookupValidation(d);
    };
    // The locks belong to the row's base, so they are set anew on moving to another row; otherwise
    // a fixed-price row would keep the locks of the row before it.
    prices->afterScroll = [this, prices](data::Dataset& d) {
        lockPriceColumns(prices, d.fieldByName(QStringLiteral("BASE"))->asString().trimmed());
    };
    // A price needs a saved item to hang from. While the item is being entered or changed its code
    // may still differ from the one that will be stored, so the insertion is given up without a
    // message.
    prices->beforeInsert = [this](data::Dataset&) {
        if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
            throw data::OperationAborted();
    };
    // A new row is priced from the average cost with margin 1, the lowest that beforePost accepts.
    // The base is written before the margin, because the margin's handler reads it to work out the
    // price.
    prices->onNewRecord = [this, prices](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CDGOINV"))->setAsString(text("CDGOINV"));
        d.fieldByName(QStringLiteral("BASE"))->setAsString(ItemRules::kBaseAverageCost);
        d.fieldByName(QStringLiteral("MARGEN") + m_month)->setAsFloat(1);
        (prices == tblPrecio ? dbgPrecio : dbgPrecioBodega)->setFocus();
    };
    // Checks a price row in the order a user fills it and stops at the first failure, with the row
    // still in edit. Required fields come first, since the later tests read them; the base comes
    // before margin and price, since it decides which of the two is tested.
    prices->beforePost = [this, perWarehouse](data::Dataset& d) {
        d.fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
        if (!ValidarRequeridos(d))
            throw data::OperationAborted();
        const QString base = d.fieldByName(QStringLiteral("BASE"))->asString().trimmed();
        if (base != ItemRules::kBaseAverageCost && base != ItemRules::kBaseCalculatedCost &&
            base != ItemRules::kBaseFixedPrice) {
            Dialogs::error(kBaseMessage);
            throw data::OperationAborted();
        }
        const double margin = d.fieldByName(QStringLiteral("MARGEN") + m_month)->asFloat();
        if (base != ItemRules::kBaseFixedPrice && (margin < 1 || margin > 99)) {
            Dialogs::error(kMarginMessage);
            throw data::OperationAborted();
        }
        // A fixed price is typed, so it is tested here; 0 is refused as well as a negative figure.
        // A price worked out from cost is not tested, because it can be 0 when the item has no
        // cost in the month.
        if (base == ItemRules::kBaseFixedPrice && d.fieldByName(QStringLiteral("VLRVTA") + m_month)->asFloat() <= 0) {
            Dialogs::error(kPriceMessage);
            throw data::OperationAborted();
        }
        // One row per item, warehouse (none for a company-wide row) and list.
        const qint64 own = d.state() == data::DatasetState::Insert ? 0 : d.recNo();
        bool taken = false;
        // The query goes to the table itself and not to the grid's cursor, which is filtered and
        // must stay on the row being posted. The last argument names the table the query reads.
        // For a company-wide row the warehouse compared is empty.
        year().store()->executeRows(
            QStringLiteral("SELECT 1 FROM TBLINVLP WHERE CDGOINV = ? AND BDGAMIN = ? AND LISTA = ? AND RECNO <> ?"),
            {d.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed(),
             perWarehouse ? d.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed() : QString(),
             d.fieldByName(QStringLiteral("LISTA"))->asString().trimmed(), own},
            [&](const QSqlQuery&) { taken = true; }, QStringLiteral("TBLINVLP"));
        if (taken) {
            Dialogs::error(QStringLiteral("Registro ya existe"));
            throw data::OperationAborted();
        }
        // Left to the end so that the checks work on the figures as typed and the rounding applies
        // to what is going to be stored.
        RoundFloatFields(d, SessionPostingContext());
    };
    prices->afterPost = [this, prices, perWarehouse](data::Dataset& d) {
        // The row is copied out first, because the refresh further down and the work on the same
        // table could change what the dataset shows.
        ItemPriceRuns::PriceRow row;
        row.item = d.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
        row.warehouse = perWarehouse ? d.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed() : QString();
        row.list = d.fieldByName(QStringLiteral("LISTA"))->asString().trimmed();
        row.base = d.fieldByName(QStringLiteral("BASE"))->asString().trimmed();
        row.margin = d.fieldByName(QStringLiteral("MARGEN") + m_month)->asFloat();
        row.price = d.fieldByName(QStringLiteral("VLRVTA") + m_month)->asFloat();
        // The later months follow the row from the working month on.
        PostingContext context = SessionPostingContext();
        context.firstMonth = m_monthNumber;
        // A cursor of its own on TBLINVLP, so walking through the rows to recompute does not move
        // the one in the grid. The grid sees the outcome through the refresh at the end.
        data::Table work(&year());
        work.setTableName(QStringLiteral("TBLINVLP"));
        data::Query costs(&year());
        // The inventory account comes from the group of the current item, not from the price row.
        // It stays empty when the item has no parameter or the code is not found, as for an item
        // costed per warehouse that never had one.
        QString account;
        if (tblParin->locate(QStringLiteral("CDGOPAR"), text("CDGOPAR")))
            account = tblParin->fieldByName(QStringLiteral("CTAINVF"))->asString().trimmed();
        RecomputeListPrices(work, costs, context, row.price, row.margin, globalCost(), row.base, row.list,
                            row.warehouse, row.item, account);
        // The twin's failure is told; the price row stays saved.
        try {
            ItemPriceRuns::PostConsignmentPriceRow(year(), row, m_monthNumber, gParams.UserName);
        } catch (const data::DataError& e) {
            Dialogs::error(ItemPriceRuns::kTwinSaveFailure + e.message());
        }
        // Brings in what was written behind the grid's back, and the refresh of the window then
        // updates costs and copy buttons.
        prices->refresh();
        dtsMaestroDataChange();
    };
    // Asks first, then notes the row's key for afterDelete. The key is item, warehouse and list; a
    // company-wide row notes an empty warehouse.
    prices->beforeDelete = [this, deleted, perWarehouse](data::Dataset& d) {
        if (!Dialogs::confirm(kDeleteQuestion))
            throw data::OperationAborted();
        deleted->item = d.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
        deleted->warehouse = perWarehouse ? d.fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed() : QString();
        deleted->list = d.fieldByName(QStringLiteral("LISTA"))->asString().trimmed();
    };
    prices->afterDelete = [this, deleted](data::Dataset&) {
        // The price row is already gone, so a failure on the consignment twin is reported and not
        // passed on: there is nothing left to hold back.
        try {
            ItemPriceRuns::DeleteConsignmentPriceRow(year(), deleted->item, deleted->warehouse, deleted->list);
        } catch (const data::DataError& e) {
            Dialogs::error(ItemPriceRuns::kTwinDeleteFailure + e.message());
        }
        dtsMaestroDataChange();
    };
}

// Copies one price row's list, base, margin and price to the items under the same parent, then
// offers to carry the list into later months. It leaves quietly when there is nothing settled to
// copy: a group, an item in edit, or no price row.
void TfmArticulo::CopyPricesToSiblings(bool perWarehouse)
{
    data::Table* prices = perWarehouse ? tblPrecioXBodega : tblPrecio;
    if (!isDetailItem() || inInsertOrEdit() || !prices->active() || prices->isEmpty())
        return;
    // The selected company-wide row, or the item's first warehouse row.
    if (perWarehouse)
        prices->first();
    // Taken by value before the run starts, since the run writes to the same table and the
    // refreshes after it may move the cursor. The list is also needed later for the replication.
    ItemPriceRuns::PriceRow source;
    source.item = text("CDGOINV");
    source.warehouse = perWarehouse ? prices->fieldByName(QStringLiteral("BDGAMIN"))->asString().trimmed() : QString();
    source.list = prices->fieldByName(QStringLiteral("LISTA"))->asString().trimmed();
    source.base = prices->fieldByName(QStringLiteral("BASE"))->asString().trimmed();
    source.margin = prices->fieldByName(QStringLiteral("MARGEN") + m_month)->asFloat();
    source.price = prices->fieldByName(QStringLiteral("VLRVTA") + m_month)->asFloat();
    pbProgreso->setVisible(true);
    pbProgreso->setValue(0);
    const auto progress = [this](int done, int total) {
        // A QProgressBar whose minimum and maximum are both 0 turns into a busy indicator, so a
        // run over 0 items uses a maximum of 1.
        pbProgreso->setMaximum(std::max(1, total));
        pbProgreso->setValue(done);
        // Lets the bar repaint during the run. User input is held back, so a second copy or a move
        // to another item cannot start in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        ItemPriceRuns::CopyPricesToSiblings(year(), text("DEPDMIN"), source, m_monthNumber, progress);
    } catch (...) {
        pbProgreso->setVisible(false);
        throw;
    }
    // Both tables read TBLINVLP, so both are refreshed, whichever page the copy came from.
    tblPrecio->refresh();
    tblPrecioXBodega->refresh();
    if (Dialogs::message(MsgIcon::Question, QStringLiteral("Desea replicar en los meses posteriores?"), Yes | No,
                         QStringLiteral("Confirmar")) == Yes)
        actualizames(source.list);
    Dialogs::info(QString::fromUtf8("Operación Finalizada exitosamente"));
    pbProgreso->setVisible(false);
}

// Carries one price list from the working month into the later ones for the items under the
// current item's parent. It updates the progress bar but does not show it, relying on
// CopyPricesToSiblings having done so.
void TfmArticulo::actualizames(const QString& list)
{
    ItemPriceRuns::ReplicateIntoLaterMonths(year(), text("DEPDMIN"), list, m_monthNumber, gParams.UserName,
                                            [this](int done, int total) {
                                                pbProgreso->setMaximum(std::max(1, total));
                                                pbProgreso->setValue(done);
                                                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                            });
    tblPrecio->refresh();
    tblPrecioXBodega->refresh();
}

// Works out the margins of fixed-price rows again for the working month, as a cost that has moved
// since leaves a margin that no longer fits the price. The call names no item, unlike the copy,
// and it does not run while an item is being edited.
void TfmArticulo::RefreshFixedPriceMargins()
{
    if (inInsertOrEdit())
        return;
    pbProgreso->setVisible(true);
    try {
        ItemPriceRuns::RefreshFixedPriceMargins(year(), m_monthNumber, [this](int done, int total) {
            pbProgreso->setMaximum(std::max(1, total));
            pbProgreso->setValue(done);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (...) {
        // The bar is hidden on failure too, and the error goes on to the caller to be told.
        pbProgreso->setVisible(false);
        throw;
    }
    pbProgreso->setVisible(false);
    tblPrecio->refresh();
    tblPrecioXBodega->refresh();
}

// ---------------------------------------------------------------------------
// Substitutes and alternate suppliers

void TfmArticulo::hookSubstituteRows(data::Table* rows, const QString& kind)
{
    // Kind "1" is substitutes and the other value used, "2", is alternate suppliers. Both share
    // the table and these handlers; the flag picks which lookup applies and which of the last two
    // checks in beforePost is made.
    const bool substitute = kind == QLatin1String("1");
    const QString label = substitute ? QStringLiteral("CODIGO SUSTITUTO") : QStringLiteral("CODIGO PROVEEDOR");
    rows->afterOpen = [this, label, substitute](data::Dataset& d) {
        // Despite its name this field holds the other party: a substitute's item code or a
        // supplier's code. Label, lookup table and key are therefore chosen by kind.
        data::Field* code = d.fieldByName(QStringLiteral("CDGOINV"));
        code->setDisplayLabel(label);
        code->setConstraintErrorMessage(QStringLiteral("R"));
        code->setLookupDataSet(substitute ? tblArticulo : tblProveedor);
        code->setLookupKeyFields(substitute ? QStringLiteral("CDGOINV") : QStringLiteral("CDGOPRV"));
        hookLookupValidation(d);
    };
    // As with prices, the rows hang from the item's stored code, so none is begun while there is
    // no item or the item is in edit.
    rows->beforeInsert = [this](data::Dataset&) {
        if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
            throw data::OperationAborted();
    };
    rows->onNewRecord = [this, kind, rows](data::Dataset& d) {
        // CODSMIN ties the row to the current item and CLASMIN tells the kind. The user fills in
        // just the other code, so the focus goes to the grid.
        d.fieldByName(QStringLiteral("CODSMIN"))->setAsString(text("CDGOINV"));
        d.fieldByName(QStringLiteral("CLASMIN"))->setAsString(kind);
        (rows == tblSustituto ? dbgSustituto : dbgProvAlter)->setFocus();
    };
    rows->beforePost = [this, substitute](data::Dataset& d) {
        d.fieldByName(QStringLiteral("USERMIN"))->setAsString(gParams.UserName);
        if (!ValidarRequeridos(d))
            throw data::OperationAborted();
        const QString code = d.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
        // The row's own record number keeps it from being taken as a duplicate of itself when it
        // is changed; an inserted row passes 0, as with prices.
        const qint64 own = d.state() == data::DatasetState::Insert ? 0 : d.recNo();
        bool taken = false;
        year().store()->executeRows(
            QStringLiteral("SELECT 1 FROM TBLINVSU WHERE CODSMIN = ? AND CDGOINV = ? AND RECNO <> ?"),
            {text("CDGOINV"), code, own}, [&](const QSqlQuery&) { taken = true; }, QStringLiteral("TBLINVSU"));
        if (taken) {
            Dialogs::error(QStringLiteral("Registro ya existe"));
            throw data::OperationAborted();
        }
        // A substitute has to be a different item, and below, an alternate supplier has to differ
        // from the main one in PROVMIN. Both codes are trimmed, so padding does not hide a match.
        // The main supplier is read at the time of saving, so changing it later on the item does
        // not test the rows again.
        if (substitute && code == text("CDGOINV")) {
            Dialogs::error(QString::fromUtf8("El artículo no puede ser sustituto de si mismo"));
            throw data::OperationAborted();
        }
        if (!substitute && code == text("PROVMIN")) {
            Dialogs::error(QStringLiteral("El proveedor principal no puede ser sustituto"));
            throw data::OperationAborted();
        }
    };
    // Just a question: unlike a price row, nothing else is kept in step with these rows, so there
    // is no afterDelete.
    rows->beforeDelete = [](data::Dataset&) {
        if (!Dialogs::confirm(kDeleteQuestion))
            throw data::OperationAborted();
    };
}

// ---------------------------------------------------------------------------
// Print

void TfmArticulo::tbtImprimirClick()
{
    TrptListArt::Print();
}

} // namespace zav
