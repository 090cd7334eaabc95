#pragma once
// The base of the read-only analysis windows over one row of a master: a
// customer, a supplier and, later, an item. It keeps the master's table
// (opened on its key) with the message that tells a code it does not hold,
// and writes once the blocks those windows share:
// - the last purchase and the last payment of the master row, date and value;
// - the master's order lines with their order's own data and their shipment;
// - the master's journal lines (document, description, value, third party,
//   beneficiary, account);
// - the amount labels and "Saldo Anterior" / "Saldo Actual" beside them.
// Nothing in such a window edits.
#include "frame/forms/TfmOLM.h"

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

class TfmAnalysisPane : public TfmOLM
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

    // Money fields show in the company's value format and quantities in its
    // quantity format, never as the bare whole numbers a Double field
    // without decimals would show. Fields are made anew on every open: call
    // it after opening.
    static void showAmounts(data::Dataset& dataset, const QStringList& money, const QStringList& quantities = {});
    // Amounts as the session shows them.
    static QString valueText(double value);
    static QString quantityText(double value);

protected:
    // The master's code not found: its message.
    void tellMissing() const;

    // The keys of the code edit while it has the keyboard: F4 runs search,
    // Enter runs locate and, when that finds nothing, leaves the code
    // selected to be corrected. True when the key was taken.
    bool codeEditKeyDown(QKeyEvent* event, QLineEdit* code, const std::function<void()>& search,
                         const std::function<bool()>& locate);
    // On the window's tool bar: a navigator that moves through source
    // (first, prior, next, last, refresh), and "Salir" that closes the
    // window.
    ui::DBNavigator* browseNavigator(QToolBar* bar, const QString& objectName, data::DataSource* source);
    QToolButton* exitButton(QToolBar* bar);
    // The column the window stands in: its tool bar ("tlbAnalisis") on top,
    // the header the window builds on it (buildHeader gives the panel), and
    // the tab pages ("pgcAnalisis") taking the rest.
    QTabWidget* layOutColumn(QToolBar*& bar, const std::function<QWidget*()>& buildHeader, bool documentMode);
    // The master's code edit ("edtCodigo" or the window's name) and its
    // search button "spbBuscar" beside it on row: the button never takes
    // the keyboard (F4 in the edit runs the search) and runs search when
    // clicked.
    QLineEdit* codeSearch(QBoxLayout* row, QWidget* parent, const QString& objectName, int maxLength, int width,
                          QPushButton*& button, const std::function<void()>& search);

    // A read-only edit bound to a field of the master row.
    ui::DBEdit* masterEdit(QWidget* parent, const QString& objectName, const QString& field);
    // A read-only grid on source.
    static ui::DBGrid* readOnlyGrid(QWidget* parent, const QString& objectName, data::DataSource* source);
    // A label showing an amount, right-aligned.
    static QLabel* amountLabel(QWidget* parent, const QString& objectName);
    // "Saldo Anterior" and "Saldo Actual", each with its amount label named
    // lblSaldoAnterior + suffix and lblSaldoActual + suffix, on one row.
    static QWidget* balanceRow(QWidget* parent, const QString& suffix, QLabel*& previous, QLabel*& current);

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
