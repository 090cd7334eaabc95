/*
 * Runs the window of a document that consumes component items and produces others, with its
 * voucher lines split by filter between two grids. Component lines pass through the base window's
 * line hooks, while produced lines are posted by callbacks set on tblEntran in the constructor.
 * Both routes post through Transformation::PostLine() and keep the line in FSnapshot. The header
 * must be stored before a line starts, and refreshLines() re-reads the grids and header once a
 * line is saved or deleted. m_activeGrid follows the keyboard and decides which line the stock
 * totals and the navigator serve.
 */
#include "inventory/documents/TfmTranformacion.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/documents/TfmCuentas.h"
#include "inventory/documents/TrptNotaInv.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// A grid's cell editor is a child that holds the focus itself, so ancestry is tested as well as
// identity; isAncestorOf() is false for the widget itself. Null gives false, so the result of
// focusWidget() can be passed directly.
bool inside(QWidget* widget, QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

// The stock documents' header, but a stored document's date stays open
// while its number does not: a new date takes the lines along.
VoucherHeader::Style transformationStyle()
{
    // Leaving the date open is what makes the header's write wrapper in FormCreate() necessary.
    VoucherHeader::Style s = VoucherHeader::StockStyle();
    s.dateFollowsNumber = false;
    return s;
}

} // namespace

