/*
 * Runs the window where the user picks an inventory report, narrows it with dates, codes and a
 * warehouse, and prints or previews it. A click on a report goes from chooseOption through
 * chooseKind and layOutKind to fitToPanels, so the panels shown match the choice. Printing goes
 * through RunReport, which has InventoryReports name the report and its ranges, checks those
 * ranges and starts the matching print. The radio button ids are the numbers passed to those
 * rules, so the order of the captions carries meaning. The item work table is built on the first
 * showing, before the user can start a report.
 */
#include "inventory/reports/TfmInvReports.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/items/TrptImpFormulados.h"
#include "inventory/reports/ConsignedStockPrints.h"
#include "inventory/reports/StockPrints.h"
#include "inventory/reports/TrptInvMvtoSaldos.h"
#include "inventory/reports/TrptMovtoProcInv.h"
#include "inventory/rules/ItemListTable.h"
#include "inventory/serials/SerialReports.h"
#include "inventory/stockanalysis/TrptAnalisisRot.h"
#include "inventory/stockanalysis/TrptStockExced.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

// The ranges the reports receive (the launcher's own CodeRange is its edits).
using Codes = InventoryReports::CodeRange;
namespace IR = InventoryReports;

namespace inventory_reports_window {

// A radio group: a titled box of exclusive buttons, the first chosen.
QGroupBox* radioGroup(const QString& name, const QString& title, const QStringList& items, QButtonGroup*& buttons)
{
    // The button ids are the positions in items, and the rest of the window works with these
    // numbers. The button group is a child of the box and goes with it. The caller receives it
    // through the reference.
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i]);
        b->setObjectName(name + QString::number(i));
        buttons->addButton(b, i);
        column->addWidget(b);
    }
    if (!items.isEmpty())
        buttons->button(0)->setChecked(true);
    return box;
}

void setItems(QButtonGroup* buttons, const QStringList& items)
{
    // Changes the captions of existing buttons. Texts beyond the number of buttons are ignored,
    // and buttons beyond the number of texts keep their caption.
    for (int i = 0; i < items.size(); ++i)
        if (QAbstractButton* b = buttons->button(i))
            b->setText(items[i]);
    // The meaning of the choices has changed with the captions, so the choice goes back to the
    // first. Checking a button from code does not emit idClicked, so chooseOrder is not called
    // from here.
    buttons->button(0)->setChecked(true);
}

// The form comes back through the reference, which then points to this panel. Rows for an earlier
// panel must be added before the next call.
QWidget* panel(const QString& name, const QString& title, QFormLayout*& form)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    form = new QFormLayout(box);
    return box;
}

template <class Range> Range typed(const Codes& r)
{
    // The target type must take given, first and last in this order. The two codes have the same
    // type here, so a type declaring them the other way round could compile and swap the limits.
    return Range{r.given, r.first, r.last};
}

} // namespace inventory_reports_window
using namespace inventory_reports_window;

QString TfmInvReports::Caption()
{
    return QStringLiteral("Informes de Inventario");
}

