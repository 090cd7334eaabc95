/*
 * Lets the user pick one kind of data on a tab and bring it into the session's year from another
 * year, another company or the standard chart. Tabs, optionGroups and ImportPages() share one
 * index, so the current tab and its checked button give the ImportOption. optionClick shows the
 * source panels that option needs, and ToolButton2Click hands the option to runChosen, which calls
 * a registered hook or one of the run methods. These collect an ImportOutcome while the progress
 * panel is up and show its messages afterwards.
 */
#include "admin/exchange/TfmImpData.h"

#include "admin/rules/DataImport.h"
#include "admin/rules/OpenItemsCopy.h"
#include "admin/rules/OpeningBalanceCarry.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The one registry of hooks, keyed by the action's integer value. The function-local static is
// built on the first call, so a hook can be registered even from another file's static
// initialiser.
QHash<int, TfmImpData::ImportHook>& hooks()
{
    static QHash<int, TfmImpData::ImportHook> registered;
    return registered;
}

// Null when the action has no hook. The pointer looks into the hash, so use it at once: a later
// insert may move the entries.
const TfmImpData::ImportHook* hookOf(ImportAction action)
{
    auto it = hooks().constFind(int(action));
    return it == hooks().constEnd() ? nullptr : &it.value();
}

// The company code of a company entry ("000001 - NAME"): its first six
// characters.
QString companyOf(const QString& entry)
{
    return entry.left(6).trimmed();
}

// Pads the code to six characters so that companyOf can cut it out again: code 12 becomes four
// spaces and 12 before the separator, and the first six characters, trimmed, are 12 again.
QString companyEntry(const QString& code, const QString& name)
{
    return code.trimmed().rightJustified(6, QLatin1Char(' ')) + QStringLiteral(" - ") + name;
}

QWidget* panel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QComboBox* combo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(12);
    return c;
}

// Button ids are the captions' positions, so checkedId() can index the list the captions came
// from. The first button is checked here without a click, and idClicked reports clicks alone, so
// code that checks a button must call the handler itself.
QButtonGroup* radioGroup(QWidget* parent, QVBoxLayout* into, const char* name, const QString& title,
                         const QStringList& captions)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* lines = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions.at(i), box);
        b->setObjectName(QString::fromLatin1(name) + QString::number(i));
        group->addButton(b, i);
        lines->addWidget(b);
    }
    // With no captions there is no button 0 to check.
    if (!group->buttons().isEmpty())
        group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

} // namespace

// A second hook for the same action replaces the first. Its build part is used while the window is
// constructed, so register it before that; run and sourceChanged are looked up at each use.
void TfmImpData::setImportHook(ImportAction action, ImportHook hook)
{
    hooks().insert(int(action), std::move(hook));
}

