/*
 * Runs the sales statistics window, where the user picks one of nine statistics, limits it by
 * dates and codes, and opens its preview. The chosen radio button drives the form: its id is the
 * statistic's option, and optionChanged shows the panels that option needs. RunStatistic then
 * checks the codes, gathers the visible dates and the ranges into a request, and hands a
 * TFrestavta or TFrestavtacdcli report to GroupedReport::Run. The constructor builds the controls,
 * while Create opens the tables and loads the zones, so Create must succeed before the window is
 * used.
 */
#include "sales_reports/reports/TfmFacEstad.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/reports/TFrestavta.h"
#include "sales_reports/reports/TFrestavtacdcli.h"
#include "sales_reports/rules/InvoicingReportChoices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The position here becomes the button id, which CurrentOption casts to Option and SetOption looks
// up again. The captions must therefore follow the order of the enum.
const char* const kEstadOptionNames[] = {"Por Cliente",        "Por Rep. Cuenta",     "Por Producto",
                                    "Por Zona",           "Cliente - Producto",  "Vendedor - Zona",
                                    "Vendedor - Producto", "Vendedor-Cliente",   "Vendedor-Cliente-Producto"};
// Must equal the number of captions above, as it bounds the loop that makes the buttons.
constexpr int kEstadOptionCount = 9;

using Option = SalesStatistics::Option;

// Splits the options between the two report classes: these five go to TFrestavta, the rest to
// TFrestavtacdcli. It also decides whether the cut-off date is shown, since only TFrestavta
// receives it.
bool estadByKey(Option o)
{
    return o == Option::Customer || o == Option::Salesman || o == Option::Item || o == Option::Zone ||
           o == Option::SalesmanZone;
}

// Lays the widgets out two to a grid row, after a caption column. With four widgets, numbers 0 and
// 1 fill row 0 and numbers 2 and 3 fill row 1. Captions are matched by widget index, so the one
// for the second row is the third in the list, with an empty one between; a shorter list is
// allowed.
QWidget* estadRow(QWidget* parent, const QList<QWidget*>& widgets, const QStringList& captions)
{
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < widgets.size(); ++i) {
        if (i < captions.size() && !captions[i].isEmpty())
            grid->addWidget(new QLabel(captions[i], box), i / 2, 0);
        grid->addWidget(widgets[i], i / 2, 1 + i % 2);
    }
    return box;
}

// "Del" and "Al" with their dates side by side.
QWidget* estadDates(QWidget* parent, QWidget* from, QWidget* to)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Del"), box));
    row->addWidget(from, 1);
    row->addWidget(new QLabel(QStringLiteral("Al"), box));
    row->addWidget(to, 1);
    return box;
}

} // namespace

// Accepts a range with both codes or with neither, and warns when just one is given. Nothing is
// trimmed, so a code made of spaces counts as given.
bool TfmFacEstad::CheckRangePair(const QString& first, const QString& last)
{
    if (first.isEmpty() == last.isEmpty())
        return true;
    Dialogs::warning(InvoicingReportChoices::kRangeMessage);
    return false;
}

// The order matters: the sources need their tables, and buildControls copies both into the
// lookups. SetOption comes after it because checking a button fires optionChanged, which touches
// controls from every panel. The tables are only created here; Create opens them.
TfmFacEstad::TfmFacEstad(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmFacEstad"));
    setWindowTitle(QString::fromUtf8("Estadísticas de Ventas - Facturación"));
    resize(760, 520);
    const auto readOnly = [this](const char* name, const char* table, const char* index) {
        data::Table* t = makeTable(QLatin1String(name), QLatin1String(table), QLatin1String(index));
        t->setReadOnly(true);
        return t;
    };
    tblClientes = readOnly("tblClientes", "TBLCLICB", "CDGOCLI");
    tblArticulos = readOnly("tblArticulos", "TBLINVCB", "CDGOINV");
    tblVendedores = readOnly("tblVendedores", "TBLRPVCB", "CDGORPV");
    dtsClientes = makeSource(tblClientes, QStringLiteral("dtsClientes"));
    dtsArticulos = makeSource(tblArticulos, QStringLiteral("dtsArticulos"));
    dtsVendedores = makeSource(tblVendedores, QStringLiteral("dtsVendedores"));
    for (data::DataSource* source : {dtsClientes, dtsArticulos, dtsVendedores})
        source->setAutoEdit(false);
    buildControls();
    SetOption(Option::Customer);
    optionChanged();
}