TfmTranformacion::TfmTranformacion(QWidget* owner) : TfmNotaInv(owner, transformationStyle())
{
    setObjectName(QStringLiteral("fmTranformacion"));
    setWindowTitle(QString::fromUtf8("Transformación de Equipos o Sub-ensambles"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 17}};
    FOriginCode = kTransformationOrigin;
    // Built on the same connection as tblEntran, so that its postings fall inside the unit opened
    // on that table's store.
    m_transformation = std::make_unique<Transformation>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);

    // The components grid: the component lines and the credit account lines.
    tblDetalle->setFilter(QStringLiteral("VRDBMVK = 0"));
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("BODDMVI"), QStringLiteral("BODEGA")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION")},
                    {QStringLiteral("CANSMVI"), QStringLiteral("CANTIDAD")},
                    {QStringLiteral("VRCRMVK"), QStringLiteral("VALOR"), {}, true}});
    // No offset line here: its panel never shows.
    auto* parked = new QWidget(this);
    // The panel is moved under a hidden parent instead of being deleted. Base code can go on using
    // it, and even a call that shows it leaves it invisible while its parent is hidden.
    parked->hide();
    pnlContrapartida->setParent(parked);
    dbgContrapartida->hide();

    // The produced grid over the same lines: the produced lines and the
    // debit account lines.
    auto* entran = adoptDataset(std::make_unique<FormTable>(dmGlobal ? dmGlobal->AdsLocal() : nullptr));
    entran->setName(QStringLiteral("tblEntran"));
    // Source, prefix and number link these rows to the current header, so moving to another
    // document changes the produced lines with it.
    SetUpVoucherTable(*entran, VoucherTable::Lines);
    entran->setMasterSource(dtsMaestro);
    entran->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
    entran->setFilter(QStringLiteral("VRCRMVK = 0"));
    entran->setFiltered(true);
    tblEntran = entran;
    dtsEntran = makeSource(tblEntran, QStringLiteral("dtsEntran"));
    // The totals follow the current line: another row, or its item typed.
    for (data::DataSource* lines : {dtsDetalle, dtsEntran}) {
        // dataChanged covers a move to another row. fieldChanged is narrowed to the item and the
        // account, the only two line fields showStockTotals() reads.
        connect(lines, &data::DataSource::dataChanged, this, [this] { runCommand([this] { showStockTotals(); }); });
        connect(lines, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
            if (field && (field->fieldName() == QLatin1String("CDGOINT") || field->fieldName() == QLatin1String("CDGOCTA")))
                runCommand([this] { showStockTotals(); });
        });
    }
    tblEntran->beforeInsert = [this](data::Dataset& d) { tblEntranBeforeInsert(d); };
    tblEntran->onNewRecord = [this](data::Dataset& d) { tblEntranNewRecord(d); };
    // The codes are settled before the checks that read them; tblDetalleBeforePost() keeps the
    // same order for components.
    tblEntran->beforePost = [this](data::Dataset& d) {
        SettleLineCodes(d);
        tblEntranBeforePost(d);
    };
    tblEntran->beforeDelete = [this](data::Dataset& d) { tblEntranBeforeDelete(d); };
    // A stored produced line can only be deleted and entered again. An edit would run aroundWrite,
    // which posts the new line without first removing the old one's postings.
    tblEntran->beforeEdit = [](data::Dataset&) {
        Dialogs::error(QStringLiteral("Registro no puede ser modificado"));
        throw data::OperationAborted();
    };
    // A produced line: its postings, its row and the header totals in one
    // unit; the price lists once it stands.
    entran->aroundWrite = [this](const FormTable::Write& write) {
        // If PostLine() or any later step throws, the exception leaves the unit and the row, its
        // postings and the header totals fail together.
        data::UnitOfWork::run(*tblEntran->connection()->store(), [&] {
            StockLine line = ReadStockLine(*tblEntran);
            line.user = gParams.UserName;
            // The pair number is taken inside the unit and kept in FSnapshot, where prepareInsert
            // finds it.
            line.pair = NextLinePairNumber(*tblEntran->connection(), line.source, line.prefix, line.number);
            FSnapshot = line;
            m_transformation->PostLine(line, PostingSign::Add, SessionPostingContext());
            write();
            // The header is written through a table of its own: the grids
            // hang on the window's header, which must not move under them.
            m_transformation->AddToHeaderTotals(line.source, line.prefix, line.number, line.debit, line.credit,
                                                SessionPostingContext());
        });
    };
    // Replaces the 0 that tblEntranNewRecord() put in NRRGMVK with the number just taken. This
    // works because aroundWrite fills FSnapshot before it calls write().
    entran->prepareInsert = [this](QVariantList& values) {
        if (data::Field* f = tblEntran->findField(QStringLiteral("NRRGMVK")))
            values[f->index()] = double(FSnapshot.pair);
    };
    // Mirrors the insertion. The line is read before write() removes the row, and its amounts go
    // to the header with the sign turned: a debit of 500 is added as -500.
    entran->aroundDelete = [this](const FormTable::Write& write) {
        data::UnitOfWork::run(*tblEntran->connection()->store(), [&] {
            StockLine line = ReadStockLine(*tblEntran);
            FSnapshot = line;
            m_transformation->PostLine(line, PostingSign::Remove, SessionPostingContext());
            write();
            m_transformation->AddToHeaderTotals(line.source, line.prefix, line.number, -line.debit, -line.credit,
                                                SessionPostingContext());
        });
    };
    // FSavingLine went up in tblEntranBeforePost() and must come down after a save or a cancel.
    // Left up, it would keep the Down key dead in the produced grid.
    tblEntran->afterPost = [this](data::Dataset&) {
        FSavingLine = false;
        UpdatePriceLists();
        refreshLines();
    };
    tblEntran->afterDelete = [this](data::Dataset&) {
        UpdatePriceLists();
        refreshLines();
    };
    tblEntran->afterCancel = [this](data::Dataset&) { FSavingLine = false; };

    dbgEntran = new ui::DBGrid(pnlDetalle);
    dbgEntran->setObjectName(QStringLiteral("dbgEntran"));
    dbgEntran->setDataSource(dtsEntran);
    dbgEntran->addColumn(QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO"));
    dbgEntran->addColumn(QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION"));
    dbgEntran->addColumn(QStringLiteral("CANEMVI"), QStringLiteral("CANTIDAD"));
    dbgEntran->addColumn(QStringLiteral("VRDBMVK"), QStringLiteral("VALOR"));
    DBNavigator2 = new ui::DBNavigator(pnlDetalle);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    // Starts on the components, in step with the initial m_activeGrid; eventFilter() repoints it
    // when the keyboard enters the other grid.
    DBNavigator2->setDataSource(dtsDetalle);
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Post |
                                    ui::DBNavigator::Cancel);
    // The question is left to the delete handlers, such as tblEntranBeforeDelete(); a prompt from
    // the navigator would ask twice.
    DBNavigator2->setConfirmDelete(false);
    btnCuentas = new QPushButton(QStringLiteral("Cuentas Contables"), pnlDetalle);
    btnCuentas->setObjectName(QStringLiteral("btnCuentas"));
    // Clicking the button leaves the keyboard where it is, so no focus change is set off in the
    // grids.
    btnCuentas->setFocusPolicy(Qt::NoFocus);
    if (pnlDetalle->layout()) {
        pnlDetalle->layout()->addWidget(dbgEntran);
        pnlDetalle->layout()->addWidget(DBNavigator2);
        pnlDetalle->layout()->addWidget(btnCuentas);
    }
    connect(btnCuentas, &QPushButton::clicked, this, [this] { runCommand([this] { btnCuentasClick(); }); });

    // The header warehouse, default of every line.
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout())) {
        // The warehouse box, its button and the stock labels are created only when the header
        // panel has a grid layout. Other methods therefore test these pointers before using them.
        auto* caption = new QLabel(QStringLiteral("Bodega"), pnlCabecera);
        caption->setObjectName(QStringLiteral("lblBodega"));
        edbBodega = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDGOWHS"), QStringLiteral("edbBodega"),
                                         pnlCabecera);
        edbBodega->setUpperCase(true);
        spbBodega = new QToolButton(pnlCabecera);
        spbBodega->setObjectName(QStringLiteral("spbBodega"));
        spbBodega->setText(QStringLiteral("..."));
        spbBodega->setFocusPolicy(Qt::NoFocus);
        // Read once, before anything is added: adding a widget on a new row raises rowCount(), and
        // a second reading would spread one row's controls over several.
        const int row = grid->rowCount();
        grid->addWidget(caption, row, 0);
        grid->addWidget(edbBodega, row, 1);
        grid->addWidget(spbBodega, row, 2);
        auto* totalCaption = new QLabel(QStringLiteral("Existencias Total:"), pnlCabecera);
        totalCaption->setObjectName(QStringLiteral("lblExistenciasTotal"));
        lblExistenciaCantidad = new QLabel(pnlCabecera);
        lblExistenciaCantidad->setObjectName(QStringLiteral("lblExistenciaCantidad"));
        lblExistenciaValor = new QLabel(pnlCabecera);
        lblExistenciaValor->setObjectName(QStringLiteral("lblExistenciaValor"));
        grid->addWidget(totalCaption, row + 1, 0);
        grid->addWidget(lblExistenciaCantidad, row + 1, 1);
        grid->addWidget(lblExistenciaValor, row + 1, 2);
        connect(spbBodega, &QToolButton::clicked, this, [this] { runCommand([this] { spbBodegaClick(); }); });
    }

    // Tab as Enter in this window only; the filter goes with the window.
    qApp->installEventFilter(this);
    m_activeGrid = dbgDetalle;
}