TfmInvReports::TfmInvReports(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmInvReports"));
    setWindowTitle(Caption());
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    // The position of a name in OptionNames is the option number that PanelsFor and ChooseReport
    // receive.
    rgrOptionReport = radioGroup(QStringLiteral("rgrOptionReport"), QStringLiteral("Seleccione el Reporte"),
                                 IR::OptionNames(), options);
    left->addWidget(rgrOptionReport);

    m_items = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    m_customers = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    m_suppliers = makeTable(QStringLiteral("tblProveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    m_accounts = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // Restricts the accounts offered by the range lookup to rows matching both values. Setting the
    // filter and switching it on are separate calls.
    m_accounts->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfaz"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfaz"), QStringLiteral("3")}});
    m_accounts->setFiltered(true);
    m_warehouses = makeTable(QStringLiteral("tblBodegas"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));

    QFormLayout* form = nullptr;
    pnlFecha = panel(QStringLiteral("pnlFecha"), QStringLiteral("Rango de Fechas a Imprimir"), form);
    dtmFchaIni = periodStartEdit(QStringLiteral("dtmFchaIni"));
    dtmFchaFin = periodEndEdit(QStringLiteral("dtmFchaFin"));
    form->addRow(QStringLiteral("Del"), dtmFchaIni);
    form->addRow(QStringLiteral("Al"), dtmFchaFin);
    right->addWidget(pnlFecha);

    // This widget has no frame of its own. It lets chooseOption show or hide the three groups
    // together, while RgrExistencias can also be hidden by itself.
    pnlConsolidado = new QWidget;
    pnlConsolidado->setObjectName(QStringLiteral("pnlConsolidado"));
    auto* stock = new QHBoxLayout(pnlConsolidado);
    stock->setContentsMargins(0, 0, 0, 0);
    rgrConsolidado = radioGroup(
        QStringLiteral("rgrConsolidado"), QStringLiteral("Existencias en"),
        {QStringLiteral("Inventario"), QString::fromUtf8("Consignación"), QString::fromUtf8("Recibida en Consig.")},
        kinds);
    RgrExistencias = radioGroup(QStringLiteral("RgrExistencias"), QStringLiteral("Items Sin Existencias"),
                                {QStringLiteral("Si"), QStringLiteral("No")}, withoutStock);
    rgrOrdenadoPor = radioGroup(QStringLiteral("rgrOrdenadoPor"), QStringLiteral("Ordenado Por"),
                                {QString::fromUtf8("Alfabético"), QString::fromUtf8("Código")}, orders);
    stock->addWidget(rgrConsolidado);
    stock->addWidget(RgrExistencias);
    stock->addWidget(rgrOrdenadoPor);
    right->addWidget(pnlConsolidado);

    // A lookup closed without a choice leaves a single blank, which the
    // range check takes as no range.
    const auto lookup = [](data::Dataset* rows, const char* code, const char* name, const char* nameTitle,
                           const QString& caption) {
        return Lookup{rows,
                      nullptr,
                      QString::fromLatin1(code),
                      QString::fromLatin1(name),
                      {QString::fromUtf8("Código"), QString::fromUtf8(nameTitle)},
                      caption,
                      true};
    };
    // Adds one titled panel with a start and an end code and returns it with both edits, in the
    // order the std::tie calls expect. It captures form by reference, and panel points that at the
    // new panel before the rows are added.
    const auto addRange = [&](const char* panelName, const QString& title, const char* from, const char* to,
                              const Lookup& l, const QString& fromCaption, const QString& toCaption) {
        QWidget* p = panel(QString::fromLatin1(panelName), title, form);
        // The button names derive from the edit names: edtArtIni gives btnArtIni. An edit name
        // without "edt" would give its button the same name as the edit.
        const CodeRange r = codeRange(QString::fromLatin1(from), QString::fromLatin1(to),
                                      QString::fromLatin1(from).replace(QStringLiteral("edt"), QStringLiteral("btn")),
                                      QString::fromLatin1(to).replace(QStringLiteral("edt"), QStringLiteral("btn")),
                                      QStringLiteral("Buscar"), l, true);
        form->addRow(fromCaption, EditWithButton(r.from, r.searchFrom));
        form->addRow(toCaption, EditWithButton(r.to, r.searchTo));
        right->addWidget(p);
        return std::make_tuple(p, r.from, r.to);
    };
    // Kept in a member, unlike the other lookups, because eventFilter opens it again later. The
    // tables must exist before the lookups that point to them are made.
    m_itemLookup =
        lookup(m_items, "CDGOINV", "DESCMIN", "Descripción", QStringLiteral("Seleccione el Item de Inventario"));
    std::tie(pnlArticulo, edtArtIni, edtArtFin) =
        addRange("pnlArticulo", QString::fromUtf8("Rango de Códigos"), "edtArtIni", "edtArtFin", m_itemLookup,
                 QString::fromUtf8("Código Inicial"), QString::fromUtf8("Código Final"));
    std::tie(pnlCuenta, edtCtaIni, edtCtaFin) =
        addRange("pnlCuenta", QStringLiteral("Rango de Cuentas"), "edtCtaIni", "edtCtaFin",
                 lookup(m_accounts, "CDGOCTA", "NOMBCTA", "Nombre", QStringLiteral("Seleccione Una Cuenta")),
                 QStringLiteral("Inicial"), QStringLiteral("Final"));
    std::tie(pnlCliente, edtCliIni, edtCliFin) =
        addRange("pnlCliente", QStringLiteral("Rango de Clientes"), "edtCliIni", "edtCliFin",
                 lookup(m_customers, "CDGOCLI", "NOMBCLI", "Nombre", QStringLiteral("Seleccione Un cliente")),
                 QStringLiteral("Inicial"), QStringLiteral("Final"));
    std::tie(pnlProveedor, edtProvIni, edtProvFin) =
        addRange("pnlProveedor", QStringLiteral("Rango de Proveedores"), "edtProvIni", "edtProvFin",
                 lookup(m_suppliers, "CDGOPRV", "NOMBPRV", "Nombre", QStringLiteral("Seleccione Un Proveedor")),
                 QStringLiteral("Inicial"), QStringLiteral("Final"));

    pnlBodega = new QWidget;
    pnlBodega->setObjectName(QStringLiteral("pnlBodega"));
    auto* store = new QFormLayout(pnlBodega);
    cmbBodega = new QComboBox;
    cmbBodega->setObjectName(QStringLiteral("cmbBodega"));
    store->addRow(QStringLiteral("Bodega"), cmbBodega);
    chkEnLibros = new QCheckBox(QStringLiteral("En Libros"));
    chkEnLibros->setObjectName(QStringLiteral("chkEnLibros"));
    store->addRow(QString(), chkEnLibros);
    right->addWidget(pnlBodega);

    PnlManifiesto = panel(QStringLiteral("PnlManifiesto"), QStringLiteral("Manifiestos de Aduana"), form);
    // The manifest edits have no search button, so they are made directly and not through
    // addRange.
    EdtManIni = codeEdit(QStringLiteral("EdtManIni"), true);
    EdtManFin = codeEdit(QStringLiteral("EdtManFin"), true);
    form->addRow(QStringLiteral("Inicial"), EdtManIni);
    form->addRow(QStringLiteral("Final"), EdtManFin);
    right->addWidget(PnlManifiesto);

    right->addLayout(printButtons(btnVista, btnImprimir, btnSalir, [this] { runCommand([this] { RunReport(); }); }));
    right->addStretch();
    // Connected to idClicked, which reports clicks by the user. The setChecked calls in the choose
    // methods therefore do not come back here.
    connect(options, &QButtonGroup::idClicked, this, [this](int id) { chooseOption(id); });
    connect(kinds, &QButtonGroup::idClicked, this, [this](int id) { chooseKind(id); });
    connect(orders, &QButtonGroup::idClicked, this, [this](int id) { chooseOrder(id); });
    // validateStartItem can throw SilentAbort. Called without runCommand, it would throw straight
    // into Qt's event handling.
    connect(edtArtIni, &QLineEdit::editingFinished, this, [this] { runCommand([this] { validateStartItem(); }); });
    // textChanged also fires when code sets the text. Storing the stripped text therefore enters
    // this handler again, where the start code is checked before the outer call checks it once
    // more. A start code already found is not looked up twice, thanks to m_validatedStart.
    connect(edtArtFin, &QLineEdit::textChanged, this, [this] {
        runCommand([this] {
            const QString stripped = IR::StripTrailingQuote(edtArtFin->text());
            if (stripped != edtArtFin->text())
                edtArtFin->setText(stripped);
            validateStartItem();
        });
    });
    connect(edtArtFin, &QLineEdit::editingFinished, this, [this] { runCommand([this] { completeEndItem(); }); });
    // A click on the manifests' caption looks an item up for the start code.
    PnlManifiesto->installEventFilter(this);
    // Must stay at the end, because it shows or hides panels and reads button groups that the
    // lines above create.
    chooseOption(0);
}

