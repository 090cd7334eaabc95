/*
 * Joins the third-party entry and the counter-account entry into the steps a voucher window calls:
 * placing the controls, preparing and checking the header, then starting and saving lines. Most
 * methods pass straight on to one of the two entries. The line steps combine them: fillNewLine()
 * copies the header's NIT and the counter-account into a new line, and prepareLineSave() validates
 * the counter-account before lending it to a line that has none.
 */
#include "partners/treasury/ThirdPartyVoucher.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"

#include <QGridLayout>
#include <QLineEdit>

namespace zav {

ThirdPartyVoucher::ThirdPartyVoucher(QWidget* panel, const Tables& tables,
                                     std::function<void(std::function<void()>)> run, const QString& codeCaption,
                                     CounterAccountEntry::Accounts accounts)
    : QObject(panel), m_header(tables.header), m_parties(tables.parties)
{
    // The runner is copied into this entry, not moved, because the counter-account entry below
    // needs it as well.
    thirdParty = new ThirdPartyEntry(panel, tables.header, tables.headerSource, tables.parties, tables.partiesSource,
                                     run, codeCaption);
    counterAccount = new CounterAccountEntry(panel, tables.counterAccounts, run, accounts);
}

void ThirdPartyVoucher::place(QWidget* panel, QWidget* conceptEdit, QWidget* cashAccount, QWidget* lines)
{
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout())) {
        // Read once, before anything is added, since adding a row makes the count grow. With rows
        // 0 to 5 in use it is 6, so the NIT goes on row 6 and the counter-account on row 7.
        const int row = grid->rowCount();
        thirdParty->addToGrid(grid, row);
        counterAccount->addToGrid(grid, row + 1);
    }
    if (!conceptEdit || !lines)
        return;
    QWidget* before = conceptEdit;
    // Each setTabOrder() call links just two widgets, so the calls must follow the walk. Without a
    // cash account the concept leads directly to the NIT.
    if (cashAccount) {
        QWidget::setTabOrder(conceptEdit, cashAccount);
        before = cashAccount;
    }
    QWidget::setTabOrder(before, thirdParty->edit);
    QWidget::setTabOrder(thirdParty->edit, counterAccount->edit);
    QWidget::setTabOrder(counterAccount->edit, lines);
}

bool ThirdPartyVoucher::narrowToThirdParties(QString& periodFilter)
{
    // The condition is recognised at the front of the filter, so a second call on the same string
    // adds nothing and returns false.
    if (periodFilter.startsWith(QStringLiteral("CLPRDCT = ''")))
        return false;
    periodFilter = QStringLiteral("CLPRDCT = '' AND ") + periodFilter;
    return true;
}

void ThirdPartyVoucher::headerOpened(data::Dataset& header)
{
    thirdParty->prepareHeader(header);
}

void ThirdPartyVoucher::headerStarted()
{
    counterAccount->clear();
}

void ThirdPartyVoucher::checkHeader(data::Dataset& header)
{
    thirdParty->checkBeforePost(header);
}

void ThirdPartyVoucher::updateControls(bool inProgress, bool linePosted)
{
    thirdParty->updateButton();
    // The two flags matter together: a voucher in progress with a line already posted hides the
    // counter-account, as does no voucher at all.
    counterAccount->setShown(inProgress && !linePosted);
}

void ThirdPartyVoucher::spbTerceroClick()
{
    thirdParty->search();
}

void ThirdPartyVoucher::spbContrapartidaClick()
{
    counterAccount->search();
}

bool ThirdPartyVoucher::ValidateCounterAccount()
{
    return counterAccount->validate();
}

bool ThirdPartyVoucher::allowsLine(bool inProgress) const
{
    // With no voucher in progress the answer is true and the counter-account is not asked.
    return !inProgress || counterAccount->allowsLine();
}

void ThirdPartyVoucher::fillNewLine(data::Dataset& line) const
{
    // Trimmed once, so the NIT stored in the line is the same text that finds the name. A blank
    // NIT gives a blank name without a look-up.
    const QString nit = m_header->fieldByName(QStringLiteral("BENEDCT"))->asString().trimmed();
    line.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(counterAccount->code());
    line.fieldByName(QStringLiteral("NITBMVK"))->setAsString(nit);
    line.fieldByName(QStringLiteral("BENEMVK"))
        ->setAsString(nit.isEmpty()
                          ? QString()
                          : m_parties->lookup(QStringLiteral("NITBTCR"), nit, QStringLiteral("BENETCR")).toString());
}

bool ThirdPartyVoucher::prepareLineSave(data::Dataset& line) const
{
    // Validation comes first, so that the code copied below has passed it. It also runs for a line
    // that already has its own account, and that account is then kept.
    if (!counterAccount->validate())
        return false;
    data::Field* account = line.fieldByName(QStringLiteral("CDGOCTA"));
    if (account->asString().trimmed().isEmpty())
        account->setAsString(counterAccount->code());
    return true;
}

bool ThirdPartyVoucher::handleFormKey(QKeyEvent* event)
{
    // The counter-account sees the key first; the NIT is asked only if it was not taken there.
    return counterAccount->handleFormKey(event) || thirdParty->handleFormKey(event);
}

} // namespace zav
