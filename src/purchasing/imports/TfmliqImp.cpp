/*
 * Turns the goods receipt window into one that liquidates an import order. An order search first
 * runs the concepts dialog, whose amounts and exchange rate are kept in m_concepts and
 * FExchangeRate; the inherited search follows, and InsertReceiptLine gathers the header, order
 * rows, concepts and rate into one Liquidation for Liquidate to write. FConceptos is set only
 * while that search runs, and the preview depends on it. Deleting the detail lines also deletes
 * the voucher's concepts, and printing offers either the accounting note or the liquidation sheet.
 */
#include "purchasing/imports/TfmliqImp.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "ledger/vouchers/VoucherPrints.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "purchasing/documents/TfmItemsOrden.h"
#include "purchasing/imports/TfmConceptosLiqImp.h"
#include "purchasing/imports/TrptLiqImp.h"

#include <QDateTime>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace zav {

using namespace ImportLiquidation;

namespace {

// A null QChar means that no separator is set; the point then stands in. InsertReceiptLine and the
// preview both take it from here, so they read the grid's figures by the same rule.
QChar liquidationSeparator()
{
    return gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
}

} // namespace

TfmliqImp::TfmliqImp(QWidget* owner) : TfmEntradaOrdc(owner)
{
    setObjectName(QStringLiteral("fmliqImp"));
    setWindowTitle(kWindowTitle);
    // The concepts' accounts: detail accounts that are not inventory ones.
    m_accounts = makeTable(QStringLiteral("tblCuentaLiq"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    m_accounts->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA <> '3'"));
    m_accounts->setFiltered(true);
    m_accountsSource = makeSource(m_accounts, QStringLiteral("dtsCuentaLiq"));
    // The order-lines dialog previews the liquidation being prepared.
    if (FItemsOrden && FItemsOrden->bbtVistaPrevia)
        connect(FItemsOrden->bbtVistaPrevia, &QPushButton::clicked, this, [this] { previewLiquidation(); });
}

TfmliqImp::~TfmliqImp() = default;

void TfmliqImp::FormCreate()
{
    TfmEntradaOrdc::FormCreate();
    FAllowForeignOrders = true;
}

void TfmliqImp::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    // Item lines come only from the order: the liquidation writes them.
    Dialogs::warning(kSelectOrderMessage);
    // The exception leaves the handler at once, so the warning is not followed by a typed line.
    throw data::OperationAborted();
    TfmEntradaOrdc::tblDetalleBeforeInsert(dataset);
}

// Opens the filtered accounts on first use and refreshes them at each call, so that accounts
// changed meanwhile are listed. Any answer of the search other than mrOk gives an empty string,
// which the concepts dialog takes as no account chosen.
QString TfmliqImp::accountLookUp()
{
    if (!m_accounts->active())
        OpenTableOrAbort(*m_accounts);
    m_accounts->refresh();
    if (SearchDialog().SearchTable(m_accountsSource, m_accounts, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) != TfmSrchDlg::mrOk)
        return {};
    return m_accounts->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
}

void TfmliqImp::spbOrdenClick()
{
    if (!tblMaestro->isEditing() || !spbOrden->isVisible())
        return;
    // Every liquidation starts from the concepts of the master, with no
    // amounts: this session's own.
    TfmConceptosLiqImp dialog(*tblMaestro->connection(), posting(), this);
    dialog.lookUpAccount = [this] { return accountLookUp(); };
    dialog.lookUpCode = [this](GoodsReceiptPosting::MissingCode missing) { return LookUpMissingCode(missing); };
    // The reference to the local dialog holds because the callback is stored in that same dialog
    // and goes with it.
    dialog.lookUpDocument = [this, &dialog](bool customers, const QString& account) {
        return PickOpenDocument(customers, account, &dialog);
    };
    FConceptos = &dialog;
    // Declared after the dialog, the guard runs before the dialog is destroyed: FConceptos never
    // points to a dead dialog, whether the search ends normally, is cancelled or is left by an
    // exception.
    const auto done = qScopeGuard([this] {
        FConceptos = nullptr;
        if (FItemsOrden && FItemsOrden->bbtVistaPrevia)
            FItemsOrden->bbtVistaPrevia->hide();
    });
    // On cancel the order search does not start, and the concepts and rate of an earlier search
    // stay in the members.
    if (!dialog.ShowConcepts(ConceptList(*tblMaestro->connection())))
        return;
    // Copied before the inherited search starts, since InsertReceiptLine and previewLiquidation
    // read these members and not the dialog.
    m_concepts = dialog.concepts();
    FExchangeRate = dialog.ExchangeRate();
    FAllowForeignOrders = true;
    if (FItemsOrden && FItemsOrden->bbtVistaPrevia)
        FItemsOrden->bbtVistaPrevia->show();
    TfmEntradaOrdc::spbOrdenClick();
}

// True when the order exists and its trimmed currency code differs from the primary one: with COP
// as primary, an order in USD is foreign and one in COP is not. An order that is not found counts
// as not foreign.
bool TfmliqImp::foreignOrder(const QString& order) const
{
    data::Query q(tblMaestro->connection());
    q.setSql(QStringLiteral("SELECT MONEOCP FROM TBLOCPCB WHERE NUMEOCP = :o"));
    q.bind(QStringLiteral("o"), order.trimmed());
    q.open();
    return !q.isEmpty() && q.fields().first()->asString().trimmed() != gParams.PrimaryCurrencyCode.trimmed();
}

void TfmliqImp::InsertReceiptLine()
{
    FLinesFromOrder = true;
    Liquidation liq;
    liq.source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
    liq.prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
    liq.number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    liq.date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    liq.supplier = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    liq.rate = FExchangeRate;
    liq.rows = ItemRowsOfGrid(FItemsOrden->rows(), liquidationSeparator());
    liq.concepts = m_concepts;
    liq.foreignDecimals = gParams.ForeignDecimals;
    liq.foreignOrder = foreignOrder(tblMaestro->fieldByName(QStringLiteral("NPEDMVI"))->asString());
    // Time of day only, without the date: at 14:05:09 the key begins with 140509, and the
    // milliseconds follow.
    liq.timeKey = QDateTime::currentDateTime().toString(QStringLiteral("hhmmsszz"));
    const PostingContext context = SessionPostingContext();
    // The rules write on a header of their own, positioned on this voucher:
    // the window's header is posted and shown again afterwards.
    data::Table headers(tblMaestro->connection());
    headers.setTableName(QStringLiteral("TBLKONDC"));
    Outcome outcome;
    try {
        headers.open();
        // The voucher is found by source, prefix and number together. No match is thrown as a
        // RuleError, so it ends in the handler below like a refusal of the rules.
        if (!headers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{liq.source, liq.prefix, liq.number}))
            throw RuleError(kInsertFailure);
        outcome = Liquidate(rules(), posting(), headers, liq, context);
    } catch (const RuleError& e) {
        // Each of the three handlers returns before the VAT total and the line flags are touched,
        // so a failed liquidation leaves them as they were. An aborted operation shows no message
        // here.
        ShowRuleMessages(e.messages());
        UpdateControlStates();
        return;
    } catch (const data::OperationAborted&) {
        UpdateControlStates();
        return;
    } catch (const data::DataError& e) {
        Dialogs::error(kInsertFailure + QLatin1Char('\n') + e.message());
        UpdateControlStates();
        return;
    }
    // The VAT is added to what the window already holds, while the flags below are replaced by
    // this outcome.
    FVatTotal += outcome.vatTotal;
    FHasLines = outcome.itemLines > 0;
    FHasConcepts = outcome.conceptLines > 0;
    FOrderLinesInserted = true;
    // Liquidate has already returned by now, so a failed refresh is swallowed: it must not keep
    // the messages and control states below from being brought up to date.
    try {
        // The position is taken before the refresh and restored after it, so that the window stays
        // on the same voucher.
        const qint64 at = tblMaestro->recNo();
        tblMaestro->refresh();
        tblMaestro->gotoBookmark(at);
        tblDetalle->refresh();
        if (tblDescuento->active())
            tblDescuento->refresh();
    } catch (const data::DataError&) {
    }
    ShowRuleMessages(outcome.told);
    UpdateControlStates();
    dtsMaestroDataChange();
}