// buildPages and buildPanels come before the page visibility and the dates, which are set on
// widgets they create. Lists that need the database wait for FormShow.
TfmImpData::TfmImpData(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmImpData"));
    setWindowTitle(QStringLiteral("Importar Datos"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton2 = addToolButton(bar, "ToolButton2", QStringLiteral("Importar Datos"),
                                [this] { runCommand([this] { ToolButton2Click(); }); });
    ToolButton3 = addToolButton(bar, "ToolButton3", QStringLiteral("Salir"), [this] { closeForm(); });
    layout->addWidget(bar);
    auto* body = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(PageControl1, 1);
    pnlGral = panel(this, "pnlGral");
    body->addWidget(pnlGral, 1);
    layout->addLayout(body, 1);
    PnlAvanceProc = panel(this, "PnlAvanceProc");
    auto* progressLine = new QHBoxLayout(PnlAvanceProc);
    auto* animate = new QLabel(QStringLiteral("Copiando archivos..."), PnlAvanceProc);
    animate->setObjectName(QStringLiteral("Animate1"));
    progressLine->addWidget(animate);
    PnlAvanceProc->hide();
    layout->addWidget(PnlAvanceProc);
    buildPages();
    buildPanels();

    // FormCreate: the pages of the modules the company does not use are
    // hidden; the journal lines' dates are the session's period.
    const QList<ImportPage>& pages = ImportPages();
    // Tab i was added from page i, so one index serves both. A page whose name is not tested here
    // stays visible.
    for (int i = 0; i < pages.size(); ++i) {
        const QString& name = pages.at(i).pageName;
        bool visible = true;
        if (name == QLatin1String("tbsCxC"))
            visible = gParams.ShowReceivables;
        else if (name == QLatin1String("tbsCxP"))
            visible = gParams.ShowPayables;
        else if (name == QLatin1String("tbsInventario"))
            visible = gParams.ShowInventory;
        else if (name == QLatin1String("tbsTesoreria"))
            visible = gParams.ShowTreasury;
        PageControl1->setTabVisible(i, visible);
    }
    PageControl1->setCurrentIndex(0);
    dtmFchaIni->setDate(gParams.PeriodStart);
    dtmFchaFin->setDate(gParams.PeriodEnd);
    // Connected last, so that hiding tabs and choosing the first one does not run optionClick
    // before FormShow has loaded the lists.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    resize(900, 520);
}

TfmImpData::~TfmImpData() = default;

// Adds one tab and one button group per page, in the order of ImportPages(). shownPage and
// chosenOption rely on that order, so a page must not be skipped here; the constructor hides an
// unwanted tab instead.
void TfmImpData::buildPages()
{
    for (const ImportPage& page : ImportPages()) {
        auto* tab = panel(PageControl1, page.pageName.toLatin1().constData());
        auto* lines = new QVBoxLayout(tab);
        QStringList captions;
        for (const ImportOption& option : page.options)
            captions << option.caption;
        // The captions follow page.options, so the button with id 2 stands for options.at(2).
        QButtonGroup* group = radioGroup(tab, lines, page.groupName.toLatin1().constData(), page.groupTitle, captions);
        // No item is chosen until the user picks one, as the original pages
        // start; the first is chosen so the title always names an item.
        lines->addStretch();
        optionGroups << group;
        connect(group, &QButtonGroup::idClicked, this, [this] { optionClick(); });
        PageControl1->addTab(tab, page.caption);
    }
}

// Builds the source panels once; optionClick and the two radio handlers then show or hide them.
// The order of the radio captions matters: in rdgTipoPUC 0 is the standard chart, 1 another year
// and 2 another company, while in rdgEmprAnno 0 is another year and 1 another company.
void TfmImpData::buildPanels()
{
    auto* right = new QVBoxLayout(pnlGral);
    lblTitle = new QLabel(pnlGral);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    right->addWidget(lblTitle);

    pnlPUC = panel(pnlGral, "pnlPUC");
    auto* puc = new QVBoxLayout(pnlPUC);
    rdgTipoPUC = radioGroup(
        pnlPUC, puc, "rdgTipoPUC", QString(),
        {QStringLiteral("Plan Estandar"), QString::fromUtf8("De Otro Año"), QStringLiteral("De Otra Empresa")});
    connect(rdgTipoPUC, &QButtonGroup::idClicked, this, [this] { rdgTipoPUCClick(); });
    right->addWidget(pnlPUC);

    pnlCodes = panel(pnlGral, "pnlCodes");
    auto* codes = new QVBoxLayout(pnlCodes);
    rdgEmprAnno = radioGroup(pnlCodes, codes, "rdgEmprAnno", QString(),
                             {QString::fromUtf8("De Otro Año"), QStringLiteral("De Otra Empresa")});
    connect(rdgEmprAnno, &QButtonGroup::idClicked, this, [this] { rdgEmprAnnoClick(); });
    right->addWidget(pnlCodes);

    pnlAnnos = panel(pnlGral, "pnlAnnos");
    auto* years = new QHBoxLayout(pnlAnnos);
    years->addWidget(new QLabel(QString::fromUtf8("Seleccione un Año"), pnlAnnos));
    cmbAnnos = combo(pnlAnnos, "cmbAnnos");
    years->addWidget(cmbAnnos);
    right->addWidget(pnlAnnos);

    pnlEmpresa = panel(pnlGral, "pnlEmpresa");
    auto* company = new QGridLayout(pnlEmpresa);
    company->addWidget(new QLabel(QStringLiteral("Empresa"), pnlEmpresa), 0, 0);
    cmbEmpresa = combo(pnlEmpresa, "cmbEmpresa");
    company->addWidget(cmbEmpresa, 0, 1);
    company->addWidget(new QLabel(QString::fromUtf8("Año"), pnlEmpresa), 1, 0);
    cmbAnnoEmp = combo(pnlEmpresa, "cmbAnnoEmp");
    company->addWidget(cmbAnnoEmp, 1, 1);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // filling the lists in code does not set off these handlers.
    connect(cmbEmpresa, &QComboBox::activated, this, [this] { cmbEmpresaChange(); });
    // A year chosen is a source changed for the item that builds from it
    // (the receipts to re-import).
    for (QComboBox* years : {cmbAnnos, cmbAnnoEmp})
        connect(years, &QComboBox::activated, this, [this] { runCommand([this] { sourceChanged(); }); });
    right->addWidget(pnlEmpresa);

    pnlSaldos = panel(pnlGral, "pnlSaldos");
    auto* balances = new QGridLayout(pnlSaldos);
    balances->addWidget(new QLabel(QStringLiteral("Empresa"), pnlSaldos), 0, 0);
    cmbEmp2 = combo(pnlSaldos, "cmbEmp2");
    balances->addWidget(cmbEmp2, 0, 1);
    balances->addWidget(new QLabel(QString::fromUtf8("Año"), pnlSaldos), 1, 0);
    cmbAnnos2 = combo(pnlSaldos, "cmbAnnos2");
    balances->addWidget(cmbAnnos2, 1, 1);
    balances->addWidget(new QLabel(QStringLiteral("Mes"), pnlSaldos), 2, 0);
    cmbMeses = combo(pnlSaldos, "cmbMeses");
    balances->addWidget(cmbMeses, 2, 1);
    connect(cmbEmp2, &QComboBox::activated, this, [this] { cmbEmp2Change(); });
    connect(cmbAnnos2, &QComboBox::activated, this, [this] { cmbAnnos2Change(); });
    right->addWidget(pnlSaldos);

    PnlPase = panel(pnlGral, "PnlPase");
    auto* pase = new QHBoxLayout(PnlPase);
    ChkPase = new QCheckBox(QStringLiteral("Pasa los Saldos en Cero"), PnlPase);
    ChkPase->setObjectName(QStringLiteral("ChkPase"));
    pase->addWidget(ChkPase);
    right->addWidget(PnlPase);

    pnlTrans = panel(pnlGral, "pnlTrans");
    auto* trans = new QGridLayout(pnlTrans);
    trans->addWidget(new QLabel(QStringLiteral("Archivo de Transacciones"), pnlTrans), 0, 0, 1, 4);
    edFile = new QLineEdit(pnlTrans);
    edFile->setObjectName(QStringLiteral("edFile"));
    trans->addWidget(edFile, 1, 0, 1, 3);
    SpeedButton1 = new QToolButton(pnlTrans);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Buscar Archivo"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { runCommand([this] { SpeedButton1Click(); }); });
    trans->addWidget(SpeedButton1, 1, 3);
    trans->addWidget(new QLabel(QStringLiteral("Rango de Fechas a Importar"), pnlTrans), 2, 0, 1, 4);
    trans->addWidget(new QLabel(QStringLiteral("Del"), pnlTrans), 3, 0);
    dtmFchaIni = new ui::DateEdit(pnlTrans);
    dtmFchaIni->setObjectName(QStringLiteral("dtmFchaIni"));
    trans->addWidget(dtmFchaIni, 3, 1);
    trans->addWidget(new QLabel(QStringLiteral("Al"), pnlTrans), 3, 2);
    dtmFchaFin = new ui::DateEdit(pnlTrans);
    dtmFchaFin->setObjectName(QStringLiteral("dtmFchaFin"));
    trans->addWidget(dtmFchaFin, 3, 3);
    right->addWidget(pnlTrans);

    // The receipts to re-import: the page that builds them fills this panel
    // (its grid dbgImpEntOrdComp and footer) through its hook.
    PnlImpEntOrdComp = panel(pnlGral, "PnlImpEntOrdComp");
    // Gives the panel an empty layout, ready for the hook to add its widgets to.
    new QVBoxLayout(PnlImpEntOrdComp);
    right->addWidget(PnlImpEntOrdComp, 1);
    right->addStretch();

    for (ImportAction action : {ImportAction::ReceiptReimport, ImportAction::TransactionsImport}) {
        // The receipts hook gets a panel with nothing but a layout; the transactions hook gets
        // pnlTrans, which already holds the file and date fields. This loop comes last, so a hook
        // finds the other panels already built.
        if (const ImportHook* hook = hookOf(action); hook && hook->build)
            hook->build(*this, action == ImportAction::ReceiptReimport ? PnlImpEntOrdComp : pnlTrans);
    }
}

void TfmImpData::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // A window gets a show event each time it is shown again. FormShow appends to the company
    // lists without clearing them, so a second run would double their entries.
    if (!m_shown) {
        m_shown = true;
        runCommand([this] { FormShow(); });
    }
}

// Loads the lists if there is a global connection. optionClick runs in either case, since until
// then the panels do not match the checked option.
void TfmImpData::FormShow()
{
    // The years of the session's company but its own, every company for the
    // balance carry, and the other companies for a copy.
    if (dmGlobal && dmGlobal->AdsGlobal()) {
        data::Query* companies = makeQuery(QStringLiteral("TblEmpresas"), dmGlobal->AdsGlobal());
        companies->setSql(QStringLiteral("SELECT CODI_EMPRE, EMPRESA FROM zavempre ORDER BY CODI_EMPRE"));
        companies->open();
        for (companies->first(); !companies->eof(); companies->next()) {
            const QString code = companies->fieldByName(QStringLiteral("CODI_EMPRE"))->asString();
            const QString entry = companyEntry(code, companies->fieldByName(QStringLiteral("EMPRESA"))->asString());
            cmbEmp2->addItem(entry);
            if (code.trimmed() != gParams.CompanyCode.trimmed())
                cmbEmpresa->addItem(entry);
        }
        companies->close();
        // No company chosen until the user picks one: its years come with it.
        cmbEmp2->setCurrentIndex(-1);
        cmbEmpresa->setCurrentIndex(-1);
        LoadCompanyYears(gParams.CompanyCode, cmbAnnos);
        // The session's own year would be source and target at once, so it is taken out. If it was
        // the only year, the list ends up empty, sourceChoice reads year 0 and chosenSource stops
        // with kImportNoYear.
        const int own = cmbAnnos->findText(gParams.Year.trimmed());
        if (own >= 0)
            cmbAnnos->removeItem(own);
        cmbAnnos->setCurrentIndex(cmbAnnos->count() > 0 ? 0 : -1);
        // These months went with the rows of cmbAnnos, which Load_Meses does not read.
        // cmbEmp2Change loads the months for its own list.
        m_firstMonths.clear();
    }
    optionClick();
}

// Fills a year list and m_firstMonths in the same pass, so entry i of both means the same year.
// There is one m_firstMonths for all the year lists, and it describes the one filled last. The
// first year, if there is one, ends up selected.
void TfmImpData::LoadCompanyYears(const QString& companyCode, QComboBox* years)
{
    years->clear();
    m_firstMonths.clear();
    if (!dmGlobal || !dmGlobal->AdsGlobal())
        return;
    // The query is made once and kept; later calls only close it, bind another company and open it
    // again.
    if (!m_years) {
        m_years = makeQuery(QStringLiteral("TblAnnos"), dmGlobal->AdsGlobal());
        m_years->setSql(QStringLiteral("SELECT YEAR, MESINI FROM ZavEjerc WHERE CODI_EMPRE = :e ORDER BY YEAR"));
    }
    m_years->close();
    m_years->bind(QStringLiteral("e"), companyCode.trimmed());
    m_years->open();
    for (m_years->first(); !m_years->eof(); m_years->next()) {
        years->addItem(m_years->fieldByName(QStringLiteral("YEAR"))->asString());
        m_firstMonths << m_years->fieldByName(QStringLiteral("MESINI"))->asString();
    }
    m_years->close();
    years->setCurrentIndex(years->count() > 0 ? 0 : -1);
}

// Lists the months from the year's first one to December, then Cierre. A first month of 4 gives
// nine months and Cierre, ten entries. With no year chosen, or a value that is not a number from 1
// to 12, the list starts at month 1.
void TfmImpData::Load_Meses()
{
    cmbMeses->clear();
    const int at = cmbAnnos2->currentIndex();
    int first = at >= 0 && at < m_firstMonths.size() ? m_firstMonths.at(at).toInt() : 1;
    if (first < 1 || first > 12)
        first = 1;
    for (int m = first; m <= 12; ++m)
        cmbMeses->addItem(MonthNames.at(m - 1));
    cmbMeses->addItem(QStringLiteral("Cierre"));
    cmbMeses->setEnabled(true);
    cmbMeses->setCurrentIndex(0);
}

// Goes by the name and not by the row, because the list may start later than January. In a list
// that starts at month 4, row 0 holds MonthNames entry 3, and the result is 4. Cierre gives 13; an
// empty or unknown name gives 0, which runCarry refuses.
int TfmImpData::chosenMonth() const
{
    const QString name = cmbMeses->currentText();
    if (name.isEmpty())
        return 0;
    if (name == QLatin1String("Cierre"))
        return 13;
    return int(MonthNames.indexOf(name)) + 1;
}

// LoadCompanyYears selects a year through setCurrentIndex, which does not emit activated, so the
// change of source has to be announced here.
void TfmImpData::cmbEmpresaChange()
{
    LoadCompanyYears(companyOf(cmbEmpresa->currentText()), cmbAnnoEmp);
    sourceChanged();
}

// Tells the hook of the chosen option that the company or year has changed. For an option without
// such a hook nothing happens.
void TfmImpData::sourceChanged()
{
    if (const ImportOption* option = chosenOption(); option)
        if (const ImportHook* hook = hookOf(option->action); hook && hook->sourceChanged)
            hook->sourceChanged(*this);
}

// The years must be loaded before the months, since Load_Meses takes the first month from the year
// just selected.
void TfmImpData::cmbEmp2Change()
{
    LoadCompanyYears(companyOf(cmbEmp2->currentText()), cmbAnnos2);
    Load_Meses();
}

void TfmImpData::cmbAnnos2Change()
{
    Load_Meses();
}

const ImportPage& TfmImpData::shownPage() const
{
    // qBound turns the -1 of a tab widget without a current page into 0.
    const int at = qBound(0, PageControl1->currentIndex(), int(ImportPages().size()) - 1);
    return ImportPages().at(at);
}

// Null when no button is checked, as checkedId() is then -1. The pointer goes into the table
// behind ImportPages(), so the caller must not delete it.
const ImportOption* TfmImpData::chosenOption() const
{
    const int at = qBound(0, PageControl1->currentIndex(), int(ImportPages().size()) - 1);
    const int id = optionGroups.at(at)->checkedId();
    const QList<ImportOption>& options = ImportPages().at(at).options;
    return id >= 0 && id < options.size() ? &options.at(id) : nullptr;
}

void TfmImpData::PageControl1Change()
{
    optionClick();
}

// Hides the source panels first, so nothing of the option shown before is left over, then shows
// those named in the bit mask from PanelsOf. The final branch settles the year and company panels:
// the chart and the code options leave them to their radio handlers, while a plain year option
// shows pnlAnnos directly.
void TfmImpData::optionClick()
{
    for (QWidget* w : {PnlPase, pnlPUC, pnlCodes, pnlAnnos, pnlEmpresa, pnlSaldos, pnlTrans, PnlImpEntOrdComp})
        w->hide();
    const ImportOption* option = chosenOption();
    lblTitle->setText(option ? option->caption : QString());
    if (!option)
        return;
    const int panels = PanelsOf(*option);
    pnlPUC->setVisible(panels & PanelPuc);
    pnlSaldos->setVisible(panels & PanelBalances);
    PnlPase->setVisible(panels & PanelZeroBalances);
    pnlTrans->setVisible(panels & PanelTransactions);
    PnlImpEntOrdComp->setVisible(panels & PanelReceipts);
    if (panels & PanelPuc) {
        rdgTipoPUCClick();
    } else if (option->action == ImportAction::ReceiptReimport) {
        // Receipts are tested before PanelCodes, so they get the choice of year or company
        // whatever their mask says. rdgEmprAnnoClick then shows their panel and calls their hook.
        pnlCodes->show();
        rdgEmprAnnoClick();
    } else if (panels & PanelCodes) {
        pnlCodes->show();
        rdgEmprAnnoClick();
    } else if (panels & PanelYears) {
        pnlAnnos->show();
    }
}

// Button 0, the standard chart, needs no source, so both source panels stay hidden.
void TfmImpData::rdgTipoPUCClick()
{
    PnlImpEntOrdComp->hide();
    pnlAnnos->hide();
    pnlEmpresa->hide();
    if (rdgTipoPUC->checkedId() == 1)
        pnlAnnos->show();
    else if (rdgTipoPUC->checkedId() == 2)
        pnlEmpresa->show();
}

// Each click changes what sourceChoice returns. For the receipts option the panel is therefore
// shown again and its hook told, after the new source panel is in place.
void TfmImpData::rdgEmprAnnoClick()
{
    PnlImpEntOrdComp->hide();
    pnlAnnos->hide();
    pnlEmpresa->hide();
    if (rdgEmprAnno->checkedId() == 0)
        pnlAnnos->show();
    else
        pnlEmpresa->show();
    const ImportOption* option = chosenOption();
    if (option && option->action == ImportAction::ReceiptReimport) {
        PnlImpEntOrdComp->show();
        sourceChanged();
    }
}

// The dialog starts in the folder of the file named in edFile, and an empty answer leaves that
// name as it was.
void TfmImpData::SpeedButton1Click()
{
    const QString chosen =
        Dialogs::openFileName(QStringLiteral("Archivo de Transacciones"), QFileInfo(edFile->text()).absolutePath(),
                              QStringLiteral("Tablas Transacciones (*.DBF *.dbf)"));
    if (!chosen.isEmpty())
        edFile->setText(chosen);
}

// Reads the source from the radio group that belongs to the option: rdgTipoPUC for the chart of
// accounts, rdgEmprAnno for the others. Nothing is checked here; an empty year list gives year 0,
// which chosenSource turns down.
TfmImpData::SourceChoice TfmImpData::sourceChoice() const
{
    SourceChoice choice;
    const ImportOption* option = chosenOption();
    const bool chart = option && option->action == ImportAction::ChartOfAccounts;
    choice.otherCompany = chart ? rdgTipoPUC->checkedId() == 2 : rdgEmprAnno->checkedId() == 1;
    // Consigned lines are taken from the session's own company. rdgEmprAnno is shared between
    // options, so without this a "De Otra Empresa" left checked by another one would carry over.
    if (option && option->action == ImportAction::ConsignedLines)
        choice.otherCompany = false;
    if (choice.otherCompany) {
        choice.company = companyOf(cmbEmpresa->currentText());
        choice.year = cmbAnnoEmp->currentText().toInt();
    } else {
        choice.company = gParams.CompanyCode.trimmed();
        choice.year = cmbAnnos->currentText().toInt();
    }
    return choice;
}

// Null means the run must stop; the user has been told why, except when there is no global
// connection. The caller owns the locator and must keep it for the whole run, which works on the
// connection obtained from it.
std::unique_ptr<CompanyYearLocator> TfmImpData::chosenSource()
{
    const SourceChoice choice = sourceChoice();
    if (!choice.otherCompany && choice.year == 0) {
        Dialogs::showMessage(kImportNoYear);
        return nullptr;
    }
    if (choice.otherCompany && (choice.company.isEmpty() || choice.year == 0)) {
        Dialogs::showMessage(kImportIncomplete);
        return nullptr;
    }
    if (!dmGlobal || !dmGlobal->AdsGlobal())
        return nullptr;
    auto locator = std::make_unique<CompanyYearLocator>(*dmGlobal->AdsGlobal(), choice.company, choice.year);
    if (!locator->exists()) {
        Dialogs::showMessage(locator->folder() + QStringLiteral("\rNo existe"));
        return nullptr;
    }
    return locator;
}

// Lets the panel be painted now, as the work that follows does not return to the event loop. User
// input is held back, so a second click cannot start another import from in here.
void TfmImpData::progress(bool shown)
{
    PnlAvanceProc->setVisible(shown);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Shows one dialog per message, in the order the run added them; an outcome without messages shows
// nothing.
void TfmImpData::showOutcome(const ImportOutcome& outcome)
{
    for (const ImportMessage& m : outcome.messages) {
        switch (m.kind) {
        case ImportMessageKind::Plain:
            Dialogs::showMessage(m.text);
            break;
        case ImportMessageKind::Information:
            Dialogs::info(m.text);
            break;
        case ImportMessageKind::Warning:
            Dialogs::warning(m.text);
            break;
        case ImportMessageKind::Error:
            Dialogs::error(m.text);
            break;
        }
    }
}

void TfmImpData::ToolButton2Click()
{
    const ImportOption* option = chosenOption();
    if (!option)
        return;
    runChosen(*option);
}

// A hook with a run part takes the place of the built-in code, whatever the action. An action
// without its own case falls to runCopy, so a new one that needs other handling must be given a
// case.
void TfmImpData::runChosen(const ImportOption& option)
{
    if (const ImportHook* hook = hookOf(option.action); hook && hook->run) {
        hook->run(*this);
        return;
    }
    switch (option.action) {
    case ImportAction::ChartOfAccounts:
        // Button 0 loads from the global connection; the other two are ordinary copies from the
        // year or company chosen.
        if (rdgTipoPUC->checkedId() == 0)
            runStandardChart();
        else
            runCopy(option);
        break;
    case ImportAction::OpeningBalances:
        runCarry(option);
        break;
    case ImportAction::ConsignedLines:
        runConsigned(option);
        break;
    case ImportAction::ReceiptReimport:
    case ImportAction::TransactionsImport:
        // Their pages run them through their hooks.
        break;
    default:
        runCopy(option);
        break;
    }
}

// Checks the source, asks the questions, copies and then reports. The questions come before the
// hourglass and the progress panel, so no dialog waits for an answer while these are up.
void TfmImpData::runCopy(const ImportOption& option)
{
    std::unique_ptr<CompanyYearLocator> source = chosenSource();
    if (!source)
        return;
    const SourceChoice choice = sourceChoice();
    ImportRun run;
    run.fromOtherYear = !choice.otherCompany;
    run.context = SessionPostingContext();
    // Asked only for another year of the same company; a copy from another company leaves
    // initialiseBalances at its default.
    if (run.fromOtherYear && option.asksItemBalances)
        run.initialiseBalances = Dialogs::confirm(kImportItemBalances, QStringLiteral("Confirmar"));
    if (option.action == ImportAction::PendingOrders)
        run.overwriteOrders = Dialogs::confirm(kImportOrdersQuestion, QStringLiteral("Confirmar"));
    ImportOutcome outcome;
    {
        HourglassCursor hourglass;
        progress(true);
        try {
            // The connection is requested inside the try, so a DataError raised there is reported
            // like one from the copy itself.
            run.source = &source->connection();
            run.target = dmGlobal->AdsLocal();
            run.sourceFolder = source->folder();
            run.targetFolder = dmGlobal->AdsLocal()->path();
            outcome = RunImportItem(option, run);
        } catch (const data::DataError& e) {
            // If RunImportItem throws, its outcome is never assigned, so this is the only message
            // shown. The text of the error is added only for a copy from another year.
            outcome.fail(ImportMessageKind::Plain,
                         run.fromOtherYear ? kImportError + QStringLiteral("\r") + e.message() : kImportError);
        }
        // Placed after the catch, so the panel is hidden when a DataError ended the copy too.
        progress(false);
    }
    // The hourglass was destroyed with the block above, before the first dialog opens.
    showOutcome(outcome);
}

// The source is a table on the global connection, not a fiscal year's folder, so chosenSource is
// not used.
void TfmImpData::runStandardChart()
{
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    data::Connection* year = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    if (!global || !year)
        return;
    if (CountTableRows(*global, kStandardChartTable) <= 0) {
        Dialogs::showMessage(kImportSourceMissing);
        return;
    }
    // A year that already has chart rows is loaded only after a yes; with a count of zero or less
    // there is no question.
    if (CountTableRows(*year, QStringLiteral("TBLKONCB")) > 0 &&
        !Dialogs::confirm(kImportChartExists + QStringLiteral("\r") + kImportReplaceQuestion))
        return;
    ImportOutcome outcome;
    {
        HourglassCursor hourglass;
        progress(true);
        outcome = LoadStandardChart(*global, *year);
        progress(false);
    }
    showOutcome(outcome);
}

// Reads its own company, year and month lists instead of using chosenSource, because cmbEmp2 also
// offers the session's own company.
void TfmImpData::runCarry(const ImportOption& option)
{
    const QString company = companyOf(cmbEmp2->currentText());
    const int year = cmbAnnos2->currentText().toInt();
    const int month = chosenMonth();
    if (company.isEmpty() || year == 0 || month == 0) {
        Dialogs::showMessage(kImportIncomplete);
        return;
    }
    if (!dmGlobal || !dmGlobal->AdsGlobal() || !dmGlobal->AdsLocal())
        return;
    // Lives until the method returns, because run.source points to the connection obtained from
    // it.
    CompanyYearLocator source(*dmGlobal->AdsGlobal(), company, year);
    if (!source.exists()) {
        Dialogs::showMessage(kImportSourceMissing);
        return;
    }
    CarryRun run;
    run.target = dmGlobal->AdsLocal();
    run.month = month;
    run.carryZero = ChkPase->isChecked();
    run.context = SessionPostingContext();
    ImportOutcome outcome;
    {
        HourglassCursor hourglass;
        progress(true);
        try {
            run.source = &source.connection();
            outcome = CarryItemBalances(option.carry, run);
        } catch (const data::DataError&) {
            // A DataError from the connection or from the carry gives this same message, without
            // the error's own text.
            outcome.fail(ImportMessageKind::Plain, kCarryConnectError);
        }
        progress(false);
    }
    showOutcome(outcome);
}

// The option itself is not needed: chosenSource works out the company and year through
// chosenOption().
void TfmImpData::runConsigned(const ImportOption& option)
{
    Q_UNUSED(option);
    std::unique_ptr<CompanyYearLocator> source = chosenSource();
    if (!source)
        return;
    // Asked once for the whole copy, and only after the source has been found, so the user does
    // not answer for a run that cannot start.
    const bool overwrite = Dialogs::confirm(kImportOrdersQuestion, QStringLiteral("Confirmar"));
    ImportOutcome outcome;
    {
        HourglassCursor hourglass;
        progress(true);
        try {
            outcome =
                CopyConsignedLines(source->connection(), *dmGlobal->AdsLocal(), overwrite, SessionPostingContext());
        } catch (const data::DataError& e) {
            outcome.fail(ImportMessageKind::Plain, kImportError + QStringLiteral("\r") + e.message());
        }
        progress(false);
    }
    showOutcome(outcome);
}

} // namespace zav