TfmTranformacion::~TfmTranformacion()
{
    // Removed before the members that eventFilter() reads are destroyed, so no application event
    // reaches the filter while the window is coming down.
    qApp->removeEventFilter(this);
}

void TfmTranformacion::FormCreate()
{
    // The base goes first: the code below replaces its tab order, looks up fields of the header
    // table and wraps the header's existing write callback.
    TfmNotaInv::FormCreate();
    // Enter walks from the date to the warehouse, then the description,
    // whatever row the base's walk gives the warehouse.
    if (edbBodega) {
        QWidget::setTabOrder(dteFecha, edbBodega);
        QWidget::setTabOrder(edbBodega, edtConcepto);
        QWidget::setTabOrder(edtConcepto, dbgDetalle);
        QWidget::setTabOrder(dbgDetalle, dbgEntran);
    }
    tblMaestro->fieldByName(QStringLiteral("CDGOWHS"))->setDisplayLabel(QStringLiteral("Bodega"));
    tblMaestro->fieldByName(QStringLiteral("CDGOWHS"))->setRequired(true);
    // The date stays inside the session's month: another month's or year's
    // date keeps its day there (the month's last day when the day does not
    // exist in it; the period's end in the closing period).
    tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->onChange = [this](data::Field& f) {
        if (!tblMaestro->isEditing() || f.isNull())
            return;
        const QDate moved = DateInSessionMonth(f.asDate(), SessionPostingContext());
        // Writing the field sets off this handler again; the second pass finds the date already
        // inside the month and stops. In an April session, 31 May becomes 30 April of the
        // session's year.
        if (moved.isValid() && moved != f.asDate())
            f.setAsDate(moved);
    };
    // A saved header whose date changed takes its lines' dates along, in
    // the unit of the header's own write.
    if (FormTable* header = formTable()) {
        // The earlier wrapper is copied because the member is overwritten next. The new one calls
        // the copy, so whatever was already arranged around the write still happens.
        const FormTable::Around previous = header->aroundWrite;
        header->aroundWrite = [this, previous](const FormTable::Write& write) {
            // A header being inserted has no stored date to move away from, so it is simply
            // written.
            if (tblMaestro->state() != data::DatasetState::Edit) {
                previous ? previous(write) : write();
                return;
            }
            data::UnitOfWork::run(*tblMaestro->store(), [&] {
                // The header goes first, so a failed header write leaves the lines' dates alone.
                // m_dateBeforeEdit comes from tblMaestroBeforeEdit(); when the date did not
                // change, the lines are not rewritten.
                previous ? previous(write) : write();
                const QDate date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
                if (date.isValid() && date != m_dateBeforeEdit && rewritesLineDates())
                    m_transformation->RewriteLineDates(rowText(*tblMaestro, "FNTEDCT"),
                                                       rowText(*tblMaestro, "PREFDCT"),
                                                       rowText(*tblMaestro, "CBTEDCT"), date);
            });
        };
    }
    // Opened before the code below looks up its fields by name to set formats and handlers.
    OpenTableOrAbort(*tblEntran);
    for (const char* name : {"VRDBMVK", "VRCRMVK"})
        tblEntran->fieldByName(QString::fromLatin1(name))->setCurrency(true);
    tblEntran->fieldByName(QStringLiteral("CDGOINT"))->onValidate = [this](data::Field& f) {
        tblDetalleCDGOINTValidate(f);
    };
    // Item and quantity each set off a new proposal. The warehouse needs no handler here, because
    // it is copied from the header when the row starts and has no column in this grid.
    tblEntran->fieldByName(QStringLiteral("CDGOINT"))->onChange = [this](data::Field&) { proposeProducedValue(); };
    tblEntran->fieldByName(QStringLiteral("CANEMVI"))->onChange = [this](data::Field&) { proposeProducedValue(); };
    // An emptied quantity passes this test, while 0 and anything below it are refused at the
    // moment of entry.
    tblEntran->fieldByName(QStringLiteral("CANEMVI"))->onValidate = [](data::Field& f) {
        if (!f.isNull() && f.asFloat() <= 0) {
            Dialogs::error(QStringLiteral("La cantidad de artículos debe ser mayor que cero"));
            throw data::OperationAborted();
        }
    };
}

// Read from the header row at each call and not cached, so new lines and the stock filter follow
// the warehouse the header holds now.
QString TfmTranformacion::headerWarehouse() const
{
    return rowText(*tblMaestro, "CDGOWHS");
}

void TfmTranformacion::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaInv::tblMaestroNewRecord(dataset);
    // Lifts the lock that an earlier tblMaestroBeforeEdit() may have left on the box; a new header
    // has no components to protect.
    if (edbBodega)
        edbBodega->setControlReadOnly(false);
}

void TfmTranformacion::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // The base keeps a stored header's prefix and number, and its source
    // once it has components; produced lines hang from the same key.
    TfmNotaInv::tblMaestroBeforeEdit(dataset);
    if (tblEntran->active() && !tblEntran->isEmpty())
        tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->setReadOnly(true);
    // Kept for the header's write wrapper, which compares it with the saved date to decide whether
    // the lines must follow.
    m_dateBeforeEdit = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    // The warehouse of a document with components stays as they left it.
    if (edbBodega)
        edbBodega->setControlReadOnly(tblDetalle->active() && !tblDetalle->isEmpty());
}

