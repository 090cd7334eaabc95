#pragma once
// "Adicionar Documento": the key of a customer or supplier document that is
// not in the open-document table yet (type, prefix, number, due date and
// reference; with the sales representative and zone for the cash receipts).
// The picker turns what it returns into the line's reference text.
#include <QDate>
#include <QDialog>
#include <QString>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBDateEdit;
class DateEdit;
class DBLookupComboBox;
} // namespace zav::ui

namespace zav {

class TfmAddDocumento : public QDialog
{
    Q_OBJECT
public:
    explicit TfmAddDocumento(QWidget* parent = nullptr);
    ~TfmAddDocumento() override;

    // Shows the "Vendedor"/"Zona" group and fills its lists (representatives
    // of TBLRPVCB, zones of TBLPARMX). False, with the table's message
    // shown, when a list table will not open.
    bool setSalesFieldsVisible(bool visible);
    bool salesFieldsVisible() const { return m_salesFields; }

    // True when the typed due date is strictly later than the limit date.
    bool IsDocumentDateValid() const;

    // What was accepted: type and prefix zero-filled to 2, the number to 6.
    QString documentType() const;
    QString documentPrefix() const;
    QString documentNumber() const;
    QDate dueDate() const;
    QString reference() const;
    // Keys of the chosen representative and zone (empty when none).
    QString salesRep() const;
    QString zone() const;
    // The 36-character reference text of the accepted document, in the
    // sales form when the group is shown.
    QString referenceText() const;

    // Components.
    QLineEdit* edtTipo = nullptr;
    QLineEdit* edtPrefijo = nullptr;
    QLineEdit* edtDocumento = nullptr;
    ui::DBDateEdit* dteVence = nullptr;
    QLineEdit* edtReferencia = nullptr;
    QGroupBox* grpVendedor = nullptr;
    ui::DBLookupComboBox* cboVendedor = nullptr;
    ui::DBLookupComboBox* cboZona = nullptr;
    ui::DateEdit* dteValida = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void okClicked();

private:
    bool m_salesFields = false;
    data::Table* m_reps = nullptr;
    data::Table* m_zones = nullptr;
    data::DataSource* m_repSource = nullptr;
    data::DataSource* m_zoneSource = nullptr;
};

} // namespace zav
