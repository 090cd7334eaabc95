/*
 * Builds the option panels of the ledger report windows and turns what the user picks in them into
 * report launches. The constructor prepares the look-up tables; buildPanels then creates the
 * panels hidden, and m_variant decides which optional widgets exist at all. Derived windows show
 * the panels a report needs and may move the account range or the level into another panel;
 * choicesChanged and orderTabs work from the visibility found at that moment, and resetPanels
 * undoes the moves. The run methods read the widgets, check code ranges and return an Outcome that
 * tells the window whether a report came up.
 */
#include "ledger_reports/launchers/LedgerReportPanels.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/PostingContext.h"
#include "frame/prints/MasterListing.h"
#include "frame/prints/ReportRegistry.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger_reports/annexes/TrptAnexoContable.h"
#include "ledger_reports/annexes/TrptAnexoRenta.h"
#include "ledger_reports/books/PaymentsReport.h"
#include "ledger_reports/books/TrptBalanceComp.h"
#include "ledger_reports/books/TrptFolio.h"
#include "ledger_reports/books/TrptLibroDiario.h"
#include "ledger_reports/books/TrptLibroDiarioCons.h"
#include "ledger_reports/books/TrptLibroMayor.h"
#include "ledger_reports/books/TrptLibrosAuxiliares.h"
#include "ledger_reports/books/TrptListDoc.h"
#include "ledger_reports/books/TrptMovtoProc.h"
#include "ledger_reports/rules/LedgerReportKinds.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"
#include "platform/ui/DateEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Upper bound of both folio boxes. A QSpinBox left without a range stops at 99, and this value
// still fits the int it works in.
constexpr int kLastFolio = 999999999;

// Creating the layout on the widget installs it there, and a widget takes one layout only, so this
// is called once for a given widget.
QVBoxLayout* compactColumn(QWidget* on)
{
    auto* layout = new QVBoxLayout(on);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}

// Code edits with their search buttons under their labels.
void rangeRow(QGridLayout* grid, int row, const QString& fromLabel, const TfmReportLauncher::CodeRange& range,
              const QString& toLabel)
{
    // The labels are created without a parent: the grid hands them to the widget it is installed
    // on, so it must already sit on a panel when it comes here.
    grid->addWidget(new QLabel(fromLabel), row, 0);
    grid->addWidget(range.from, row, 1);
    grid->addWidget(range.searchFrom, row, 2);
    grid->addWidget(new QLabel(toLabel), row, 3);
    grid->addWidget(range.to, row, 4);
    grid->addWidget(range.searchTo, row, 5);
}

} // namespace

int LedgerReportPanels::RadioGroup::index() const
{
    // The ids are the positions radioGroup gave the buttons, counted from 0; QButtonGroup answers
    // -1 when none is checked.
    return buttons->checkedId();
}

void LedgerReportPanels::RadioGroup::setIndex(int index) const
{
    // An index with no button is ignored and the present choice stays. A change made here raises
    // idToggled just as a click does, so choicesChanged runs too.
    if (QAbstractButton* button = buttons->button(index))
        button->setChecked(true);
}