void TfmTranformacion::dtsMaestroDataChange()
{
    TfmNotaInv::dtsMaestroDataChange();
    // The button shows only while the warehouse can really be changed: the header is in edit and
    // the box is not locked because of existing components.
    if (spbBodega)
        spbBodega->setVisible(tblMaestro->isEditing() && edbBodega && !edbBodega->isControlReadOnly());
}

// ---------------------------------------------------------------------------
// Components

void TfmTranformacion::tblDetalleAfterOpen(data::Dataset& dataset)
{
    // The quantity rule is assigned after the base handler, so it is the one that remains on the
    // field.
    TfmNotaInv::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CANSMVI"))->onValidate = [](data::Field& f) {
        if (!f.isNull() && f.asFloat() <= 0) {
            Dialogs::error(QStringLiteral("La cantidad de artículos debe ser mayor a cero"));
            throw data::OperationAborted();
        }
    };
}

// Only item and value carry the required mark. The remaining fields are left to
// proposeComponentValue() and the checks in ValidateOutgoingLine().
void TfmTranformacion::restoreRequiredMarks()
{
    if (!tblDetalle->active())
        return;
    for (const char* name : {"CDGOINT", "VRCRMVK"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(true);
    // The labels match the grid's captions, so a message that names the field uses the word the
    // user sees.
    tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setDisplayLabel(QStringLiteral("VALOR"));
    tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setDisplayLabel(QStringLiteral("ARTICULO"));
    for (const char* name : {"CDGOCTA", "BODEMVI", "CANEMVI", "BODDMVI", "CANSMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(false);
}

// These rules describe component lines only, as plain exits. Produced lines are posted from the
// callbacks on tblEntran.
StockLineRules TfmTranformacion::lineRules() const
{
    StockLineRules r;
    r.move = StockMove::Exit;
    r.averageCost = false;
    r.priceLists = false;
    r.checkIssue = true;
    return r;
}

void TfmTranformacion::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleNewRecord(dataset);
    // Zeroed so that the amounts left by the previous line cannot be counted again for this one.
    // The warehouse and quantity are set after the base call, so they replace its defaults.
    FLineDebit = 0;
    FLineCredit = 0;
    dataset.fieldByName(QStringLiteral("BODDMVI"))->setAsString(headerWarehouse());
    dataset.fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(1);
}

// The common path behind the item, quantity and warehouse handlers. It finds the item, has
// ValueComponent() work out account and value, and writes both into the line. Stored lines, an
// empty code and an unknown code leave the line untouched.
void TfmTranformacion::proposeComponentValue()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString code = rowText(*tblDetalle, "CDGOINT");
    if (code.isEmpty())
        return;
    const StockItem item = rules().FindItem(code);
    if (!item.found)
        return;
    const auto v = m_transformation->ValueComponent(item.code, rowText(*tblDetalle, "BODDMVI"),
                                                    rowNumber(*tblDetalle, "CANSMVI"), SessionPostingContext());
    tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(v.account);
    // When no value was found the line keeps the one it had, although the account above has
    // already been written.
    if (v.found)
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(v.value);
    // The name is cut to 32 characters, so one of 40 loses its last 8.
    tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(item.name.left(32));
}

void TfmTranformacion::tblDetalleCDGOINTChange(data::Field&)
{
    proposeComponentValue();
}

void TfmTranformacion::tblDetalleCANSMVIChange(data::Field&)
{
    proposeComponentValue();
}

// A line may name another warehouse than the header's default, and its account and value are then
// worked out again for that one.
void TfmTranformacion::tblDetalleBODDMVIChange(data::Field&)
{
    proposeComponentValue();
}

// Only settles the code. There is no jump to an offset account as in StockLineWindow, because that
// panel is parked out of sight here.
void TfmTranformacion::dbgDetalleColExit(int column)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    if (dbgDetalle->column(column).fieldName != QLatin1String("CDGOINT"))
        return;
    // A scan code typed is stored as the item's code.
    const StockItem item = lineItem();
    if (item.found && item.code != rowText(*tblDetalle, "CDGOINT"))
        tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(item.code);
}

bool TfmTranformacion::demandCodes(data::Dataset& lines)
{
    // The stock document window asks on its lines; the produced grid's row
    // is asked the same questions.
    if (&lines == tblDetalle)
        return ValidateDetailLine();
    // The account decides what is asked. One callback tells whether a field is already filled and
    // the other stores an answer, so the questions work on whichever dataset was passed in.
    return DemandAccountCodes(
        rowText(lines, "CDGOCTA"),
        [&lines](const QString& field) { return !rowText(lines, field.toLatin1().constData()).isEmpty(); },
        [&lines](const QString& field, const QVariant& value) { lines.fieldByName(field)->setValue(value); });
}

// Stamps the line, checks its stock and then asks for the codes its account demands. The stamps
// are written even when the line is then refused; the next attempt writes them again.
bool TfmTranformacion::ValidateOutgoingLine()
{
    // FECHMVK takes the header's date and FCORMVK the current day, so the two differ when a
    // document is dated other than today. Source, prefix and number are copied from the header to
    // tie the line to its document.
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("USERMVK", gParams.UserName);
    set("FECHMVK", tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->value());
    set("FCORMVK", QDate::currentDate());
    set("HORGMVK", MakeTimeKey());
    set("ORITMVK", kTransformationOrigin);
    set("FNTEMVK", tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->value());
    set("PREFMVK", tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->value());
    set("CBTEMVK", tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->value());
    const QString item = rowText(*tblDetalle, "CDGOINT");
    if (!item.isEmpty()) {
        // An empty text means the component may be issued. The closing false belongs to this early
        // check; the binding one comes with PostLine() inside the unit.
        const QString refusal =
            m_transformation->CheckComponent(item, rowText(*tblDetalle, "BODDMVI"), rowNumber(*tblDetalle, "CANSMVI"),
                                             SessionPostingContext(), false);
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            return false;
        }
    }
    return demandCodes(*tblDetalle);
}