void TfmFacEstad::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tlbEstadistica = new QToolBar(this);
    tlbEstadistica->setObjectName(QStringLiteral("tlbEstadistica"));
    layout->addWidget(tlbEstadistica);
    const auto tool = [this](const QString& name, const QString& caption) {
        auto* button = new QToolButton(tlbEstadistica);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tlbEstadistica->addWidget(button);
        return button;
    };
    tbtPreview = tool(QStringLiteral("tbtPreview"), QStringLiteral("Vista Preliminar "));
    tbtSalir = tool(QStringLiteral("tbtSalir"), QStringLiteral("Salir"));
    connect(tbtPreview, &QToolButton::clicked, this, [this] { runCommand([this] { RunStatistic(); }); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });
    // Starts at today's date, unlike the other date boxes, and optionChanged leaves it alone.
    dtpCorte = dateEdit(QStringLiteral("dtpCorte"), QDate::currentDate());
    m_corte = estadRow(this, {dtpCorte}, {QStringLiteral("Fecha de Corte")});
    layout->addWidget(m_corte);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    rgrReportes = new QGroupBox(QStringLiteral("Seleccione el Reporte"), this);
    rgrReportes->setObjectName(QStringLiteral("rgrReportes"));
    auto* options = new QVBoxLayout(rgrReportes);
    grpReportes = new QButtonGroup(this);
    for (int i = 0; i < kEstadOptionCount; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kEstadOptionNames[i]), rgrReportes);
        button->setObjectName(QStringLiteral("rbReporte%1").arg(i));
        grpReportes->addButton(button, i);
        options->addWidget(button);
    }
    options->addStretch(1);
    body->addWidget(rgrReportes);
    // A change of choice emits this signal twice, once for the button going off and once for the
    // one going on. Acting only on the second runs optionChanged once per change.
    connect(grpReportes, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            optionChanged();
    });
    auto* panels = new QVBoxLayout;
    body->addLayout(panels, 1);

    // The lookups name the table, its source, the code and name fields and the captions of the
    // search. codeRange uses them below for the pairs of code boxes.
    const Lookup customers{tblClientes,
                           dtsClientes,
                           QStringLiteral("CDGOCLI"),
                           QStringLiteral("NOMBCLI"),
                           {QString::fromUtf8("Código"), QStringLiteral("Cliente")},
                           QStringLiteral("Seleccione el Cliente"),
                           true};
    const Lookup items{tblArticulos,
                       dtsArticulos,
                       QStringLiteral("CDGOINV"),
                       QStringLiteral("DESCMIN"),
                       {QStringLiteral("Item"), QStringLiteral("Nombre")},
                       QStringLiteral("Seleccione el Items"),
                       true};
    const Lookup salesmen{tblVendedores,
                          dtsVendedores,
                          QStringLiteral("CDGORPV"),
                          QStringLiteral("NOMBRPV"),
                          {QString::fromUtf8("Código"), QStringLiteral("Nombre")},
                          QStringLiteral("Seleccione el Vendedor"),
                          true};

    // The month or a range of dates.
    pnlMes = new QGroupBox(QString::fromUtf8(" Estadística de "), this);
    pnlMes->setObjectName(QStringLiteral("pnlMes"));
    auto* month = new QVBoxLayout(pnlMes);
    // MonthNames is counted from zero, so a period starting in March gives 2. Without a valid
    // period the index falls back to 0.
    const int monthIndex = gParams.PeriodStart.isValid() ? gParams.PeriodStart.month() - 1 : 0;
    // The month named is that of the period in gParams, not that of today's date, and RunStatistic
    // uses the same period's dates while this button is on.
    rbtMes = new QRadioButton(QStringLiteral("Presente Mes (") + MonthNames.value(monthIndex) + u')', pnlMes);
    rbtMes->setObjectName(QStringLiteral("rbtMes"));
    rbtMes->setChecked(true);
    rbtRangoFechas = new QRadioButton(QStringLiteral("Rango de Fechas"), pnlMes);
    rbtRangoFechas->setObjectName(QStringLiteral("rbtRangoFechas"));
    month->addWidget(rbtMes);
    month->addWidget(rbtRangoFechas);
    dtpDel = periodStartEdit(QStringLiteral("dtpDel"));
    dtpAl = periodEndEdit(QStringLiteral("dtpAl"));
    m_fechas = estadDates(pnlMes, dtpDel, dtpAl);
    month->addWidget(m_fechas);
    // One connection is enough: the two buttons share a parent and exclude each other, so choosing
    // the month also toggles this one.
    connect(rbtRangoFechas, &QRadioButton::toggled, this, [this] { monthChanged(); });
    panels->addWidget(pnlMes);

    // Salesmen.
    pnlVendedores = new QGroupBox(QStringLiteral("Rango a Imprimir"), this);
    pnlVendedores->setObjectName(QStringLiteral("pnlVendedores"));
    auto* sales = new QVBoxLayout(pnlVendedores);
    // codeRange returns the two code boxes and their search buttons. The boxes are kept as members
    // because RunStatistic reads them; the buttons are only placed in the layout.
    const CodeRange salesmanRange =
        codeRange(QStringLiteral("edtVendIni"), QStringLiteral("edtVendFin"), QStringLiteral("spbVendIni"),
                  QStringLiteral("spbVendFin"), QStringLiteral("Buscar Vendedor"), salesmen, true);
    edtVendIni = salesmanRange.from;
    edtVendFin = salesmanRange.to;
    sales->addWidget(estadRow(pnlVendedores, {edtVendIni, salesmanRange.searchFrom, edtVendFin, salesmanRange.searchTo},
                              {QStringLiteral("Vendedor Inicial"), {}, QStringLiteral("Vendedor Final")}));
    dtpVendDel = periodStartEdit(QStringLiteral("dtpVendDel"));
    dtpVendAl = periodEndEdit(QStringLiteral("dtpVendAl"));
    sales->addWidget(estadDates(pnlVendedores, dtpVendDel, dtpVendAl));
    panels->addWidget(pnlVendedores);

    // The zone.
    pnlZona = new QGroupBox(QStringLiteral("Zona de Ventas"), this);
    pnlZona->setObjectName(QStringLiteral("pnlZona"));
    auto* zone = new QVBoxLayout(pnlZona);
    cbxZona = new QComboBox(pnlZona);
    cbxZona->setObjectName(QStringLiteral("cbxZona"));
    // The empty data stands for no zone limit. Create clears the list and adds this entry again
    // ahead of the zones.
    cbxZona->addItem(QStringLiteral("< Todas >"), QString());
    zone->addWidget(cbxZona);
    dtpZonaDel = periodStartEdit(QStringLiteral("dtpZonaDel"));
    dtpZonaAl = periodEndEdit(QStringLiteral("dtpZonaAl"));
    zone->addWidget(estadDates(pnlZona, dtpZonaDel, dtpZonaAl));
    panels->addWidget(pnlZona);

    // Customers.
    pnlClientes = new QGroupBox(QStringLiteral("Rango a Imprimir"), this);
    pnlClientes->setObjectName(QStringLiteral("pnlClientes"));
    auto* clients = new QVBoxLayout(pnlClientes);
    const CodeRange customerRange =
        codeRange(QStringLiteral("edtCliIni"), QStringLiteral("edtCliFin"), QStringLiteral("spbCliIni"),
                  QStringLiteral("spbCliFin"), QStringLiteral("Buscar Cliente"), customers, true);
    edtCliIni = customerRange.from;
    edtCliFin = customerRange.to;
    clients->addWidget(estadRow(pnlClientes, {edtCliIni, customerRange.searchFrom, edtCliFin, customerRange.searchTo},
                                {QStringLiteral("Cliente Inicial"), {}, QStringLiteral("Cliente Final")}));
    dtpCliDel = periodStartEdit(QStringLiteral("dtpCliDel"));
    dtpCliAl = periodEndEdit(QStringLiteral("dtpCliAl"));
    clients->addWidget(estadDates(pnlClientes, dtpCliDel, dtpCliAl));
    panels->addWidget(pnlClientes);

    // Items.
    pnlInventario = new QGroupBox(QStringLiteral("Rango de Inventario"), this);
    pnlInventario->setObjectName(QStringLiteral("pnlInventario"));
    auto* stock = new QVBoxLayout(pnlInventario);
    const CodeRange itemRange =
        codeRange(QStringLiteral("edtItemIni"), QStringLiteral("edtItemFin"), QStringLiteral("spbItemIni"),
                  QStringLiteral("spbItemFin"), QString::fromUtf8("Buscar Artículo"), items, true);
    edtItemIni = itemRange.from;
    edtItemFin = itemRange.to;
    stock->addWidget(estadRow(pnlInventario, {edtItemIni, itemRange.searchFrom, edtItemFin, itemRange.searchTo},
                              {QStringLiteral("Item Inicial"), {}, QStringLiteral("Item Final")}));
    // Sits in the item panel, so it is on view only for the combined statistics that show that
    // panel.
    chkDetallado = new QCheckBox(QStringLiteral("Informe Detallado"), pnlInventario);
    chkDetallado->setObjectName(QStringLiteral("chkDetallado"));
    stock->addWidget(chkDetallado);
    panels->addWidget(pnlInventario);
    panels->addStretch(1);
    // Dates print whole: the window grows to show them rather than cutting
    // them.
    for (ui::DateEdit* date : findChildren<ui::DateEdit*>())
        date->setMinimumWidth(date->sizeHint().width());
}

