/*
 * Drives the entry of a sales invoice: header, lines, extra concepts and instalments, shared by
 * the windows of the invoice kinds. The constructor sets up tables and controls; FormCreate then
 * makes the rules object m_document, on which most later methods rely. A header being entered is
 * not stored alone: PostDetailLine writes it with its first line, in that line's unit, and
 * UpdateHeaderTotals then lets the rules move the totals. m_lineStep carries the line's step
 * between those two, while m_headerWrittenByLine, m_typedHeader and m_restoringHeader let a failed
 * unit put the header back as it was typed.
 */
#include "sales/documents/TfmNotaFact.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DatasetModel.h"
#include "sales/documents/InstalmentPanel.h"
#include "sales/documents/TfmEditMemo.h"
#include "sales/prints/TrptFactStd.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/rules/StockDocument.h"
#include "sales/rules/CustomerChecks.h"
#include "sales/rules/SalesInvoice.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace zav {

namespace {

const QString kSource = QStringLiteral("FNTEFAC");
const QString kPrefix = QStringLiteral("PREFFAC");
const QString kNumber = QStringLiteral("CBTEFAC");
const QString kCustomer = QStringLiteral("CDGOCLI");

// The figure is padded on the left to 14 characters so that short amounts keep a steady width; a
// longer one is shown whole, since arg() pads but does not cut.
QString currency(double value)
{
    return QStringLiteral("%1").arg(report::DisplayFormat::formatFloat(value, gParams.ValueFormat), 14);
}

} // namespace

// Reads a column as trimmed text, so padding blanks do not count in comparisons. A column the
// dataset does not have gives the same empty text as a blank one, which lets one caller serve
// tables with different columns.
QString factText(const data::Dataset& d, const char* field)
{
    const data::Field* f = d.findField(QString::fromLatin1(field));
    return f ? f->asString().trimmed() : QString();
}

