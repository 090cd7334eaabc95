/*
 * Counts a period's purchases per supplier from the journal and stores them on the supplier rows,
 * next to small checks of the credit term and the discount and a call that mirrors a supplier as a
 * third party. RecountYearPurchases runs CountYearPurchases once for the whole period, then walks
 * the supplier table and looks up the figures by code through YearPurchasesOf. The counting ends
 * before the walk starts, so a failing query leaves the suppliers unwritten. The two checks return
 * an empty string for an accepted value and the message to show otherwise.
 */
#include "partners/rules/SupplierRules.h"

#include "frame/core/DocumentCodes.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <cmath>

namespace zav::SupplierRules {

ThirdPartySyncResult SyncSupplierThirdParty(data::Table& thirdParties, const PartnerThirdParty& supplier)
{
    return CustomerRules::SyncThirdParty(thirdParties, supplier, ThirdPartyOwner::Supplier);
}

QHash<QString, YearPurchases> CountYearPurchases(data::Connection& connection, const QDate& from, const QDate& to)
{
    const QVariantMap dates{{QStringLiteral("fecini"), from}, {QStringLiteral("fecfin"), to}};
    QHash<QString, YearPurchases> counted;

    data::Query purchases(&connection);
    purchases.setSql(QStringLiteral("SELECT CDGOINT, COUNT(*) AS NFACTURAS, SUM(VRCRMVK) AS TOTALFACTURADO "
                                    "FROM TBLKONTR WHERE FECHMVK BETWEEN :fecini AND :fecfin GROUP BY CDGOINT"));
    purchases.setParams(dates);
    purchases.open();
    for (purchases.first(); !purchases.eof(); purchases.next()) {
        // operator[] adds a zeroed entry for a code not seen yet, and the grouping gives one row
        // per code.
        YearPurchases& figures = counted[purchases.field(0)->asString()];
        figures.lines = purchases.field(1)->asInteger();
        figures.value = purchases.field(2)->asFloat();
    }
    purchases.close();

    data::Query returns(&connection);
    returns.setSql(QStringLiteral("SELECT CDGOINT, SUM(VRDBMVK) AS TOTALDEVUELTO FROM TBLKONTR "
                                  "WHERE ORITMVK = :origen AND FECHMVK BETWEEN :fecini AND :fecfin "
                                  "GROUP BY CDGOINT"));
    QVariantMap withOrigin = dates;
    withOrigin.insert(QStringLiteral("origen"), QString(kReturnToSupplierOrigin));
    returns.setParams(withOrigin);
    returns.open();
    // The first query already counted these lines and summed their credits, so here just their
    // debits come off. With credits of 1000 over 3 lines and return debits of 200, the code ends
    // with 3 lines and a value of 800.
    for (returns.first(); !returns.eof(); returns.next())
        counted[returns.field(0)->asString()].value -= returns.field(1)->asFloat();
    returns.close();
    return counted;
}

YearPurchases YearPurchasesOf(const QHash<QString, YearPurchases>& counted, const QString& supplierCode)
{
    return counted.value(supplierCode);
}

void RecountYearPurchases(data::Table& suppliers, const QDate& from, const QDate& to)
{
    const QHash<QString, YearPurchases> counted = CountYearPurchases(*suppliers.connection(), from, to);
    // -1 marks an empty table, which has no row to come back to.
    const qint64 current = suppliers.isEmpty() ? -1 : suppliers.bookmark();
    struct ReturnTo
    {
        data::Table& table;
        qint64 recNo;
        // Runs both at a normal end and when an edit or a post throws. The catch matters: an
        // exception leaving a destructor would terminate the program.
        ~ReturnTo()
        {
            try {
                // A refused post can leave the row in edit, so the edit is dropped before the
                // table moves.
                if (table.isEditing())
                    table.cancel();
                if (recNo < 0 || !table.gotoBookmark(recNo))
                    table.first();
            } catch (const data::DataError&) {
                // Where the table stands afterwards is a courtesy: the
                // figures written so far are stored either way.
            }
        }
    } returnTo{suppliers, current};
    for (suppliers.first(); !suppliers.eof(); suppliers.next()) {
        const QString code = suppliers.fieldByName(QStringLiteral("CDGOPRV"))->asString();
        if (code.trimmed().isEmpty())
            continue;
        const YearPurchases figures = YearPurchasesOf(counted, code);
        suppliers.edit();
        suppliers.fieldByName(QStringLiteral("NFA3MPR"))->setAsFloat(figures.lines);
        suppliers.fieldByName(QStringLiteral("CMP3MPR"))->setAsFloat(figures.value);
        suppliers.post();
    }
}

QString CreditTermError(int termDays)
{
    return termDays < 0 ? QStringLiteral("El plazo no puede ser menor que cero") : QString();
}

QString DiscountError(double percent)
{
    // std::lround rounds halves away from zero: -0.4 becomes 0 and passes, -0.5 becomes -1 and is
    // refused.
    return std::lround(percent) < 0 ? QStringLiteral("porcentaje no puede ser menor que cero") : QString();
}

} // namespace zav::SupplierRules
