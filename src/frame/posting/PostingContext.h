#pragma once
// What the posting routines and the business rules need to know of the
// session they work for: the company and year, the month their movements go
// to, the user stamped on the rows they create and the decimals amounts and
// quantities are rounded to. Handed to every routine, so no rule reads a
// session global and a batch or a test works for the month and user it names.
#include <QDate>
#include <QString>

namespace zav {

struct PostingContext
{
    // The working month: "01".."12", or "13" for the closing period.
    QString month;
    // The user a created row or a new third party is stamped with.
    QString user;
    // Decimals of money amounts, rounded before every post.
    int valueDecimals = 2;
    // Decimals of quantities (units of stock).
    int quantityDecimals = 2;
    // The company's own currency code (an order in another currency keeps
    // its pending values in that currency) and the decimals of amounts in
    // the foreign currency.
    QString primaryCurrency;
    int foreignDecimals = 2;
    // The company code as the company list shows it (right-aligned) and the
    // working fiscal year, four digits.
    QString companyCode;
    QString year;
    // First month (1..12) of the fiscal year: where opening balances go.
    int firstMonth = 1;
    // The working month's first and last day, and the cut-off date the
    // ledger and stock reports print (invalid when none was set).
    QDate periodStart;
    QDate periodEnd;
    QDate cutOffDate;

    // Whether the working month is the closing period, where the open
    // documents take no movement.
    bool inClosingPeriod() const;
};

// The date of the session's month with the day kept: the month's last day
// when the day does not exist there (a new document made on the 31st while
// the session works on April is dated the 30th); the period's end in the
// closing period.
QDate DateInSessionMonth(const QDate& date, const PostingContext& context);

// The context of the session that is open (its company, year, month, user
// and decimals):
// the one place a posting's context comes from the session's parameters.
PostingContext SessionPostingContext();

} // namespace zav