// A missing column and a null value both count as 0, so sums need no test of their own; a caller
// that must tell null from zero has to read the field itself, as typedConceptBase does.
double factNumber(const data::Dataset& d, const char* field)
{
    const data::Field* f = d.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// A column the dataset lacks is skipped without an error, so a mistyped column name here goes
// unnoticed.
void factSet(data::Dataset& d, const char* field, const QVariant& value)
{
    if (data::Field* f = d.findField(QString::fromLatin1(field)))
        f->setValue(value);
}

// ---------------------------------------------------------------------------
// Construction

TfmNotaFact::TfmNotaFact(QWidget* owner) : LineDocumentForm(owner)
{
    setObjectName(QStringLiteral("fmNotaFact"));
    // The invoice's tables; the kinds name their own before Create.
    tblMaestro->setTableName(QStringLiteral("TBLFACCB"));
    tblMaestro->setIndexName(QStringLiteral("FACTURA"));
    tblMaestro->setTag(3);
    tblDetalle->setTableName(QStringLiteral("TBLFACIT"));
    tblDetalle->setIndexName(QStringLiteral("FACTURA"));
    // The lines follow the header by its whole key: source, prefix and number. A header still
    // without its number therefore has no stored lines to show, and tblDetalleAfterPost has to
    // link again once the number is there.
    tblDetalle->setMasterFields(QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC"));

    TblFuentes = makeTable(QStringLiteral("TblFuentes"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    TblClientes = makeTable(QStringLiteral("TblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    TblArticulo = makeTable(QStringLiteral("TblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    // The item list holds only the rows of TIPOMIN 'D'; the lookups and searches made on this
    // table see no others.
    TblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    TblArticulo->setFiltered(true);
    TblVendedor = makeTable(QStringLiteral("TblVendedor"), QStringLiteral("TBLRPVCB"), QStringLiteral("CDGORPV"));
    TblZonas = makeTable(QStringLiteral("TblZonas"), QStringLiteral("TBLPARMX"), QStringLiteral("CDGOPMX"));
    TblZonas->setFilter(QStringLiteral("TIPOPMX = '03'"));
    TblZonas->setFiltered(true);
    TblCredLine = makeTable(QStringLiteral("TblCredLine"), QStringLiteral("TBLCLILC"), QStringLiteral("CDGOCLI"));
    TblBdgas = makeTable(QStringLiteral("TblBdgas"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    tblPaiva = makeTable(QStringLiteral("tblPaiva"), QStringLiteral("TBLPAIVA"), QStringLiteral("CDGOIVA"));
    // A form table: a kind whose concept grid writes its rows wraps the
    // write in the unit that moves the header's totals.
    TblConcAdi = adoptDataset(std::make_unique<FormTable>(dmGlobal ? dmGlobal->AdsLocal() : nullptr));
    TblConcAdi->setName(QStringLiteral("TblConcAdi"));
    TblConcAdi->setTableName(QStringLiteral("TBLFACAD"));
    TblConcAdi->setIndexName(QStringLiteral("FTECBTFAC"));
    TblConceptos = makeTable(QStringLiteral("TblConceptos"), QStringLiteral("TBLIMPTO"), QStringLiteral("CDGOIMP"));
    TblConceptos->setFilter(QStringLiteral("TIPOIMP = 'F'"));
    TblConceptos->setFiltered(true);
    TblCartera = makeTable(QStringLiteral("TblCartera"), QStringLiteral("TBLCLIFC"));
    TblTercero = makeTable(QStringLiteral("TblTercero"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    TblAnalisis = makeTable(QStringLiteral("TblAnalisis"), QStringLiteral("TBLANACB"), QStringLiteral("CDGOANA"));
    TblCcosto = makeTable(QStringLiteral("TblCcosto"), QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"));
    tblCarrier = makeTable(QStringLiteral("tblCarrier"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblTarifas = makeTable(QStringLiteral("tblTarifas"), QStringLiteral("TBLTFTRA"), QStringLiteral("CODITRA"));
    tblCiudad = makeTable(QStringLiteral("tblCiudad"), QStringLiteral("TBLPARCD"), QStringLiteral("CDGOCTY"));
    tblregdoc = makeQuery(QStringLiteral("tblregdoc"));
    dtsFuentes = makeSource(TblFuentes, QStringLiteral("dtsFuentes"));
    dtsVendedor = makeSource(TblVendedor, QStringLiteral("dtsVendedor"));
    dtsZonas = makeSource(TblZonas, QStringLiteral("dtsZonas"));
    dtsCredLine = makeSource(TblCredLine, QStringLiteral("dtsCredLine"));
    dtsConcAdi = makeSource(TblConcAdi, QStringLiteral("dtsConcAdi"));
    dtsCarrier = makeSource(tblCarrier, QStringLiteral("dtsCarrier"));
    // The concepts follow the header by the same three columns as the lines. The concept write
    // takes this link away for its duration and puts it back.
    TblConcAdi->setMasterSource(dtsMaestro);
    TblConcAdi->setMasterFields(QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC"));
    // The customer's credit lines: the payment forms the header offers.
    TblCredLine->setMasterSource(dtsMaestro);
    TblCredLine->setMasterFields(kCustomer);
    // The tariffs follow the row of the carrier list, not the header's carrier; fillTariffs opens
    // a table of its own for the header's carrier and city.
    tblTarifas->setMasterSource(dtsCarrier);
    tblTarifas->setMasterFields(QStringLiteral("CODITRA"));
    tblTarifas->addLookupField(QStringLiteral("Ciudad"), data::FieldType::Character, 30, QStringLiteral("CITYTRA"),
                               tblCiudad, QStringLiteral("CDGOCTY"), QStringLiteral("NOMBCTY"));
    // Code and name joined in one text, which the header's representative and zone boxes list
    // while they store the code alone. A code 012 named PEREZ would show as 012-PEREZ.
    TblVendedor->addCalculatedField(QStringLiteral("CodeName"), data::FieldType::Character, 37);
    TblVendedor->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CodeName"))
            ->setAsString(d.fieldByName(QStringLiteral("CDGORPV"))->asString() + QStringLiteral("-") +
                          d.fieldByName(QStringLiteral("NOMBRPV"))->asString());
    };
    TblZonas->addCalculatedField(QStringLiteral("CodeName"), data::FieldType::Character, 40);
    TblZonas->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CodeName"))
            ->setAsString(d.fieldByName(QStringLiteral("CDGOPMX"))->asString() + QStringLiteral("-") +
                          d.fieldByName(QStringLiteral("NOMBPMX"))->asString());
    };
    // Cliente, CtaCliente and TipoCons are not stored in the header: they are looked up by its
    // customer or source code, so they change with the code and cannot be typed.
    tblMaestro->addLookupField(QStringLiteral("Cliente"), data::FieldType::Character, 50, kCustomer, TblClientes,
                               kCustomer, QStringLiteral("NOMBCLI"));
    tblMaestro->addLookupField(QStringLiteral("CtaCliente"), data::FieldType::Character, 16, kCustomer, TblClientes,
                               kCustomer, QStringLiteral("CDGOCTA"));
    tblMaestro->addLookupField(QStringLiteral("TipoCons"), data::FieldType::Character, 1, kSource, TblFuentes,
                               QStringLiteral("CDGOFTE"), QStringLiteral("TIPOCONS"));

    ToolButton1 = addToolButton(ToolBar1, "ToolButton1", QStringLiteral("Anular  Factura"),
                                [this] { ToolButton1Click(); });
    ToolButton3 = addToolButton(ToolBar1, "ToolButton3", QString::fromUtf8("Impresión Directa"),
                                [this] { ToolButton3Click(); });
    // A widget in a Qt tool bar is shown and hidden through its action, so the action is looked up
    // by its widget; hiding the button itself would not hold.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == ToolButton3)
            a->setVisible(false);

    // The panels bind their controls to the data sources made above, so they are built after them.
    buildHeaderPanel();
    buildPages();

    // Ctrl+I, Ctrl+U and Ctrl+D belong to the instalment plan here, not to
    // the print and last-row commands of the master-file form.
    mniImprimir->setShortcut(QKeySequence());
    mniUltimo->setShortcut(QKeySequence());
    // "Grabar" asks about a line being entered as the navigator's post does.
    disconnect(mniGrabar, &QAction::triggered, nullptr, nullptr);
    connect(mniGrabar, &QAction::triggered, this, [this] {
        runCommand([this] {
            if (DBNavigator1BeforeAction(ui::DBNavigator::Post))
                tblMaestro->post();
        });
    });

    dtsMaestro->connect(dtsMaestro, &data::DataSource::stateChanged, this, [this] { dtsMaestroStateChange(); });
    // After each kind's own change handlers, whichever way the field got its
    // value (typed, searched, filled from an order or a remission).
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* f) { HeaderTermsChange(f); });
    tblMaestro->beforeCancel = [this](data::Dataset& d) { tblMaestroBeforeCancel(d); };
    tblMaestro->afterScroll = [this](data::Dataset& d) { tblMaestroAfterScroll(d); };
    tblDetalle->afterCancel = [this](data::Dataset& d) { tblDetalleAfterCancel(d); };
    DBNavigator1->beforeAction = [this](ui::DBNavigator::Button b) { return DBNavigator1BeforeAction(int(b)); };
    // True only while the last navigator button clicked was Edit; a click on another button clears
    // it.
    connect(DBNavigator1, &ui::DBNavigator::clicked, this,
            [this](ui::DBNavigator::Button b) { FEditingHeader = b == ui::DBNavigator::Edit; });

    // A line written with the header being entered writes that header first;
    // when the line's unit fails the header is back as it was typed.
    auto* lines = static_cast<FormTable*>(tblDetalle);
    // The wrapper the base form installed is kept and called inside this one, so its unit still
    // surrounds the write. By the time the catch runs that unit has failed, and the header can be
    // put back.
    auto inherited = lines->aroundWrite;
    lines->aroundWrite = [this, inherited](const FormTable::Write& write) {
        m_headerWrittenByLine = false;
        m_typedHeader.clear();
        try {
            inherited(write);
        } catch (...) {
            // The flag tells whether PostDetailLine had begun to write the header. If the failure
            // came earlier, the header is still in entry untouched and must not be appended again.
            // On success the flag stays set for tblDetalleAfterPost, which relinks the lines and
            // clears it.
            if (m_headerWrittenByLine)
                restoreHeaderBeingEntered();
            m_headerWrittenByLine = false;
            throw;
        }
    };
    // The line's values are those the core completed inside the unit (its
    // key is the header's, numbered there).
    lines->prepareInsert = [this](QVariantList& values) {
        // The values go by position, so the list must have the order of the table's fields. They
        // are read again here because CompleteLine may have changed them since the list was made;
        // coerce gives each the type its column takes.
        const QList<data::Field*> fields = tblDetalle->fields();
        for (int i = 0; i < values.size() && i < fields.size(); ++i)
            values[i] = fields[i]->coerce(fields[i]->value());
    };
    resize(1000, 660);
}

TfmNotaFact::~TfmNotaFact() = default;

// Valid only once FormCreate has made the document: the reference comes from an unchecked pointer.
// Handlers that can run earlier, such as the scroll and data-change ones, test m_document first.
SalesDocument& TfmNotaFact::document() const
{
    return *m_document;
}

// Binds the header's controls and lays them out. The layout carries meaning: LabelHeaderFields
// takes a caption to name the control in the very next cell, so a caption and its control must
// stay neighbours.
void TfmNotaFact::buildHeaderPanel()
{
    auto* grid = new QGridLayout(pnlCabecera);
    auto edit = [this](const char* name, const char* field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    // The box stores the key column and lists CodeName, so its list table needs that calculated
    // field. The payment box has none and is given CDGOLIN as its list column further down.
    auto lookup = [this](const char* name, const char* field, data::DataSource* list, const char* key) {
        auto* c = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name),
                                                 pnlCabecera);
        c->setListSource(list);
        c->setKeyField(QString::fromLatin1(key));
        c->setListField(QStringLiteral("CodeName"));
        return c;
    };
    dedFnte = edit("dedFnte", "FNTEFAC");
    bbSrchFnte = HeaderButton("bbSrchFnte", QStringLiteral("Buscar Tipo Documento"), [this] { bbSrchFnteClick(); });
    // The button is hidden but still counts: F4 in the source box tests whether it is enabled, not
    // whether it is visible, so the source search works from the keyboard.
    bbSrchFnte->setVisible(false);
    dedPref = edit("dedPref", "PREFFAC");
    // The prefix is worked out from the source in FNTEFACChange, so it is neither typed nor
    // reached with Tab.
    dedPref->setControlReadOnly(true);
    dedPref->setFocusPolicy(Qt::NoFocus);
    dedNumber = edit("dedNumber", "CBTEFAC");
    // One character is the width for a series digit; FitNumberWidth widens the box to 6 for typed
    // numbers and for stored ones.
    dedNumber->setMaxLength(1);
    connect(dedNumber, &QLineEdit::editingFinished, this, [this] { runCommand([this] { dedNumberExit(); }); });
    dedCust = edit("dedCust", "CDGOCLI");
    sbSrchCus = HeaderButton("sbSrchCus", QStringLiteral("Buscar Cliente"), [this] { sbSrchCusClick(); });
    dedCusName = edit("dedCusName", "Cliente");
    dedCusName->setEnabled(false);
    dedOrderNo = edit("dedOrderNo", "PEDIPDC");
    dedOrderNo->setControlReadOnly(true);
    dedOrderNo->setFocusPolicy(Qt::NoFocus);
    ddFPedido = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FLLEFAC"), QStringLiteral("ddFPedido"), pnlCabecera);
    dedCustOrd = edit("dedCustOrd", "NORDCLI");
    ddFCusOrd = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FORDCLI"), QStringLiteral("ddFCusOrd"), pnlCabecera);
    dblcbSRep = lookup("dblcbSRep", "CDGORPV", dtsVendedor, "CDGORPV");
    dblcbZone = lookup("dblcbZone", "ZONAFAC", dtsZonas, "CDGOPMX");
    ddFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHFAC"), QStringLiteral("ddFecha"), pnlCabecera);
    dblcbPago = lookup("dblcbPago", "CDGOLIN", dtsCredLine, "CDGOLIN");
    dblcbPago->setListField(QStringLiteral("CDGOLIN"));
    // Besides telling the user, this label is what DBNavigator1BeforeAction looks at to stop Edit
    // and Delete; showAnnulState switches it.
    LblAnulada = new QLabel(QStringLiteral("ANULADA"), pnlCabecera);
    LblAnulada->setObjectName(QStringLiteral("LblAnulada"));
    LblAnulada->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LblAnulada->setVisible(false);

    auto caption = [this](const QString& text) { return new QLabel(text, pnlCabecera); };
    int row = 0;
    grid->addWidget(caption(QStringLiteral("Fuente")), row, 0);
    grid->addWidget(dedFnte, row, 1);
    grid->addWidget(bbSrchFnte, row, 2);
    grid->addWidget(caption(QStringLiteral("Prefijo")), row, 3);
    grid->addWidget(dedPref, row, 4);
    grid->addWidget(caption(QString::fromUtf8("Número")), row, 5);
    grid->addWidget(dedNumber, row, 6);
    grid->addWidget(LblAnulada, row, 7);
    ++row;
    grid->addWidget(caption(QStringLiteral("Cliente")), row, 0);
    grid->addWidget(dedCust, row, 1);
    grid->addWidget(sbSrchCus, row, 2);
    grid->addWidget(dedCusName, row, 3, 1, 5);
    ++row;
    grid->addWidget(caption(QStringLiteral("Pedido No.")), row, 0);
    grid->addWidget(dedOrderNo, row, 1);
    grid->addWidget(caption(QStringLiteral("Fecha Despacho")), row, 3);
    grid->addWidget(ddFPedido, row, 4);
    grid->addWidget(caption(QStringLiteral("Orden Cliente")), row, 5);
    grid->addWidget(dedCustOrd, row, 6);
    grid->addWidget(ddFCusOrd, row, 7);
    ++row;
    grid->addWidget(caption(QStringLiteral("Vendedor")), row, 0);
    // The two-column span covers the place where the rows above have a search button.
    grid->addWidget(dblcbSRep, row, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Zona")), row, 3);
    grid->addWidget(dblcbZone, row, 4);
    grid->addWidget(caption(QStringLiteral("Fecha")), row, 5);
    grid->addWidget(ddFecha, row, 6);
    grid->addWidget(caption(QStringLiteral("Forma Pago")), row, 7);
    grid->addWidget(dblcbPago, row, 8);
}

// Needs the header table open, since the labels belong to its fields. It walks the grid layouts,
// then the form layouts, then the radio groups, so a field named by an earlier pass is left alone
// by the later ones.
void TfmNotaFact::LabelHeaderFields()
{
    // A header field a kind gave no label of its own is called in messages
    // and in the list's titles by the caption it stands beside in the
    // window (the header panel, the shipping page's rows, a group's title),
    // never by its column's name.
    if (!tblMaestro->active())
        return;
    const auto name = [this](const QString& caption, const QWidget* controlWidget) {
        // Only a control bound to the header's own source gets a field here; a button, a plain
        // label, a null widget or a control of another table leaves it null and is passed over.
        const auto* control = dynamic_cast<const ui::DataAwareControl*>(controlWidget);
        data::Field* field = control && control->dataSource() == dtsMaestro
                                 ? tblMaestro->findField(control->dataField())
                                 : nullptr;
        const QString text = caption.trimmed();
        // A label equal to the column's name means none was given yet. FECHFAC already has "Fecha"
        // from tblMaestroAfterOpen, so a window that renames the caption to "Fecha Factura" does
        // not change the field's label.
        if (field && !text.isEmpty() && field->displayLabel().compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            field->setDisplayLabel(text);
    };
    // A caption hidden by RenameCaptions names nothing, so a field whose caption a window dropped
    // does not take its old text.
    const auto label = [&name](const QWidget* captionWidget, const QWidget* controlWidget) {
        if (const auto* caption = qobject_cast<const QLabel*>(captionWidget); caption && !caption->isHidden())
            name(caption->text(), controlWidget);
    };
    for (QGridLayout* grid : findChildren<QGridLayout*>())
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            // The neighbour is the first cell after the item's span: an item in column 1 that
            // spans two columns looks at column 3, not at column 2. An empty cell gives no item,
            // hence the null test on the next line.
            const QLayoutItem* beside = grid->itemAtPosition(row, column + columns);
            label(grid->itemAt(i)->widget(), beside ? beside->widget() : nullptr);
        }
    for (QFormLayout* form : findChildren<QFormLayout*>())
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* caption = form->itemAt(row, QFormLayout::LabelRole);
            const QLayoutItem* control = form->itemAt(row, QFormLayout::FieldRole);
            // A row may have only one of the two parts, for example a widget that spans the whole
            // row.
            if (caption && control)
                label(caption->widget(), control->widget());
        }
    for (const ui::DBRadioGroup* group : findChildren<ui::DBRadioGroup*>())
        name(group->title(), group);
}

// Puts a caption in row 0 and its figure in row 1 of the given column. The caller picks the
// column, and a number already used would lay the two over what is there.
void TfmNotaFact::addTotalsColumn(QGridLayout& totals, int column, const QString& caption, QLabel* figure)
{
    // A figure reads right-aligned, and its caption stands right above it.
    auto* title = new QLabel(caption, tbsArticulos);
    // The caption's name comes from the figure's, so lblTotal gets lblTotalCaption. The figure
    // must have its name before it is passed in; without one the caption stays unnamed too.
    title->setObjectName(figure->objectName().isEmpty() ? QString() : figure->objectName() + QStringLiteral("Caption"));
    for (QLabel* l : {title, figure})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals.addWidget(title, 0, column);
    totals.addWidget(figure, 1, column);
}

// Builds the pages under the header. They are made without a parent, because addTab hands them to
// the tab widget, which then owns them.
void TfmNotaFact::buildPages()
{
    pgcDetalle = new QTabWidget(tbsDatos);
    pgcDetalle->setObjectName(QStringLiteral("pgcDetalle"));
    pgcDetalle->setTabPosition(QTabWidget::South);
    pgcDetalle->tabBar()->setFocusPolicy(Qt::NoFocus);
    dataPageLayout()->addWidget(pgcDetalle, 1);

    tbsArticulos = new QWidget;
    tbsArticulos->setObjectName(QStringLiteral("tbsArticulos"));
    auto* articles = new QVBoxLayout(tbsArticulos);
    auto* lines = new QWidget(tbsArticulos);
    buildLines(lines);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator3"));
    articles->addWidget(lines, 1);
    auto* totals = new QGridLayout;
    int column = 0;
    // Each entry holds the address of the member that will point to its label, so one loop creates
    // the labels and fills the members. The five take columns 0 to 4, which is why showWeight uses
    // column 5.
    const struct
    {
        QLabel** label;
        const char* name;
        const char* caption;
    } figures[] = {{&lblSubTotal, "lblSubTotal", "Sub-Total"}, {&lblDescto, "lblDescto", "Descuento"},
                   {&lblIva, "lblIva", "I.V.A."},             {&lblTotal, "lblTotal", "TOTAL"},
                   {&lblUtil, "lblUtil", "% Ut."}};
    for (const auto& f : figures) {
        *f.label = new QLabel(tbsArticulos);
        (*f.label)->setObjectName(QString::fromLatin1(f.name));
        addTotalsColumn(*totals, column++, QString::fromLatin1(f.caption), *f.label);
    }
    articles->addLayout(totals);

    tbsEnvio = new QWidget;
    tbsEnvio->setObjectName(QStringLiteral("tbsEnvio"));
    auto* shipping = new QGridLayout(tbsEnvio);
    auto edit = [this](const char* name, const char* field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), tbsEnvio);
        e->setUpperCase(true);
        return e;
    };
    dedShipName = edit("dedShipName", "NOMBDSP");
    dedShipAddress = edit("dedShipAddress", "DIR1DSP");
    dblcbCarrier = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("CDGOTRP"), QStringLiteral("dblcbCarrier"),
                                                  tbsEnvio);
    dblcbCarrier->setListSource(dtsCarrier);
    dblcbCarrier->setKeyField(QStringLiteral("CODITRA"));
    dblcbCarrier->setListField(QStringLiteral("NOMBTRA"));
    dedCarrierCity = edit("dedCarrierCity", "CDGOCTY");
    // The box starts with no choices; fillTariffs gives it those of the header's carrier and
    // destination city.
    dcbTarifa = ui::bind<ui::DBComboBox>(dtsMaestro, QStringLiteral("CDTRIFA"), QStringLiteral("dcbTarifa"), tbsEnvio);
    const std::pair<const char*, QWidget*> cells[] = {{"Despachar a", dedShipName},
                                                      {"Dirección", dedShipAddress},
                                                      {"Transportador", dblcbCarrier},
                                                      {"Ciudad Destino", dedCarrierCity},
                                                      {"Tarifa", dcbTarifa}};
    int r = 0;
    for (const auto& [text, widget] : cells) {
        shipping->addWidget(new QLabel(QString::fromUtf8(text), tbsEnvio), r, 0);
        shipping->addWidget(widget, r++, 1);
    }
    // The counter has passed the last row, so the stretch goes to an empty row that takes the
    // spare height and keeps the boxes together at the top.
    shipping->setRowStretch(r, 1);

    // The panel works on the document's instalment plan but cannot have it yet: FormCreate passes
    // it in with setDocument once the document exists. tbsCartera and pnlCartera are the same
    // widget, one seen as a page and the other as the panel.
    pnlCartera = new InstalmentPanel;
    pnlCartera->setObjectName(QStringLiteral("tbsCartera"));
    tbsCartera = pnlCartera;

    tbsNotas = new QWidget;
    tbsNotas->setObjectName(QStringLiteral("tbsNotas"));
    auto* notes = new QVBoxLayout(tbsNotas);
    dbmNotas = ui::bind<ui::DBMemo>(dtsMaestro, QStringLiteral("NOTAS"), QStringLiteral("dbmNotas"), tbsNotas);
    notes->addWidget(dbmNotas);

    // buildConceptsPage later inserts its page before Cartera by asking for that page's index, so
    // it does not depend on these positions.
    pgcDetalle->addTab(tbsArticulos, QString::fromUtf8("Artículos"));
    pgcDetalle->addTab(tbsEnvio, QStringLiteral("Envio"));
    pgcDetalle->addTab(tbsCartera, QStringLiteral("Cartera"));
    pgcDetalle->addTab(tbsNotas, QStringLiteral("Notas"));
}

// ---------------------------------------------------------------------------
// Opening and closing

void TfmNotaFact::FormCreate()
{
    // The value 1 is what dtsMaestroDataChange asks for before it shows the annulled mark. The
    // order below matters too: the customer and source tables feed the header's lookup fields, and
    // the document must exist before the lines open, because tblDetalleAfterOpen asks it for the
    // discount column.
    FShowAnnulState = 1;
    FEditingHeader = false;
    FList.clear();
    for (data::Dataset* t : std::initializer_list<data::Dataset*>{tblPaiva, TblArticulo, TblFuentes, TblClientes})
        OpenTableOrAbort(*t);
    m_document = MakeDocument(SalesDocumentTables{tblMaestro, tblDetalle, TblConcAdi, nullptr});
    m_document->decimalSeparator = gParams.DecimalSeparator;
    m_document->ordersSeries = gParams.OrdersNumbering;
    // What the rules ask the person at the window.
    m_document->prompts.pickDimension = [this](const DimensionRequest& request) {
        // The answer is the first of the requested fields in the row chosen, trimmed, and empty
        // when the search is cancelled. A kind that is neither third party nor analysis searches
        // the cost centres, so a new kind of request needs its own branch here.
        Dialogs::warning(request.message);
        data::Table* table = request.kind == DimensionRequest::ThirdParty ? TblTercero
                             : request.kind == DimensionRequest::Analysis ? TblAnalisis
                                                                          : TblCcosto;
        if (SearchDialog().SearchTable(nullptr, table, request.fields, request.titles, request.title) !=
            TfmSrchDlg::mrOk)
            return QString();
        return table->fieldByName(request.fields.value(0))->asString().trimmed();
    };
    m_document->prompts.confirm = [](const QString& question) {
        // Only the result 1 counts as consent; any other result is a no.
        return Dialogs::multiButton(QString::fromUtf8("Confirmación"), question, MsgIcon::Question,
                                    {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}) == 1;
    };
    m_document->prompts.tell = [](const QString& text) { Dialogs::error(text); };
    LineDocumentForm::FormCreate();
    LabelHeaderFields();
    // These lists are opened after the header, whose labels are set just before. A table that does
    // not open stops the window's creation here, before the panel has its document.
    for (data::Dataset* t : std::initializer_list<data::Dataset*>{
             TblVendedor, TblZonas, TblCredLine, TblBdgas, TblConceptos, TblConcAdi, TblTercero, TblAnalisis, TblCcosto, tblCarrier,
             tblCiudad, tblTarifas})
        OpenTableOrAbort(*t);
    pnlCartera->setDocument(m_document.get());
    pgcControl->setCurrentWidget(tbsDatos);
    pgcDetalle->setCurrentWidget(tbsArticulos);
    // The stock columns of the balance after the session month.
    const int month = gParams.Month.toInt();
    FUnitsBalanceField = PendingColumnForMonth(QStringLiteral("SANU"), QStringLiteral("SALDOU"), month);
    FValueBalanceField = PendingColumnForMonth(QStringLiteral("SANV"), QStringLiteral("SALDOV"), month);
    // The user's print mode, read once.
    m_print.LoadUserSettings(gParams.UserName);
    // The key is read when a print asks for it, not now, so it is that of the header on screen at
    // that moment.
    m_print.documentKey = [this] {
        return SalesDocumentKey{tblMaestro->fieldByName(kSource)->asString(),
                                tblMaestro->fieldByName(kPrefix)->asString(),
                                tblMaestro->fieldByName(kNumber)->asString()};
    };
    m_print.printStandard = [this] { PrintDocumentStandard(); };
    m_print.printDesigned = [this] { PrintDocumentFormat(); };
    // The rules object is told which document is on screen before its totals are asked for; the
    // two calls go in this order in the other handlers as well.
    m_document->DocumentShown();
    ShowRunningTotals();
}

void TfmNotaFact::FormShow()
{
    // The rows are read again when the window shows, so changes made by other windows since they
    // were loaded appear.
    LineDocumentForm::FormShow();
    RefreshDocument();
}

// A line still in entry keeps the window open and the base form is not asked: the user must save
// or cancel the line first. A header in entry without such a line is left to the base form.
bool TfmNotaFact::FormClose()
{
    if (tblDetalle->active() && tblDetalle->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        return false;
    }
    return LineDocumentForm::FormClose();
}

// Enter stops at the notes column even where it is read-only, so that the notes editor can be
// opened from it. The grid is compared first, because the column number means something in
// dbgDetalle only when the key came from there.
bool TfmNotaFact::EnterStopsAt(const QTableView* grid, int column) const
{
    if (grid == dbgDetalle && !dbgDetalle->isColumnHidden(column) &&
        dbgDetalle->columnFieldName(column) == QLatin1String("NOTAS"))
        return true;
    return LineDocumentForm::EnterStopsAt(grid, column);
}

// Offers the key in turn to the concept grid, the base form, the instalment panel and the search
// boxes; true means it was used and goes no further. The concept grid is tested for null because
// only windows that call buildConceptsPage have one.
bool TfmNotaFact::FormKeyDown(QKeyEvent* event)
{
    // F4 in the concept grid is its current cell's button.
    if (dbgConceptos && event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier &&
        dbgConceptos->hasFocus()) {
        dbgConceptos->clickCellButton();
        return true;
    }
    if (LineDocumentForm::FormKeyDown(event))
        return true;
    // Only a real key press goes to the instalment panel, so another kind of event for the same
    // key does not run its command as well.
    if (event->type() == QEvent::KeyPress && pnlCartera->FormKeyDown(event))
        return true;
    // F4 runs the same search as the button beside the box. Both buttons are enabled only while a
    // header is being inserted, so F4 does nothing on a stored one.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        if (dedCust->hasFocus() && sbSrchCus->isEnabled()) {
            runCommand([this] { sbSrchCusClick(); });
            return true;
        }
        if (dedFnte->hasFocus() && bbSrchFnte->isEnabled()) {
            runCommand([this] { bbSrchFnteClick(); });
            return true;
        }
    }
    return false;
}

// Reads the lines and then the header again. A dataset that is closed or in entry is skipped,
// since a refresh there could lose what is being typed; callers may thus use it at any point.
void TfmNotaFact::RefreshDocument()
{
    if (tblDetalle->active() && !tblDetalle->isEditing())
        tblDetalle->refresh();
    if (tblMaestro->active() && !tblMaestro->isEditing())
        tblMaestro->refresh();
}

// ---------------------------------------------------------------------------
// Header

QString TfmNotaFact::TipoCons() const
{
    // Gives how the header's source is numbered. The answer is empty when either table is closed,
    // the source is blank or the list does not have it; FNTEFACChange and FitNumberWidth take
    // empty as not known.
    if (!tblMaestro->active() || !TblFuentes->active())
        return QString();
    const QString source = tblMaestro->fieldByName(kSource)->asString().trimmed();
    if (source.isEmpty())
        return QString();
    return TblFuentes->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString().trimmed();
}

// City and carrier share one handler because the tariffs depend on the pair. The assignment
// replaces a handler the field already had, so one that must run as well is added afterwards with
// ChainFieldChange.
void TfmNotaFact::WatchCarriers(data::Dataset& dataset)
{
    for (const char* name : {"CDGOCTY", "CDGOTRP"})
        if (data::Field* carrier = dataset.findField(QString::fromLatin1(name)))
            carrier->onChange = [this](data::Field& f) { CDGOTRPChange(f); };
}

// Changes captions of the base layout by the text they show now; a pair with an empty second text
// hides its caption. Each label is read once and takes at most one pair, so two captions may even
// swap texts in one call. A later call must name the texts then on screen.
void TfmNotaFact::RenameCaptions(std::initializer_list<std::pair<const char*, const char*>> names)
{
    // Only labels directly in the header panel are searched, so the text inside a compound control
    // is not touched.
    for (QLabel* caption : pnlCabecera->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QString text = caption->text();
        for (const auto& [base, own] : names) {
            if (text != QString::fromUtf8(base))
                continue;
            if (*own == 0)
                caption->setVisible(false);
            else
                caption->setText(QString::fromUtf8(own));
            break;
        }
    }
}

// Takes column positions, so the columns must already be in the grid. The column is changed as a
// copy and has to be set back, or the grid keeps the old one.
void TfmNotaFact::UpperCaseColumns(std::initializer_list<int> columns)
{
    for (int i : columns) {
        ui::GridColumn c = dbgDetalle->column(i);
        c.upperCase = true;
        dbgDetalle->setColumn(i, c);
    }
}

// Appends the line's worked-out values as read-only columns. They come after whatever the grid has
// by then, so the place of this call in a window's constructor decides their positions.
void TfmNotaFact::AddLineValueColumns()
{
    dbgDetalle->addColumn(QStringLiteral("VLRBRUTO"), QStringLiteral("SubTotal"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("VLRDSCTO"), QStringLiteral("Descto"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("VLRIVA"), QStringLiteral("I.V.A"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("VLRNETO"), QStringLiteral("TOTAL"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("UTILIDAD"), QStringLiteral("% Ut."), 0, true);
}

// Makes a search or command button for the header. It takes no focus, so a click leaves the cursor
// in the box being typed in and does not set off its leaving checks, such as that of the number.
// The action is copied into the connection, so a temporary lambda may be passed.
QToolButton* TfmNotaFact::HeaderButton(const char* name, const QString& hint, const std::function<void()>& click,
                                       const QString& caption)
{
    auto* b = new QToolButton(pnlCabecera);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, click] { runCommand(click); });
    return b;
}

// True for Ctrl with I, U or D, the keys the constructor took away from the print and last-row
// menu commands. Only Ctrl is tested, so the same keys with Shift held as well also count.
bool TfmNotaFact::IsInstalmentKey(const QKeyEvent* event)
{
    return event->type() == QEvent::KeyPress && (event->modifiers() & Qt::ControlModifier) &&
           (event->key() == Qt::Key_I || event->key() == Qt::Key_U || event->key() == Qt::Key_D);
}

// Adds a handler to a field without losing the one it has: the earlier runs first, then the new
// one. Calls add up, so using it twice on the same field runs both handlers. A table without the
// column is left as it is.
void TfmNotaFact::ChainFieldChange(data::Dataset& dataset, const char* name, const std::function<void()>& handler)
{
    data::Field* f = dataset.findField(QString::fromLatin1(name));
    if (!f)
        return;
    auto inherited = f->onChange;
    f->onChange = [inherited, handler](data::Field& field) {
        if (inherited)
            inherited(field);
        handler();
    };
}

// Without a header on screen the count is 0 whatever the line table holds, and a closed line table
// is not asked at all.
int TfmNotaFact::lineCount() const
{
    return tblDetalle->active() && !tblMaestro->isEmpty() ? tblDetalle->recordCount() : 0;
}

// The labels belong to the fields of the open table, so they are set each time it opens. Being set
// here, before LabelHeaderFields runs, they are the ones messages use even where a window shows
// another caption.
void TfmNotaFact::tblMaestroAfterOpen(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroAfterOpen(dataset);
    const std::pair<const char*, const char*> labels[] = {
        {"FNTEFAC", "Fuente"}, {"PREFFAC", "Prefijo"}, {"CBTEFAC", "Número"}, {"CDGOCLI", "Cliente"},
        {"FECHFAC", "Fecha"}};
    for (const auto& [name, label] : labels)
        dataset.fieldByName(QString::fromLatin1(name))->setDisplayLabel(QString::fromUtf8(label));
    WatchCarriers(dataset);
}

// Keeps the payment fields in step with the header. A new customer may bring another payment form;
// setting it returns here as a change of CDGOLIN, which works out the kind and the due date.
// Changes outside entry, or while a failed header is put back, are ignored so that stored or typed
// terms stay.
void TfmNotaFact::HeaderTermsChange(data::Field* field)
{
    if (!field || !tblMaestro->isEditing() || m_restoringHeader)
        return;
    // A field the table lacks or that is locked comes back as null, and the code below then leaves
    // it alone instead of failing.
    const auto writable = [this](const char* name) {
        data::Field* f = tblMaestro->findField(QString::fromLatin1(name));
        return f && !f->readOnly() ? f : nullptr;
    };
    const QString name = field->fieldName().toUpper();
    const QString customer = factText(*tblMaestro, "CDGOCLI");
    if (name == kCustomer) {
        // A window that takes the payment form from elsewhere turns customerGivesPaymentForm off;
        // the customer's own form then does not replace it.
        data::Field* paymentForm = customerGivesPaymentForm ? writable("CDGOLIN") : nullptr;
        if (!paymentForm)
            return;
        const QString chosen =
            sales::CustomerPaymentForm(dmGlobal->AdsLocal(), customer, paymentForm->asString());
        if (chosen != paymentForm->asString().trimmed())
            paymentForm->setAsString(chosen);
        return;
    }
    if (name != QLatin1String("CDGOLIN") && name != QLatin1String("FECHFAC"))
        return;
    // Date and payment form share this path: the form settles the kind and the term, and the date
    // is where the term starts. With a date of 10 March and terms that fall 30 days later, the due
    // date would be 9 April.
    const sales::PaymentTerms terms =
        sales::CreditLineTerms(dmGlobal->AdsLocal(), customer, factText(*tblMaestro, "CDGOLIN"));
    // The value is written only when it differs, so an unchanged one sets off no further change
    // handlers. The same holds for the due date below.
    if (data::Field* kind = writable("TIPOLIN"); kind && kind->asString().trimmed() != terms.kind)
        kind->setAsString(terms.kind);
    data::Field* date = tblMaestro->findField(QStringLiteral("FECHFAC"));
    data::Field* due = writable("VCTOMFC");
    // Without an invoice date there is nothing to count from, and the due date keeps what it has.
    if (date && due && !date->isNull()) {
        const QDate falls = sales::DueDate(date->asDate(), terms);
        if (due->asDate() != falls)
            due->setAsDate(falls);
    }
}

// Of the key's columns only the source has a consequence of its own: it decides the prefix and how
// wide the number may be.
void TfmNotaFact::LlaveChange(data::Field& sender)
{
    LineDocumentForm::LlaveChange(sender);
    if (sender.fieldName().compare(kSource, Qt::CaseInsensitive) == 0)
        FNTEFACChange(sender);
}

void TfmNotaFact::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroBeforeEdit(dataset);
    // A stored invoice keeps its source, prefix and number: it was numbered
    // from its source's counter in the unit that wrote its first line, and
    // its lines hang from the whole key. A key retyped would store the
    // header under a number no counter gave, leave the one taken unused and
    // its lines under no header.
    for (const QString& f : {kSource, kPrefix, kNumber})
        dataset.fieldByName(f)->setReadOnly(true);
}

void TfmNotaFact::FNTEFACChange(data::Field&)
{
    // The prefix follows the source's numbering; the number takes the
    // series digit alone when the source numbers by counter.
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    // A source that is not in the list gives no numbering, so the prefix stays as it was and the
    // number box takes its full width.
    const QString kind = TipoCons();
    if (!kind.isEmpty())
        tblMaestro->fieldByName(kPrefix)->setAsString(DocumentPrefix(kind, gParams.Month));
    FitNumberWidth(kind);
}

// While a header is being inserted, a source that numbers by itself leaves one character to type,
// the series digit. Manual numbering, an unknown source or a stored header gets 6, so a typed
// number such as 000123 fits and a stored one can be shown whole.
void TfmNotaFact::FitNumberWidth(const QString& numbering)
{
    const bool series = tblMaestro->state() == data::DatasetState::Insert && !numbering.isEmpty() &&
                        numbering != kNumberingManual;
    dedNumber->setMaxLength(series ? 1 : 6);
}

// Serves both the carrier and the city. Outside entry the list is not rebuilt, so moving through
// stored invoices does not read the tariff table.
void TfmNotaFact::CDGOTRPChange(data::Field&)
{
    if (tblMaestro->isEditing())
        fillTariffs();
}

void TfmNotaFact::fillTariffs()
{
    // The tariffs of the carrier for the destination city.
    QStringList tariffs;
    // A table opened just for this search leaves the cursor of tblTarifas where it is. A data
    // error is swallowed and the box is then filled with what was found so far, normally nothing:
    // the tariffs are an aid and must not stop the header's entry.
    const QString carrier = tblMaestro->fieldByName(QStringLiteral("CDGOTRP"))->asString().trimmed();
    const QString city = tblMaestro->fieldByName(QStringLiteral("CDGOCTY"))->asString().trimmed();
    data::Table rates(dmGlobal->AdsLocal());
    rates.setTableName(QStringLiteral("TBLTFTRA"));
    try {
        rates.open();
        // One row holds the tariffs of a carrier and city pair. A blank carrier is not searched,
        // and a pair not found leaves the list empty.
        if (!carrier.isEmpty() && rates.locate(QStringLiteral("CODITRA;CITYTRA"), QVariantList{carrier, city})) {
            // The tariff names are in DESCTF1 to DESCTF5, and blank ones are left out: with only
            // the first and third filled, the box offers two choices.
            for (int i = 1; i <= 5; ++i) {
                const QString text = rates.fieldByName(QStringLiteral("DESCTF%1").arg(i))->asString().trimmed();
                if (!text.isEmpty())
                    tariffs << text;
            }
        }
    } catch (const data::DataError&) {
    }
    // Set after the search in every case, so the choices of the previous carrier do not remain.
    dcbTarifa->setItems(tariffs);
}

void TfmNotaFact::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    // This also runs when a failed header is put back. A concept base of zero is right there too,
    // because concepts are refused until the header is stored.
    LineDocumentForm::tblMaestroBeforeInsert(dataset);
    m_document->documentOpen = true;
    m_document->conceptBase = 0;
}

void TfmNotaFact::tblMaestroNewRecord(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroNewRecord(dataset);
    // A header put back after a failed unit is the same document, not a new one: its instalment
    // plan and list must survive, so the resets below are passed over.
    if (m_restoringHeader)
        return;
    FInstalmentsTotal = 0;
    FList.clear();
    FCreditLineBalance = 0;
    m_document->documentOpen = true;
    m_document->linesSaved = false;
    // The plan is emptied here; the first row is added by dtsMaestroStateChange when the header
    // enters insertion.
    m_document->instalments.Reset();
    // The new document's totals (none yet) replace the last one's at once,
    // margin and weight with them.
    m_document->DocumentShown();
    ShowRunningTotals();
    pnlCartera->refresh();
}

// A header cannot be cancelled under a line in entry. The exception is PostDetailLine, which
// cancels a half-written header while its line is still open; it sets m_restoringHeader so that
// this refusal does not stop it.
void TfmNotaFact::tblMaestroBeforeCancel(data::Dataset&)
{
    if (m_restoringHeader)
        return;
    if (tblDetalle->active() && tblDetalle->isEditing()) {
        Dialogs::error(QString::fromUtf8("Esta modificando información del detalle del documento"));
        throw data::OperationAborted();
    }
    // From here newInvoice answers no, so the cancelled document takes no more lines or concepts.
    m_document->documentOpen = false;
}

void TfmNotaFact::tblMaestroAfterCancel(data::Dataset& dataset)
{
    // A number taken by a header written in a unit that rolled back went
    // back with it: nothing is held to give back here.
    LineDocumentForm::tblMaestroAfterCancel(dataset);
}

// True while a header is in insertion and no line is writing it. PostDetailLine sets the flag
// before it posts the header, and that is what lets this one post through.
bool TfmNotaFact::headerAwaitsFirstLine() const
{
    return tblMaestro->state() == data::DatasetState::Insert && !m_headerWrittenByLine;
}

// Asks and also tells: on refusal the user has already been shown the reason, so the caller only
// has to stop.
bool TfmNotaFact::headerMayBeStored()
{
    if (!headerAwaitsFirstLine())
        return true;
    Dialogs::error(m_document->WithoutLinesMessage());
    return false;
}

void TfmNotaFact::tblMaestroBeforePost(data::Dataset& dataset)
{
    // Every way of posting passes here, so a header without lines is refused whether the post
    // comes from the navigator, the menu or code. It goes before the base form's work, which then
    // does not start for nothing.
    if (!headerMayBeStored())
        throw data::OperationAborted();
    LineDocumentForm::tblMaestroBeforePost(dataset);
}

void TfmNotaFact::tblMaestroAfterPost(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroAfterPost(dataset);
}

// The table can scroll before FormCreate has made the document, hence the first test. While the
// header is in entry its stored totals are not loaded, since they would replace those being built
// up; the panel is only drawn again.
void TfmNotaFact::tblMaestroAfterScroll(data::Dataset&)
{
    if (!m_document)
        return;
    if (!tblMaestro->isEditing()) {
        m_document->DocumentShown();
        LoadDocumentTotals();
    }
    ShowRunningTotals();
    if (pnlCartera)
        pnlCartera->refresh();
}

// The rules are asked first, so the user does not confirm a deletion that would be refused. A no
// to the question aborts in the same way, and the base form's part runs only after both.
void TfmNotaFact::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    const QString refusal = m_document->DeleteRefusal();
    if (!refusal.isEmpty()) {
        Dialogs::message(MsgIcon::Information, refusal);
        throw data::OperationAborted();
    }
    if (!Dialogs::confirm(QString::fromUtf8("Está seguro que desea borrar el Documento?")))
        throw data::OperationAborted();
    LineDocumentForm::tblMaestroBeforeDelete(dataset);
}

// The customer and source searches work only on a header being inserted. The plan then gets its
// first row, but not when a failed header is put back, because its plan is still there and would
// gain one row too many.
void TfmNotaFact::dtsMaestroStateChange()
{
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    sbSrchCus->setEnabled(inserting);
    bbSrchFnte->setEnabled(inserting);
    if (inserting && m_document && !m_restoringHeader) {
        m_document->instalments.AddInstalmentRow();
        pnlCartera->refresh();
    }
}

void TfmNotaFact::dtsMaestroDataChange()
{
    LineDocumentForm::dtsMaestroDataChange();
    if (!m_document)
        return;
    // Each change of the header's data closes the lines to editing again; tblDetalleBeforeEdit
    // refuses until something allows it for this document.
    m_document->detailEditAllowed = false;
    FitNumberWidth(TipoCons());
    if (FShowAnnulState == 1)
        showAnnulState();
}

// An annulled document is known by its mark in DETFAC. Its navigator loses Edit and Delete but
// keeps Insert, so a new invoice can be started from it, and it cannot be annulled a second time.
void TfmNotaFact::showAnnulState()
{
    const bool annulled = tblMaestro->active() && !tblMaestro->isEmpty() &&
                          tblMaestro->fieldByName(QStringLiteral("DETFAC"))->asString().trimmed() == kAnnulledMark;
    if (annulled) {
        LblAnulada->setVisible(true);
        DBNavigator1->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                        ui::DBNavigator::Last | ui::DBNavigator::Insert | ui::DBNavigator::Post |
                                        ui::DBNavigator::Cancel | ui::DBNavigator::Refresh);
        mniBorrar->setEnabled(false);
        mniModificar->setEnabled(false);
        ToolButton1->setEnabled(false);
    } else {
        UpdateControlStates();
        LblAnulada->setVisible(false);
        ToolButton1->setEnabled(true);
    }
}

// Runs before a navigator button acts, and the Grabar menu calls it too; false stops the action.
// With a line in entry, Post asks: yes saves the line, no discards it, and in both cases the
// header's post goes on. The first line writes the header along with it.
bool TfmNotaFact::DBNavigator1BeforeAction(int button)
{
    if (button == ui::DBNavigator::Post && tblDetalle->active() && tblDetalle->isEditing()) {
        if (Dialogs::message(MsgIcon::Question, QStringLiteral("Grabar cambios en el detalle?"), MsgButtons(Ok | Cancel)) ==
            Ok) {
            // Only an aborted post ends quietly here, because its reason was already shown; other
            // errors go on to the caller. The header is not posted over a line that did not save.
            try {
                tblDetalle->post();
            } catch (const data::OperationAborted&) {
                return false;
            }
        } else {
            tblDetalle->cancel();
        }
    }
    // The menu entries are disabled for an annulled document, and this stops the navigator's
    // buttons for the same two actions.
    if ((button == ui::DBNavigator::Delete || button == ui::DBNavigator::Edit) && LblAnulada->isVisible())
        return false;
    return true;
}

// The search leaves TblClientes on the chosen row, so the code is read from there. Setting it in
// the header acts like typing it: HeaderTermsChange then proposes the payment form.
void TfmNotaFact::sbSrchCusClick()
{
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(nullptr, TblClientes, {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                   {QStringLiteral("CLIENTE        "), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Cliente")) == TfmSrchDlg::mrOk) {
        tblMaestro->fieldByName(kCustomer)->setAsString(TblClientes->fieldByName(kCustomer)->asString());
        dedCust->setFocus();
    }
}

// Setting the source runs the same change as typing it, so the prefix and the width of the number
// follow the choice.
void TfmNotaFact::bbSrchFnteClick()
{
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(dtsFuentes, TblFuentes, {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tipo de Documento")) == TfmSrchDlg::mrOk) {
        tblMaestro->fieldByName(kSource)->setAsString(TblFuentes->fieldByName(QStringLiteral("CDGOFTE"))->asString());
        dedFnte->setFocus();
    }
}

// Leaving the number box of a new header warns when the number is taken, but does not block: the
// user goes back to the box and may still change the source. A stored header is not checked, as it
// would find itself.
void TfmNotaFact::dedNumberExit()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString warning = m_document->NumberTakenWarning(
        tblMaestro->fieldByName(kSource)->asString(), tblMaestro->fieldByName(kPrefix)->asString(),
        tblMaestro->fieldByName(kNumber)->asString(), gParams.PeriodStart.month());
    if (warning.isEmpty())
        return;
    Dialogs::message(MsgIcon::None, warning);
    // The focus is still moving to the next control when this runs, so the return waits for the
    // event loop; asked for at once, it could be undone by the move in progress.
    QTimer::singleShot(0, dedNumber, [this] { dedNumber->setFocus(); });
}

// ---------------------------------------------------------------------------
// Numbering and the units of work

void TfmNotaFact::TakeNumberOnInsert(QVariantList& values)
{
    // Gives the header its number as its row is inserted. The rules get the typed values by column
    // name and answer with the columns to change; those go into the row by field index, because
    // the row is a plain list in the table's order.
    QVariantMap typed;
    for (const data::Field* f : tblMaestro->fields())
        typed.insert(f->fieldName(), f->value());
    const QVariantMap numbered = m_document->NumberHeader(typed, SessionPostingContext());
    for (auto it = numbered.cbegin(); it != numbered.cend(); ++it)
        values[tblMaestro->fieldByName(it.key())->index()] = it.value();
    // The last column of the document's key is the number itself, which is kept for the window.
    FDocumentNumber = numbered.value(m_document->kind().keyFields.last()).toString();
}

void TfmNotaFact::ReleaseNumberOnDelete()
{
    m_document->ReleaseDocumentNumber(SessionPostingContext());
}

// Runs inside the line's unit before the row is written. The figures are checked first, then the
// header is stored, then the line is completed, since it needs the header's final key. A throw at
// any point undoes the unit, and with it the header and its number.
void TfmNotaFact::PostDetailLine()
{
    // A row the core rewrites while it annuls the whole document is no line
    // being saved: the core gives back what the line moved, and the line
    // takes nothing again (no order line, sequence or totals).
    if (m_document->deletingLines) {
        // With no step set, UpdateHeaderTotals does nothing for this row.
        m_lineStep = LineStep::None;
        return;
    }
    // Before the header being entered is written with the line.
    if (const QString refusal = m_document->LineFiguresRefusal(); !refusal.isEmpty())
        throw RuleError(refusal);
    const PostingContext context = SessionPostingContext();
    if (tblMaestro->state() == data::DatasetState::Insert) {
        // The header being entered goes with its first line, numbered in
        // the line's unit; what was typed is kept should the unit fail.
        m_typedHeader.clear();
        // The values are kept in the order of the header's fields, and restoreHeaderBeingEntered
        // puts them back by that same order. They are taken before the post, which puts in the
        // number.
        for (data::Field* f : tblMaestro->fields())
            m_typedHeader << f->value();
        // From here a failure of the unit brings the header back as typed.
        m_headerWrittenByLine = true;
        try {
            tblMaestro->post();
        } catch (...) {
            // A refused header is still in insertion. It is cancelled here so that the restore can
            // append a clean one; the guard keeps the cancel handlers from refusing or closing the
            // document, and a failure of the cancel must not hide the first error.
            if (tblMaestro->isEditing()) {
                m_restoringHeader = true;
                try {
                    tblMaestro->cancel();
                } catch (...) {
                }
                m_restoringHeader = false;
            }
            throw;
        }
    } else if (tblMaestro->isEditing()) {
        // A stored header with open changes is saved first, so the line is completed against the
        // header as it now stands.
        tblMaestro->post();
    }
    m_document->CompleteLine(context);
    // Set last, so a line that fails on the way leaves no step for UpdateHeaderTotals to act on.
    m_lineStep = LineStep::Writing;
}

// Runs before a line's row is deleted. What the line moved has to be given back while its values
// can still be read, and the rest waits for UpdateHeaderTotals after the delete.
void TfmNotaFact::UnpostDetailLine()
{
    m_lineStep = LineStep::None;
    // The whole document's walk reverses each line itself, and the header
    // goes with it.
    if (FDeletingAllDetail)
        return;
    // The row's bookmark is kept because the row will be gone when LineLeft needs to tell which
    // line it was.
    m_leavingLine = tblDetalle->bookmark();
    m_document->LineLeaving(SessionPostingContext());
    m_lineStep = LineStep::Leaving;
}

// Finishes what PostDetailLine or UnpostDetailLine began, once the row is written or gone. Taking
// the step also clears it, so a second call, or one after a row that set no step, changes nothing.
void TfmNotaFact::UpdateHeaderTotals()
{
    const LineStep step = std::exchange(m_lineStep, LineStep::None);
    if (step == LineStep::Writing)
        m_document->LineWritten(SessionPostingContext());
    else if (step == LineStep::Leaving)
        m_document->LineLeft(std::exchange(m_leavingLine, 0), SessionPostingContext());
}

void TfmNotaFact::restoreHeaderBeingEntered()
{
    // The unit rolled back: the header row and its number are gone; the
    // header is being entered again with what was typed, and the line
    // (still being entered) is not written by the change.
    const bool linked = dtsMaestro->details().contains(tblDetalle);
    if (linked)
        dtsMaestro->removeDetail(tblDetalle);
    m_restoringHeader = true;
    // Errors are swallowed here because this runs while the failure of the unit is being reported,
    // and a second error would hide the real cause. Fields not reached then keep the values of a
    // new record.
    try {
        tblMaestro->append();
        const QList<data::Field*> fields = tblMaestro->fields();
        // Locked and calculated fields are skipped since they cannot be set. The test on both
        // sizes covers a snapshot that was not taken, in which case nothing is copied.
        for (int i = 0; i < fields.size() && i < m_typedHeader.size(); ++i)
            if (!fields[i]->readOnly() && !fields[i]->isCalculated())
                fields[i]->setValue(m_typedHeader[i]);
    } catch (...) {
    }
    m_restoringHeader = false;
    if (linked)
        dtsMaestro->addDetail(tblDetalle);
    m_document->documentOpen = true;
    dbgDetalle->setFocus();
}

// Finds an item's price in the price list of the header's customer. The list's row is found by
// item and list code, and the price is read from the column of the session month, whose name is
// VLRVTA followed by the month's suffix.
QVariant TfmNotaFact::CustomerListPrice(const QString& item) const
{
    const QString list = TblClientes
                             ->lookup(QStringLiteral("CDGOCLI"),
                                      tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed(),
                                      QStringLiteral("CLASMCL"))
                             .toString()
                             .trimmed();
    // A customer without a list gives an invalid value, not a price of 0, so the caller can tell
    // that there is no list price and choose another.
    if (list.isEmpty())
        return {};
    data::Table prices(dmGlobal->AdsLocal());
    prices.setTableName(QStringLiteral("TBLINVLP"));
    prices.open();
    return prices.lookup(QStringLiteral("CDGOINV;LISTA"), QVariantList{item.trimmed(), list},
                         QStringLiteral("VLRVTA") + CostMonth(gParams.Month));
}

// While this runs FDeletingAllDetail tells the line handlers that the whole document goes: no line
// is confirmed singly, none gives back its movements by itself and no totals are drawn between
// rows.
bool TfmNotaFact::DeleteAllDetailLines()
{
    // The document's own rows (statistics, lines, concepts, journal) as the
    // core deletes them, in the header delete's unit.
    const PostingContext context = SessionPostingContext();
    const bool confirm = FConfirmDetailDelete;
    FDeletingAllDetail = true;
    FConfirmDetailDelete = false;
    // A destructor puts the two flags back, so they are right again even when the core throws; a
    // flag left set would make later single deletions skip their own work.
    struct Restore
    {
        TfmNotaFact& w;
        bool confirm;
        ~Restore()
        {
            w.FDeletingAllDetail = false;
            w.FConfirmDetailDelete = confirm;
        }
    } restore{*this, confirm};
    return m_document->DeleteDocumentRows(context);
}

// Posts the invoice and reports the result. The post receives a function that makes this window's
// own writes, to be called inside the posting unit so that they stand or fall together. It refers
// to the local context, so it must run before the post returns. Messages are shown on success too.
bool TfmNotaFact::ConfirmedSave(const ConfirmedPost& post)
{
    const PostingContext context = SessionPostingContext();
    const SalesOutcome outcome = post([this, &context] { ConfirmedSaveWrites(context); });
    // Called with either result, so a window can undo what it prepared for a save that failed.
    ConfirmedSaveEnded(outcome.done);
    for (const QString& m : outcome.messages)
        Dialogs::error(m);
    if (outcome.done)
        RefreshDocument();
    return outcome.done;
}

// The usual case: the rules object posts with the given switches. A window with a posting of its
// own calls the other form directly.
bool TfmNotaFact::ConfirmedSave(const SalesPostingSwitches& switches)
{
    return ConfirmedSave([this, &switches](const std::function<void()>& alsoInUnit) {
        return m_document->PostDocument(switches, SessionPostingContext(), {}, alsoInUnit);
    });
}

// ---------------------------------------------------------------------------
// Lines

void TfmNotaFact::tblDetalleAfterOpen(data::Dataset& dataset)
{
    LineDocumentForm::tblDetalleAfterOpen(dataset);
    // The discount column differs between kinds of document, so its name comes from the rules
    // object. A table without that column needs no check.
    data::Field* discount = dataset.findField(m_document->kind().discountField);
    if (!discount)
        return;
    // The limit is checked before the handler the field already had, so that one sees only
    // percentages that passed.
    auto inherited = discount->onValidate;
    discount->onValidate = [inherited](data::Field& f) {
        if (const QString refusal = DiscountPercentRefusal(f.asFloat()); !refusal.isEmpty()) {
            Dialogs::error(refusal);
            throw data::OperationAborted();
        }
        if (inherited)
            inherited(f);
    };
}

// Prepares the ground for a new line. The header's key must be valid first, because the line will
// be stored under it; an abort here leaves the header in entry for correction.
void TfmNotaFact::tblDetalleBeforeInsert(data::Dataset&)
{
    dbgDetalle->setFocus();
    BeforeChangeHook();
    if (!ValidateHeaderKey())
        throw data::OperationAborted();
    // A stored header being edited is saved before its lines change; one
    // being entered is written with its first line.
    if (tblMaestro->state() == data::DatasetState::Edit)
        tblMaestro->post();
}

// Stored lines are closed to editing unless detailEditAllowed was set since the header's last
// change, as dtsMaestroDataChange clears it.
void TfmNotaFact::tblDetalleBeforeEdit(data::Dataset&)
{
    if (!m_document->detailEditAllowed) {
        Dialogs::error(QStringLiteral("Registro no puede ser modificado"));
        throw data::OperationAborted();
    }
    BeforeChangeHook();
}

void TfmNotaFact::tblDetalleAfterPost(data::Dataset& dataset)
{
    LineDocumentForm::tblDetalleAfterPost(dataset);
    // The flag is cleared here and not in the write itself, because the relink must wait until the
    // unit has ended and the line is stored.
    if (m_headerWrittenByLine) {
        // The lines follow the header now stored with its number.
        m_headerWrittenByLine = false;
        const qint64 written = tblDetalle->recNo();
        // The link is taken off and set again so that the lines are selected by the header's final
        // key; until now they followed a key without its number. That moves the cursor, so the
        // next step goes to the last line, where the new one stands.
        tblDetalle->setMasterLink(tblDetalle->detachMaster());
        tblDetalle->last();
        Q_UNUSED(written)
    }
    m_document->linesSaved = true;
    m_document->DocumentShown();
    LoadDocumentTotals();
    ShowRunningTotals();
}

void TfmNotaFact::tblDetalleAfterCancel(data::Dataset&)
{
    // The cancelled line's figures were part of the totals on screen; loading the stored ones
    // drops them.
    LoadDocumentTotals();
    ShowRunningTotals();
}

// The rules decide whether the line may go. A refusal they explain is shown with its own icons, a
// plain no shows the closed-document message, and both end as an abort, so the reason is not
// reported twice. The question about a single line is off while the whole document is deleted.
void TfmNotaFact::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    m_document->confirmLineDelete = !FDeletingAllDetail;
    bool allowed = false;
    try {
        allowed = m_document->CanChangeDetail();
    } catch (const RuleError& refusal) {
        for (const RuleMessage& m : refusal.messages())
            Dialogs::message(m.icon, m.text);
        throw data::OperationAborted();
    }
    if (!allowed) {
        Dialogs::error(kDocumentClosedMessage);
        throw data::OperationAborted();
    }
    LineDocumentForm::tblDetalleBeforeDelete(dataset);
}

void TfmNotaFact::tblDetalleAfterDelete(data::Dataset& dataset)
{
    LineDocumentForm::tblDetalleAfterDelete(dataset);
    // During a whole deletion the totals would be loaded once per line for a header that is about
    // to go.
    if (FDeletingAllDetail)
        return;
    m_document->DocumentShown();
    LoadDocumentTotals();
    ShowRunningTotals();
}

// The editor is made at its first use and then kept. It has this window as its parent, but the
// member frees it before the window deletes its children, so it is deleted once. The text is held
// in two columns, NOTAS and NOTAS_2.
void TfmNotaFact::EditLineNotes()
{
    if (!m_memoEditor)
        m_memoEditor = std::make_unique<TfmEditMemo>(this);
    m_memoEditor->EditMemos(dtsDetalle, QStringLiteral("NOTAS"), QStringLiteral("NOTAS_2"));
}

// ---------------------------------------------------------------------------
// Totals

void TfmNotaFact::LoadDocumentTotals()
{
    // Brings the stored totals of the document into the rules object and draws them, so it ends
    // with the panel up to date.
    if (!m_document)
        return;
    m_document->LoadDocumentTotals();
    ShowRunningTotals();
}

// Shows the document's totals with the line in entry added, without storing anything. With 100,000
// in stored lines and 20,000 in the line being typed, the subtotal would read 120,000 before the
// line is saved.
void TfmNotaFact::ShowRunningTotals()
{
    if (!m_document)
        return;
    const int decimals = gParams.ValueDecimals;
    const RunningTotalsPanel p =
        m_document->ShowRunningTotals(m_document->EnteredLineFigures(SessionPostingContext()), decimals);
    lblSubTotal->setText(currency(p.subtotal));
    lblIva->setText(currency(p.vat));
    lblDescto->setText(currency(p.discount));
    lblTotal->setText(currency(p.total));
    // Blank, not 0.00, when the margin has no meaning for this document, so it cannot be read as a
    // sale at cost.
    lblUtil->setText(p.showsMargin ? report::DisplayFormat::formatFloat(p.margin, QStringLiteral("##0.00")) : QString());
    // Only a window that called showWeight has this label.
    if (lblPeso)
        lblPeso->setText(report::DisplayFormat::formatFloat(p.weight, QStringLiteral("###,##0.00")));
    if (pnlCartera && pnlCartera->edTotalFactura)
        pnlCartera->edTotalFactura->setText(report::DisplayFormat::formatFloat(p.total, gParams.ValueFormat));
}

void TfmNotaFact::showWeight()
{
    // The weight beside the totals, after the margin.
    auto* totals = tbsArticulos->findChild<QGridLayout*>();
    // Needs the pages built, since the label goes into their totals grid. Column 5 is the first
    // free one after the five figures; without a grid the label is only aligned, and the caller
    // has to place it.
    lblPeso = new QLabel(tbsArticulos);
    lblPeso->setObjectName(QStringLiteral("lblPeso"));
    if (totals)
        addTotalsColumn(*totals, 5, QStringLiteral("Peso"), lblPeso);
    else
        lblPeso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------
// Printing and annulment

void TfmNotaFact::tbtImprimirClick()
{
    LineDocumentForm::tbtImprimirClick();
    m_print.PrintChoice();
}

void TfmNotaFact::ToolButton3Click()
{
    m_print.PrintDirect();
}

void TfmNotaFact::PrintDocumentFormat()
{
    m_print.PrintDocumentFormat();
}

void TfmNotaFact::PrintStandardInvoice(const ParametrosFact& texts, const QString& lead)
{
    // Only one preview of this report is kept: if it is open it comes to the front and no new
    // print is made, even for another invoice.
    if (ActivatePreviewIfOpen(TrptFactStd::Title()))
        return;
    int mode = 0;
    int copies = 1;
    // Without direct printing the mode is 0 with one copy. With it, the mode is the first
    // character of the setting, where a character that is no digit gives 0, and a count of 0
    // copies is raised to 1.
    if (m_print.directPrint == QLatin1String("1")) {
        mode = m_print.printSetting.left(1).toInt();
        copies = std::max(1, m_print.printCopies);
    }
    TrptFactStd::Print(factText(*tblMaestro, "FNTEFAC"), factText(*tblMaestro, "PREFFAC"),
                       factText(*tblMaestro, "CBTEFAC"), texts, lead, mode, copies);
}

void TfmNotaFact::PrintPreprintedInvoice(TrptFacMva::Model model)
{
    m_print.PrintPreprintedInvoice(model);
}

void TfmNotaFact::ToolButton1Click()
{
    // Annuls the document on screen. Nothing happens while the header is in entry or when there is
    // none. The test is the one used for deletion, asked before the confirmation.
    if (tblMaestro->isEditing() || tblMaestro->isEmpty())
        return;
    const QString refusal = m_document->DeleteRefusal();
    if (!refusal.isEmpty()) {
        Dialogs::message(MsgIcon::Information, refusal);
        return;
    }
    if (!Dialogs::confirm(QString::fromUtf8("Está seguro que desea Anular el Documento?")))
        return;
    const SalesOutcome outcome = m_document->Annul(SessionPostingContext());
    for (const QString& m : outcome.messages)
        Dialogs::error(m);
    // Read again even when the annulment failed, so the window shows what is really stored; on
    // success the annulled mark appears this way.
    RefreshDocument();
}

// ---------------------------------------------------------------------------
// The document being entered

bool TfmNotaFact::newInvoice() const
{
    // An invoice counts as new from its insertion until it is posted. After the first line the
    // header is stored and no longer in insertion, yet it still takes lines and concepts because
    // it is not posted. Once documentOpen is cleared, an unposted invoice is not new either.
    return document().documentOpen && tblMaestro->active() &&
           (tblMaestro->state() == data::DatasetState::Insert || !document().IsPosted());
}

QString TfmNotaFact::ChooseConceptCode()
{
    // A table of its own is opened so that the search does not move TblConceptos, from which the
    // concept grid looks up its names. Cancelling gives an empty code.
    data::Table concepts(dmGlobal->AdsLocal());
    concepts.setTableName(QStringLiteral("TBLIMPTO"));
    concepts.setFilter(QStringLiteral("TIPOIMP = :t"), {{QStringLiteral("t"), QStringLiteral("F")}});
    concepts.setFiltered(true);
    concepts.open();
    if (SearchDialog().SearchTable(nullptr, &concepts, {QStringLiteral("CDGOIMP"), QStringLiteral("DESCIMP")},
                                   {QString::fromUtf8("Código"), QStringLiteral("Concepto")},
                                   QStringLiteral("Seleccione concepto a aplicar")) != TfmSrchDlg::mrOk)
        return {};
    return factText(concepts, "CDGOIMP");
}

// Adds the page of extra concepts and the rules of its table. A window calls this from its
// constructor, so that the lookup field and the after-open handlers are in place when FormCreate
// opens the table.
void TfmNotaFact::buildConceptsPage()
{
    tbsMiscelaneos = new QWidget;
    tbsMiscelaneos->setObjectName(QStringLiteral("tbsMiscelaneos"));
    auto* page = new QVBoxLayout(tbsMiscelaneos);
    auto* title = new QLabel(QStringLiteral("CONCEPTOS ADICIONALES"), tbsMiscelaneos);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    page->addWidget(title);
    // The concept's name beside its code, from the concept master.
    TblConcAdi->addLookupField(QStringLiteral("Concepto"), data::FieldType::Character, 30, QStringLiteral("CDGOCON"),
                               TblConceptos, QStringLiteral("CDGOIMP"), QStringLiteral("DESCIMP"));
    dbgConceptos = new ui::DBGrid(tbsMiscelaneos);
    dbgConceptos->setObjectName(QStringLiteral("dbgConceptos"));
    dbgConceptos->setDataSource(dtsConcAdi);
    // The code and the base are typed; the rest is the concept's, or
    // worked out from the base.
    for (const auto& [field, caption, readOnly] :
         {std::tuple{"CDGOCON", "Código", false}, std::tuple{"Concepto", "Concepto", true},
          std::tuple{"CDGOCTA", "Cuenta", true}, std::tuple{"BASE", "Base", false},
          std::tuple{"VALOR", "Valor", true}, std::tuple{"PIVACON", "% I.V.A.", true}})
        dbgConceptos->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), 0, readOnly);
    {
        ui::GridColumn code = dbgConceptos->column(0);
        code.upperCase = true;
        // The button shows only on a row being inserted, and PickConcept makes the same test along
        // with the column number, so the code must stay in column 0.
        code.button = ui::GridColumn::CellButton::EllipsisWhileInserting;
        dbgConceptos->setColumn(0, code);
    }
    connect(dbgConceptos, &ui::DBGrid::editButtonClicked, this, [this](int) { runCommand([this] { PickConcept(); }); });
    dbnConceptos = new ui::DBNavigator(tbsMiscelaneos);
    dbnConceptos->setObjectName(QStringLiteral("dbnConceptos"));
    dbnConceptos->setDataSource(dtsConcAdi);
    dbnConceptos->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Post |
                                    ui::DBNavigator::Cancel);
    // The navigator's own question is not needed, because its delete never runs: beforeAction
    // calls DeleteConcept in its place and answers no.
    dbnConceptos->setConfirmDelete(false);
    for (const auto& [button, hint] : {std::pair{ui::DBNavigator::Insert, "Adicionar Concepto"},
                                       std::pair{ui::DBNavigator::Delete, "Eliminar Concepto"}}) {
        dbnConceptos->button(button)->setToolTip(QString::fromLatin1(hint));
        dbnConceptos->button(button)->setStatusTip(QString::fromLatin1(hint));
    }
    // A concept goes with its share of the header's totals.
    dbnConceptos->beforeAction = [this](ui::DBNavigator::Button button) {
        if (button != ui::DBNavigator::Delete)
            return true;
        runCommand([this] { DeleteConcept(); });
        return false;
    };
    page->addWidget(dbgConceptos, 1);
    page->addWidget(dbnConceptos, 0, Qt::AlignLeft);

    TblConcAdi->beforeInsert = [this](data::Dataset&) { ConceptBeforeInsert(); };
    TblConcAdi->onNewRecord = [this](data::Dataset& d) { ConceptNewRecord(d); };
    TblConcAdi->beforeEdit = [this](data::Dataset&) {
        // A saved concept moved the totals: it is deleted, not changed
        // (the annulment zeroes it through the core).
        if (document().deletingLines || document().deleting)
            return;
        Dialogs::error(kSavedConceptMessage);
        throw data::OperationAborted();
    };
    TblConcAdi->beforePost = [this](data::Dataset& d) { ConceptBeforePost(d); };
    TblConcAdi->afterPost = [this](data::Dataset&) { ConceptAfterPost(); };
    TblConcAdi->afterOpen = [this](data::Dataset& d) {
        // The check comes before the change: an unknown code is refused, and only an accepted one
        // goes on to fill the row. Code and base share ConceptFill, which works out which of them
        // changed.
        d.fieldByName(QStringLiteral("CDGOCON"))->onValidate = [this](data::Field& f) { ConceptCodeValidate(f); };
        d.fieldByName(QStringLiteral("CDGOCON"))->onChange = [this](data::Field&) { ConceptFill(); };
        d.fieldByName(QStringLiteral("BASE"))->onChange = [this](data::Field&) { ConceptFill(); };
    };
    // The concept's row and the header's totals are written in one unit;
    // meanwhile the concepts do not follow the header being written.
    static_cast<FormTable*>(TblConcAdi)->aroundWrite = [this](const FormTable::Write& write) {
        // A change of a stored row, such as the annulment makes, is written plainly; moving the
        // totals here again would count the concept twice.
        if (TblConcAdi->state() != data::DatasetState::Insert) {
            write();
            return;
        }
        const PostingContext context = SessionPostingContext();
        const bool linked = dtsMaestro->details().contains(TblConcAdi);
        if (linked)
            dtsMaestro->removeDetail(TblConcAdi);
        try {
            // m_concept was settled by ConceptBeforePost from what the row holds. If moving the
            // totals fails, the row's insertion is undone with it, so the header and its concepts
            // still agree.
            data::UnitOfWork::run(*TblConcAdi->store(), [&] {
                write();
                document().ConceptWritten(m_concept, context);
            });
        } catch (...) {
            // The header shows its stored totals again; the concept refused
            // stays being entered, and is not written again by the header's
            // refresh (it follows the header only once that is done).
            try {
                if (tblMaestro->active() && !tblMaestro->isEditing())
                    tblMaestro->refresh();
            } catch (const data::DataError&) {
            }
            if (linked)
                dtsMaestro->addDetail(TblConcAdi);
            throw;
        }
        if (linked)
            dtsMaestro->addDetail(TblConcAdi);
    };
    pgcDetalle->insertTab(pgcDetalle->indexOf(tbsCartera), tbsMiscelaneos, QStringLiteral("Miscelaneos"));
}

// Stops a line before it is entered when the document cannot take it: either it is not a new
// invoice any more, or the rules refuse with a reason of their own.
void TfmNotaFact::CheckDocumentTakesLine()
{
    QString refusal = newInvoice() ? m_document->LineSaveRefusal() : kInvoiceClosedMessage;
    if (refusal.isEmpty())
        return;
    Dialogs::error(refusal);
    throw data::OperationAborted();
}

void TfmNotaFact::ConceptBeforeInsert()
{
    // Only the invoice being entered takes concepts, once it has lines.
    if (!newInvoice() || tblMaestro->state() == data::DatasetState::Insert) {
        Dialogs::error(kExistingInvoiceConceptMessage);
        throw data::OperationAborted();
    }
    // An open line comes first: its amounts are not in the document yet, so a concept proposed now
    // would work on an incomplete base.
    QString refusal = tblDetalle->state() == data::DatasetState::Insert ? kConceptWhileLineMessage
                                                                         : document().ConceptRefusal();
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        throw data::OperationAborted();
    }
}

