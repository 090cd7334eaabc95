/*
 * Lets the user load the opening balance of one ledger account after another and split it over
 * cost centres, third parties, analysis codes, customers, suppliers and stock. TblCuentas is the
 * master: a move in it carries the detail tables along, then dtsCuentasDataChange picks the pages
 * the account calls for and showTotals fills their labels. A ledger split row is checked against
 * the account's opening when posted, and CanLeaveAccount runs before the user moves on or closes.
 * The constructor wires tables, handlers and widgets; Create then opens the tables.
 */
#include "ledger/opening/TfmSaldosIni.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/masters/TFmSelCentro.h"
#include "ledger/masters/TfmMaestroSaldos.h"
#include "ledger/opening/OpeningPartyPage.h"
#include "ledger/opening/OpeningStockPage.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zav {

// One of the three ledger split pages; they share one set of handlers.
struct TfmSaldosIni::Split
{
    OpeningPage page = OpeningPage::CostCentres;
    QString table;         // TBLCTOHI
    QString keyField;      // CDGOCTO
    QString keyLabel;      // "Centro de Costo", for " Requerido"
    QString columnTitle;   // grid title of CodeName
    QString referenceCode; // the table's code in the reference table
    data::Table* rows = nullptr;
    data::DataSource* source = nullptr;
    data::Table* names = nullptr;
    data::DataSource* namesSource = nullptr;
    QString nameKey{};   // key of the name table
    QString nameField{}; // its name column
    ui::DBGrid* grid = nullptr;
    ui::DBNavigator* nav = nullptr;
    QLabel* total = nullptr;
    // Sum of the account's rows other than the one being entered. beforeInsert and beforeEdit set
    // it and beforePost reads it, so it means something only between those two points.
    double othersTotal = 0.0;
};

namespace {

using N = ui::DBNavigator;

QLabel* openingTotalLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A difference shown the way the locale writes a plain number: 1,2 rather
// than 1.2000000000000028.
QString openingDifferenceText(double value)
{
    // Ten decimals are kept, which drops the binary noise of a subtraction: 1.2000000000000028
    // times 1e10 rounds to 12000000000, and dividing gives 1.2 again. The 'g' format then writes
    // no trailing zeros, and the point becomes the locale's own separator.
    const double rounded = std::round(value * 1e10) / 1e10;
    QString text = QString::number(rounded, 'g', 15);
    return text.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
}

} // namespace