bool TfmliqImp::DeleteAllDetailLines()
{
    // The key is read before the inherited delete, so that removing the concepts does not depend
    // on where the header stands afterwards. If that delete returns false, the concepts are kept.
    const QString source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    if (!TfmEntradaOrdc::DeleteAllDetailLines())
        return false;
    // Inside the delete's unit: the concepts go with their voucher.
    DeleteVoucherConcepts(*tblMaestro->connection(), source, prefix, number);
    return true;
}

void TfmliqImp::previewLiquidation()
{
    // Without a concepts dialog no order search is running, and there is nothing to preview.
    if (!FConceptos)
        return;
    const QList<ItemRow> rows = ItemRowsOfGrid(FItemsOrden->rows(), liquidationSeparator());
    // The currency is judged by the order of the first grid row, whereas InsertReceiptLine takes
    // the order number from the header.
    const QString order = rows.isEmpty() ? QString() : rows.first().order;
    Sheet sheet = PreviewSheet(*tblMaestro->connection(), rows, m_concepts, FExchangeRate, foreignOrder(order),
                               gParams.ValueDecimals, gParams.ForeignDecimals);
    // The header is still being typed: the sheet takes its date and supplier
    // as they stand.
    NameVoucher(*tblMaestro->connection(), sheet, tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(),
                tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString());
    // False hides the plain text print and puts the sheet on top of the order-lines dialog, which
    // is modal and would otherwise block it.
    TrptLiqImp::Preview(sheet, false);
}

