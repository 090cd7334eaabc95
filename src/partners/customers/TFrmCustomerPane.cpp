/*
 * Provides the common frame of the customer panes: a header fed by a one-customer view of
 * TBLCLICB, and a body that derived classes fill with grids and period panels from their
 * constructors. To show a customer, the code is put into edtCliente and Activar() is called. It
 * closes the old pane data, narrows the customer table to that code and has the derived class open
 * its own tables through OpenPaneData(). Formatting helpers give amounts and quantities the masks
 * held in gParams.
 */
#include "partners/customers/TFrmCustomerPane.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldDisplay.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zav {

TFrmCustomerPane::TFrmCustomerPane(QWidget* owner, const QString& formName, const QString& caption, const QSize& size)
    : TfmOLM(owner), m_designedSize(size)
{
    setObjectName(formName);
    setWindowTitle(caption);
    resize(size);

    // Table and source come first because the header entries below bind to dtsClientes, and
    // derived constructors use it as the master of their own tables.
    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    tblClientes->setReadOnly(true);
    dtsClientes = makeSource(tblClientes, QStringLiteral("dtsClientes"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pnlCliente"));
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    auto* codeLabel = new QLabel(QStringLiteral("Cliente"), m_header);
    header->addWidget(codeLabel);
    edtCliente = new QLineEdit(m_header);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setReadOnly(true);
    edtCliente->setMaximumWidth(90);
    codeLabel->setBuddy(edtCliente);
    header->addWidget(edtCliente);
    layout->addWidget(m_header);
    dbeNombre = addCustomerEdit(QStringLiteral("dbeNombre"), {}, QStringLiteral("NOMBCLI"), 0);
    dbeTipo = addCustomerEdit(QStringLiteral("dbeTipo"), QStringLiteral("Tipo"), QStringLiteral("TIPOMCL"), 30);
    dbeNuid = addCustomerEdit(QStringLiteral("dbeNuid"), QStringLiteral("Nit"), QStringLiteral("NUIDMCL"), 120);

    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
}

// Adds a read-only entry for a customer field at the right end of the header. An empty label adds
// none. A positive width is an upper limit; 0, as for the name, lets the entry take the spare
// room.
ui::DBEdit* TFrmCustomerPane::addCustomerEdit(const QString& objectName, const QString& label, const QString& field,
                                              int width)
{
    // The cast holds because the constructor gives m_header a QHBoxLayout; changing that layout
    // means changing this line.
    auto* header = static_cast<QHBoxLayout*>(m_header->layout());
    if (!label.isEmpty())
        header->addWidget(new QLabel(label, m_header));
    auto* edit = ui::bind<ui::DBEdit>(dtsClientes, field, objectName, m_header);
    edit->setControlReadOnly(true);
    if (width > 0)
        edit->setMaximumWidth(width);
    header->addWidget(edit, width > 0 ? 0 : 1);
    return edit;
}

// Grids have stretch 1 and the period panels 0, so grids share the spare height while the panels
// stay as low as they can.
ui::DBGrid* TFrmCustomerPane::addGrid(const QString& objectName, data::DataSource* source)
{
    auto* grid = new ui::DBGrid(this);
    grid->setObjectName(objectName);
    grid->setReadOnly(true);
    grid->setDataSource(source);
    m_body->addWidget(grid, 1);
    return grid;
}

// Builds the entries and balance labels but connects nothing and leaves the balances blank; the
// derived class does both. The widgets belong to the panel through their Qt parent, so the
// returned pointers must not be deleted.
TFrmCustomerPane::PeriodPanel TFrmCustomerPane::addPeriodPanel()
{
    PeriodPanel panel;
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlPeriodo"));
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* from = new QLabel(QStringLiteral("Desde"), top);
    panel.from = addDateEntry(top, QStringLiteral("dtpDesde"), gParams.PeriodStart);
    from->setBuddy(panel.from);
    auto* to = new QLabel(QStringLiteral("Hasta"), top);
    panel.to = addDateEntry(top, QStringLiteral("dtpHasta"), gParams.PeriodEnd);
    to->setBuddy(panel.to);
    grid->addWidget(from, 0, 0);
    grid->addWidget(panel.from, 0, 1);
    grid->addWidget(to, 1, 0);
    grid->addWidget(panel.to, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Saldo Anterior"), top), 0, 2);
    panel.previousBalance = amountLabel(top, QStringLiteral("lblSaldoAnterior"));
    grid->addWidget(panel.previousBalance, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Saldo Actual"), top), 1, 2);
    panel.currentBalance = amountLabel(top, QStringLiteral("lblSaldoActual"));
    grid->addWidget(panel.currentBalance, 1, 3);
    // Column 4 holds nothing; it takes the spare width and keeps the entries and balances together
    // on the left.
    grid->setColumnStretch(4, 1);
    body()->addWidget(top);
    return panel;
}

// For panes that show a period without letting the user change it. Both labels come back empty,
// for the caller to fill.
std::pair<QLabel*, QLabel*> TFrmCustomerPane::addPeriodLabels()
{
    auto* period = new QWidget(this);
    period->setObjectName(QStringLiteral("pnlPeriodo"));
    auto* periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->addWidget(new QLabel(QStringLiteral("Desde"), period));
    auto* from = new QLabel(period);
    from->setObjectName(QStringLiteral("lblDesde"));
    periodRow->addWidget(from);
    periodRow->addWidget(new QLabel(QStringLiteral("Hasta"), period));
    auto* to = new QLabel(period);
    to->setObjectName(QStringLiteral("lblHasta"));
    periodRow->addWidget(to);
    periodRow->addStretch(1);
    body()->addWidget(period);
    return {from, to};
}

QDateEdit* TFrmCustomerPane::addDateEntry(QWidget* parent, const QString& objectName, const QDate& date)
{
    auto* entry = new QDateEdit(parent);
    entry->setObjectName(objectName);
    entry->setDisplayFormat(ui::FieldDisplay::datePattern());
    entry->setCalendarPopup(true);
    // Without a valid date the entry keeps the control's own default, so it is never blank.
    if (date.isValid())
        entry->setDate(date);
    return entry;
}

QLabel* TFrmCustomerPane::amountLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    return label;
}

// Sets how fields are shown, not their values. Names the dataset lacks are skipped without a
// message, so a misspelt name only shows up as an unformatted column.
void TFrmCustomerPane::showAmounts(data::Dataset& dataset, const QStringList& money, const QStringList& quantities)
{
    for (const QString& name : money)
        if (data::Field* field = dataset.findField(name))
            field->setCurrency(true);
    // The fallback mask groups thousands and keeps two decimals: 1234.5 appears as 1,234.50 where
    // comma and point are the separators.
    const QString quantityMask =
        gParams.QuantityFormat.isEmpty() ? QStringLiteral("###,##0.00") : gParams.QuantityFormat;
    for (const QString& name : quantities)
        if (data::Field* field = dataset.findField(name))
            field->setDisplayFormat(quantityMask);
}

// Without a configured format the text has two decimals and no thousands separator: 1234.5 gives
// "1234.50".
QString TFrmCustomerPane::valueText(double value)
{
    if (gParams.ValueFormat.isEmpty())
        return QString::number(value, 'f', 2);
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

QString TFrmCustomerPane::quantityText(double value)
{
    if (gParams.QuantityFormat.isEmpty())
        return QString::number(value, 'f', 2);
    return report::DisplayFormat::formatFloat(value, gParams.QuantityFormat);
}

// Shows the customer whose code is in edtCliente and returns true only if the pane's data opened
// too. On each failure caught here the user has been told, m_customer is empty and the pane's data
// has been closed.
bool TFrmCustomerPane::Activar()
{
    HourglassCursor hourglass;
    const QString code = edtCliente->text().trimmed();
    m_customer.clear();
    try {
        // The old detail data is closed before the customer table moves, so the linked tables do
        // not follow it through the change.
        ClosePaneData();
        // The customer table shows this customer only: a code without a
        // customer leaves it empty, and with it every control above.
        if (!tblClientes->active())
            OpenTableOrAbort(*tblClientes);
        // The same code at both ends of the range leaves just that customer. The table stays open
        // between calls; only its range changes.
        tblClientes->setRange({code}, {code});
        // A blank code is refused whatever the range may have left in the table.
        if (code.isEmpty() || tblClientes->isEmpty()) {
            Dialogs::error(QStringLiteral("Cliente No existe"));
            return false;
        }
        m_customer = code;
        OpenPaneData();
        return true;
    } catch (const SilentAbort&) {
        // The table that would not open has told the user already.
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se pudo consultar el cliente: ") + e.message());
    }
    // OpenPaneData() may have failed halfway, with some tables open and others not. A further
    // error while closing them is dropped, since the first one has already been reported.
    m_customer.clear();
    try {
        ClosePaneData();
    } catch (const data::DataError&) {
    }
    return false;
}

bool TFrmCustomerPane::FormKeyDown(QKeyEvent* event)
{
    // Only a plain Escape closes the pane; with Shift, Ctrl or Alt the key goes on to TfmOLM like
    // the others.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeForm();
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

} // namespace zav