TfmSaldosIni::TfmSaldosIni(QWidget* owner) : TfmOLM(owner), m_splits(new Split[3])
{
    setObjectName(QStringLiteral("fmSaldosIni"));
    setWindowTitle(QStringLiteral("Saldos Iniciales"));
    // The opening lives in columns named after the year's first month. This must come before the
    // widgets are built, because the balance box and the split grids bind to m_columns.money by
    // name.
    m_columns = OpeningColumnsFor(gParams.FirstMonth);

    TblCuentas = makeTable(QStringLiteral("TblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    TblCuentas->setFilter(QStringLiteral("TIPOCTA = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    TblCuentas->setFiltered(true);
    TblCuentas->setReadOnly(true);
    dtsCuentas = makeSource(TblCuentas, QStringLiteral("dtsCuentas"));
    dtsCuentas->setAutoEdit(false);

    // A detail table follows TblCuentas through its master source, so it holds the rows of the
    // current account and the sums below need no account filter of their own.
    auto detail = [this](const QString& name, const QString& table) {
        data::Table* t = makeTable(name, table, QStringLiteral("CDGOCTA"));
        t->setMasterSource(dtsCuentas);
        t->setMasterFields(QStringLiteral("CDGOCTA"));
        return t;
    };
    TblSdosKon = detail(QStringLiteral("TblSdosKon"), QStringLiteral("TBLKONHI"));
    dtsSdosKon = makeSource(TblSdosKon, QStringLiteral("dtsSdosKon"));
    dtsSdosKon->setAutoEdit(false);
    // The account code is copied into the new row so that it belongs to the account shown; without
    // it the row would fall outside the master link.
    TblSdosKon->onNewRecord = [this](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CDGOCTA"))->setValue(TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->value());
    };
    // Hung on the table rather than on a button, so a post from the navigator or from anywhere
    // else goes through WriteOpening with the session's posting context.
    TblSdosKon->beforePost = [this](data::Dataset& d) {
        WriteOpening(d, m_columns.money, SessionPostingContext());
    };

    tblCtocb = makeTable(QStringLiteral("tblCtocb"), QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"));
    TblKontc = makeTable(QStringLiteral("TblKontc"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    Tblanacb = makeTable(QStringLiteral("Tblanacb"), QStringLiteral("TBLANACB"), QStringLiteral("CDGOANA"));
    m_tblValida = makeTable(QStringLiteral("TblValida"));
    // Has no table name yet. It is the working table that beforeDelete hands to
    // HistoryRowDeleteRefusal.
    m_children = makeTable({});

    Split& cc = m_splits[0];
    // This assignment replaces the whole entry and puts the members not listed back to their
    // defaults, so names, nameKey, nameField and rows have to be set after it. The same goes for
    // the two entries below.
    cc = {OpeningPage::CostCentres,          QStringLiteral("TBLCTOHI"),        QStringLiteral("CDGOCTO"),
          QStringLiteral("Centro de Costo"), QStringLiteral("Centro de Costo"), QStringLiteral("CTOHI")};
    cc.names = tblCtocb;
    cc.nameKey = QStringLiteral("CDGOCCTO");
    cc.nameField = QStringLiteral("NOMBCCTO");
    Tblctohi = cc.rows = detail(QStringLiteral("Tblctohi"), cc.table);
    Tblctohi->setTag(2);
    Split& tp = m_splits[1];
    tp = {OpeningPage::ThirdParties, QStringLiteral("TBLKONTH"), QStringLiteral("NITBCTA"),
          QStringLiteral("Tercero"), QStringLiteral("Tercero"),  QStringLiteral("KONTH")};
    tp.names = TblKontc;
    tp.nameKey = QStringLiteral("NITBTCR");
    tp.nameField = QStringLiteral("BENETCR");
    TblKonth = tp.rows = detail(QStringLiteral("TblKonth"), tp.table);
    TblKonth->setTag(0);
    Split& an = m_splits[2];
    an = {OpeningPage::Analysis,      QStringLiteral("TBLANAHI"),
          QStringLiteral("CDGOANA"),  QStringLiteral("Código de Análisis"),
          QStringLiteral("Análisis"), QStringLiteral("ANAHI")};
    an.names = Tblanacb;
    an.nameKey = QStringLiteral("CDGOANA");
    an.nameField = QStringLiteral("DESCANA");
    TblAnahi = an.rows = detail(QStringLiteral("TblAnahi"), an.table);
    TblAnahi->setTag(1);

    tblInvHi = detail(QStringLiteral("tblInvHi"), QStringLiteral("TBLINVHI"));
    tblInvHi->setReadOnly(true);

    // --- Layout -------------------------------------------------------------------
    auto* layout = new QVBoxLayout(this);
    pnlAnno = new QLabel(QStringLiteral("Saldos Iniciales Contabilidad para el año ") + gParams.Year, this);
    pnlAnno->setObjectName(QStringLiteral("pnlAnno"));
    pnlAnno->setAlignment(Qt::AlignCenter);
    layout->addWidget(pnlAnno);

    auto* bar = new QHBoxLayout;
    lblCodigo = new QLabel(this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    lblNombre = new QLabel(this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(20);
    navCuentas = new ui::DBNavigator(this);
    navCuentas->setObjectName(QStringLiteral("navCuentas"));
    navCuentas->setVisibleButtons(N::First | N::Prior | N::Next | N::Last);
    navCuentas->setDataSource(dtsCuentas);
    const std::pair<N::Button, const char*> hints[] = {{N::First, "Primera Cuenta"},
                                                       {N::Prior, "Anterior Cuenta"},
                                                       {N::Next, "Siguiente Cuenta"},
                                                       {N::Last, "Ultima Cuenta"}};
    for (auto [b, hint] : hints)
        navCuentas->button(b)->setToolTip(QString::fromUtf8(hint));
    // Every move between accounts passes the leave check first.
    navCuentas->beforeAction = [this](N::Button) { return CanLeaveAccount(); };
    tbSearch = new QToolButton(this);
    tbSearch->setObjectName(QStringLiteral("tbSearch"));
    tbSearch->setText(QStringLiteral("Buscar"));
    tbSearch->setToolTip(QStringLiteral("Buscar Cuenta"));
    connect(tbSearch, &QToolButton::clicked, this, [this] { tbSearchClick(); });
    tbExit = new QToolButton(this);
    tbExit->setObjectName(QStringLiteral("tbExit"));
    tbExit->setText(QStringLiteral("Salir"));
    tbExit->setToolTip(QStringLiteral("Salir"));
    connect(tbExit, &QToolButton::clicked, this, [this] { closeForm(); });
    bar->addWidget(lblCodigo);
    bar->addWidget(lblNombre, 1);
    bar->addWidget(Edit1);
    bar->addWidget(navCuentas);
    bar->addWidget(tbSearch);
    bar->addWidget(tbExit);
    layout->addLayout(bar);

    pgcSaldos = new QTabWidget(this);
    pgcSaldos->setObjectName(QStringLiteral("pgcSaldos"));
    layout->addWidget(pgcSaldos, 1);
    auto page = [this](const QString& name, const QString& caption) {
        auto* w = new QWidget;
        w->setObjectName(name);
        pgcSaldos->addTab(w, caption);
        return w;
    };
    tsAccount = page(QStringLiteral("tsAccount"), QStringLiteral("Contabilidad"));
    tsCCosto = page(QStringLiteral("tsCCosto"), QStringLiteral("Centros de Costo"));
    Tsterceros = page(QStringLiteral("Tsterceros"), QStringLiteral("Terceros"));
    tsAnalisis = page(QStringLiteral("tsAnalisis"), QStringLiteral("Análisis"));
    tsClientes = page(QStringLiteral("tsClientes"), QStringLiteral("Clientes"));
    tsProveedores = page(QStringLiteral("tsProveedores"), QStringLiteral("Proveedores"));
    tsInventario = page(QStringLiteral("tsInventario"), QStringLiteral("Inventario"));
    TabSheet1 = page(QStringLiteral("TabSheet1"), QStringLiteral("Cuenta Inventario"));

    // "Contabilidad": the account's opening and the consignment windows.
    auto* accountLayout = new QVBoxLayout(tsAccount);
    auto* saldoRow = new QHBoxLayout;
    saldoRow->addWidget(new QLabel(QStringLiteral("Saldo Inicial"), tsAccount));
    dbeSaldo = ui::bind<ui::DBNumEdit>(dtsSdosKon, m_columns.money, QStringLiteral("dbeSaldo"), tsAccount);
    saldoRow->addWidget(dbeSaldo);
    navSaldo = new ui::DBNavigator(tsAccount);
    navSaldo->setObjectName(QStringLiteral("navSaldo"));
    // A wrong opening is corrected to zero: the row itself stays, as the
    // histories of the year expect one row per account.
    navSaldo->setVisibleButtons(N::Edit | N::Post | N::Cancel);
    navSaldo->button(N::Edit)->setToolTip(QStringLiteral("Modificar Saldo"));
    navSaldo->button(N::Post)->setToolTip(QStringLiteral("Grabar Cambios"));
    navSaldo->button(N::Cancel)->setToolTip(QStringLiteral("Cancelar Cambios"));
    navSaldo->setDataSource(dtsSdosKon);
    // Returning false keeps the navigator from carrying out the button itself. For an account
    // without a row, append has already opened a new one with the account code filled in by
    // onNewRecord, and a normal Edit on an empty table must not follow.
    navSaldo->beforeAction = [this](N::Button b) {
        // The account has no row for the year yet: Edit starts it.
        if (b == N::Edit && TblSdosKon->active() && TblSdosKon->isEmpty() && !TblCuentas->isEmpty()) {
            TblSdosKon->append();
            return false;
        }
        return true;
    };
    saldoRow->addWidget(navSaldo);
    saldoRow->addStretch(1);
    accountLayout->addLayout(saldoRow);
    BtnMercanciaDada = new QPushButton(QStringLiteral("Mercancía dada en consignación"), tsAccount);
    BtnMercanciaDada->setObjectName(QStringLiteral("BtnMercanciaDada"));
    connect(BtnMercanciaDada, &QPushButton::clicked, this, [this] { BtnMercanciaDadaClick(); });
    BtnMercanciaRecibida = new QPushButton(QStringLiteral("Mercancía recibida en consignación"), tsAccount);
    BtnMercanciaRecibida->setObjectName(QStringLiteral("BtnMercanciaRecibida"));
    connect(BtnMercanciaRecibida, &QPushButton::clicked, this, [this] { BtnMercanciaRecibidaClick(); });
    accountLayout->addWidget(BtnMercanciaDada);
    accountLayout->addWidget(BtnMercanciaRecibida);
    accountLayout->addStretch(1);

    // The ledger splits.
    const std::tuple<QWidget*, const char*, const char*, const char*> splitWidgets[] = {
        {tsCCosto, "dbgCCosto", "navCCosto", "lblTotalCCosto"},
        {Tsterceros, "dbgTerceros", "navTerceros", "lblTotalTercero"},
        {tsAnalisis, "dbgAnalisis", "navAnalisis", "lblTotalAnalisis"}};
    // The tuples stand in the same order as m_splits: 0 cost centres, 1 third parties, 2 analysis.
    // The aliases set after the loop and the third-party handler further down use these indexes
    // too, so a change of order has to be made in all of them.
    for (int i = 0; i < 3; ++i) {
        auto [tab, grid, nav, total] = splitWidgets[i];
        Split& s = m_splits[i];
        auto* l = new QVBoxLayout(tab);
        s.nav = new ui::DBNavigator(tab);
        s.nav->setObjectName(QString::fromLatin1(nav));
        l->addWidget(s.nav);
        s.grid = new ui::DBGrid(tab);
        s.grid->setObjectName(QString::fromLatin1(grid));
        l->addWidget(s.grid, 1);
        s.total = openingTotalLabel(tab, QString::fromLatin1(total));
        l->addWidget(s.total);
        // Comes last in the loop because buildSplit uses the navigator and the grid at once, and
        // its handlers write to the total label later.
        buildSplit(s);
    }
    dbgCCosto = m_splits[0].grid;
    dbgTerceros = m_splits[1].grid;
    dbgAnalisis = m_splits[2].grid;
    navCCosto = m_splits[0].nav;
    navTerceros = m_splits[1].nav;
    navAnalisis = m_splits[2].nav;
    lblTotalCCosto = m_splits[0].total;
    lblTotalTercero = m_splits[1].total;
    lblTotalAnalisis = m_splits[2].total;

    // Customers and suppliers: their pages keep their own rows and documents.
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    // Without the local connection the party pages are not built, which is why the rest of the
    // class tests their pointers before use.
    if (local) {
        pagClientes = new OpeningPartyPage(OpeningPartyKind::Customer, *local, tsClientes);
        pagProveedores = new OpeningPartyPage(OpeningPartyKind::Supplier, *local, tsProveedores);
        for (auto [tab, partyPage] :
             {std::pair<QWidget*, OpeningPartyPage*>{tsClientes, pagClientes}, {tsProveedores, pagProveedores}}) {
            auto* l = new QVBoxLayout(tab);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(partyPage);
            // A customer's opening may change the third parties' split.
            connect(partyPage, &OpeningPartyPage::thirdPartiesChanged, this, [this] {
                // The customer page writes to the third parties' table through its own rows, so
                // this window's copy has to be read again before its total is shown.
                if (TblKonth->active())
                    TblKonth->refresh();
                // An account that is not split by third parties does not show that page, so its
                // label is left alone.
                if (TblCuentas->fieldByName(QStringLiteral("PAGTCTA"))->asBoolean())
                    m_splits[1].total->setText(QStringLiteral("TOTAL: ") +
                                               moneyText(pageTotal(OpeningPage::ThirdParties)));
            });
        }
    }

    // The stock of the account, by item and warehouse: the page keeps its own
    // rows; the window's tblInvHi stays the view its leave check reads.
    if (local) {
        pagInventario = new OpeningStockPage(*local, tsInventario);
        for (auto [tab, stockPage] :
             {std::pair<QWidget*, QWidget*>{tsInventario, pagInventario}, {TabSheet1, pagInventario->accountPage()}}) {
            auto* l = new QVBoxLayout(tab);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(stockPage);
        }
        dbgInventario = pagInventario->dbgInventario;
        dbgCuentaInventario = pagInventario->dbgCuentaInventario;
        lblTotalInventario = pagInventario->lblTotalInventario;
        // Brings the window's own view of the stock rows up to date with what the stock page has
        // just changed, so that the totals taken from tblInvHi follow.
        connect(pagInventario, &OpeningStockPage::stockChanged, this, [this] {
            if (tblInvHi->active() && !tblInvHi->isEditing())
                tblInvHi->refresh();
        });
    } else {
        // showTotals writes to this label without testing it, so the window makes one of its own
        // when there is no stock page to borrow it from.
        lblTotalInventario = openingTotalLabel(tsInventario, QStringLiteral("lblTotalInventario"));
    }
    connect(pgcSaldos, &QTabWidget::currentChanged, this, [this](int) {
        if (pgcSaldos->currentWidget() == tsInventario && tblInvHi->active())
            tblInvHi->refresh();
    });

    // A second source on the accounts hears of each new account after
    // dtsCuentas has moved the detail rows to it, so the pages and totals
    // are those of the account now shown.
    data::DataSource* accountShown = makeSource(TblCuentas);
    connect(accountShown, &data::DataSource::dataChanged, this, [this] {
        // A change signalled while the account row is being edited is not a move to another
        // account, so pages and totals stay as they are.
        if (TblCuentas->isEditing())
            return;
        dtsCuentasDataChange();
        showTotals();
    });
}

TfmSaldosIni::~TfmSaldosIni() = default;

// Wires one split: the calculated name, the checks on key and amount, the delete guard, and the
// navigator and grid. The names table, navigator, grid and total label must already be in the
// entry. It also has to run before the table is opened, since the key check is installed by
// afterOpen. The handlers hold a reference to the entry, so the m_splits array must stay in place
// as long as the tables can fire them.
void TfmSaldosIni::buildSplit(Split& s)
{
    data::Table* rows = s.rows;
    rows->addCalculatedField(QStringLiteral("CodeName"), data::FieldType::Character, 37);
    // Code 12 named Ventas shows as "12 - Ventas", with the name cut to 30 characters. While the
    // names table is closed the text is just "12 - ", and a row without a key shows nothing.
    rows->onCalcFields = [&s](data::Dataset& d) {
        const QString key = d.fieldByName(s.keyField)->asString();
        QString name;
        if (!key.isEmpty() && s.names->active())
            name = s.names->lookup(s.nameKey, key, s.nameField).toString().left(30);
        d.fieldByName(QStringLiteral("CodeName"))
            ->setAsString(key.isEmpty() ? QString() : key + QStringLiteral(" - ") + name);
    };
    s.source = makeSource(rows);
    s.source->setAutoEdit(false);
    s.namesSource = makeSource(s.names);
    rows->onNewRecord = [this](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CDGOCTA"))->setValue(TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->value());
    };
    // No row is left out here, because the new one is not stored yet: with stored rows of 300 and
    // 200 the others come to 500.
    rows->beforeInsert = [this, &s](data::Dataset&) {
        s.othersTotal = SumDetailBalances(*s.rows, m_columns.money, false);
    };
    // Passing true leaves out the row about to change, or its old amount would count beside the
    // new one. With rows of 300 and 200, editing the 200 leaves 300 as the others.
    rows->beforeEdit = [this, &s](data::Dataset&) {
        s.othersTotal = SumDetailBalances(*s.rows, m_columns.money, true);
    };
    rows->afterOpen = [this, &s](data::Dataset& d) {
        // The check is hung on the key field at each opening and runs when a value is set, so a
        // refused key is reported at once and not only on post.
        d.fieldByName(s.keyField)->onValidate = [this, &s](data::Field& f) {
            // The key of a stored row is fixed. To move an amount to another key, the row is
            // brought to zero or deleted and a new one is added.
            if (s.rows->state() == data::DatasetState::Edit) {
                Dialogs::warning(QStringLiteral("Campo no puede ser modificado"));
                throw data::OperationAborted();
            }
            // An empty key passes here, as beforePost asks for it. On a duplicate, DetailKeyExists
            // has already told the user, so throwing is all that is left to do.
            if (!f.asString().isEmpty() &&
                DetailKeyExists(*s.rows, QStringLiteral("CDGOCTA;") + s.keyField,
                                QVariantList{s.rows->fieldByName(QStringLiteral("CDGOCTA"))->value(), f.value()}))
                throw data::OperationAborted();
        };
    };
    // The order matters: key present, key not taken, total within the opening, and only then
    // WriteOpening. A throw at any step stops the post before the later ones run.
    rows->beforePost = [this, &s](data::Dataset& d) {
        if (d.fieldByName(s.keyField)->asString().isEmpty()) {
            Dialogs::warning(s.keyLabel + QStringLiteral(" Requerido"));
            throw data::OperationAborted();
        }
        // Asked again although the field was checked when typed, because another user may have
        // stored the same key since. It is limited to inserts: a row being edited would find
        // itself and be refused.
        if (d.state() == data::DatasetState::Insert &&
            DetailKeyExists(
                *s.rows, QStringLiteral("CDGOCTA;") + s.keyField,
                QVariantList{d.fieldByName(QStringLiteral("CDGOCTA"))->value(), d.fieldByName(s.keyField)->value()}))
            throw data::OperationAborted();
        // Sets the row's amount and the sum of the others against the account's opening. With
        // others of 300 and an opening of 500, an amount of 150 makes 450 and fits, while 250
        // makes 550 and goes over.
        const DetailTotalCheck check =
            CheckDetailTotal(d.fieldByName(m_columns.money)->asFloat(), s.othersTotal, accountOpening());
        // The label takes the attempted total before the result is judged, so the user sees the
        // figure of a refused amount as well.
        s.total->setText(moneyText(check.total));
        if (!check.accepted) {
            Dialogs::info(TotalExceedsMessage());
            throw data::OperationAborted();
        }
        WriteOpening(d, m_columns.money, SessionPostingContext());
    };
    // A row whose months carry movements (or that lines refer to) would take
    // them with it: only a row with nothing but its opening may go.
    rows->beforeDelete = [this, &s](data::Dataset&) {
        // The refusal comes back as text to show; an empty text lets the delete go ahead.
        const QString refusal = TfmMaestroSaldos::HistoryRowDeleteRefusal(*s.rows, s.referenceCode, *m_children, true);
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            throw data::OperationAborted();
        }
    };
    // Summed anew once the row is gone. The total shown earlier still counted it.
    rows->afterDelete = [this, &s](data::Dataset&) {
        s.total->setText(QStringLiteral("TOTAL: ") + moneyText(SumDetailBalances(*s.rows, m_columns.money, false)));
    };

    s.nav->setDataSource(s.source);
    s.grid->setDataSource(s.source);
    s.grid->setColumns({MasterFormKit::Column(QStringLiteral("CodeName"), s.columnTitle, true),
                        MasterFormKit::Column(m_columns.money, QStringLiteral("Saldo Inicial"))});
}

TfmSaldosIni::Split* TfmSaldosIni::splitOf(const data::Dataset& dataset)
{
    for (int i = 0; i < 3; ++i)
        if (m_splits[i].rows == &dataset)
            return &m_splits[i];
    return nullptr;
}

// Returns null for the pages that are not ledger splits: account, customers, suppliers and
// inventory. pageTotal and showTotals rely on that to do nothing for them.
TfmSaldosIni::Split* TfmSaldosIni::splitOf(OpeningPage page)
{
    for (int i = 0; i < 3; ++i)
        if (m_splits[i].page == page)
            return &m_splits[i];
    return nullptr;
}

// Opens the tables and shows the first account; the result is false when the window cannot be
// used. A SilentAbort ends here without a message, while a DataError is shown to the user first.
bool TfmSaldosIni::Create()
{
    try {
        for (data::Table* t :
             {TblSdosKon, TblCuentas, Tblctohi, TblAnahi, TblKonth, Tblanacb, tblCtocb, TblKontc, tblInvHi})
            OpenTableOrAbort(*t);
        // Has to be loaded before the pages are chosen below, because the account's inventory
        // class is worked out from m_kinds.
        if (dmGlobal)
            m_kinds = LoadInventoryAccountKinds(*dmGlobal->AdsLocal());
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    pgcSaldos->setCurrentWidget(tsAccount);
    TblCuentas->first();
    // Called directly even though a move in TblCuentas does the same: the table may already stand
    // on its first row, and any signal given while the tables were being opened came before
    // m_kinds was loaded.
    dtsCuentasDataChange();
    showTotals();
    return true;
}

// An account without a row for the year counts as an opening of zero, so callers need not tell the
// two cases apart.
double TfmSaldosIni::accountOpening() const
{
    return TblSdosKon->isEmpty() ? 0.0 : TblSdosKon->fieldByName(m_columns.money)->asFloat();
}

AccountOpeningFlags TfmSaldosIni::accountFlags() const
{
    AccountOpeningFlags flags;
    // With no account to read, the flags go back as the struct makes them, so callers may ask
    // without a test of their own.
    if (!TblCuentas->active() || TblCuentas->isEmpty())
        return flags;
    flags.costCentres = TblCuentas->fieldByName(QStringLiteral("IFCCTO"))->asBoolean();
    flags.thirdParties = TblCuentas->fieldByName(QStringLiteral("PAGTCTA"))->asBoolean();
    flags.analysis = TblCuentas->fieldByName(QStringLiteral("AGPTCTA"))->asBoolean();
    // Kept as text. dtsCuentasDataChange compares it with "1" for the customers' page, "2" for the
    // suppliers' page and "3" for the consignment buttons.
    flags.interface = TblCuentas->fieldByName(QStringLiteral("IFSECTA"))->asString();
    return flags;
}

static ModuleSwitches openingModuleSwitches()
{
    return {gParams.ShowReceivables, gParams.ShowPayables, gParams.ShowInventory};
}

// The answer CanLeaveAccount passes on to the leave check. dtsCuentasDataChange decides the tab
// from the same three inputs, and the two must agree, or the check would judge a page the user
// cannot see.
bool TfmSaldosIni::inventoryPageShown() const
{
    const QString account = TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    return ShowsInventoryPage(accountFlags(), openingModuleSwitches(), ClassifyInventoryAccount(m_kinds, account));
}

void TfmSaldosIni::dtsCuentasDataChange()
{
    // Hidden before anything else, so that the early return and the accounts not tied to inventory
    // leave no button of the previous account on screen.
    BtnMercanciaDada->setVisible(false);
    BtnMercanciaRecibida->setVisible(false);
    if (!TblCuentas->active())
        return;
    const bool empty = TblCuentas->isEmpty();
    const QString account = empty ? QString() : TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    lblCodigo->setText(account);
    lblNombre->setText(empty ? QString() : TblCuentas->fieldByName(QStringLiteral("NOMBCTA"))->asString());
    const AccountOpeningFlags flags = accountFlags();
    const ModuleSwitches modules = openingModuleSwitches();
    const InventoryAccountClass kind = ClassifyInventoryAccount(m_kinds, account);
    const bool stock = ShowsInventoryPage(flags, modules, kind);
    // tsAccount is shown for every account, so a page remains to stand on when the account has no
    // splits. For example, interface "1" with receivables on adds the customers' tab, and with
    // receivables off it does not.
    const std::pair<QWidget*, bool> shown[] = {
        {tsAccount, true},
        {tsCCosto, flags.costCentres},
        {Tsterceros, flags.thirdParties},
        {tsAnalisis, flags.analysis},
        {tsClientes, flags.interface == QLatin1String("1") && modules.receivables},
        {tsProveedores, flags.interface == QLatin1String("2") && modules.payables},
        {tsInventario, stock},
        {TabSheet1, stock},
    };
    for (auto [tab, visible] : shown)
        pgcSaldos->setTabVisible(pgcSaldos->indexOf(tab), visible);
    // The buttons follow the consignment class alone, not the stock page: an account can offer a
    // consignment window whether or not its stock tabs are shown.
    if (flags.interface == QLatin1String("3") && modules.inventory) {
        BtnMercanciaDada->setVisible(kind.givenOnConsignment);
        BtnMercanciaRecibida->setVisible(kind.receivedOnConsignment);
        if (stock)
            tblInvHi->refresh();
    }
    // The stock page is told of the account only when its tabs are shown. The party pages are told
    // each time, also with an empty code when there is no account, so they do not keep the
    // previous one.
    if (pagInventario && stock)
        pagInventario->setAccount(account);
    if (pagClientes)
        pagClientes->setAccount(account, flags.thirdParties);
    if (pagProveedores)
        pagProveedores->setAccount(account, flags.thirdParties);
}

// Gives what a page adds up to for the current account. The result is 0 for a party page that was
// not built.
double TfmSaldosIni::pageTotal(OpeningPage page)
{
    // Other users load the same year at the same time: the check reads the
    // rows as they are now.
    auto fresh = [](data::Table& rows) -> data::Table& {
        // Not refreshed while a row is being edited, so that unsaved input is left undisturbed.
        if (rows.active() && !rows.isEditing())
            rows.refresh();
        return rows;
    };
    switch (page) {
    case OpeningPage::Customers:
        return pagClientes ? pagClientes->total() : 0.0;
    case OpeningPage::Suppliers:
        return pagProveedores ? pagProveedores->total() : 0.0;
    case OpeningPage::Inventory:
        // Stock rows carry both quantity and value, so this sum takes the value column where the
        // ledger splits use the money column. It reads tblInvHi and not the stock page, so it
        // works without that page too.
        return SumDetailBalances(fresh(*tblInvHi), m_columns.value, false);
    case OpeningPage::Account:
        return accountOpening();
    default:
        break;
    }
    Split* s = splitOf(page);
    return s ? SumDetailBalances(fresh(*s->rows), m_columns.money, false) : 0.0;
}

// Goes over the pages that SplitPagesToCheck names for the account's flags and the modules
// switched on. Customers and suppliers show their own totals; the other labels are written here.
void TfmSaldosIni::showTotals()
{
    if (!TblCuentas->active() || TblCuentas->isEmpty())
        return;
    for (OpeningPage page : SplitPagesToCheck(accountFlags(), openingModuleSwitches())) {
        if (page == OpeningPage::Customers && pagClientes)
            pagClientes->showTotal();
        else if (page == OpeningPage::Suppliers && pagProveedores)
            pagProveedores->showTotal();
        else if (page == OpeningPage::Inventory)
            lblTotalInventario->setText(QStringLiteral("TOTAL: ") + moneyText(pageTotal(page)));
        else if (Split* s = splitOf(page))
            s->total->setText(QStringLiteral("TOTAL: ") + moneyText(pageTotal(page)));
    }
}

void TfmSaldosIni::showPage(OpeningPage page)
{
    // The Account page needs no case of its own below: it keeps this default.
    QWidget* tab = tsAccount;
    switch (page) {
    case OpeningPage::CostCentres:
        tab = tsCCosto;
        break;
    case OpeningPage::ThirdParties:
        tab = Tsterceros;
        break;
    case OpeningPage::Analysis:
        tab = tsAnalisis;
        break;
    case OpeningPage::Customers:
        tab = tsClientes;
        break;
    case OpeningPage::Suppliers:
        tab = tsProveedores;
        break;
    case OpeningPage::Inventory:
        tab = tsInventario;
        break;
    case OpeningPage::Account:
        break;
    }
    pgcSaldos->setCurrentWidget(tab);
}

// The gate for every way off the account: navigator, code box, search and closing the window. True
// means the caller may go on. On false the user has already been told why, so callers just stop.
bool TfmSaldosIni::CanLeaveAccount()
{
    if (!TblCuentas->active() || TblCuentas->isEmpty())
        return true;
    // Gathers open edits from the account, its opening row, the three splits and the pages that
    // keep their own rows. A new page with rows of its own has to be added here, or its unsaved
    // row would not hold the user back.
    bool editing = TblCuentas->isEditing() || TblSdosKon->isEditing();
    for (int i = 0; i < 3; ++i)
        editing = editing || m_splits[i].rows->isEditing();
    for (OpeningPartyPage* p : {pagClientes, pagProveedores})
        editing = editing || (p && p->isEditing());
    editing = editing || (pagInventario && pagInventario->isEditing());
    // The totals are handed over as a callback, so a page is read, and its rows refreshed, when
    // the check asks for it.
    const LeaveCheck check = CheckLeaveAccount(editing, accountFlags(), openingModuleSwitches(), inventoryPageShown(),
                                               accountOpening(), [this](OpeningPage p) { return pageTotal(p); });
    if (check.allowed)
        return true;
    // With an edit still open, the user stays on the page where it is; saving or cancelling comes
    // before any talk of totals.
    if (editing) {
        Dialogs::error(check.message);
        return false;
    }
    Dialogs::showMessage(check.message);
    if (check.showDifference)
        Dialogs::showMessage(openingDifferenceText(check.difference));
    // Brings up the page the check found fault with, so the user lands where the correction is
    // made.
    showPage(check.page);
    if (check.page == OpeningPage::ThirdParties)
        lblTotalTercero->setText(report::DisplayFormat::formatFloat(accountOpening(), gParams.ValueFormat));
    return false;
}

void TfmSaldosIni::moveAccount(int button)
{
    // Goes through the navigator instead of moving the table directly, so that the leave check
    // hung on beforeAction stands before this move too.
    navCuentas->btnClick(static_cast<N::Button>(button));
}

// Runs when Enter is pressed in the code box. An empty code does nothing, and the leave check
// comes before the search because locate moves the table off the account.
void TfmSaldosIni::Edit1Enter()
{
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty() || !CanLeaveAccount())
        return;
    // Remembered so that a code that is not found puts the user back on the account they were on.
    const qint64 here = TblCuentas->bookmark();
    if (!TblCuentas->locate(QStringLiteral("CDGOCTA"), code)) {
        TblCuentas->gotoBookmark(here);
        Dialogs::info(QStringLiteral("La cuenta no fuen encontrada en el PUC"));
    }
}

void TfmSaldosIni::tbSearchClick()
{
    if (!CanLeaveAccount())
        return;
    // The dialog is given TblCuentas itself, so browsing in it can move the window's current
    // account. Anything but an OK returns to this bookmark.
    const qint64 here = TblCuentas->bookmark();
    const int result = SearchDialog().SearchTable(
        dtsCuentas, TblCuentas, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
        {QStringLiteral("Cuenta"), QStringLiteral("Nombre cuenta")}, QStringLiteral("Seleccione una Cuenta"));
    if (result != TfmSrchDlg::mrOk)
        TblCuentas->gotoBookmark(here);
}

// Hands the account over through dmGlobal, as the consignment window gets no arguments. Code and
// balance are therefore set before the window is opened. Without the data module there is nowhere
// to put them, and nothing opens.
void TfmSaldosIni::openConsignment(const QString& className, const QString& caption)
{
    if (!dmGlobal)
        return;
    // An empty history table has no row to read the code from, so it is taken from the account
    // instead; accountOpening then gives 0 as the balance.
    dmGlobal->OpeningAccountCode = TblSdosKon->isEmpty()
                                       ? TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString()
                                       : TblSdosKon->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    dmGlobal->OpeningAccountBalance = accountOpening();
    // A class not built yet opens nothing.
    OpenMdiChild(nullptr, className, caption);
}

void TfmSaldosIni::BtnMercanciaDadaClick()
{
    openConsignment(QStringLiteral("TfmInvDadaConsig"),
                    QStringLiteral("Inventarios  - Mercancia Dada en Consignación"));
}

void TfmSaldosIni::BtnMercanciaRecibidaClick()
{
    openConsignment(QStringLiteral("TfmInvRecibidaConsig"),
                    QStringLiteral("Inventarios  - Mercancia Recibida en Consignación"));
}

// Looks for the key in a second table object on the same physical table, so the search does not
// move the split's cursor or touch the row being entered. That object has no master link, which is
// why callers put CDGOCTA in front: "CDGOCTA;CDGOCTO" goes with a list of the account and the cost
// centre, in that order. It reports a duplicate itself.
bool TfmSaldosIni::DetailKeyExists(data::Table& dataset, const QString& keyFields, const QVariant& keyValues)
{
    // One object serves all three splits, so it is closed before it is given another table's name.
    m_tblValida->close();
    m_tblValida->setTableName(dataset.tableName());
    OpenTableOrAbort(*m_tblValida);
    const bool found = m_tblValida->locate(keyFields, keyValues);
    m_tblValida->close();
    if (found)
        Dialogs::error(QStringLiteral("Registro ya existe"));
    return found;
}

// Lets the user choose a key from a list. What happens to the choice depends on the state of the
// split: it fills the key of a new row, finds the row while browsing, and is dropped during an
// edit, where the key may not change.
void TfmSaldosIni::pickKey(Split& s)
{
    if (!s.rows->active())
        return;
    QString picked;
    if (s.page == OpeningPage::CostCentres) {
        TFmSelCentro picker(this);
        if (picker.SelectCostCentre(QStringLiteral("S")) != QDialog::Accepted)
            return;
        picked = picker.selectedCode();
    } else {
        const bool third = s.page == OpeningPage::ThirdParties;
        // The dialog works on the names table itself, so after an OK the chosen code is read from
        // the row that table stands on.
        const int result = SearchDialog().SearchTable(
            s.namesSource, s.names, {s.nameKey, s.nameField},
            third ? QStringList{QStringLiteral("Nit"), QStringLiteral("Tercero")}
                  : QStringList{QStringLiteral("Código"), QStringLiteral("Análisis")},
            third ? QStringLiteral("Seleccione un Tercero") : QStringLiteral("Seleccione un Código de Análisis"));
        if (result != TfmSrchDlg::mrOk)
            return;
        picked = s.names->fieldByName(s.nameKey)->asString();
    }
    if (s.rows->state() == data::DatasetState::Insert) {
        // Setting the value fires the field's onValidate, which throws when the account already
        // has that key. The user has seen the message by then, so the exception ends here and the
        // row stays open for another choice.
        try {
            s.rows->fieldByName(s.keyField)->setValue(picked);
        } catch (const data::OperationAborted&) {
        }
    } else if (!s.rows->isEditing()) {
        s.rows->locate(s.keyField, picked);
    }
}

// The configured format wins. Without one it is built from the number of decimals: 2 gives
// "###,##0.00", and a negative number is taken as 0.
QString TfmSaldosIni::moneyText(double value) const
{
    if (!gParams.ValueFormat.isEmpty())
        return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
    return report::DisplayFormat::formatFloat(value, QStringLiteral("###,##0.") +
                                                         QString(qMax(gParams.ValueDecimals, 0), QLatin1Char('0')));
}

// True means the key has been dealt with here. Keys not handled go on to the base form.
bool TfmSaldosIni::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // Enter in the code box looks the account up instead of moving on.
    if (focus == Edit1 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Edit1Enter();
        return true;
    }
    // Only a bare F4 counts, so that Alt+F4 can still close the window.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        for (int i = 0; i < 3; ++i) {
            Split& s = m_splits[i];
            // While a cell is being typed in, the focus may be on an editor inside the grid and
            // not on the grid itself, so the grid's children count too.
            if (focus && (focus == s.grid || s.grid->isAncestorOf(focus))) {
                pickKey(s);
                return true;
            }
        }
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmSaldosIni::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open, so an account cannot be left by closing when the
    // navigator would have refused the move.
    if (!CanLeaveAccount()) {
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

} // namespace zav