void TfmliqImp::tbtImprimirClick()
{
    if (FDocumentOpen || !tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    const QString source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed();
    const QString prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString().trimmed();
    const QString number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString().trimmed();
    // Answers count from 1 in button order: 1 is the accounting note, 2 the liquidation sheet. Any
    // other answer prints nothing.
    const int choice = Dialogs::multiButton(QString::fromUtf8("Confirmación"), QStringLiteral("Reporte a Imprimir"),
                                            MsgIcon::Question,
                                            {QStringLiteral("Nota Contable"), QString::fromUtf8("Liquidación")});
    if (choice == 1) {
        // Both formats print a range; the same number given as start and end narrows it to this
        // voucher's number.
        const int format = Dialogs::multiButton(QString::fromUtf8("Confirmación"),
                                                QString::fromUtf8("Formato de Impresión"), MsgIcon::Question,
                                                {QString::fromUtf8("Estándar"), QStringLiteral("Zeravid")});
        // The source and number are bound by the range prints.
        if (format == 1)
            PrintVoucherRange(*tblMaestro->connection(), source, number, number);
        else if (format == 2)
            PrintVoucherRangePreprinted(*tblMaestro->connection(), source, number, number);
        return;
    }
    if (choice != 2)
        return;
    // No sheet comes back for a voucher that is not a liquidation; the user is told so and no
    // preview opens.
    const std::optional<Sheet> sheet = PostedSheet(*tblMaestro->connection(), source, prefix, number,
                                                   gParams.PrimaryCurrencyCode, gParams.ValueDecimals,
                                                   gParams.ForeignDecimals);
    if (!sheet) {
        Dialogs::warning(kNotALiquidation);
        return;
    }
    TrptLiqImp::Preview(*sheet, true);
}

} // namespace zav