// Opens the three lookup tables, then fills the zone list. If the tables do not open it returns
// false before the zones are read.
bool TfmFacEstad::Create()
{
    if (!OpenedForWindow([&] {
            OpenTableOrAbort(*tblClientes);
            OpenTableOrAbort(*tblArticulos);
            OpenTableOrAbort(*tblVendedores);
        }))
        return false;
    // "< Todas >", then each zone as its code, a hyphen and its name.
    cbxZona->clear();
    cbxZona->addItem(QStringLiteral("< Todas >"), QString());
    data::Query rows(dmGlobal->AdsLocal());
    rows.setSql(QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = :tipo ORDER BY CDGOPMX"));
    // Type "03" picks the zones out of TBLPARMX, which is filtered by type.
    rows.setParams({{QStringLiteral("tipo"), QStringLiteral("03")}});
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString code = rows.field(0)->asString().trimmed();
        // The caption is for the user and the data for the query: code 05 with the name NORTE
        // shows as "05-NORTE" and carries "05".
        cbxZona->addItem(code + u'-' + rows.field(1)->asString().trimmed(), code);
    }
    // Run again because the list was rebuilt, which puts the choice back on "< Todas >".
    optionChanged();
    return true;
}

// checkedId() is -1 when no button is checked; that counts as Customer, so callers always get an
// option.
TfmFacEstad::Option TfmFacEstad::CurrentOption() const
{
    const int id = grpReportes->checkedId();
    return id < 0 ? Option::Customer : Option(id);
}