// Units coming in need no availability check, so only the codes demanded by the account are asked.
bool TfmTranformacion::ValidateIncomingLine()
{
    return demandCodes(*tblEntran);
}

// Calls the TfmMaestroDetalle handler directly and passes over TfmNotaInv's, because
// ValidateOutgoingLine() does the checking for this window.
void TfmTranformacion::tblDetalleBeforePost(data::Dataset& dataset)
{
    SettleLineCodes(dataset);
    FSavingLine = true;
    try {
        if (!ValidateOutgoingLine())
            throw data::OperationAborted();
        TfmMaestroDetalle::tblDetalleBeforePost(dataset);
    } catch (...) {
        // A refused line gets no after-post event, so the flag has to come down here. The same
        // exception then travels on to stop the save.
        FSavingLine = false;
        throw;
    }
    // Taken last, so it includes the stamps and any codes filled in during the checks.
    FSnapshot = currentLine();
}

// Reads the line, gives it the next pair number and posts it. Its amounts stay in FLineDebit and
// FLineCredit, to be added to the header: a component with a credit of 300 leaves 300.
void TfmTranformacion::PostDetailLine()
{
    FSnapshot = currentLine();
    FSnapshot.pair =
        NextLinePairNumber(*tblDetalle->connection(), FSnapshot.source, FSnapshot.prefix, FSnapshot.number);
    // Checked again under the stock row's lock, inside the line's unit.
    m_transformation->PostLine(FSnapshot, PostingSign::Add, SessionPostingContext());
    FLineDebit = FSnapshot.debit;
    FLineCredit = FSnapshot.credit;
}

// The amounts are left negative, so adding them takes the line out again: a credit total of 800
// plus -300 gives 500.
void TfmTranformacion::UnpostDetailLine()
{
    FSnapshot = currentLine();
    m_transformation->PostLine(FSnapshot, PostingSign::Remove, SessionPostingContext());
    FLineDebit = -FSnapshot.debit;
    FLineCredit = -FSnapshot.credit;
}

// Unlike the produced lines' afterPost, this makes no call to UpdatePriceLists(), since a
// component goes out at the existing cost.
void TfmTranformacion::tblDetalleAfterPost(data::Dataset& dataset)
{
    FSavingLine = false;
    TfmMaestroDetalle::tblDetalleAfterPost(dataset);
    refreshLines();
}

void TfmTranformacion::tblDetalleAfterCancel(data::Dataset& dataset)
{
    FSavingLine = false;
    TfmMaestroDetalle::tblDetalleAfterCancel(dataset);
}

void TfmTranformacion::tblDetalleAfterDelete(data::Dataset& dataset)
{
    // The stamp of the deleted component row and no price list: an issue
    // leaves the cost alone.
    const bool deletingAll = FDeletingAllDetail;
    FSnapshot = StockLine();
    TfmNotaInv::tblDetalleAfterDelete(dataset);
    // While the whole detail is being deleted the re-read is skipped, as it would otherwise be
    // repeated for each row.
    if (!deletingAll)
        refreshLines();
}

// Shows the totals for the current line of the active grid. A component is looked up by account
// and item, a produced line by item alone. With no current line the freshly built totals are
// shown, so the labels do not keep the previous line's figures.
void TfmTranformacion::showStockTotals()
{
    if (!lblExistenciaCantidad)
        return;
    Transformation::StockTotals totals;
    data::Dataset* lines = m_activeGrid == dbgEntran ? tblEntran : tblDetalle;
    // isEditing() is tested because a first row being typed is not yet stored, and the dataset can
    // still count as empty.
    if (lines && lines->active() && (!lines->isEmpty() || lines->isEditing())) {
        const QString item = rowText(*lines, "CDGOINT");
        totals = lines == tblEntran
                     ? m_transformation->ProducedStockTotals(item, SessionPostingContext())
                     : m_transformation->ComponentStockTotals(rowText(*lines, "CDGOCTA"), item,
                                                              SessionPostingContext());
    }
    // Units and value have separate decimal settings, and QLocale() applies the application's
    // default separators.
    lblExistenciaCantidad->setText(QLocale().toString(totals.units, 'f', gParams.QuantityDecimals));
    lblExistenciaValor->setText(QLocale().toString(totals.value, 'f', gParams.ValueDecimals));
}

// Points the stock pane at the active grid's item in the header's warehouse, even when the
// component line names a different one.
void TfmTranformacion::dtsDetalleDataChange()
{
    if (!tblExistencias->active() || !tblDetalle->active())
        return;
    data::Dataset* lines = m_activeGrid == dbgEntran ? tblEntran : tblDetalle;
    const QString item = lines->isEmpty() && !lines->isEditing() ? QString() : rowText(*lines, "CDGOINT");
    // Without a current line the item is passed empty, so the pane drops the previous item's
    // filter. The values go in as parameters, so a quote inside a code cannot break the
    // expression.
    tblExistencias->setFilter(QStringLiteral("CDGOINV = :item AND BDGAMIN = :warehouse"),
                              {{QStringLiteral("item"), item}, {QStringLiteral("warehouse"), headerWarehouse()}});
    tblExistencias->setFiltered(true);
}

