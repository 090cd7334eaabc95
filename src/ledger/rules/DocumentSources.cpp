/*
 * Maintains the rows of TBLPARFT and their monthly counter rows in TBLFTEHI, and answers what may
 * be done with a given source code. The refusal functions return the message to show, or an empty
 * string when the action may go on. Nothing here keeps state: each function works on the code and
 * connection it is handed. EnsureReservedSources opens its own units of work, while the two
 * counter-row functions write directly and leave the transaction to their caller.
 */
#include "ledger/rules/DocumentSources.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

namespace zav::DocumentSources {

namespace {

// Blanks around the code are ignored, but case counts: "AI " matches "AI" and "ai" does not.
bool isOneOf(const QString& code, std::initializer_list<const char*> codes)
{
    const QString c = code.trimmed();
    for (const char* x : codes)
        if (c == QLatin1String(x))
            return true;
    return false;
}

// withDefault picks the INSERT that EnsureReservedSources runs: true also writes CONSDEF as 0,
// false leaves that column out of the statement.
struct Reserved
{
    const char* code;
    const char* name;
    int sourceClass;
    bool withDefault;
};

// The names of "CC" and "55" end with a blank, as the stored rows always had.
const Reserved kReserved[] = {
    {"CC", "NOTAS CONTABILIDAD - CIERRE ", 2, false},
    {"55", "ASIENTOS DE CIERRE ", 2, false},
    {"98", "DESPACHO MERCANCIA", 22, true},
    {"99", "GUIA DE TRANSPORTE", 22, true},
};

// COUNT(*) gives one row even when nothing matches, so the field is read without testing for an
// empty result.
bool sourceExists(data::Connection& connection, const QString& code)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLPARFT WHERE CDGOFTE = :code"));
    q.bind(QStringLiteral("code"), code);
    q.open();
    return q.field(0)->asInteger() > 0;
}

} // namespace

QString EditRefusal(const QString& code)
{
    return isOneOf(code, {"AI", "CC"}) ? QStringLiteral("Registro no puede ser modificado") : QString();
}

// "21" and "22" are refused here but not by EditRefusal: they can be changed, not removed.
QString DeleteRefusal(const QString& code)
{
    return isOneOf(code, {"21", "22", "AI", "CC"}) ? QStringLiteral("Registro no puede ser eliminado") : QString();
}

QString SaveRefusalBeforeChecks(const QString& code)
{
    return isOneOf(code, {"AI", "CC"}) ? QStringLiteral("Código reservado para uso interno del sistema") : QString();
}

QString SaveRefusalAfterChecks(const QString& code)
{
    return isOneOf(code, {"55"}) ? QStringLiteral("Código reservado para uso interno") : QString();
}

// Trimming comes first so that blanks do not count towards the width: " 7" becomes "07".
QString NormalisedCode(const QString& code)
{
    return PadText(2, QLatin1Char('R'), QLatin1Char('0'), code.trimmed());
}

// Does not look for rows already there, so call it once per source, right after the source is
// inserted. One statement is bound again for each month.
void CreateCounterRows(data::Connection& connection, const QString& code)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("INSERT INTO TBLFTEHI (CDGOFTE, MES, ULTFTE0, ULTFTE1, ULTFTE2, ULTFTE3, ULTFTE4, "
                            "ULTFTE5, ULTFTE6, ULTFTE7, ULTFTE8, ULTFTE9) "
                            "VALUES (:code, :mes, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    for (int month = 1; month <= kClosingMonth; ++month) {
        q.bind(QStringLiteral("code"), code);
        q.bind(QStringLiteral("mes"), month);
        q.execSql();
    }
}

void DeleteCounterRows(data::Connection& connection, const QString& code)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("DELETE FROM TBLFTEHI WHERE CDGOFTE = :code"));
    q.bind(QStringLiteral("code"), code);
    q.execSql();
}

QStringList EnsureReservedSources(data::Connection& connection, const QString& user)
{
    QStringList created;
    for (const Reserved& r : kReserved) {
        const QString code = QString::fromLatin1(r.code);
        bool inserted = false;
        data::UnitOfWork::run(*connection.store(), [&] {
            // Reset inside the unit, so the flag describes the pass that completed even if the
            // body is run more than once.
            inserted = false;
            if (sourceExists(connection, code))
                return;
            // The user's name goes in as a value, never into the statement.
            data::Query q(&connection);
            q.setSql(
                r.withDefault
                    ? QStringLiteral("INSERT INTO TBLPARFT (CDGOFTE, DESCFTE, CLASFTE, USERFTE, TIPOCONS, CONSDEF) "
                                     "VALUES (:code, :name, :clase, :user, :kind, 0)")
                    : QStringLiteral("INSERT INTO TBLPARFT (CDGOFTE, DESCFTE, CLASFTE, USERFTE, TIPOCONS) "
                                     "VALUES (:code, :name, :clase, :user, :kind)"));
            q.bind(QStringLiteral("code"), code);
            q.bind(QStringLiteral("name"), QString::fromLatin1(r.name));
            q.bind(QStringLiteral("clase"), r.sourceClass);
            q.bind(QStringLiteral("user"), user.left(10));
            // The reserved sources number by year.
            q.bind(QStringLiteral("kind"), QString(kNumberingYearly));
            q.execSql();
            CreateCounterRows(connection, code);
            inserted = true;
        });
        // Reached only when the unit has returned. An exception leaves the loop instead, and the
        // sources inserted before it stay committed.
        if (inserted)
            created << code;
    }
    return created;
}

// Both ends are included, and a NaN fails the comparisons and is refused.
bool CounterInRange(double value)
{
    return value >= 0 && value <= 999999;
}

QString CounterMonthName(int month)
{
    if (month == kClosingMonth)
        return QStringLiteral("Anual");
    // Months above the closing one are undefined too, not just 0 and below.
    if (month <= 0 || month > kClosingMonth)
        return QStringLiteral("Sin Definir");
    // Months count from 1 and the list from 0: month 3 reads index 2.
    return MonthNames.value(month - 1);
}

bool HasDefaultSeries(const QString& code)
{
    return isOneOf(code, {"21", "22"});
}

void ApplyDefaultSeries(const QString& code, int digit, int& ordersNumbering, int& purchaseOrdersNumbering)
{
    if (code.trimmed() == QLatin1String("21"))
        ordersNumbering = digit;
    else if (code.trimmed() == QLatin1String("22"))
        purchaseOrdersNumbering = digit;
}

} // namespace zav::DocumentSources