void TfmNotaFact::ConceptNewRecord(data::Dataset& dataset)
{
    // The concept takes the header's key by hand, since its row must carry it when stored. This
    // needs the stored header, which ConceptBeforeInsert has required just before.
    for (const QString& f : document().kind().keyFields)
        dataset.fieldByName(f)->setValue(tblMaestro->fieldByName(f)->value());
    // With no code remembered, the first code typed counts as a change and brings its own base.
    m_conceptCode.clear();
    // A concept added to the master since the window opened shows its name.
    TblConceptos->refresh();
    dbgConceptos->setSelectedIndex(0);
}

// An empty code passes so that the user can leave the cell; it is judged when the row is posted.
void TfmNotaFact::ConceptCodeValidate(data::Field& field)
{
    const QString code = field.asString().trimmed();
    if (code.isEmpty())
        return;
    const SalesConcept entry = document().ConceptOf(code, SessionPostingContext());
    if (!entry.found) {
        Dialogs::error(entry.refusal);
        throw data::OperationAborted();
    }
}

// An empty base and a base of 0 are different: empty gives an invalid value, so the rules propose
// the concept's own base, while 0 is taken as typed.
QVariant TfmNotaFact::typedConceptBase() const
{
    const data::Field* base = TblConcAdi->fieldByName(QStringLiteral("BASE"));
    return base->isNull() ? QVariant() : QVariant(base->asFloat());
}

