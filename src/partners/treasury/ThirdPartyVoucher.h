#pragma once
// What the cash receipt from a third party and the payment voucher to a
// third party share, whatever receipt base each stands on: the third party
// named by its NIT in the header (ThirdPartyEntry), the counter-account typed
// before the first line (CounterAccountEntry), and the steps either window
// takes with them: their place on the header and in Enter's walk, the list
// of vouchers without customer or supplier, the new line's defaults, the
// checks before a line, the keys.
#include "partners/treasury/CounterAccountEntry.h"
#include "partners/treasury/ThirdPartyEntry.h"

#include <QObject>
#include <QString>
#include <functional>

class QKeyEvent;
class QWidget;

namespace zav {

namespace data {
class Dataset;
class DataSource;
class Table;
} // namespace data

class ThirdPartyVoucher : public QObject
{
    Q_OBJECT
public:
    struct Tables
    {
        data::Table* header; // the voucher's header, with its "Tercero" look-up field
        data::DataSource* headerSource;
        data::Table* parties; // the third parties
        data::DataSource* partiesSource;
        data::Table* counterAccounts; // TBLKONCB, filtered to the counter-accounts
    };
    // run: the window's way of running a command (its errors told);
    // codeCaption: the third-party search's caption over the NIT column.
    ThirdPartyVoucher(QWidget* panel, const Tables& tables, std::function<void(std::function<void()>)> run,
                      const QString& codeCaption, CounterAccountEntry::Accounts accounts);

    // Both on new rows of the header's grid, and Enter's walk through the
    // header: the concept, the cash account (when the window has one), the
    // NIT, the counter-account, the lines.
    void place(QWidget* panel, QWidget* conceptEdit, QWidget* cashAccount, QWidget* lines);

    // The header list narrowed to the vouchers without customer or supplier;
    // true when the filter changed.
    static bool narrowToThirdParties(QString& periodFilter);

    // --- The header ---------------------------------------------------------------
    // When it opens, before the form hooks its look-up checks: the NIT's
    // caption, required mark and master (ThirdPartyEntry::prepareHeader).
    void headerOpened(data::Dataset& header);
    // A new voucher starts with no counter-account.
    void headerStarted();
    // Before it is saved: a NIT set another way is checked too.
    void checkHeader(data::Dataset& header);
    // The NIT's search button while a new header takes one; the
    // counter-account while the voucher is in progress and before its first
    // line, and no longer.
    void updateControls(bool inProgress, bool linePosted);
    // The searches "Seleccione un Tercero" and "Seleccione una Cuenta".
    void spbTerceroClick();
    void spbContrapartidaClick();
    // The counter-account typed is one of the counter-accounts; false after
    // telling why.
    bool ValidateCounterAccount();

    // Whether a line may start: while the voucher is in progress, the
    // counter-account must be one (false after its message).
    bool allowsLine(bool inProgress) const;
    // A new line goes to the counter-account, with the header's third party
    // and its name.
    void fillNewLine(data::Dataset& line) const;
    // Before a line is saved: the counter-account is checked, and a line
    // without account takes it. False after the message.
    bool prepareLineSave(data::Dataset& line) const;
    // F4 and Enter on the counter-account, F4 on the NIT. True when taken.
    bool handleFormKey(QKeyEvent* event);

    ThirdPartyEntry* thirdParty = nullptr;
    CounterAccountEntry* counterAccount = nullptr;

private:
    data::Table* m_header;
    data::Table* m_parties;
};

} // namespace zav
