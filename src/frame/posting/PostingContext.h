#pragma once
// What the posting routines need to know of the session they post for: the
// month their movements go to, the user stamped on the rows they create and
// the decimals amounts are rounded to. Handed to every routine, so posting
// reads no session global and a batch or a test posts for the month and
// user it names.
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

    // Whether the working month is the closing period, where the open
    // documents take no movement.
    bool inClosingPeriod() const;
};

// The context of the session that is open (its month, user and decimals):
// the one place a posting's context comes from the session's parameters.
PostingContext SessionPostingContext();

} // namespace zav