void TfmNotaFact::ConceptFill()
{
    // The row shows what the concept takes from its code and base: the
    // code proposes the concept's own base, a base typed gives the value.
    if (m_fillingConcept || TblConcAdi->state() != data::DatasetState::Insert)
        return;
    const QString code = factText(*TblConcAdi, "CDGOCON");
    if (code.isEmpty())
        return;
    // A new code drops the base left by the old one. If a concept is chosen and its base comes out
    // as 100,000, typing 80,000 keeps the code and gives the value on 80,000; choosing another
    // code then proposes that concept's base afresh.
    const bool codeChanged = code != m_conceptCode;
    m_conceptCode = code;
    const SalesConcept entry =
        document().ConceptOf(code, SessionPostingContext(), codeChanged ? QVariant() : typedConceptBase());
    if (entry.found)
        fillConceptRow(entry);
}

// Filling the row changes its code and base fields, whose handlers call ConceptFill again; the
// flag stops that circle. It is cleared on the error path too, or the row would stop reacting to
// typing.
void TfmNotaFact::fillConceptRow(const SalesConcept& entry)
{
    // The row's own fields set here must not propose again.
    m_fillingConcept = true;
    try {
        document().FillConceptRow(entry, SessionPostingContext());
    } catch (...) {
        m_fillingConcept = false;
        throw;
    }
    m_fillingConcept = false;
}