// Re-reads both grids because each shows a part of the same lines. A table with a row in progress
// is skipped, since refreshing it would lose what is being typed.
void TfmTranformacion::refreshLines()
{
    for (data::Table* t : {tblDetalle, tblEntran}) {
        if (!t->active() || t->isEditing())
            continue;
        t->refresh();
    }
    // The totals were written through another table, so the header row on screen shows the old
    // sums until it is read again.
    if (tblMaestro->active() && !tblMaestro->isEditing())
        tblMaestro->refresh();
}

// ---------------------------------------------------------------------------
// Produced lines

void TfmTranformacion::tblEntranBeforeInsert(data::Dataset&)
{
    // The header is stored before the row starts: storing it re-reads the
    // lines that hang from it, which would drop a row already begun.
    StartLineOnStoredHeader();
}

void TfmTranformacion::tblEntranNewRecord(data::Dataset& d)
{
    FLineDebit = 0;
    FLineCredit = 0;
    // The shared defaults go in first and the produced line's own values replace them: the
    // document key, the header's warehouse and one unit. The pair number is 0 until prepareInsert
    // supplies the real one.
    FillNewLine(d);
    auto set = [&d](const char* name, const QVariant& value) { d.fieldByName(QString::fromLatin1(name))->setValue(value); };
    set("FNTEMVK", tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->value());
    set("PREFMVK", tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->value());
    set("CBTEMVK", tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->value());
    set("BODEMVI", headerWarehouse());
    set("NRRGMVK", 0.0);
    set("CANEMVI", 1.0);
}

// The produced counterpart of proposeComponentValue(). It also settles a scan code, which the
// components grid does on leaving the column.
void TfmTranformacion::proposeProducedValue()
{
    if (tblEntran->state() != data::DatasetState::Insert)
        return;
    const StockItem item = rules().FindItem(rowText(*tblEntran, "CDGOINT"));
    if (!item.found)
        return;
    // Writing the code fires onChange and so runs this method again from within. The inner pass
    // finds the codes equal and goes no deeper; the outer one then writes its results once more.
    if (item.code != rowText(*tblEntran, "CDGOINT"))
        tblEntran->fieldByName(QStringLiteral("CDGOINT"))->setAsString(item.code);
    const auto v = m_transformation->ValueProduced(item.code, rowText(*tblEntran, "BODEMVI"),
                                                   rowNumber(*tblEntran, "CANEMVI"), SessionPostingContext());
    tblEntran->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(v.account);
    // Written without testing v.found, so a value typed earlier is replaced whenever the item or
    // the quantity changes.
    tblEntran->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(v.value);
    tblEntran->fieldByName(QStringLiteral("DESCMVK"))->setAsString(item.name.left(32));
}

// Checks in order: the codes demanded by the account, the two mandatory fields, the value, and
// last the rounding. FSavingLine stays up on success until the after-post or after-cancel handler
// lowers it, and comes down here on refusal.
void TfmTranformacion::tblEntranBeforePost(data::Dataset& dataset)
{
    FSavingLine = true;
    try {
        if (!ValidateIncomingLine())
            throw data::OperationAborted();
        // Stops at the first empty field, the account before the item, and names it in capitals: a
        // missing account is reported as "CUENTA".
        for (const auto& [field, label] : {std::pair{"CDGOCTA", "Cuenta"}, std::pair{"CDGOINT", "Articulo"}}) {
            if (rowText(dataset, field).isEmpty()) {
                Dialogs::error(QStringLiteral("El Campo \"%1\" debe tener un valor").arg(QString::fromLatin1(label).toUpper()));
                throw data::OperationAborted();
            }
        }
        // A produced line must carry a debit. One of 0 would match the components filter, VRDBMVK
        // = 0, and show up in the other grid.
        if (!(rowNumber(dataset, "VRDBMVK") > 0)) {
            Dialogs::warning(kProducedValueMessage);
            throw data::OperationAborted();
        }
        // Done before the write begins, so ReadStockLine() in aroundWrite picks up the rounded
        // amounts for the postings and the header totals.
        RoundFloatFields(dataset, SessionPostingContext());
    } catch (...) {
        FSavingLine = false;
        throw;
    }
}

void TfmTranformacion::tblEntranBeforeDelete(data::Dataset&)
{
    // Deleting the whole detail must not ask for each row. For a single row, throwing is how the
    // answer no cancels the deletion.
    if (FDeletingAllDetail)
        return;
    if (!Dialogs::confirm(QStringLiteral("Seguro que deses borrar el registro?")))
        throw data::OperationAborted();
}

// The warehouse argument is not used. The cost is worked out from FSnapshot, which must therefore
// already hold the produced line in question.
double TfmTranformacion::GetAverageUnitCost(const QString& warehouse, bool add)
{
    Q_UNUSED(warehouse);
    return m_transformation->ProducedUnitCost(FSnapshot, add, SessionPostingContext());
}