// Only tables and sources are made here. The panel pointers stay null until buildPanels runs, so
// nothing that touches a panel may be called before it.
LedgerReportPanels::LedgerReportPanels(Variant variant, QWidget* owner) : TfmReportLauncher(owner), m_variant(variant)
{
    tblFuente = makeTable(QStringLiteral("tblFuente"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblCuenta = makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    for (data::Table* table : {tblFuente, tblCuenta, tblProveedor})
        table->setReadOnly(true);
    dtsFuente = makeSource(tblFuente, QStringLiteral("dtsFuente"));
    dtsCuenta = makeSource(tblCuenta, QStringLiteral("dtsCuenta"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    for (data::DataSource* source : {dtsFuente, dtsCuenta, dtsProveedor})
        source->setAutoEdit(false);
    // Accounts that demand a third party, looked up while the third
    // parties' options are shown.
    tblCuenta->setFilter(QStringLiteral("PAGTCTA = :demanda"), {{QStringLiteral("demanda"), true}});
}

LedgerReportPanels::RadioGroup LedgerReportPanels::radioGroup(QWidget* parent, const QString& name,
                                                              const QString& caption, const QStringList& items)
{
    RadioGroup group;
    group.box = new QGroupBox(caption, parent);
    group.box->setObjectName(name);
    group.buttons = new QButtonGroup(group.box);
    auto* layout = new QHBoxLayout(group.box);
    layout->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group.box);
        button->setObjectName(name + QString::number(i));
        // The position becomes the button's id, which is what the launches compare: in
        // {"Contable", "Para Renta"}, index 0 is "Contable" and 1 is "Para Renta".
        group.buttons->addButton(button, i);
        layout->addWidget(button);
    }
    // The first choice is set before the signal is connected. Connected earlier, it would call
    // choicesChanged in the middle of buildPanels, while panels such as pnlTercero are still null.
    group.setIndex(0);
    connect(group.buttons, &QButtonGroup::idToggled, this, [this](int, bool on) {
        // One change toggles two buttons, the old one off and the new one on; acting on the second
        // alone runs choicesChanged once per change.
        if (on)
            choicesChanged();
    });
    return group;
}

// Creates the panels as children of area without placing them; the resetPanels call at the end
// lays them out. Meant to run once per window, since it installs a layout on area. The variant
// decides the month list, a few captions and whether Chkterceros and chckbxNoIncluirsaldoCero are
// created; those two stay null in the reports window and must be tested before use.
void LedgerReportPanels::buildPanels(QWidget* area)
{
    m_area = compactColumn(area);
    const bool dialog = m_variant == Variant::OptionsDialog;
    const auto panel = [&](const char* name, const QString& caption = {}) -> QWidget* {
        // A caption makes the panel a group box that shows it; without one the panel is a bare
        // widget.
        QWidget* w = caption.isEmpty() ? new QWidget(area) : new QGroupBox(caption, area);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    pnlFecha = panel("pnlFecha", QStringLiteral("Rango de Fechas a Imprimir"));
    auto* dates = new QHBoxLayout(pnlFecha);
    dates->setContentsMargins(4, 2, 4, 2);
    dtmFchaIni = periodStartEdit(QStringLiteral("dtmFchaIni"));
    dtmFchaFin = periodEndEdit(QStringLiteral("dtmFchaFin"));
    for (ui::DateEdit* edit : {dtmFchaIni, dtmFchaFin})
        edit->setToolTip(QLocale().dateFormat(QLocale::ShortFormat));
    dates->addWidget(new QLabel(QStringLiteral("Del")));
    dates->addWidget(dtmFchaIni);
    dates->addWidget(new QLabel(QStringLiteral("Al")));
    dates->addWidget(dtmFchaFin);

    pnlFolio = panel("pnlFolio");
    auto* folios = new QGridLayout(pnlFolio);
    folios->setContentsMargins(4, 2, 4, 2);
    const auto spin = [&](const char* name) {
        auto* box = new QSpinBox(pnlFolio);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(1, kLastFolio);
        box->setValue(1);
        return box;
    };
    spnFolioIni = spin("spnFolioIni");
    spnFolioFin = spin("spnFolioFin");
    edtTexto = new QLineEdit(pnlFolio);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    folios->addWidget(new QLabel(QStringLiteral("Folio Inicial")), 0, 0);
    folios->addWidget(spnFolioIni, 0, 1);
    folios->addWidget(new QLabel(QStringLiteral("Folio Final")), 0, 2);
    folios->addWidget(spnFolioFin, 0, 3);
    folios->addWidget(new QLabel(QStringLiteral("Texto Para Folios")), 1, 0);
    folios->addWidget(edtTexto, 1, 1, 1, 3);
    // The last folio never stays below the first: the one changed pulls
    // the other.
    connect(spnFolioIni, &QSpinBox::valueChanged, this, [this](int first) {
        // The two handlers call each other but settle at once. With folios 3 to 5, raising the
        // first to 8 sets the last to 8; the other handler then finds 8 < 8 false and changes
        // nothing.
        if (spnFolioFin->value() < first)
            spnFolioFin->setValue(first);
    });
    connect(spnFolioFin, &QSpinBox::valueChanged, this, [this](int last) {
        if (last < spnFolioIni->value())
            spnFolioIni->setValue(last);
    });

    pnlAnexo = panel("pnlAnexo");
    auto* annex = compactColumn(pnlAnexo);
    rgrAnexo = radioGroup(pnlAnexo, QStringLiteral("rgrAnexo"), QString(),
                          {QStringLiteral("Contable"), QStringLiteral("Para Renta")});
    annex->addWidget(rgrAnexo.box);
    auto* month = new QHBoxLayout;
    cmbMonth = new QComboBox(pnlAnexo);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    // A month text that is not a number gives 0, which the qBound calls below turn into the first
    // entry of the list.
    const int working = gParams.Month.toInt();
    if (dialog) {
        QStringList months = MonthNames.mid(0, 12);
        months << QStringLiteral("Consolidado") << QStringLiteral("Cierre");
        cmbMonth->addItems(months);
        // The dialog's list has the months at 0 to 11, "Consolidado" at 12 and "Cierre" at 13.
        // Working month 3 selects index 2 and 13 selects "Cierre"; "Consolidado" is never
        // preselected. annexPeriod relies on these positions.
        cmbMonth->setCurrentIndex(working == 13 ? 13 : qBound(0, working - 1, 11));
    } else {
        // The session's periods, from the year's first month to "Cierre".
        const int first = annexFirstMonth();
        cmbMonth->addItems(MonthNames.mid(first - 1));
        cmbMonth->addItem(QStringLiteral("Año Completo"));
        // Positions count from the year's first month. With a year starting in April (4), working
        // month 6 selects index 2 and 13 selects index 9, "Cierre"; month 2 would give -2 and is
        // held at 0. The upper bound 13 - first keeps "Año Completo" from being preselected.
        cmbMonth->setCurrentIndex(qBound(0, working - first, 13 - first));
    }
    month->addWidget(new QLabel(QStringLiteral("Mes")));
    month->addWidget(cmbMonth, 1);
    annex->addLayout(month);
    pnlContable = new QWidget(pnlAnexo);
    pnlContable->setObjectName(QStringLiteral("pnlContable"));
    auto* checks = new QGridLayout(pnlContable);
    checks->setContentsMargins(0, 0, 0, 0);
    checks->setVerticalSpacing(0);
    const auto check = [&](const char* name, const QString& caption) {
        auto* box = new QCheckBox(caption, pnlContable);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    chkClientes = check("chkClientes", QStringLiteral("Clientes"));
    chkProveedores = check("chkProveedores", QStringLiteral("Proveedores"));
    chkInventario = check("chkInventario", QStringLiteral("Inventario"));
    chkCuenta = check("chkCuenta", QStringLiteral("Cuentas con Balance = 0 y sin Movimiento"));
    chkAnalisis = check("chkAnalisis", QStringLiteral("Códigos de Análisis"));
    chkCCosto = check("chkCCosto", QStringLiteral("Centros de Costo"));
    checks->addWidget(chkClientes, 0, 0);
    checks->addWidget(chkProveedores, 0, 1);
    checks->addWidget(chkInventario, 0, 2);
    checks->addWidget(chkAnalisis, 1, 0);
    checks->addWidget(chkCCosto, 1, 1);
    // Chkterceros stays null in the reports window, which is why runAnnex tests the pointer before
    // reading the box.
    if (dialog) {
        Chkterceros = check("Chkterceros", QStringLiteral("Terceros"));
        checks->addWidget(Chkterceros, 1, 2);
    }
    checks->addWidget(chkCuenta, 2, 0, 1, 3);
    // A box hidden here stays hidden when its panel is shown later, because the hiding is
    // explicit. runAnnex counts on that to leave out the breakdowns that gParams switches off.
    chkClientes->setVisible(gParams.ShowReceivables);
    chkProveedores->setVisible(gParams.ShowPayables);
    chkInventario->setVisible(gParams.ShowInventory);
    annex->addWidget(pnlContable);

    pnlLibro = panel("pnlLibro");
    // This layout is kept as a member because levelInto adds the level panel to it below the book
    // choice.
    m_booksLayout = compactColumn(pnlLibro);
    rgrLibroLegal = radioGroup(pnlLibro, QStringLiteral("rgrLibroLegal"), QString(),
                               {QStringLiteral("Libro Diario"), QStringLiteral("Libro Mayor")});
    m_booksLayout->addWidget(rgrLibroLegal.box);

    pnlEstadoFinanciero = panel("pnlEstadoFinanciero");
    chkConsolidado = new QCheckBox(QStringLiteral("Desea Estados Consolidados?"), pnlEstadoFinanciero);
    chkConsolidado->setObjectName(QStringLiteral("chkConsolidado"));
    compactColumn(pnlEstadoFinanciero)->addWidget(chkConsolidado);

    pnlListaDocumentos = panel("pnlListaDocumentos", QStringLiteral("Rango de Fuentes a Imprimir"));
    sources = codeRange(QStringLiteral("edtFteIni"), QStringLiteral("edtFteFin"), QStringLiteral("spbFteIni"),
                        QStringLiteral("spbFteFin"), QStringLiteral("Buscar Fuente"),
                        {tblFuente,
                         dtsFuente,
                         QStringLiteral("CDGOFTE"),
                         QStringLiteral("DESCFTE"),
                         {QStringLiteral("Código"), QStringLiteral("Descripción")},
                         QStringLiteral("Seleccione el Tipo de Documento"),
                         true},
                        true);
    auto* sourceGrid = new QGridLayout(pnlListaDocumentos);
    sourceGrid->setContentsMargins(4, 2, 4, 2);
    rangeRow(sourceGrid, 0, QStringLiteral("Fuente Inicial"), sources, QStringLiteral("Fuente Final"));

    pnlBalanceComp = panel("pnlBalanceComp");
    // Kept for levelInto as well, which can place the level panel under these choices.
    m_balanceLayout = compactColumn(pnlBalanceComp);
    rgrBalanceComp =
        radioGroup(pnlBalanceComp, QStringLiteral("rgrBalanceComp"), QString(),
                   {QStringLiteral("Del Mes"), dialog ? QStringLiteral("Accumulado") : QStringLiteral("Acumulado")});
    m_balanceLayout->addWidget(rgrBalanceComp.box);
    if (dialog) {
        chckbxNoIncluirsaldoCero = new QCheckBox(QStringLiteral("No Incluir cuentas con saldo Cero"), pnlBalanceComp);
        chckbxNoIncluirsaldoCero->setObjectName(QStringLiteral("chckbxNoIncluirsaldoCero"));
        // Checked from the start, so the dialog leaves out zero balances unless the user clears
        // the box.
        chckbxNoIncluirsaldoCero->setChecked(true);
        m_balanceLayout->addWidget(chckbxNoIncluirsaldoCero);
    }

    pnlOrderby = panel("pnlOrderby");
    rgrOrderBy = radioGroup(pnlOrderby, QStringLiteral("rgrOrderBy"), QStringLiteral("Ordenar Por"),
                            {QStringLiteral("Código"), QStringLiteral("Nombre")});
    compactColumn(pnlOrderby)->addWidget(rgrOrderBy.box);

    pnlCuenta = panel("pnlCuenta", QStringLiteral("Rango de Cuentas a Imprimir"));
    accounts = codeRange(QStringLiteral("edtCtaIni"), QStringLiteral("edtCtaFin"), QStringLiteral("spbCtaIni"),
                         QStringLiteral("spbCtaFin"), QStringLiteral("Buscar Cuenta"),
                         {tblCuenta,
                          dtsCuenta,
                          QStringLiteral("CDGOCTA"),
                          QStringLiteral("NOMBCTA"),
                          {QStringLiteral("Código"), QStringLiteral("Nombre")},
                          QStringLiteral("Seleccione una Cuenta"),
                          true},
                         false);
    auto* accountGrid = new QGridLayout(pnlCuenta);
    accountGrid->setContentsMargins(4, 2, 4, 2);
    rangeRow(accountGrid, 0, QStringLiteral("Código Inicial"), accounts, QStringLiteral("Código Final"));

    pnlOpcTercero = panel("pnlOpcTercero");
    // Kept so that accountRangeInParties can add the account range below the third parties' range.
    m_partiesLayout = compactColumn(pnlOpcTercero);
    rgrTercero = radioGroup(pnlOpcTercero, QStringLiteral("rgrTercero"), QStringLiteral("Ordenar Por"),
                            {QStringLiteral("Tercero"), QStringLiteral("Cuenta")});
    m_partiesLayout->addWidget(rgrTercero.box);
    pnlTercero = new QGroupBox(QStringLiteral("Rango de Terceros a Imprimir"), pnlOpcTercero);
    pnlTercero->setObjectName(QStringLiteral("pnlTercero"));
    TfmReportLauncher::Lookup partyLookup{tblProveedor,
                                          dtsProveedor,
                                          QStringLiteral("NITBTCR"),
                                          QStringLiteral("BENETCR"),
                                          {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                          QStringLiteral("Selecccione un Tercero"),
                                          true};
    // Both edits come before their search buttons, since searchButton takes the edit it belongs
    // to.
    parties.from = codeEdit(QStringLiteral("edtProvIni"), false);
    parties.to = codeEdit(QStringLiteral("edtProvFin"), false);
    parties.searchFrom =
        searchButton(parties.from, QStringLiteral("spbProvIni"), QStringLiteral("Buscar Tercero"), partyLookup);
    if (!dialog)
        partyLookup.caption = QStringLiteral("Seleccione un Tercero");
    parties.searchTo =
        searchButton(parties.to, QStringLiteral("spbProvFin"), QStringLiteral("Buscar Tercero"), partyLookup);
    auto* partyGrid = new QGridLayout(pnlTercero);
    partyGrid->setContentsMargins(4, 2, 4, 2);
    rangeRow(partyGrid, 0, QStringLiteral("Código Inicial"), parties, QStringLiteral("Código Final"));
    m_partiesLayout->addWidget(pnlTercero);

    pnlNivel = panel("pnlNivel");
    auto* level = new QHBoxLayout(pnlNivel);
    level->setContentsMargins(4, 2, 4, 2);
    cmbNivel = new QComboBox(pnlNivel);
    cmbNivel->setObjectName(QStringLiteral("cmbNivel"));
    // The entries are the numbers 1 to 9 in order, so level() can work from the position without
    // reading the text.
    for (int i = 1; i <= 9; ++i)
        cmbNivel->addItem(QString::number(i));
    cmbNivel->setCurrentIndex(0);
    level->addWidget(new QLabel(QStringLiteral("Seleccione el Nivel")));
    level->addWidget(cmbNivel, 1);

    pnlLibroDiario = panel("pnlLibroDiario");
    rgrLibroDiario = radioGroup(pnlLibroDiario, QStringLiteral("rgrLibroDiario"), QString(),
                                {QStringLiteral("Detallado"), QStringLiteral("Consolidado")});
    compactColumn(pnlLibroDiario)->addWidget(rgrLibroDiario.box);

    // Has to come last: it goes through the pointers of all the panels created above.
    resetPanels();
}

QList<QWidget*> LedgerReportPanels::optionPanels() const
{
    QList<QWidget*> out;
    for (int i = 0; i < m_area->count(); ++i) {
        // The stretch at the foot of the area has no widget and is skipped. A panel moved inside
        // another is not listed by itself; it is reached as a child of the one that holds it.
        if (QWidget* w = m_area->itemAt(i)->widget())
            out << w;
    }
    return out;
}

bool LedgerReportPanels::accountLookupDemandsThirdParty() const
{
    return tblCuenta->filtered();
}

// Returns the area to its starting state whatever moves were made before, so a window can call it
// first whenever the chosen report changes and then show and move what that report needs. It
// leaves the radio choices, the checks and the typed codes as they are.
void LedgerReportPanels::resetPanels()
{
    // This list is the standing order of the area from top to bottom. A new panel has to be added
    // here, or it is neither hidden nor laid out.
    const QList<QWidget*> order = {pnlFecha,           pnlFolio,       pnlAnexo,   pnlLibro,  pnlEstadoFinanciero,
                                   pnlListaDocumentos, pnlBalanceComp, pnlOrderby, pnlCuenta, pnlOpcTercero,
                                   pnlNivel,           pnlLibroDiario};
    QWidget* area = m_area->parentWidget();
    for (QWidget* w : order) {
        w->setVisible(false);
        // Only the account range and the level are moved elsewhere by the methods below; taking
        // back the parent also takes them out of the layout of the panel that held them.
        if (w->parentWidget() != area)
            w->setParent(area);
    }
    // The layout's items go (not their widgets), then come back in order.
    while (QLayoutItem* item = m_area->takeAt(0))
        delete item;
    for (QWidget* w : order)
        m_area->addWidget(w);
    // The stretch went with the other items in the loop above, so it is added again; it takes the
    // spare height and keeps the shown panels together at the top.
    m_area->addStretch(1);
}

void LedgerReportPanels::accountRangeOnTop()
{
    // Moves the panel without showing it: after resetPanels it is still hidden and the window has
    // to make it visible. At position 0 it stands above the dates, and orderTabs follows that
    // order.
    m_area->removeWidget(pnlCuenta);
    pnlCuenta->setParent(m_area->parentWidget());
    m_area->insertWidget(0, pnlCuenta);
}

void LedgerReportPanels::accountRangeInParties()
{
    m_area->removeWidget(pnlCuenta);
    // The new parent is also a mark: choicesChanged looks at it to decide whether rgrTercero rules
    // the visibility of the account range.
    pnlCuenta->setParent(pnlOpcTercero);
    m_partiesLayout->addWidget(pnlCuenta);
}

void LedgerReportPanels::levelInto(QWidget* panel)
{
    // The panel given must be pnlBalanceComp or pnlLibro. Anything else would become the parent
    // while the level is still added to the books' layout, and the two would disagree. The level
    // keeps its hidden state until the window shows it.
    m_area->removeWidget(pnlNivel);
    pnlNivel->setParent(panel);
    (panel == pnlBalanceComp ? m_balanceLayout : m_booksLayout)->addWidget(pnlNivel);
}

// Call it after the panels have been shown, hidden and moved, because the chain is built from what
// is visible at that moment and is not updated later.
void LedgerReportPanels::orderTabs(const QList<QWidget*>& last)
{
    QList<QWidget*> chain;
    for (QWidget* panel : optionPanels()) {
        // isVisibleTo asks whether the panel would show once this window does, so the chain can be
        // built before the window is on screen, when isVisible would still be false for
        // everything.
        if (!panel->isVisibleTo(this))
            continue;
        // Panels follow the layout, but inside a panel the widgets come in child order, which is
        // the order they were created or moved in. An account range moved into the third parties'
        // panel therefore comes after that panel's own edits.
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // Labels and plain containers do not accept focus by Tab and drop out here, as do
            // boxes hidden on their own, such as chkClientes without receivables.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this))
                chain << w;
        }
    }
    chain << last;
    // Links neighbours from front to back, as setTabOrder requires: A, B, C gives A-B, then B-C.
    // With fewer than two widgets the loop does nothing.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Besides the radio clicks, a window must call this after it shows or hides pnlOpcTercero, because
// no signal reports that and the account filter depends on it.
void LedgerReportPanels::choicesChanged()
{
    pnlContable->setVisible(rgrAnexo.index() == 0);
    pnlTercero->setVisible(rgrTercero.index() == 0);
    const bool partiesShown = pnlOpcTercero->isVisibleTo(this);
    // Applies only while the account range sits inside the third parties' panel: choice 0 shows
    // the third parties' range and choice 1 the accounts. Anywhere else its visibility belongs to
    // the window and is left alone.
    if (pnlCuenta->parentWidget() == pnlOpcTercero)
        pnlCuenta->setVisible(rgrTercero.index() == 1);
    // The account look-up offers the accounts that demand a third party
    // while the third parties' options are shown.
    if (tblCuenta->filtered() != partiesShown) {
        // The filter is touched only when its state really changes, so an ordinary click does not
        // move the table. After a change the current row may no longer be among the filtered ones,
        // so the table goes back to its first row, provided it is open.
        tblCuenta->setFiltered(partiesShown);
        if (tblCuenta->active())
            tblCuenta->first();
    }
}

bool LedgerReportPanels::openTables()
{
    try {
        for (data::Table* table : {tblFuente, tblCuenta, tblProveedor})
            OpenTableOrAbort(*table);
    } catch (const SilentAbort&) {
        // A silent abort ends the opening with no message from here, while a data error is shown
        // with its text. In both cases the tables opened before the failing one are left open.
        return false;
    } catch (const data::DataError& error) {
        Dialogs::error(QStringLiteral("Error abriendo las tablas\n") + error.message());
        return false;
    }
    return true;
}

void LedgerReportPanels::accountRangeToChart()
{
    const ChartSpan span = ChartRangeDefaults(*dmGlobal->AdsLocal());
    accounts.from->setText(span.second);
    accounts.to->setText(span.last);
}

int LedgerReportPanels::level() const
{
    // The list starts at level 1, so the fourth entry, index 3, gives level 4.
    return cmbNivel->currentIndex() + 1;
}

int LedgerReportPanels::annexFirstMonth()
{
    // A first month outside 1..12 is a year that starts in January.
    const int first = gParams.FirstMonth;
    return first >= 1 && first <= 12 ? first : 1;
}

int LedgerReportPanels::annexPeriod() const
{
    const int index = cmbMonth->currentIndex();
    // The dialog's list already stands in the order of the periods: "Marzo" at index 2 gives 3,
    // "Consolidado" at 12 gives 13 and "Cierre" at 13 gives 14.
    if (m_variant == Variant::OptionsDialog)
        return index + 1;
    // The reports window lists the session's periods from the year's first
    // month, "Cierre" after them, then "Año Completo": the annex takes the
    // whole year as 13, the closing as 14.
    const int months = 13 - annexFirstMonth();
    // With a year starting in April, months is 9: indexes 0 to 8 give periods 4 to 12, index 9
    // ("Cierre") gives 14 and index 10 ("Año Completo") gives 13. The last two are crossed, since
    // the list shows the closing first.
    if (index < months)
        return annexFirstMonth() + index;
    return index == months ? 14 : 13;
}

LedgerReportPanels::Outcome LedgerReportPanels::runChart()
{
    if (ActivatePreviewIfOpen(QStringLiteral("Plan de Cuentas")))
        return Outcome::Stayed;
    std::unique_ptr<TfmMaestroReporte> report(CreateReportOfClass(
        QStringLiteral("TrptCuenta"), nullptr, rgrOrderBy.index() == 0 ? QStringLiteral("CDGOCTA") : QString()));
    // The cast gives null both when no report was created and when the class is not a
    // MasterListing; the unique_ptr then deletes whatever there is and the window stays usable.
    auto* listing = qobject_cast<MasterListing*>(report.get());
    if (!listing)
        return Outcome::Stayed;
    // Ownership is given up before the call because previewAndFree disposes of the listing; a
    // unique_ptr still holding it would delete it a second time on return.
    report.release();
    listing->previewAndFree();
    return Outcome::Shown;
}

LedgerReportPanels::Outcome LedgerReportPanels::runProcessedMovement(bool closingRule)
{
    if (ActivatePreviewIfOpen(TrptMovtoProc::kTitle))
        return Outcome::Stayed;
    // With closingRule the treatment of closing movements follows from the session's posting
    // context; without it ClosingMovements::Any is passed and the session is not consulted.
    const ClosingMovements rule = closingRule ? ClosingMovementsOf(SessionPostingContext()) : ClosingMovements::Any;
    return outcomeOf(TrptMovtoProc::RunProcessedMovement(dtmFchaIni->date(), dtmFchaFin->date(), rule));
}

LedgerReportPanels::Outcome LedgerReportPanels::runAnnex()
{
    // Either annex open in a preview stops the launch, whichever of the two is chosen now.
    if (ActivatePreviewIfOpen(TrptAnexoRenta::kTitle) || ActivatePreviewIfOpen(TrptAnexoContable::kTitle))
        return Outcome::Stayed;
    // The question comes before the range check, so the user answers it even when the range is
    // then refused. The answer is handed on unchanged to the annex chosen.
    const int answer = GroupedReport::AskReportKind();
    bool ranged = false;
    // A range refused closes the options dialog after its message.
    const Outcome refused = m_variant == Variant::OptionsDialog ? Outcome::Close : Outcome::Stayed;
    // check fills ranged, which says whether there is a range to apply, and returns false when the
    // range is refused. Only the annex can answer Close; the other launches with a range stay open
    // in both windows.
    if (!accounts.check(QStringLiteral("Cuenta"), ranged))
        return refused;
    if (rgrAnexo.index() == 0) {
        AnnexOptions options;
        // Without a range options.accounts keeps its default. With one, the dialog works out the
        // start from the chart and takes the end as given, while the reports window passes both
        // ends through PrefixEndedSpan.
        if (ranged) {
            if (m_variant == Variant::OptionsDialog)
                options.accounts = {AnnexRangeStart(*dmGlobal->AdsLocal(), accounts.first()), accounts.last()};
            else
                options.accounts = PrefixEndedSpan(accounts.first(), accounts.last());
        }
        // These three boxes may be hidden by gParams, so a tick counts only if the box can be
        // seen. isVisible is also false when a parent is hidden, so the options have to be read
        // while the window is still on screen.
        options.customers = chkClientes->isVisible() && chkClientes->isChecked();
        options.suppliers = chkProveedores->isVisible() && chkProveedores->isChecked();
        options.items = chkInventario->isVisible() && chkInventario->isChecked();
        options.thirdParties = Chkterceros && Chkterceros->isChecked();
        options.analysis = chkAnalisis->isChecked();
        options.costCentres = chkCCosto->isChecked();
        options.zeros = chkCuenta->isChecked();
        return outcomeOf(TrptAnexoContable::RunAccountingAnnex(annexPeriod(), options, answer));
    }
    CodeSpan span;
    // Here both ends go over as given in both windows, without the adjustments the accounting
    // annex makes.
    if (ranged)
        span = {accounts.first(), accounts.last()};
    return outcomeOf(TrptAnexoRenta::RunIncomeTaxAnnex(annexPeriod(), span, answer));
}

LedgerReportPanels::Outcome LedgerReportPanels::runPayments()
{
    // Both payment reports are looked up under this one title, so an open one of either kind stops
    // the launch.
    if (ActivatePreviewIfOpen(PaymentsReport::kTitle))
        return Outcome::Stayed;
    bool ranged = false;
    // Only the range that belongs to the choice is checked; a bad code left in the other one,
    // which choicesChanged hides, does not block the report.
    if (rgrTercero.index() == 0) {
        if (!parties.check(QStringLiteral("Tercero"), ranged))
            return Outcome::Stayed;
        // No range is passed on as two empty strings, and the same holds for the accounts below.
        return outcomeOf(TrptPgoTer::RunThirdPartyPayments(ranged ? parties.first() : QString(),
                                                           ranged ? parties.last() : QString()));
    }
    if (!accounts.check(QStringLiteral("Cuenta"), ranged))
        return Outcome::Stayed;
    return outcomeOf(
        TrptPgoTerCta::RunAccountPayments(ranged ? accounts.first() : QString(), ranged ? accounts.last() : QString()));
}

LedgerReportPanels::Outcome LedgerReportPanels::runAuxiliaryBooks()
{
    if (ActivatePreviewIfOpen(TrptLibrosAuxiliares::kTitle))
        return Outcome::Stayed;
    bool ranged = false;
    if (!accounts.check(QStringLiteral("Cuenta"), ranged))
        return Outcome::Stayed;
    const PostingContext context = SessionPostingContext();
    AuxiliaryBookRequest request;
    request.first = dtmFchaIni->date();
    request.last = dtmFchaFin->date();
    if (ranged)
        request.accounts = {accounts.first(), accounts.last()};
    // The closing period counts as month 13 whatever the month text says. Otherwise the text is
    // held within 1 to 12: "7" gives 7, and a text that is not a number gives 0 and so 1.
    request.workingMonth = context.inClosingPeriod() ? 13 : qBound(1, context.month.toInt(), 12);
    request.decimals = context.valueDecimals;
    TrptLibrosAuxiliares::Options options;
    // Declared before the questions and alive until the method returns, so it spans both the
    // confirmations and the run of the report.
    HourglassCursor wait;
    options.pageBreak = Dialogs::confirm(QStringLiteral("Hacer un salto de página al cambiar la cuenta ?"),
                                         QStringLiteral("Confirmar"));
    // The dialog asks two more questions and reads from the work table. The reports window asks
    // neither, so withBalances and dayTotals keep their defaults, and it reads from the line
    // table.
    if (m_variant == Variant::OptionsDialog) {
        options.feed = TrptLibrosAuxiliares::Feed::WorkTable;
        request.withBalances = Dialogs::confirm(QStringLiteral("Incluir cuentas con saldo pero sin movimiento ?"),
                                                QStringLiteral("Confirmar"));
        options.dayTotals = Dialogs::confirm(QStringLiteral("Incluir totales día ?"), QStringLiteral("Confirmar"));
    } else {
        options.feed = TrptLibrosAuxiliares::Feed::LineTable;
    }
    return outcomeOf(TrptLibrosAuxiliares::RunAuxiliaryBooks(request, options));
}

LedgerReportPanels::Outcome LedgerReportPanels::runFolios()
{
    // A text of blanks alone is refused like an empty one, but the text goes to the report as
    // typed, with any blanks around it.
    if (edtTexto->text().trimmed().isEmpty()) {
        Dialogs::error(QStringLiteral("Debe Digitar el Texto para los folios"));
        return Outcome::Stayed;
    }
    // The folios need no check here: the handlers in buildPanels keep the first from passing the
    // last, and the boxes keep both at 1 or more.
    return outcomeOf(TrptFolio::RunFolios(edtTexto->text(), spnFolioIni->value(), spnFolioFin->value()));
}

LedgerReportPanels::Outcome LedgerReportPanels::runLegalBooks()
{
    // Asked before the open previews are checked, since which title to look for depends on the
    // book chosen below; the user may answer and then only be taken to a preview already open.
    const int answer = GroupedReport::AskReportKind();
    const bool official = GroupedReport::IsOfficialKind(answer);
    // Choice 1 is the ledger book, printed at the chosen level. Choice 0 is the journal, where
    // rgrLibroDiario picks the consolidated form, which also takes a level, or the detailed one,
    // which does not.
    if (rgrLibroLegal.index() == 1) {
        if (ActivatePreviewIfOpen(TrptLibroMayor::kTitle))
            return Outcome::Stayed;
        auto report = std::make_unique<TrptLibroMayor>(level(), SessionPostingContext());
        report->setOfficial(official);
        // From the reports window the official book carries its spelled
        // cut-off in the title band instead of the page header's.
        if (m_variant == Variant::ReportsWindow && official)
            report->setCutOffInTitle(true);
        return outcomeOf(GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir el reporte")));
    }
    // From the reports window an official journal also leaves out its
    // cut-off line, on paper and twin.
    const auto officialJournal = [&](GroupedReport& report) {
        report.setOfficial(official);
        if (official && m_variant == Variant::ReportsWindow)
            report.lblFechaCorte->setEnabled(false);
    };
    const PostingContext context = SessionPostingContext();
    if (rgrLibroDiario.index() == 1) {
        if (ActivatePreviewIfOpen(TrptLibroDiarioCons::kTitle))
            return Outcome::Stayed;
        auto report = std::make_unique<TrptLibroDiarioCons>(level(), context);
        officialJournal(*report);
        return outcomeOf(GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir el reporte")));
    }
    if (ActivatePreviewIfOpen(TrptLibroDiario::kTitle))
        return Outcome::Stayed;
    auto report = std::make_unique<TrptLibroDiario>(context);
    officialJournal(*report);
    return outcomeOf(GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir el reporte")));
}

LedgerReportPanels::Outcome LedgerReportPanels::runTrialBalance()
{
    if (ActivatePreviewIfOpen(TrptBalanceComp::kTitle))
        return Outcome::Stayed;
    TrialBalanceOptions options;
    options.level = level();
    options.accumulated = rgrBalanceComp.index() == 1;
    // The box does not exist in the reports window; the null test makes that count as not
    // suppressing zeros.
    options.suppressZeros = chckbxNoIncluirsaldoCero && chckbxNoIncluirsaldoCero->isChecked();
    return outcomeOf(TrptBalanceComp::RunTrialBalance(options));
}

LedgerReportPanels::Outcome LedgerReportPanels::runDocumentList()
{
    if (ActivatePreviewIfOpen(TrptListDoc::kTitle))
        return Outcome::Stayed;
    bool ranged = false;
    if (!sources.check(QStringLiteral("Fuente"), ranged))
        return Outcome::Stayed;
    // The dates are always passed, while the sources go over as two empty strings when no range
    // was given.
    return outcomeOf(TrptListDoc::RunDocumentList(ranged ? sources.first() : QString(),
                                                  ranged ? sources.last() : QString(), dtmFchaIni->date(),
                                                  dtmFchaFin->date()));
}

} // namespace zav