// Checking the button triggers optionChanged through idToggled, but only if it was not checked
// already. The option must have a button, as button() gives null for an unknown id.
void TfmFacEstad::SetOption(Option option)
{
    grpReportes->button(int(option))->setChecked(true);
}

void TfmFacEstad::resetDates(ui::DateEdit* from, ui::DateEdit* to)
{
    from->setDate(gParams.PeriodStart);
    to->setDate(gParams.PeriodEnd);
}

// Clears the previous choice's customer and salesman codes and its zone, then shows the panels for
// the new one. The codes must go because RunStatistic copies those boxes into the request whatever
// the option, even when their panel is hidden.
void TfmFacEstad::optionChanged()
{
    const Option o = CurrentOption();
    resetDates(dtpDel, dtpAl);
    for (QLineEdit* e : {edtCliIni, edtCliFin, edtVendIni, edtVendFin})
        e->clear();
    // An empty combo box has no entry 0 to select.
    if (cbxZona->count() > 0)
        cbxZona->setCurrentIndex(0);
    // These four choose between the month and a range of dates. SalesmanZone is also a by-key
    // statistic, but takes its dates from the zone panel.
    const bool month = o == Option::Customer || o == Option::Salesman || o == Option::Item || o == Option::Zone;
    pnlMes->setVisible(month);
    m_corte->setVisible(estadByKey(o));
    pnlZona->setVisible(o == Option::SalesmanZone);
    // The panels overlap: SalesmanCustomerItem shows customers, salesmen and items together, while
    // SalesmanCustomer shows the salesmen alone.
    pnlClientes->setVisible(o == Option::CustomerItem || o == Option::SalesmanCustomerItem);
    pnlVendedores->setVisible(o == Option::SalesmanItem || o == Option::SalesmanCustomer ||
                              o == Option::SalesmanCustomerItem);
    pnlInventario->setVisible(o == Option::CustomerItem || o == Option::SalesmanItem ||
                              o == Option::SalesmanCustomerItem);
    monthChanged();
}

// The dates of the range are shown only while the range is chosen; hiding them does not change
// their values.
void TfmFacEstad::monthChanged()
{
    m_fechas->setVisible(rbtRangoFechas->isChecked());
}

// An empty box passes, since it means no limit. A box with only spaces is refused without a query,
// and other text must be found in the customer or salesman master. On failure the focus goes to
// the box so the user can correct it.
bool TfmFacEstad::checkExists(QLineEdit* edit, bool salesman)
{
    const QString code = edit->text();
    using Master = InvoicingReportChoices::Master;
    if (code.isEmpty() ||
        (!code.trimmed().isEmpty() &&
         InvoicingReportChoices::Exists(*dmGlobal->AdsLocal(), salesman ? Master::Salesman : Master::Customer, code)))
        return true;
    Dialogs::warning(salesman ? QStringLiteral("Representante de Venta Inexistente")
                              : QStringLiteral("Cliente Inexistente"));
    edit->setFocus();
    return false;
}