bool TfmTranformacion::DeleteAllDetailLines()
{
    // The deleted produced lines are collected in m_deletedProduced first and reach FDeletedLines
    // only when the deletion succeeded; on failure FDeletedLines is left as it was.
    if (!deleteAllDetailWith([this] {
            m_deletedProduced = m_transformation->DeleteAllLines(*tblMaestro, SessionPostingContext());
        }))
        return false;
    // The header's own delete follows in the same unit; the price lists of
    // the produced items once it has committed.
    FDeletedLines = m_deletedProduced;
    return true;
}

// ---------------------------------------------------------------------------
// Commands and keys

void TfmTranformacion::spbBodegaClick()
{
    // The button is hidden in these cases, but F4 in the warehouse box also leads here through
    // FormKeyDown(), so the test is repeated.
    if (!tblMaestro->isEditing() || edbBodega->isControlReadOnly())
        return;
    if (SearchDialog().SearchTable(dtsBodega, tblBodega, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(QStringLiteral("CDGOWHS"))
            ->setValue(tblBodega->fieldByName(QStringLiteral("CDGOWHS"))->value());
}

void TfmTranformacion::btnCuentasClick()
{
    // Account lines hang from the header's key, so the header must be stored and not in the middle
    // of a change.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    auto* accounts = new TfmCuentas(this);
    accounts->setWindowFlag(Qt::Window);
    // The accounts window reports through these two members: it is given their addresses, and
    // OnLinesChanged adds whatever they hold to the header totals.
    accounts->FDebitDelta = &FLineDebit;
    accounts->FCreditDelta = &FLineCredit;
    // The key is copied into strings, so the callback goes on addressing this document whatever
    // row the header table stands on when it runs.
    const QString source = rowText(*tblMaestro, "FNTEDCT");
    const QString prefix = rowText(*tblMaestro, "PREFDCT");
    const QString number = rowText(*tblMaestro, "CBTEDCT");
    accounts->OnLinesChanged = [this, source, prefix, number] {
        m_transformation->AddToHeaderTotals(source, prefix, number, FLineDebit, FLineCredit, SessionPostingContext());
    };
    accounts->ShowForDocument(dtsMaestro);
    // Deletion is left to the event loop, so the window is not destroyed in the middle of events
    // that still concern it.
    accounts->deleteLater();
    refreshLines();
}

// The item can be picked only on a new line and in its own column. Setting the field goes through
// the same validation and proposal as typing the code.
void TfmTranformacion::dbgEntranEditButtonClick()
{
    if (tblEntran->state() != data::DatasetState::Insert)
        return;
    if (dbgEntran->column(dbgEntran->selectedIndex()).fieldName != QLatin1String("CDGOINT"))
        return;
    if (SearchDialog().SearchTable(dtsArticulo, tblArticulo,
                                   {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA")},
                                   QString::fromUtf8("Seleccione un Artículo")) == TfmSrchDlg::mrOk)
        tblEntran->fieldByName(QStringLiteral("CDGOINT"))
            ->setValue(tblArticulo->fieldByName(QStringLiteral("CDGOINV"))->value());
}

void TfmTranformacion::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // Both totals are rounded before they are compared, since sums of doubles carry tiny
    // remainders: 0.1 + 0.2 is not equal to 0.3, yet both are 0.30 at two decimals. A document
    // that still differs is not printed.
    const double debits = RoundToDecimals(rowNumber(*tblMaestro, "SUDBDCT"), gParams.ValueDecimals);
    const double credits = RoundToDecimals(rowNumber(*tblMaestro, "SUCRDCT"), gParams.ValueDecimals);
    if (debits != credits) {
        Dialogs::warning(kUnbalancedVoucherMessage);
        return;
    }
    TfmNotaInv::tbtImprimirClick();
}

// Installed on qApp, it sees the events of the whole application, so each branch first narrows
// down to this window's own widgets. Returning true consumes the event; the focus branches only
// react and let it go on to the base.
bool TfmTranformacion::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only a plain Tab is replaced, so combinations such as Ctrl+Tab keep their meaning. While
        // the search dialog is open, Tab is left alone.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && widget && isAncestorOf(widget) &&
            !IsSearchDialogVisible()) {
            // sendEvent() delivers at once and takes no ownership, so the event can live on the
            // stack; postEvent() would need one on the heap.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(widget, &enter);
            return true;
        }
        // Down is swallowed while a produced line is being saved, so the key cannot take the grid
        // off the row halfway through.
        if (inside(widget, dbgEntran) && key->key() == Qt::Key_Down && FSavingLine)
            return true;
    }
    if (event->type() == QEvent::Shortcut && watched == mniDeshacer) {
        // In either grid Ctrl+C switches grids, even while the header is
        // being entered: the form's "Deshacer" keeps the key elsewhere.
        QWidget* focus = QApplication::focusWidget();
        const bool inComponents = inside(focus, dbgDetalle);
        if (inComponents || inside(focus, dbgEntran)) {
            runCommand([this, inComponents] { switchGrids(inComponents); });
            return true;
        }
    }
    // m_startingComponent is up while startComponentLine() moves the focus itself; without it,
    // that move would schedule a second start.
    if (event->type() == QEvent::FocusOut && watched == edtConcepto && !m_startingComponent) {
        // Leaving the description walks on to a new component, once the
        // click or key that moved the keyboard has done its part: a click
        // into the produced grid keeps the keyboard there.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup does not count as leaving the
        // description. The zero delay lets the current event finish, so descriptionLeft() sees
        // where the focus landed. With the window as context, the call is dropped if the window is
        // destroyed first.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] { runCommand([this] { descriptionLeft(); }); });
    }
    if (event->type() == QEvent::FocusOut && watched == dteFecha && !dteFecha->isTyping())
        moveShownDate(); // a typed date is moved as the field takes it
    if (event->type() == QEvent::FocusIn && watched == edtNumero)
        moveShownDate();
    if (event->type() == QEvent::FocusIn) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Comparing with m_activeGrid limits the work to real changes of grid, not moves between
        // cells. Focus elsewhere leaves the last grid active, so the navigator keeps serving it.
        if (inside(widget, dbgEntran) && m_activeGrid != dbgEntran) {
            m_activeGrid = dbgEntran;
            DBNavigator2->setDataSource(dtsEntran);
            showStockTotals();
        } else if (inside(widget, dbgDetalle) && m_activeGrid != dbgDetalle) {
            m_activeGrid = dbgDetalle;
            DBNavigator2->setDataSource(dtsDetalle);
            showStockTotals();
        }
    }
    return TfmNotaInv::eventFilter(watched, event);
}