// Works the concept out once more from the code and base about to be stored, and fills the row
// from that result. The same m_concept then moves the totals in the write and is reported as
// saved, so the row and the totals come from one calculation.
void TfmNotaFact::ConceptBeforePost(data::Dataset&)
{
    const QVariant base = typedConceptBase();
    if (base.isValid() && base.toDouble() < 0) {
        Dialogs::error(QString::fromUtf8("Base del concepto no válida"));
        throw data::OperationAborted();
    }
    m_concept = document().ConceptOf(factText(*TblConcAdi, "CDGOCON"), SessionPostingContext(), base);
    if (!m_concept.refusal.isEmpty()) {
        Dialogs::error(m_concept.refusal);
        throw data::OperationAborted();
    }
    fillConceptRow(m_concept);
}

// Runs once the unit has ended. The header is read again before its totals are loaded, because the
// concept changed them in the store and not in the row on screen.
void TfmNotaFact::ConceptAfterPost()
{
    m_conceptCode.clear();
    document().ConceptSaved(m_concept);
    RefreshDocument();
    LoadDocumentTotals();
}

// The rules delete the row and take its amount out of the header together; deleting it straight
// from the table would leave the totals too high. The window is read again even on failure.
void TfmNotaFact::DeleteConcept()
{
    if (!newInvoice() || TblConcAdi->isEmpty())
        return;
    const SalesOutcome outcome = document().DeleteConcept(SessionPostingContext());
    for (const QString& m : outcome.messages)
        Dialogs::error(m);
    RefreshDocument();
    LoadDocumentTotals();
}

