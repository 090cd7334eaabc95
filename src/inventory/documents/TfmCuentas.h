#pragma once
// "Transacciones a Cuentas Contables": the modal dialog in which the user
// adds to a transformation document the ledger lines that carry no item
// (labour, overheads, services), so that the produced items' value balances
// against the components. Rows are inserted and deleted, never changed once
// saved: each save posts the row into the ledger histories, each delete
// reverses it, and the caller's header totals follow through its two deltas
// and OnLinesChanged, all in the row's one unit of work.
#include "frame/forms/TfmOLM.h"

#include <functional>
#include <memory>

class QPushButton;

namespace zav::data {
class DataSource;
class Field;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class Transformation;

class TfmCuentas : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmCuentas(QWidget* owner = nullptr);
    ~TfmCuentas() override;

    // Shows the account lines of the header's current document modally;
    // answers 1 once the dialog is closed.
    int ShowForDocument(data::DataSource* headerSource);
    // The rows of the header's document opened, without showing the dialog
    // modally (the caller shows it).
    void OpenForDocument(data::DataSource* headerSource);

    // --- Virtual operations --------------------------------------------------
    // A filled value must be found in its lookup table.
    virtual void ValidateLookupField(data::Field& field);
    virtual bool ValidateAccountLine();

    bool CheckRequiredFields(data::Dataset& dataset);
    void PostAccountLine();
    void UnpostAccountLine();

    // What the caller hands over: its header deltas (written before each
    // change) and the notification run after each, inside the row's unit.
    double* FDebitDelta = nullptr;
    double* FCreditDelta = nullptr;
    std::function<void()> OnLinesChanged;

    data::Table* tblMaestro = nullptr;
    data::DataSource* dtsMaestro = nullptr;
    data::Table* tblCuenta = nullptr;
    data::Table* tblTercero = nullptr;
    data::Table* tblAnalisis = nullptr;
    data::Table* tblCCosto = nullptr;
    data::DataSource* dtsCuenta = nullptr;
    data::DataSource* dtsTercero = nullptr;
    data::DataSource* dtsAnalisis = nullptr;
    data::DataSource* dtsCCosto = nullptr;
    ui::DBGrid* dbgMaestro = nullptr;
    ui::DBNavigator* dbnMaestro = nullptr;
    QPushButton* btnCerrar = nullptr;

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void tblMaestroNewRecord(data::Dataset& dataset);
    void tblMaestroBeforePost(data::Dataset& dataset);
    void tblMaestroBeforeDelete(data::Dataset& dataset);
    void CDGOCTAChange(data::Field& field);
    void dbgMaestroEditButtonClick();

private:
    void hookFields();
    // The demand flags of the row's account: third party, analysis, cost centre.
    void demands(bool& thirdParty, bool& analysis, bool& costCentre) const;
    void setColumnEditable(const QString& field, bool editable);

    data::DataSource* m_header = nullptr;
    std::unique_ptr<Transformation> m_rules;
};

} // namespace zav
