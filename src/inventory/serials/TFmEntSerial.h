#pragma once
// "Serialización": the serials of one document line, a sales-invoice line or
// a stock line of a goods receipt. The caller sets the mode and its
// document's values, then calls ShowDocumentSerials. A serial typed and
// confirmed with Enter (in the serial edit, or in the manifest edit, which
// takes the serial edit's text) goes to the line; "Grupo Serial" enters a
// range counted up from the first serial to the last, both included.
//
// One dialog serves the whole session (EntSerialDialog()), made at first
// use; its caller-set values stay as the last caller left them, so each
// caller sets all of them.
#include "inventory/rules/SerialNumbers.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zav {

namespace data {
class DataSource;
class Table;
} // namespace data

namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace ui

class TFmEntSerial : public QDialog
{
    Q_OBJECT
public:
    explicit TFmEntSerial(QWidget* owner = nullptr);
    ~TFmEntSerial() override;

    // Caller-set values: "C" purchase mode, anything else sales mode.
    QString Mode;
    QDate Fecha;
    QString Pedido;
    QString Tercero;
    double Cantidad = 0;
    QLabel* lblCodigo = nullptr;
    QLabel* lblDescripcion = nullptr;

    int ShowDocumentSerials(const QString& source, const QString& prefix, const QString& item, const QString& number);

    SerialNumbers::SerialEntry& entry() { return *m_entry; }

    QLineEdit* edtSerial = nullptr;
    QLineEdit* edtManifiesto = nullptr;
    ui::DBEdit* dbeManifiesto = nullptr;
    QPushButton* btnGrupo = nullptr;
    QWidget* pnlGrupo = nullptr;
    QLabel* lblCantidad = nullptr;
    QLineEdit* edtSerialInicial = nullptr;
    QLineEdit* edtSerialFinal = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnNuevo = nullptr;
    QPushButton* btnSerializar = nullptr;
    QPushButton* btnSalir = nullptr;
    ui::DBGrid* dbgSeriales = nullptr;
    ui::DBNavigator* navSeriales = nullptr;
    data::Table* tblSerial = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterTyped();
    void showGroup();
    void runGroup();
    void newRow();
    void serialize();
    void refreshView();
    void guarded(const std::function<void()>& command);

    std::unique_ptr<SerialNumbers::SerialEntry> m_entry;
    data::DataSource* m_source = nullptr;
};

// The dialog of the session, made at first use on the company-year then
// open; released with the session (it holds that company-year's tables).
TFmEntSerial& EntSerialDialog();
void ReleaseEntSerialDialog();

} // namespace zav