// Setting the code has the same effect as typing it, so it is checked and the row is filled. A
// cancelled search leaves the cell as it was.
void TfmNotaFact::PickConcept()
{
    if (TblConcAdi->state() != data::DatasetState::Insert || dbgConceptos->selectedIndex() != 0)
        return;
    const QString code = ChooseConceptCode();
    if (!code.isEmpty())
        TblConcAdi->fieldByName(QStringLiteral("CDGOCON"))->setAsString(code);
}

// ---------------------------------------------------------------------------
// The stock of the line's item by warehouse

void TfmNotaFact::buildStockGrid(QWidget* parent)
{
    // The stock rows follow the item of the current line. The grid gets its columns later, in
    // openStockGrid, because one of them depends on the session month. It takes no focus, since it
    // is only for looking.
    TblExistencias = makeTable(QStringLiteral("TblExistencias"), QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));
    TblExistencias->setMasterSource(dtsDetalle);
    TblExistencias->setMasterFields(QStringLiteral("CDGOINV"));
    dtsExistencias = makeSource(TblExistencias, QStringLiteral("dtsExistencias"));
    dtsArticulo = makeSource(TblArticulo, QStringLiteral("dtsArticulo"));
    dbgExistencias = new ui::DBGrid(parent);
    dbgExistencias->setObjectName(QStringLiteral("dbgExistencias"));
    dbgExistencias->setDataSource(dtsExistencias);
    dbgExistencias->setFocusPolicy(Qt::NoFocus);
    dbgExistencias->setMaximumHeight(90);
}