// Adds the focus to CheckRangePair: after its warning the cursor goes to the first box, whichever
// of the two was empty.
bool TfmFacEstad::checkPair(QLineEdit* first, QLineEdit* last)
{
    if (CheckRangePair(first->text(), last->text()))
        return true;
    first->setFocus();
    return false;
}

// Returns the new preview, or null when a check fails or a preview with the same title is already
// open. The checks come first, so a wrong code is reported even if that preview exists.
TfrmPreview* TfmFacEstad::RunStatistic()
{
    const Option o = CurrentOption();
    SalesStatistics::Request request;
    request.option = o;
    ui::DateEdit* from = dtpDel;
    ui::DateEdit* to = dtpAl;
    const bool customers = o == Option::CustomerItem || o == Option::SalesmanCustomerItem;
    const bool salesmen = o == Option::SalesmanItem || o == Option::SalesmanCustomer ||
                          o == Option::SalesmanCustomerItem;
    // The range pairs and their codes first, then the open preview.
    if (customers && (!checkPair(edtCliIni, edtCliFin) || !checkExists(edtCliIni, false) ||
                      !checkExists(edtCliFin, false)))
        return nullptr;
    if (salesmen && (!checkPair(edtVendIni, edtVendFin) || !checkExists(edtVendIni, true) ||
                     !checkExists(edtVendFin, true)))
        return nullptr;
    // Picks the date boxes of the option's panel. SalesmanCustomerItem shows two panels with dates
    // and takes the salesmen's, as only CustomerItem enters this branch.
    if (o == Option::CustomerItem) {
        from = dtpCliDel;
        to = dtpCliAl;
    } else if (salesmen) {
        from = dtpVendDel;
        to = dtpVendAl;
    } else if (o == Option::SalesmanZone) {
        from = dtpZonaDel;
        to = dtpZonaAl;
        request.zone = chosenIn(cbxZona).code;
    }
    const bool combined = !estadByKey(o);
    const QString title = combined ? TFrestavtacdcli::TitleFor(o) : TFrestavta::TitleFor(o);
    // Asked before the request is filled and before the detail question, so the user is not
    // questioned about a report that will not be made.
    if (ActivatePreviewIfOpen(title))
        return nullptr;
    if (o == Option::Customer || o == Option::Salesman || o == Option::Item || o == Option::Zone) {
        // With the month chosen, the dates come straight from the period and the date boxes are
        // not read.
        if (rbtMes->isChecked()) {
            request.from = gParams.PeriodStart;
            request.to = gParams.PeriodEnd;
        } else {
            request.from = dtpDel->date();
            request.to = dtpAl->date();
        }
    } else {
        request.from = from->date();
        request.to = to->date();
    }
    request.customerFirst = edtCliIni->text();
    request.customerLast = edtCliFin->text();
    request.salesmanFirst = edtVendIni->text();
    request.salesmanLast = edtVendFin->text();
    // An item range counts when its first code is given.
    if (!edtItemIni->text().trimmed().isEmpty()) {
        request.itemFirst = edtItemIni->text();
        request.itemLast = edtItemFin->text();
    }
    // Customer and Item hide the panel with the check box, so the answer is asked for in a dialog
    // instead. For the combined statistics TFrestavtacdcli drops the flag where its layout has no
    // detail.
    bool detailed = chkDetallado->isChecked();
    if (o == Option::Customer || o == Option::Item)
        detailed = Dialogs::confirm(QStringLiteral("Desea el Reporte Detallado?"), QStringLiteral("Confirmar"));
    // Created after the question and kept until the method returns, so it spans the whole run of
    // the report.
    HourglassCursor hourglass;
    std::unique_ptr<GroupedReport> report;
    if (combined)
        report = std::make_unique<TFrestavtacdcli>(request, detailed);
    else
        report = std::make_unique<TFrestavta>(request, dtpCorte->date(), detailed);
    // Ownership of the report passes to Run; the local pointer is empty afterwards and must not be
    // used.
    TfrmPreview* preview = GroupedReport::Run(std::move(report), QStringLiteral("Error al generar la estadística"));
    // Puts the boxes picked above back to the period for the next run. The request already holds
    // its own dates, so the report is not affected.
    resetDates(from, to);
    return preview;
}

} // namespace zav