void TfmTranformacion::switchGrids(bool fromComponents)
{
    // To the other grid, with a line started there; starting it stores a
    // header still being entered, as any first line does.
    ui::DBGrid* target = fromComponents ? dbgEntran : dbgDetalle;
    data::Dataset* source = fromComponents ? tblDetalle : tblEntran;
    data::Dataset* lines = fromComponents ? tblEntran : tblDetalle;
    // A line begun but not saved is discarded on leaving its grid, so the user never has to
    // complete it in order to switch.
    if (source->state() == data::DatasetState::Insert)
        source->cancel();
    target->setFocus();
    lines->append();
    // Column 0 is the item in both grids, so entry begins there whichever way the switch goes.
    target->setSelectedIndex(0);
}

void TfmTranformacion::startComponentLine()
{
    // The rollback restores the flag on every way out, including an exception from append().
    const QScopedValueRollback<bool> starting(m_startingComponent, true);
    dbgDetalle->setFocus();
    // A line already in progress is continued, not replaced by a new one.
    if (!tblDetalle->isEditing())
        tblDetalle->append();
    dbgDetalle->setSelectedIndex(0);
}

void TfmTranformacion::dedDetailExit()
{
    startComponentLine();
}

void TfmTranformacion::descriptionLeft()
{
    // Only a keyboard that stayed in this window and is not already where
    // the user put it: the produced grid, or a component line begun.
    QWidget* focus = QApplication::focusWidget();
    // This runs from the timer, after the focus has moved, so the situation is looked at afresh. A
    // hidden window, no focus, or a focus back in the description or in another window ends it.
    if (!isVisible() || !dbgDetalle->isVisible() || !focus || focus == edtConcepto || !isAncestorOf(focus))
        return;
    if (inside(focus, dbgEntran) || (inside(focus, dbgDetalle) && tblDetalle->isEditing()))
        return;
    if (!tblMaestro->active() || !tblDetalle->active())
        return;
    dedDetailExit();
}

void TfmTranformacion::moveShownDate()
{
    // The date shown belongs to the session's month; a header being entered
    // or edited takes the moved date, a browsed one only shows it.
    if (!tblMaestro->active() || (tblMaestro->isEmpty() && !tblMaestro->isEditing()))
        return;
    const bool editing = tblMaestro->isEditing();
    data::Field* date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"));
    // A null field becomes an invalid date, which the next test turns into doing nothing. While
    // browsing, the date comes from the box and goes back to the box, so the stored record is not
    // touched.
    const QDate shown = editing ? (date->isNull() ? QDate() : date->asDate()) : dteFecha->date();
    if (!shown.isValid())
        return;
    const QDate moved = DateInSessionMonth(shown, SessionPostingContext());
    if (!moved.isValid() || moved == shown)
        return;
    if (editing)
        date->setAsDate(moved);
    else
        dteFecha->setDate(moved);
}

// Keys are handled by where the focus is, and whatever matches none of the cases goes to the base.
// Returning true marks the key as used.
bool TfmTranformacion::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool inComponents = inside(focus, dbgDetalle);
    const bool inProduced = inside(focus, dbgEntran);
    // Answers Ctrl+C when it arrives as a key press; eventFilter() answers it when Qt delivers it
    // as the shortcut of mniDeshacer.
    if ((inComponents || inProduced) && event->key() == Qt::Key_C &&
        (event->modifiers() & Qt::ControlModifier)) {
        runCommand([this, inComponents] { switchGrids(inComponents); });
        return true;
    }
    if (inProduced) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { dbgEntranEditButtonClick(); });
            return true;
        }
        if (event->key() == Qt::Key_Down && FSavingLine)
            return true;
        // A row already being entered is left alone: the key is then passed on and does not start
        // another.
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier && !tblEntran->isEditing()) {
            runCommand([this] {
                tblEntran->append();
                dbgEntran->setSelectedIndex(0);
            });
            return true;
        }
    }
    // Qt marks the Enter of the numeric keypad with KeypadModifier, so that bit is masked out;
    // otherwise only the main Return key would match.
    if (focus && focus == edtConcepto && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The description is the header's last control: Enter goes on to a
        // new component in the first column.
        runCommand([this] { startComponentLine(); });
        return true;
    }
    if (focus && focus == edbBodega && event->key() == Qt::Key_F4) {
        runCommand([this] { spbBodegaClick(); });
        return true;
    }
    return TfmNotaInv::FormKeyDown(event);
}

} // namespace zav
