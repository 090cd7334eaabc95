/*
 * Specialises the opening consignment form for goods given out. It adds a calculated cost column
 * to the detail grid and a small panel that asks for an item's unit cost when that cost is known
 * to be zero. Picking an item or closing the warehouse picker fills the line's price from the list
 * of the header's customer. On saving, StockValueOfNewLine leaves the unit cost in m_unitCost and
 * FillLineBeforeSave stores it in the line, so the two must run in that order. Item costs are read
 * for gParams.FirstMonth through one shared connection.
 */
#include "ledger/opening/TfmInvDadaConsig.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Dereferenced at call time and not kept, so dmGlobal and its local connection must exist before a
// line is calculated.
data::Connection& givenYear()
{
    return *dmGlobal->AdsLocal();
}

} // namespace

TfmInvDadaConsig::TfmInvDadaConsig(QWidget* owner) : OpeningConsignmentForm(owner, OpeningConsignment::Side::Given)
{
    setObjectName(QStringLiteral("fmInvDadaConsig"));
    setWindowTitle(QStringLiteral("Inventarios  - Mercancia Dada en Consignación"));

    tblDetalle->addCalculatedField(QStringLiteral("Costo"), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { calcCost(d); };
    ui::GridColumn cost;
    cost.fieldName = QStringLiteral("Costo");
    cost.title = QStringLiteral("Costo");
    cost.readOnly = true;
    dbgDetalle->setColumns(dbgDetalle->columns() << cost);

    Panelbase = new QWidget(pnlDetalle);
    Panelbase->setObjectName(QStringLiteral("Panelbase"));
    auto* layout = new QHBoxLayout(Panelbase);
    Lblbase = new QLabel(Panelbase);
    Lblbase->setObjectName(QStringLiteral("Lblbase"));
    DBVlrBase = new QLineEdit(Panelbase);
    DBVlrBase->setObjectName(QStringLiteral("DBVlrBase"));
    BitBtn1 = new QPushButton(QStringLiteral("Aceptar"), Panelbase);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(Lblbase);
    layout->addWidget(DBVlrBase);
    layout->addWidget(BitBtn1);
    if (auto* lines = qobject_cast<QVBoxLayout*>(pnlDetalle->layout()))
        lines->addWidget(Panelbase);
    Panelbase->hide();

    connect(DBVlrBase, &QLineEdit::editingFinished, this, [this] { runCommand([this] { costTyped(); }); });
    // Accepting closes the panel whatever costTyped did, so pressing it with an empty box
    // dismisses the question without writing a cost.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        runCommand([this] { costTyped(); });
        Panelbase->hide();
    });
    // The panel is offered for the line shown, and for the item typed into
    // a new line.
    connect(dtsDetalle, &data::DataSource::dataChanged, this, [this] { runCommand([this] { offerCostPanel(); }); });
    connect(dtsDetalle, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        if (field && field->fieldName() == QLatin1String("CDGOINV"))
            runCommand([this] { offerCostPanel(); });
    });
}

void TfmInvDadaConsig::calcCost(data::Dataset& dataset)
{
    // Reads only: the cost of a line shown never writes the item's row.
    const QString item = dataset.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    double cost = 0.0;
    if (!item.isEmpty()) {
        // Uses the item's present cost, not the CUNIPDC saved in the line, and does not round: 5
        // units at 12.345 show 61.725. A line without an item shows zero.
        const OpeningConsignment::ItemCost own = OpeningConsignment::ItemCostOf(givenYear(), item, gParams.FirstMonth);
        cost = dataset.fieldByName(QStringLiteral("CAPDPDC"))->asFloat() * own.unitCost;
    }
    dataset.fieldByName(QStringLiteral("Costo"))->setAsFloat(cost);
}

void TfmInvDadaConsig::offerCostPanel()
{
    // An empty table still passes while it is being edited, which is the case of the first line
    // being typed.
    if (!tblDetalle->active() || (tblDetalle->isEmpty() && !tblDetalle->isEditing()))
        return;
    const QString item = lineItem();
    if (item.isEmpty())
        return;
    const OpeningConsignment::ItemCost own = OpeningConsignment::ItemCostOf(givenYear(), item, gParams.FirstMonth);
    // Asks only when the item is known and its cost is exactly zero.
    if (!own.known || own.unitCost != 0.0)
        return;
    Lblbase->setText(OpeningConsignment::NoCostMessage(item));
    // Clearing keeps a figure typed for the previous item from being written to this one;
    // costTyped ignores an empty box.
    DBVlrBase->clear();
    // The item travels with the panel, so the cost goes to the item that was asked about even if
    // the grid has moved to another line.
    Panelbase->setProperty("item", item);
    Panelbase->show();
}

