#pragma once
// The base of the read-only analysis windows over one row of a master: a
// customer, a supplier and, later, an item. It keeps the master's table
// (opened on its key) with the message that tells a code it does not hold,
// and writes once the blocks those windows share:
// - the last purchase and the last payment of the master row, date and value;
// - the master's order lines with their order's own data and their shipment;
// - the master's journal lines (document, description, value, third party,
//   beneficiary, account);
// on the read-only form's kit (code keys, navigator, grid, amounts).
#include "frame/forms/TfmReadOnlyForm.h"

#include <QStringList>
#include <QVariant>
#include <functional>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace zav {

namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace ui

class TfmAnalysisPane : public TfmReadOnlyForm
{
    Q_OBJECT
public:
    // The master the window looks at: its table, the key the other tables
    // link by, and the message for a code it does not hold.
    struct Master
    {
        QString table;              // TBLCLICB, TBLPRVCB
        QString key;                // CDGOCLI, CDGOPRV
        QString missing;            // "Cliente No existe", "Proveedor no existe"
        QString component;          // the table's component name: tblClientes, tblProveedor
        QString source;             // its data source's: dtsClientes, dtsProveedor
        bool missingIsError = true; // the message with the error icon, or plain
    };

    TfmAnalysisPane(QWidget* owner, const Master& master);

    data::Table* masterTable() const { return m_masterTable; }
    data::DataSource* masterSource() const { return m_masterSource; }
    const Master& master() const { return m_master; }

protected:
    // The master's code not found: its message.
    void tellMissing() const;

    // The column the window stands in: its tool bar ("tlbAnalisis") on top,
    // the header the window builds on it (buildHeader gives the panel), and
    // the tab pages ("pgcAnalisis") taking the rest.
    QTabWidget* layOutColumn(QToolBar*& bar, const std::function<QWidget*()>& buildHeader, bool documentMode);

    // A read-only edit bound to a field of the master row.
    ui::DBEdit* masterEdit(QWidget* parent, const QString& objectName, const QString& field);

    // "Ultima Compra" and "Ultimo Pago" of the master row: each date and
    // value field (dbeUltCompra, dbeVlrCompra, dbeUltPago, dbeVlrPago).
    struct LastMoves
    {
        QString purchaseDate, purchaseValue, paymentDate, paymentValue;
    };
    QWidget* lastMovesBlock(QWidget* parent, const LastMoves& fields);

    // The master's journal lines (TBLKONTR linked by CDGOINT), with the
    // document (source and voucher) and the value (debit less credit)
    // computed, in the grid "dbgMovimientos".
    struct Journal
    {
        data::Table* table = nullptr;
        data::DataSource* source = nullptr;
        ui::DBGrid* grid = nullptr;
    };
    Journal journalGrid(QWidget* parent);

    // Order lines linked to the master row, with their order's data and
    // their shipment looked up: each header field is read through lineKeys
    // onto the header's headerKeys under the name the lines show it by; the
    // shipment's date (FCHKBSK) and guide (GUIABSK) come through
    // shipmentKeys of the line. An order or a shipment that is not there
    // leaves its columns empty.
    struct HeaderField
    {
        QString name;  // as the lines show it
        QString field; // of the header
        bool date = false;
        int size = 0;
    };
    struct OrderLinks
    {
        data::Table* headers = nullptr;
        QString lineKeys, headerKeys;
        QList<HeaderField> headerFields;
        data::Table* shipments = nullptr;
        QString shipmentKeys;
    };
    void linkOrderLines(data::Table* lines, const OrderLinks& links);
    // The VAT rate of an order as the lines show it: text, so that an order
    // that is not there shows nothing rather than a zero rate.
    static QString orderRateText(const QVariant& rate);

private:
    Master m_master;
    data::Table* m_masterTable = nullptr;
    data::DataSource* m_masterSource = nullptr;
};

} // namespace zav
