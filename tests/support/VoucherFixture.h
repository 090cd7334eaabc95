#pragma once
// A company-year for the voucher window tests: the administration fixture's
// company 000001 and year 2006 (every table, reserved sources and counters),
// a session in March 2006 as ANA, the small ledger of VoucherLedger.h, and
// the line-entry helpers of the voucher windows.
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/AdminFixture.h"
#include "support/VoucherLedger.h"

#include <map>

namespace zav::test {

class VoucherFixture : public AdminFixture, public VoucherLedger
{
protected:
    VoucherFixture() : VoucherLedger(dm.AdsLocal())
    {
        gParams.UserName = QStringLiteral("ANA");
        gParams.Month = QStringLiteral("03");
        gParams.CutOffDate = gParams.PeriodEnd;
        gParams.ValueDecimals = 2;
        addLedger();
    }
    // One voucher line as the tests enter it.
    struct VoucherLine
    {
        const char* account;
        const char* description;
        double debit;
        double credit;
        const char* party = "";
        const char* nit = "";
        const char* analysis = "";
        const char* centre = "";
    };
    // Writes the line's values into the row being entered in lines.
    static void setLineValues(data::Table& lines, const VoucherLine& l)
    {
        auto set = [&lines](const char* name, const QVariant& value) {
            lines.fieldByName(QString::fromLatin1(name))->setValue(value);
        };
        set("CDGOCTA", QString::fromLatin1(l.account));
        set("DESCMVK", QString::fromUtf8(l.description));
        set("VRDBMVK", l.debit);
        set("VRCRMVK", l.credit);
        set("CDGOINT", QString::fromLatin1(l.party));
        set("NITBMVK", QString::fromLatin1(l.nit));
        set("CDGOANA", QString::fromLatin1(l.analysis));
        set("CDGOCCTO", QString::fromLatin1(l.centre));
    }
};

} // namespace zav::test