void TfmInvDadaConsig::costTyped()
{
    const QString item = Panelbase->property("item").toString();
    const QString text = DBVlrBase->text().trimmed();
    if (item.isEmpty() || text.isEmpty())
        return;
    QString plain = text;
    plain.replace(os::SystemLocale::decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double cost = plain.toDouble(&ok);
    if (!ok || cost < 0) {
        Dialogs::error(QStringLiteral("El costo debe ser un número mayor o igual a cero"));
        return;
    }
    data::UnitOfWork::run(*tblDetalle->store(), [&] {
        OpeningConsignment::WriteOwnStockCost(givenYear(), item, SessionPostingContext(), cost);
    });
    Panelbase->hide();
    // During an edit only this line's Costo is recalculated, leaving the typed values alone;
    // otherwise the refresh brings the new cost to the other lines of the item too.
    if (tblDetalle->isEditing()) {
        calcCost(*tblDetalle);
    } else {
        tblDetalle->refresh();
    }
}

void TfmInvDadaConsig::tblDetalleNewRecord(data::Dataset& dataset)
{
    // The base form goes first, so the values set below prevail over its own.
    OpeningConsignmentForm::tblDetalleNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(currentAccount());
    dataset.fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
    dataset.fieldByName(QStringLiteral("PIVAPDC"))->setAsFloat(0);
}

double TfmInvDadaConsig::StockValueOfNewLine()
{
    // Kept for FillLineBeforeSave as well as used here. With two value decimals, 3 units at 10.333
    // give 30.999, rounded to 31.00.
    m_unitCost = OpeningConsignment::ItemCostOf(givenYear(), lineItem(), gParams.FirstMonth).unitCost;
    return RoundToDecimals(tblDetalle->fieldByName(QStringLiteral("CAPDPDC"))->asFloat() * m_unitCost,
                           gParams.ValueDecimals);
}

// Must be read before FillLineBeforeSave overwrites CUNIPDC. A line of 4 units saved at 100 still
// yields 400 after the item's cost rises to 120.
double TfmInvDadaConsig::StockValueOfStoredLine()
{
    // The cost the line was loaded at: the item's unit cost may have
    // changed since.
    return RoundToDecimals(tblDetalle->fieldByName(QStringLiteral("CAPDPDC"))->asFloat() *
                               tblDetalle->fieldByName(QStringLiteral("CUNIPDC"))->asFloat(),
                           gParams.ValueDecimals);
}

void TfmInvDadaConsig::FillLineBeforeSave(const OpeningConsignment::LineAmounts& amounts, double)
{
    auto set = [this](const char* field, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(field))->setValue(value);
    };
    set("VLR_BRUTO", amounts.value);
    set("VLR_DSCTO", amounts.discount);
    set("VLR_IVA", amounts.vat);
    set("ULUSPDC", QStringLiteral("CONSIGNADO"));
    set("CUNIPDC", m_unitCost);
}

// The same amount that goes into VLR_BRUTO, with discount and VAT left apart.
double TfmInvDadaConsig::LineOwnValue(const OpeningConsignment::LineAmounts& amounts)
{
    return amounts.value;
}

void TfmInvDadaConsig::PostDetailLine()
{
    OpeningConsignmentForm::PostDetailLine();
    // The item's own-stock row is there once a line of it is saved.
    OpeningConsignment::WriteOwnStockCost(givenYear(), lineItem(), SessionPostingContext(), std::nullopt);
}

void TfmInvDadaConsig::priceFromList(const QString& warehouse)
{
    // The header's customer's list, for the line's own item.
    const QString list = OpeningConsignment::CustomerPriceList(
        givenYear(), tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString());
    const std::optional<double> price =
        OpeningConsignment::ListPriceOf(givenYear(), lineItem(), warehouse, list, gParams.FirstMonth);
    // Without a list price the line keeps the one it has; with one, a price already typed is
    // replaced.
    if (price)
        tblDetalle->fieldByName(QStringLiteral("VUNIPDC"))->setAsFloat(*price);
}

void TfmInvDadaConsig::ItemPicked()
{
    // Only an item with a global cost is priced at once, without a warehouse; for the others the
    // price waits until WarehousePickerClosed.
    if (OpeningConsignment::ConsignmentAccountOf(givenYear(), OpeningConsignment::Side::Given, lineItem(), QString())
            .globalCost)
        priceFromList(QString());
}

void TfmInvDadaConsig::WarehousePickerClosed()
{
    priceFromList(lineWarehouse());
}

} // namespace zav
