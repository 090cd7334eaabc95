#pragma once
// The "Clientes" or "Proveedores" page of the opening-balances window: the
// customers (suppliers) of the current receivable (payable) account, each
// with its opening, which grows only by the instalments entered through
// TfmEntradaSaldoIni ("Adicionar Documento", or the save of a new row) and
// is corrected through the statement window's entry mode ("Ver Documentos").
// The page keeps its own rows, documents and total label; the window hosts it
// in its tab, tells it the current account and asks it, when the user leaves
// the account, whether a row is being edited and what the rows add up to.
#include "ledger/rules/OpeningDocuments.h"
#include "platform/data/DataFwd.h"
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QToolButton;

namespace zav {

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

class OpeningPartyPage : public QWidget
{
    Q_OBJECT
public:
    // connection is the company-year connection; it must outlive the page.
    OpeningPartyPage(OpeningPartyKind kind, data::Connection& connection, QWidget* parent = nullptr);
    ~OpeningPartyPage() override;

    // Called by the window when its current account changes (and once on
    // arrival): the rows are restricted to the account, and thirdParties
    // says whether the window shows the account's "Terceros" page (then
    // every opening change is carried into TBLKONTH). The account's own
    // opening is read from its TBLKONHI row whenever a check needs it, so a
    // change on the "Contabilidad" page is seen at once. Shows the total.
    void setAccount(const QString& account, bool thirdParties);
    QString account() const { return m_account; }

    // For the window's leave check: the history table ("TBLCLIHI" or
    // "TBLPRVHI") and its opening column, the signed sum of that column over
    // the account's rows, and whether a row is being inserted or edited.
    QString tableName() const;
    QString openingColumn() const;
    double total() const;
    bool isEditing() const;

    // Sets the total label to "TOTAL: " + the rows' sum as money.
    void showTotal();

    OpeningPartyKind kind() const { return m_kind; }

    // Components, by their names in the window: the rows (tblClihi /
    // tblPrvHi), the grid dbgCliente / dbgProveedor, the navigator, the
    // buttons spbNewCli / spbNewPrv and spbDocCli / spbDocProv, and the
    // total label lblTotalCliente / lblTotalProveedor.
    data::Table* tblRows = nullptr;
    data::DataSource* dtsRows = nullptr;
    ui::DBGrid* dbgRows = nullptr;
    ui::DBNavigator* navRows = nullptr;
    QToolButton* spbNew = nullptr;
    QToolButton* spbDoc = nullptr;
    QLabel* lblTotal = nullptr;

Q_SIGNALS:
    // A save or a statement session changed the account's TBLKONTH rows: the
    // window refreshes its "Terceros" page.
    void thirdPartiesChanged();

private:
    QString currentHolder() const;
    void updateButtons();
    // F4 in the grid: in a new row the picked holder fills it, elsewhere
    // the grid moves to the holder's row.
    void pickHolder();
    bool holderOnAccount(const QString& holder) const;
    bool holderHasNoDocuments(const QString& holder) const;
    void saveRow();
    // The instalment dialog and, after OK, every check of the entry; the
    // entry to write, or nothing when refused or cancelled.
    std::optional<InstalmentEntry> askEntry(const QString& holder);
    void beforeRowPost(data::Dataset& row);
    void afterRowPost();
    void writeInstalments(const QString& holder, const InstalmentEntry& entry);
    // "Adicionar Documento" and "Ver Documentos".
    void addDocument();
    void showDocuments();

    struct Private;
    Private* d;
    OpeningPartyKind m_kind;
    QString m_account;
};

} // namespace zav