// Needs buildStockGrid to have run, and is meant for one call per window: each call adds the two
// columns again.
void TfmNotaFact::openStockGrid()
{
    // The stock column of the session month's close (December's in the
    // closing period, whose own columns the history does not have).
    dbgExistencias->addColumn(QStringLiteral("BDGAMIN"), QStringLiteral("BODEGA"), 0, true);
    dbgExistencias->addColumn(ClosingUnitsColumn(gParams.Month), QStringLiteral("EXISTENCIA"), 0, true);
    OpenTableOrAbort(*TblExistencias);
}

// While an item search is open, the stock grid follows the item under the search's cursor instead
// of the line's item, so the user sees the stock before choosing. A window without a stock grid
// just searches.
void TfmNotaFact::searchItemWithStock(const std::function<void()>& search)
{
    if (!TblExistencias) {
        search();
        return;
    }
    const data::MasterLink lineItem = TblExistencias->detachMaster();
    // The old link is put back by a destructor, so it returns after a choice, a cancel or an error
    // alike. Data errors are caught inside it, because an exception that leaves a destructor would
    // end the program.
    struct Restore
    {
        data::Table* stock;
        ui::DBGrid* grid;
        data::MasterLink link;
        ~Restore()
        {
            try {
                stock->setMasterLink(link);
                grid->datasetModel()->reload();
            } catch (const data::DataError&) {
                // The stock grid is a view: it shows the line's item at the next move.
            }
        }
    } restore{TblExistencias, dbgExistencias, lineItem};
    // The item list shares its table with the search, so each move there brings the stock rows of
    // that item.
    TblExistencias->setMasterLink({dtsArticulo, QStringLiteral("CDGOINV"), QString()});
    // The rows the grid holds are the line item's.
    dbgExistencias->datasetModel()->reload();
    search();
}

} // namespace zav
