#pragma once
// What the account-carrying inventory masters (warehouses, inventory groups)
// share: an account edit with its search button on a form row, the edits
// that take digits only, and the check that runs when the user leaves an
// edit for another control of the window.
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QFormLayout;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBEdit;
}

namespace zav::InventoryAccountRows {

// The account families of a warehouse or a group: the group box, then per
// VAT kind (taxed, exempt, excluded) the field and the component name.
struct Family
{
    const char* caption;
    const char* fields[3];
    const char* names[3];
};
inline constexpr Family kFamilies[] = {
    {"Ventas", {"CTAVTAG", "CTAVTAE", "CTAVTAX"}, {"CtaVtaG", "CtaVtaE", "CtaVtaX"}},
    {"Descuentos", {"CTADESG", "CTADESE", "CTADESX"}, {"CtaDesG", "CtaDesE", "CtaDesX"}},
    {"Devoluciones", {"CTADEVG", "CTADEVE", "CTADEVX"}, {"CtaDevG", "CtaDevE", "CtaDevX"}},
    {"Costo de Ventas", {"CTACVNG", "CTACVNE", "CTACVNX"}, {"CtaCvnG", "CtaCvnE", "CtaCvnX"}},
};
inline constexpr const char* kKindCaptions[] = {"Cta. Gravados", "Cta. Exentos", "Cta. Excluidos"};
// The labels the required-field message uses ("Excentos" as stored).
inline constexpr const char* kKindLabels[] = {"Cta. Gravados", "Cta. Excentos", "Cta. Excluidos"};

struct AccountRow
{
    ui::DBEdit* edit = nullptr;
    // "Buscar Cuenta": never reached by the keyboard walk, F4 in the edit
    // runs it while it shows.
    QPushButton* button = nullptr;
};

AccountRow Add(QFormLayout* form, const QString& label, data::DataSource* source, const QString& field,
               const QString& editName, const QString& buttonName);

// Letters and special characters typed into the edit are dropped.
void AcceptDigitsOnly(QWidget* edit);

// Runs check once the keyboard has left the edit for another control of the
// same window (not when the window itself loses it to a message box).
void OnLeave(QWidget* edit, const std::function<void()>& check);

// The four families' group boxes in a grid added to the page, each with its
// three rows in order; added runs on each row as it is made (family index
// 0..3).
QList<AccountRow> AddFamilies(QVBoxLayout* page, QWidget* parent, data::DataSource* source,
                              const std::function<void(const AccountRow& row, int family)>& added = {});

// Each row's search button runs search with the table its accounts are
// chosen from and the row's field.
void ConnectSearches(QObject* context, const QList<std::pair<AccountRow, data::Table*>>& rows,
                     const std::function<void(data::Table* accounts, const QString& field)>& search);

} // namespace zav::InventoryAccountRows
