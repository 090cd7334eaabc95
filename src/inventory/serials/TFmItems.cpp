/*
 * Lists the lines of one sales invoice or goods receipt and hands the selected line to the
 * serial-entry dialog. The caller sets Mode and calls ShowDocumentItems, which reads the
 * document's header into members, opens the line query of that mode and runs the dialog modally.
 * The "Serializar" button then joins those members with the current row of the grid. Mode is read
 * again at that point, so it has to stay unchanged while the dialog is open.
 */
#include "inventory/serials/TFmItems.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "inventory/serials/TFmEntSerial.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

// The label is made without a parent; the form layout places it and the tab page that carries the
// layout becomes its owner. It starts empty and is filled by ShowDocumentItems.
QLabel* valueLabel(QFormLayout* form, const QString& caption, const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, l);
    return l;
}

// Trimmed, so padding blanks reach neither the labels nor the values passed on to the serial
// dialog.
QString fieldText(data::Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field))->asString().trimmed();
}

} // namespace

TFmItems::TFmItems(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmItems"));
    setWindowTitle(QStringLiteral("ITEMS FACTURA"));
    auto* layout = new QVBoxLayout(this);
    pgcItems = new QTabWidget(this);
    pgcItems->setObjectName(QStringLiteral("pgcItems"));
    layout->addWidget(pgcItems, 1);

    // The two line queries keep the connection that is current when the dialog is made. To work on
    // another one, release the dialog and let ItemsDialog make a new one.
    data::Connection* companyYear = dmGlobal->AdsLocal();
    qryFacturas = new data::Query(companyYear);
    qryFacturas->setName(QStringLiteral("qryFacturas"));
    qryFacturas->setSql(QStringLiteral("Select * from tblfacit\nwhere fntefac = :Fuente and PrefFac = :Prefijo and "
                                       "cbtefac =  :Factura"));
    m_invoiceLines = new data::DataSource(qryFacturas, this);
    qryCompras = new data::Query(companyYear);
    qryCompras->setName(QStringLiteral("qryCompras"));
    // Only rows with an item code and a positive CANEMVI can be serialised: a row with quantity 3
    // and no item, or with an item and quantity 0, is not listed.
    qryCompras->setSql(QStringLiteral("Select * from tblkontr\nwhere fntemvk = :Fuente and Prefmvk = :Prefijo and "
                                      "cbtemvk =  :Factura\nand CDGOINT <> '' AND CANEMVI > 0"));
    m_voucherLines = new data::DataSource(qryCompras, this);

    // Made without a parent because addTab below takes the page over.
    tbsFacturas = new QWidget;
    tbsFacturas->setObjectName(QStringLiteral("tbsFacturas"));
    auto* sales = new QVBoxLayout(tbsFacturas);
    auto* salesHead = new QFormLayout;
    lblFactura = valueLabel(salesHead, QStringLiteral("Factura"), "lblFactura");
    lblCliente = valueLabel(salesHead, QStringLiteral("Cliente"), "lblCliente");
    lblFecha = valueLabel(salesHead, QStringLiteral("Fecha"), "lblFecha");
    lblPedido = valueLabel(salesHead, QStringLiteral("Pedido No"), "lblPedido");
    sales->addLayout(salesHead);
    dbgFacturas = new ui::DBGrid(tbsFacturas);
    dbgFacturas->setObjectName(QStringLiteral("dbgFacturas"));
    dbgFacturas->setDataSource(m_invoiceLines);
    dbgFacturas->setColumns({ui::GridColumn{QStringLiteral("CDGOINV"), QStringLiteral("ARTICULO")},
                             ui::GridColumn{QStringLiteral("CANSFAC"), QStringLiteral("CANTIDAD")}});
    // The grid serves only to choose a line; its current row is what serialize reads.
    dbgFacturas->setReadOnly(true);
    sales->addWidget(dbgFacturas, 1);
    pgcItems->addTab(tbsFacturas, QStringLiteral("FACTURAS"));

    tbsCompras = new QWidget;
    tbsCompras->setObjectName(QStringLiteral("tbsCompras"));
    auto* purchases = new QVBoxLayout(tbsCompras);
    auto* purchaseHead = new QFormLayout;
    lblComprobante = valueLabel(purchaseHead, QStringLiteral("Factura"), "lblComprobante");
    lblProveedor = valueLabel(purchaseHead, QStringLiteral("Proveedor"), "lblProveedor");
    lblFechaCompra = valueLabel(purchaseHead, QStringLiteral("Fecha"), "lblFechaCompra");
    lblOrden = valueLabel(purchaseHead, QStringLiteral("Orden "), "lblOrden");
    purchases->addLayout(purchaseHead);
    dbgCompras = new ui::DBGrid(tbsCompras);
    dbgCompras->setObjectName(QStringLiteral("dbgCompras"));
    dbgCompras->setDataSource(m_voucherLines);
    dbgCompras->setColumns({ui::GridColumn{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                            ui::GridColumn{QStringLiteral("CANEMVI"), QStringLiteral("CANTIDAD")},
                            ui::GridColumn{QStringLiteral("MANIFIESTO"), QStringLiteral("MANIFIESTO")}});
    dbgCompras->setReadOnly(true);
    purchases->addWidget(dbgCompras, 1);
    pgcItems->addTab(tbsCompras, QStringLiteral("COMPRAS"));

    auto* buttons = new QHBoxLayout;
    btnSerializar = new QPushButton(QStringLiteral("Serializar"), this);
    btnSerializar->setObjectName(QStringLiteral("btnSerializar"));
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    // In a QDialog, Enter presses an auto-default button. Turning that off keeps Enter in the grid
    // from starting the serialisation or closing the dialog.
    for (QPushButton* b : {btnSerializar, btnSalir})
        b->setAutoDefault(false);
    buttons->addWidget(btnSerializar);
    buttons->addStretch();
    buttons->addWidget(btnSalir);
    layout->addLayout(buttons);
    // No exception may pass from a slot into Qt's event loop, so all standard ones end here. An
    // aborted operation ends silently, any other error is shown; the abort handler has to stay
    // first so that the general one cannot take its place.
    connect(btnSerializar, &QPushButton::clicked, this, [this] {
        try {
            serialize();
        } catch (const data::OperationAborted&) {
        } catch (const std::exception& e) {
            Dialogs::error(QString::fromUtf8(e.what()));
        }
    });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

// The data sources are children of the dialog, yet they are deleted here so that they go before
// the queries they refer to. Qt removes a deleted child from its parent, so nothing is deleted
// twice.
TFmItems::~TFmItems()
{
    delete m_invoiceLines;
    delete m_voucherLines;
    delete qryFacturas;
    delete qryCompras;
}

// The comparison ignores surrounding blanks but not case: " C " is purchase mode, "c" is sales
// mode.
bool TFmItems::purchase() const
{
    return Mode.trimmed() == QStringLiteral("C");
}

// Returns the result of exec(), so it comes back only when the dialog closes. A document without a
// header row leaves party, date and order empty, but its lines are still read and the dialog still
// opens.
int TFmItems::ShowDocumentItems(const QString& source, const QString& prefix, const QString& number)
{
    m_source = source.trimmed();
    m_prefix = prefix.trimmed();
    m_number = number.trimmed();
    // The header and line statements of both modes use the same three parameter names, so one map
    // serves them all.
    const QVariantMap key{{QStringLiteral("Fuente"), m_source},
                          {QStringLiteral("Prefijo"), m_prefix},
                          {QStringLiteral("Factura"), m_number}};
    // Both tabs are set on each call, because the dialog is reused and the previous call may have
    // been in the other mode.
    pgcItems->setTabVisible(pgcItems->indexOf(tbsFacturas), !purchase());
    pgcItems->setTabVisible(pgcItems->indexOf(tbsCompras), purchase());
    data::Query header(dmGlobal->AdsLocal());
    if (purchase()) {
        header.setSql(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT, CLPRDCT, FECHDCT, NPEDMVI FROM TBLKONDC "
                                     "WHERE FNTEDCT = :Fuente AND PREFDCT = :Prefijo AND CBTEDCT = :Factura"));
        header.setParams(key);
        OpenTableOrAbort(header);
        m_party = header.isEmpty() ? QString() : fieldText(header, "CLPRDCT");
        m_date = header.isEmpty() ? QDate() : header.fieldByName(QStringLiteral("FECHDCT"))->asDate();
        m_order = header.isEmpty() ? QString() : fieldText(header, "NPEDMVI");
        // Source "FV", prefix "A" and number "100" show as "FV-A-100"; an empty prefix leaves both
        // dashes, "FV--100".
        lblComprobante->setText(m_source + QLatin1Char('-') + m_prefix + QLatin1Char('-') + m_number);
        lblProveedor->setText(m_party);
        lblFechaCompra->setText(QLocale().toString(m_date, QLocale::ShortFormat));
        lblOrden->setText(m_order);
        // The query may still be open on the document of an earlier call, so it is closed before
        // it gets the new key.
        qryCompras->close();
        qryCompras->setParams(key);
        OpenTableOrAbort(*qryCompras);
        pgcItems->setCurrentWidget(tbsCompras);
        dbgCompras->setFocus();
    } else {
        header.setSql(QStringLiteral("SELECT CDGOCLI, FECHFAC, PEDIPDC FROM TBLFACCB "
                                     "WHERE FNTEFAC = :Fuente AND PREFFAC = :Prefijo AND CBTEFAC = :Factura"));
        header.setParams(key);
        OpenTableOrAbort(header);
        m_party = header.isEmpty() ? QString() : fieldText(header, "CDGOCLI");
        m_date = header.isEmpty() ? QDate() : header.fieldByName(QStringLiteral("FECHFAC"))->asDate();
        m_order = header.isEmpty() ? QString() : fieldText(header, "PEDIPDC");
        lblFactura->setText(m_source + QLatin1Char('-') + m_prefix + QLatin1Char('-') + m_number);
        lblCliente->setText(m_party);
        lblFecha->setText(QLocale().toString(m_date, QLocale::ShortFormat));
        lblPedido->setText(m_order);
        qryFacturas->close();
        qryFacturas->setParams(key);
        OpenTableOrAbort(*qryFacturas);
        pgcItems->setCurrentWidget(tbsFacturas);
        dbgFacturas->setFocus();
    }
    return exec();
}

// Works on the row the grid stands on and does nothing when there is none. The two modes differ
// only in the query and field names used; the serial dialog receives the same set of values in
// both.
void TFmItems::serialize()
{
    data::Query& lines = purchase() ? *qryCompras : *qryFacturas;
    if (!lines.active() || lines.isEmpty())
        return;
    TFmEntSerial& entry = EntSerialDialog();
    // Every caller sets all the values: the dialog keeps the last ones.
    entry.Mode = purchase() ? QStringLiteral("C") : QString();
    // Date, order and party belong to the whole document, so they come from the header read by
    // ShowDocumentItems and not from the line.
    entry.Fecha = m_date;
    entry.Pedido = m_order;
    entry.Tercero = m_party;
    const QString item = fieldText(lines, purchase() ? "CDGOINT" : "CDGOINV");
    entry.Cantidad = lines.fieldByName(purchase() ? QStringLiteral("CANEMVI") : QStringLiteral("CANSFAC"))->asFloat();
    entry.lblCodigo->setText(item);
    entry.lblDescripcion->setText(fieldText(lines, purchase() ? "DESCMVK" : "DESCFAC"));
    entry.ShowDocumentSerials(m_source, m_prefix, item, m_number);
}

namespace {

// A QPointer turns null when the dialog is destroyed by any route, so ItemsDialog makes a new one
// instead of returning a dead object.
QPointer<TFmItems>& sessionItemsDialog()
{
    static QPointer<TFmItems> dialog;
    return dialog;
}

} // namespace

// The dialog has no owner that would delete it; it lives until ReleaseItemsDialog.
TFmItems& ItemsDialog()
{
    QPointer<TFmItems>& dialog = sessionItemsDialog();
    if (!dialog)
        dialog = new TFmItems(nullptr);
    return *dialog;
}

// Deleting a null pointer does nothing, so this can be called before the first use or twice.
// References obtained from ItemsDialog are invalid afterwards.
void ReleaseItemsDialog()
{
    delete sessionItemsDialog().data();
}

} // namespace zav