bool TfmInvReports::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PnlManifiesto && event->type() == QEvent::MouseButtonPress) {
        // Only the caption above the edits.
        const auto* press = static_cast<QMouseEvent*>(event);
        // The edit's top is converted to the panel's coordinates before comparing. If the edit
        // starts at 25, a press at 10 opens the lookup and is consumed, while a press at 30 goes
        // on to the base class.
        if (press->position().y() < EdtManIni->parentWidget()->mapTo(PnlManifiesto, EdtManIni->pos()).y()) {
            lookUp(edtArtIni, m_itemLookup);
            return true;
        }
    }
    return TfmReportLauncher::eventFilter(watched, event);
}

bool TfmInvReports::Create()
{
    return OpenedForWindow([&] {
        // The warehouse rows fill the combo at once, so their table has to be open before
        // fillChoices.
        OpenTableOrAbort(*m_warehouses);
        fillChoices(cmbBodega, *m_warehouses, QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS"), true);
    });
}

void TfmInvReports::showEvent(QShowEvent* event)
{
    // The base class handles the event first. A window can be shown many times, so the flag keeps
    // the table from being rebuilt on later showings.
    TfmReportLauncher::showEvent(event);
    if (!m_workTableBuilt)
        buildItemWorkTable();
}

void TfmInvReports::buildItemWorkTable()
{
    // Once per window, tried once: a failure is not retried on the next
    // showing.
    m_workTableBuilt = true;
    // Override cursors are stacked in Qt, so this call needs exactly one restore on whichever way
    // out is taken. The buttons are disabled for the same stretch, so that no report starts on a
    // half-built table.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton* b : {btnVista, btnImprimir, btnSalir})
        b->setEnabled(false);
    try {
        ItemList::BuildItemListTable(*dmGlobal->AdsLocal());
    } catch (const data::DataError& e) {
        // The cursor is restored before the dialog opens, so the user does not face the message
        // with a wait cursor. The buttons come back as well, which keeps the window usable and
        // lets it be closed with btnSalir.
        QApplication::restoreOverrideCursor();
        for (QPushButton* b : {btnVista, btnImprimir, btnSalir})
            b->setEnabled(true);
        Dialogs::error(QStringLiteral("No se Puede Abrir la Tabla: TBLARTRP\n") + e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    for (QPushButton* b : {btnVista, btnImprimir, btnSalir})
        b->setEnabled(true);
}

int TfmInvReports::itemIndex(const QButtonGroup* group)
{
    // checkedId is -1 when no button is checked, which becomes 0, the first choice.
    return std::max(0, group->checkedId());
}

// Sets up the window for one report. The button is checked here too, because the constructor calls
// this without a click.
void TfmInvReports::chooseOption(int option)
{
    options->button(option)->setChecked(true);
    const IR::OptionPanels p = IR::PanelsFor(option);
    pnlFecha->setVisible(p.dates);
    // This is a first setting: the chooseKind call at the end reaches layOutKind, which has the
    // last word on the item panel.
    pnlArticulo->setVisible(p.items);
    pnlCuenta->setVisible(p.accounts);
    pnlConsolidado->setVisible(p.stock);
    pnlBodega->setVisible(p.warehouse);
    PnlManifiesto->setVisible(p.manifests);
    RgrExistencias->setVisible(p.withoutStock);
    chkEnLibros->setVisible(p.inBooks);
    // Every report starts on the company's own stock.
    chooseKind(0);
}

// The kind decides what the two order buttons mean. For kind 1 they read customer and item, for
// kind 2 supplier and item, and otherwise alphabetical and by code. In the first two cases the
// order also decides which range is asked, so layOutKind must run after the captions and the
// choice are reset.
void TfmInvReports::chooseKind(int kind)
{
    kinds->button(kind)->setChecked(true);
    switch (kind) {
    case 1:
        setItems(orders, {QStringLiteral("Cliente"), QString::fromUtf8("Artículo")});
        break;
    case 2:
        setItems(orders, {QStringLiteral("Proveedor"), QString::fromUtf8("Artículo")});
        break;
    default:
        setItems(orders, {QString::fromUtf8("Alfabético"), QString::fromUtf8("Código")});
        break;
    }
    layOutKind();
}

// The order is not just a sorting: for kinds 1 and 2 it switches the range panel, hence the new
// layout.
void TfmInvReports::chooseOrder(int order)
{
    orders->button(order)->setChecked(true);
    layOutKind();
}

void TfmInvReports::layOutKind()
{
    // The kinds matter only where the stock panel shows; elsewhere the
    // item range is the one asked.
    const bool stockShown = IR::PanelsFor(itemIndex(options)).stock;
    // With the stock panel shown, kind 1 and order 0 ask for customers, kind 2 and order 0 for
    // suppliers, and order 1 for items. Kind 0 asks for items in either order. Exactly one of the
    // three panels is visible in each of these cases.
    const int kind = stockShown ? itemIndex(kinds) : 0;
    const int order = itemIndex(orders);
    pnlCliente->setVisible(kind == 1 && order == 0);
    pnlProveedor->setVisible(kind == 2 && order == 0);
    pnlArticulo->setVisible(kind == 0 || order == 1);
    fitToPanels();
}

void TfmInvReports::fitToPanels()
{
    // The panels change with the report and the stock kind: the window grows
    // to show every control whole, rather than squeezing the choices until
    // their captions are cut.
    if (layout())
        layout()->activate();
    // Inside an MDI area the subwindow holds the size, so that is what must grow, not the widget
    // in it.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Takes the larger value for width and height separately: a window of 400 by 500 with a hint
    // of 450 by 300 becomes 450 by 500. It never shrinks here, so a size the user has enlarged is
    // kept.
    const QSize wanted = frame->size().expandedTo(frame->sizeHint());
    if (wanted != frame->size())
        frame->resize(wanted);
}

QString TfmInvReports::warehouse() const
{
    return chosenIn(cmbBodega).code;
}

// Replaces what was typed, a code or a PLU, with the item's own code, and stops the command with
// SilentAbort when the item does not exist or is a group. m_validatedStart holds the last code
// found, so moving through the edits again does not repeat the search.
void TfmInvReports::validateStartItem()
{
    const QString stripped = IR::StripTrailingQuote(edtArtIni->text());
    if (stripped != edtArtIni->text())
        edtArtIni->setText(stripped);
    const QString typed = edtArtIni->text().trimmed();
    // An empty start code is no range: nothing to look up.
    if (typed.isEmpty() || typed == m_validatedStart)
        return;
    const auto found = IR::FindItemByCodeOrPlu(*dmGlobal->AdsLocal(), typed);
    if (!found) {
        // Forgets the earlier code, so that typing it again is checked anew.
        m_validatedStart.clear();
        Dialogs::error(QString::fromUtf8("Artículo Inexistente"));
        throw SilentAbort();
    }
    // The item's code is stored, not the text typed. After a PLU has been replaced in the edit,
    // the next call finds both equal and returns early.
    m_validatedStart = found->code;
    if (edtArtIni->text() != found->code)
        edtArtIni->setText(found->code);
    if (found->group) {
        Dialogs::error(QString::fromUtf8("Artículo es de tipo General"));
        throw SilentAbort();
    }
}

// Less strict than the start code: an end code that matches no item stays as typed and raises no
// error, so it can serve as a plain upper limit. Setting the text triggers the textChanged
// handler, which checks the start code again.
void TfmInvReports::completeEndItem()
{
    if (const auto found = IR::FindItemByCodeOrPlu(*dmGlobal->AdsLocal(), edtArtFin->text()))
        if (edtArtFin->text() != found->code)
            edtArtFin->setText(found->code);
}

bool TfmInvReports::checkRange(IR::RangeOf of, const QString& name, Codes& range)
{
    QLineEdit* from = nullptr;
    QLineEdit* to = nullptr;
    // The pointers start as null and are dereferenced after the switch, so a new RangeOf value
    // needs its own case here.
    switch (of) {
    case IR::RangeOf::Items:
        from = edtArtIni, to = edtArtFin;
        break;
    case IR::RangeOf::Customers:
        from = edtCliIni, to = edtCliFin;
        break;
    case IR::RangeOf::Suppliers:
        from = edtProvIni, to = edtProvFin;
        break;
    case IR::RangeOf::Accounts:
        from = edtCtaIni, to = edtCtaFin;
        break;
    case IR::RangeOf::Manifests:
        from = EdtManIni, to = EdtManFin;
        break;
    }
    bool ranged = false;
    // A false result means the edits were refused, and range is left untouched. An accepted check
    // can still find no range, which ranged tells.
    if (!CheckRangeEdits(*from, *to, name, ranged))
        return false;
    // Without a range both codes are emptied, so blanks left in the edits do not reach a report.
    // With one, the codes are trimmed: " A1 " becomes "A1".
    range = {ranged, ranged ? from->text().trimmed() : QString(), ranged ? to->text().trimmed() : QString()};
    return true;
}

// Returns the preview of the report started, or null when an open preview was brought forward, a
// range was refused or no report matched. The order matters: the choice comes first, then open
// previews, then the ranges, so an already open report is not held up by what stands in the edits.
TfrmPreview* TfmInvReports::RunReport()
{
    const int option = itemIndex(options);
    const bool stockShown = IR::PanelsFor(option).stock;
    // Where the stock panel is hidden, kind and order count as 0, whatever the buttons hold. The
    // warehouse is likewise left empty unless its panel belongs to the report.
    const int kind = stockShown ? itemIndex(kinds) : 0;
    const int order = stockShown ? itemIndex(orders) : 0;
    const QString code = IR::PanelsFor(option).warehouse ? warehouse() : QString();
    const IR::ReportChoice choice = IR::ChooseReport(option, kind, order, code);
    for (const QString& title : choice.previewTitles)
        if (ActivatePreviewIfOpen(title))
            return nullptr;
    Codes items, customers, suppliers, accounts, manifests;
    // Only the ranges named by the choice are checked, so text left in a hidden panel does not
    // block the report. The remaining ranges stay as constructed.
    for (const IR::CheckedRange& r : choice.ranges) {
        Codes* range = r.of == IR::RangeOf::Items       ? &items
                       : r.of == IR::RangeOf::Customers ? &customers
                       : r.of == IR::RangeOf::Suppliers ? &suppliers
                       : r.of == IR::RangeOf::Accounts  ? &accounts
                                                        : &manifests;
        if (!checkRange(r.of, r.name, *range))
            return nullptr;
    }
    const QDate from = dtmFchaIni->date(), to = dtmFchaFin->date();
    const QString failure = QStringLiteral("Error al imprimir el reporte");
    // Takes over the report and passes its ownership on to Run. It holds failure by reference, so
    // it must not be used outside this method.
    const auto run = [&failure](std::unique_ptr<GroupedReport> report) {
        return GroupedReport::Run(std::move(report), failure);
    };
    const QString& report = choice.report;
    // From here on the name alone selects the branch. It must be spelled as ChooseReport returns
    // it, because a name without a branch falls through to the null at the end.
    if (report == u"TrptMovtoProcInv") {
        auto form = std::make_unique<TrptMovtoProcInv>();
        form->DateFrom = from;
        form->DateTo = to;
        return TrptMovtoProcInv::RunMovementReport(std::move(form), items.given, accounts.given, items.first,
                                                   items.last, accounts.first, accounts.last);
    }
    if (report == u"TrptInvenConsolidado")
        return runConsolidated(items);
    if (report == u"TRptInvConsigxClienteConsol")
        return run(std::make_unique<TRptInvConsigxClienteConsol>(typed<ConsignedStock::Range>(customers)));
    // The consolidated option passes invalid dates, which make this report list every date. The
    // other way to it uses the dates from the edits.
    if (report == u"TrptInvConsigXProveedor")
        return option == IR::Consolidated
                   ? run(std::make_unique<TrptInvConsigXProveedor>(typed<ConsignedStock::Range>(suppliers), QDate(),
                                                                   QDate()))
                   : run(std::make_unique<TrptInvConsigXProveedor>(typed<ConsignedStock::Range>(suppliers), from, to));
    if (report == u"TrptInvMvtoSaldos")
        return runMonthlyMovements(items);
    if (report == u"TrptInvConsigXarticulo")
        return run(std::make_unique<TrptInvConsigXarticulo>(typed<ConsignedStock::Range>(items), from, to));
    if (report == u"TrptInvConsigXCliente")
        return run(std::make_unique<TrptInvConsigXCliente>(typed<ConsignedStock::Range>(customers), from, to));
    if (report == u"TrptExisXBodega")
        return runStockByWarehouse(items);
    // Order 1 is the item choice for this kind, so it becomes the byItem flag.
    if (report == u"TrptInvConsigXCltXBdga")
        return run(std::make_unique<TrptInvConsigXCltXBdga>(code, typed<ConsignedStock::Range>(customers), order == 1));
    if (report == u"TrptInvConsigXPrvXBdga")
        return run(std::make_unique<TrptInvConsigXPrvXBdga>(code, typed<ConsignedStock::Range>(suppliers)));
    if (report == u"TrptInvFisicoAlfa")
        return runPhysicalCount(items);
    if (report == u"TrptStockExced" || report == u"TrptStockExcedGral")
        return TrptStockExced::RunReport(code, typed<Replenishment::CodeRange>(items));
    if (report == u"TrptAnalisisRot" || report == u"TrptAnalisisRotGral")
        return TrptAnalisisRot::RunReport(code, typed<Replenishment::CodeRange>(items));
    if (report == u"TrptTarjetaIF")
        return TrptTarjetaIF::Print(typed<SerialNumbers::Range>(items));
    if (report == u"TrptImpFormulados") {
        FormulaItemRange range;
        // The limits are set only for a range that was given; otherwise range keeps its default
        // state.
        if (items.given)
            range.from = items.first, range.to = items.last;
        return PrintFormulas(dmGlobal->AdsLocal(), range, code,
                             code.isEmpty() ? kFormulasReportTitle
                                            : kFormulasReportTitle + QStringLiteral(", Bodega ") + code);
    }
    if (report == u"TRptSeriales") {
        auto form = std::make_unique<TRptSeriales>();
        // The dates are set on the form before it is moved into the call, since form is empty
        // afterwards.
        form->DateFrom = from;
        form->DateTo = to;
        return TRptSeriales::RunSerialsReport(std::move(form), items.given, manifests.given, items.first, items.last,
                                              manifests.first, manifests.last);
    }
    return nullptr;
}

TfrmPreview* TfmInvReports::runConsolidated(const Codes& items)
{
    InventoryStock::Params p;
    p.kind = itemIndex(kinds);
    p.month = gParams.Month.toInt();
    p.warehouse = warehouse();
    p.items = items;
    // Order 0 is the alphabetical choice, which sorts by description. The last argument below is
    // true for "No", the second button, and then items without stock are omitted.
    p.byDescription = itemIndex(orders) == 0;
    return GroupedReport::Run(std::make_unique<TrptInvenConsolidado>(p, itemIndex(withoutStock) == 1),
                              QStringLiteral("Error al imprimir el inventario consolidado"));
}

TfrmPreview* TfmInvReports::runMonthlyMovements(const Codes& items)
{
    InventoryMovements::MonthlyParams p;
    // The cast relies on StockKind having the same numbers as the buttons: 0 for own stock, 1 for
    // given and 2 for received on consignment.
    p.kind = static_cast<InventoryMovements::StockKind>(itemIndex(kinds));
    p.from = dtmFchaIni->date();
    p.to = dtmFchaFin->date();
    // The opening month is worked out from the start date, not from the session month, because the
    // balance must precede the first movement listed.
    p.openingMonth = IR::MonthlyOpeningMonth(p.from, gParams.FirstMonth, gParams.Year.toInt());
    p.warehouse = warehouse();
    p.items = {items.given, items.first, items.last};
    p.byDescription = itemIndex(orders) == 0;
    return GroupedReport::Run(std::make_unique<TrptInvMvtoSaldos>(p),
                              QStringLiteral("Error al imprimir el movimiento y saldos del mes"));
}

TfrmPreview* TfmInvReports::runStockByWarehouse(const Codes& items)
{
    InventoryStock::Params p;
    // The kind is fixed because this report covers the company's own stock; the title suffix below
    // uses the same 0.
    p.kind = 0;
    p.month = gParams.PeriodStart.month();
    p.warehouse = warehouse();
    p.items = items;
    p.byDescription = itemIndex(orders) == 0;
    return GroupedReport::Run(
        std::make_unique<TrptExisXBodega>(p, QStringLiteral("Existencias por Bodega") + IR::KindInfo(0).titleSuffix),
        QStringLiteral("Error al imprimir las existencias por bodega"));
}

TfrmPreview* TfmInvReports::runPhysicalCount(const Codes& items)
{
    const QString code = warehouse();
    // A count sheet is for one warehouse, so an empty code stops here with a warning, before any
    // question is asked or report built.
    if (code.isEmpty()) {
        Dialogs::warning(QStringLiteral("Debe Seleccionar una bodega"));
        return nullptr;
    }
    const int kind = itemIndex(kinds);
    InventoryStock::Params p;
    p.kind = kind;
    p.month = gParams.PeriodStart.month();
    p.warehouse = code;
    p.items = items;
    p.byDescription = itemIndex(orders) == 0;
    const bool inBooks = chkEnLibros->isChecked();
    // The question appears only when the book quantity is shown. Without it the && stops early and
    // items with a zero balance are not requested. Answering no still prints the sheet, without
    // those items.
    const bool includeZero =
        inBooks && Dialogs::message(MsgIcon::Question, QStringLiteral("Incluir con saldos en cero ?"), Yes | No,
                                    QStringLiteral("Confirmar")) == Yes;
    return GroupedReport::Run(
        std::make_unique<TrptInvFisicoAlfa>(p, IR::KindInfo(kind).titleSuffix, includeZero, inBooks),
        QStringLiteral("Error al imprimir la toma de inventario"));
}

} // namespace zav
