/*
 * Applies the rules of transport guides as free functions that run SQL on the connection they are
 * given and keep no state between calls. A dispatch belongs to a guide through TBLDESPCB.GUIA, so
 * totals, freight factor, freeing and moving work through that column. LowerInvoiceFreight and
 * RenumberInvoiceGuides open a unit of work themselves because several rows must change together;
 * the other writers leave that to their caller. For a range of invoices, typed text is parsed into
 * an InvoiceKey, checked for order, read in key order and stamped with consecutive numbers.
 */
#include "sales_reports/rules/TransportGuides.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/posting/DocumentNumbering.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/UnitOfWork.h"

#include <algorithm>
#include <memory>

namespace zav::TransportGuides {

namespace {

// Prepares the statement without running it, so the caller chooses open() for rows or execSql()
// for a change. Values travel as named parameters, so a quote in a carrier or reason cannot alter
// the SQL.
std::unique_ptr<data::Query> query(data::Connection& connection, const QString& sql, const QVariantMap& params = {})
{
    auto q = std::make_unique<data::Query>(&connection);
    q->setSql(sql);
    q->setParams(params);
    return q;
}

// An update that finds no row is not treated as an error by the functions below, which leave the
// returned count unread.
int exec(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    return query(connection, sql, params)->execSql();
}

// A SUM over no rows, or over nulls alone, is null; it reads as zero so the totals can be used in
// arithmetic directly.
double sumOf(data::Query& q, const char* field)
{
    data::Field* f = q.fieldByName(QString::fromLatin1(field));
    return f->isNull() ? 0.0 : f->asFloat();
}

} // namespace

int OpenGuideCount(data::Connection& connection, const QString& carrier, const QString& except)
{
    QString sql = QStringLiteral("SELECT COUNT(*) AS REGISTROS FROM TBLGUIACB WHERE TRANSP = :transp AND CERRADO = :n");
    QVariantMap params{{QStringLiteral("transp"), carrier.trimmed()}, {QStringLiteral("n"), kOpen}};
    // A guide being edited does not count against itself.
    if (!except.trimmed().isEmpty()) {
        // The condition and its parameter are added together, so the statement has no parameter
        // left unbound and none without a place.
        sql += QStringLiteral(" AND CBTEGUIA <> :propia");
        params.insert(QStringLiteral("propia"), except.trimmed());
    }
    auto q = query(connection, sql, params);
    // COUNT(*) gives one row even when nothing matches, so the field is read without testing for
    // the end.
    q->open();
    return q->fieldByName(QStringLiteral("REGISTROS"))->asInteger();
}

void CheckOneOpenGuide(data::Connection& connection, const QString& carrier, const QString& except)
{
    // A blank carrier passes unchecked and costs no query, because the left side is tested first.
    // With a carrier, one other open guide is enough to refuse.
    if (!carrier.trimmed().isEmpty() && OpenGuideCount(connection, carrier, except) > 0)
        RefuseWithWarning(kOpenGuideMessage);
}

QString TakeGuideNumber(data::Table& counters, int seriesDigit)
{
    const QString number = TakeNextDocumentNumber(counters, kGuideSource, QString(kNumberingYearly),
                                                  QString::number(seriesDigit), kClosingMonth, kMissingCounterMessage);
    // A number that is not above zero is refused with the same message as a missing counter, so a
    // guide is not stored under it.
    if (!DocumentNumberAboveZero(number))
        Refuse(kMissingCounterMessage);
    return number;
}

void ReleaseGuideNumber(data::Table& counters, const QString& number)
{
    // A blank number means none was taken, so the counter stays untouched.
    if (number.trimmed().isEmpty())
        return;
    ReleaseDocumentNumber(counters, kGuideSource, QString(kNumberingYearly), number.trimmed(), QString());
}

GuideTotals TotalGuideDispatches(data::Connection& connection, const QString& guide)
{
    // A guide still being entered has no number and no dispatch yet; the
    // dispatches waiting for a guide carry an empty one and are not its.
    if (guide.trimmed().isEmpty())
        return {};
    auto q = query(connection,
                   QStringLiteral("SELECT SUM(BULTOS) AS BULTOS, SUM(PESO) AS PESO, SUM(FLETE) AS FLETE FROM TBLDESPCB "
                                  "WHERE GUIA = :guia"),
                   {{QStringLiteral("guia"), guide.trimmed()}});
    q->open();
    // A SUM without GROUP BY gives one row even without dispatches, and sumOf turns its nulls into
    // zeros. This test covers a result with no row.
    if (q->eof())
        return {};
    // The order must follow the fields of GuideTotals: packages, weight, freight. The three are
    // doubles, so a swap would compile unnoticed.
    return {sumOf(*q, "BULTOS"), sumOf(*q, "PESO"), sumOf(*q, "FLETE")};
}

// The freight comes from the dispatch headers and the invoiced value from their lines. A freight
// of 50,000 over 1,000,000 invoiced gives 5.
double GuideFreightFactor(data::Connection& connection, const QString& guide)
{
    if (guide.trimmed().isEmpty())
        return 0;
    const double freight = TotalGuideDispatches(connection, guide).freight;
    // The condition on B.GUIA drops lines that have no dispatch header, so the outer join keeps
    // the same rows an inner one would.
    auto q = query(connection,
                   QStringLiteral("SELECT SUM(A.VLRFACTUR) AS VALOR FROM TBLDESPIT A LEFT OUTER JOIN TBLDESPCB B "
                                  "ON A.DESPACHO = B.DESPACHO WHERE B.GUIA = :guia"),
                   {{QStringLiteral("guia"), guide.trimmed()}});
    q->open();
    const double invoiced = q->eof() ? 0.0 : sumOf(*q, "VALOR");
    // The test avoids a division by zero, and a negative invoiced value gives 0 as well.
    return invoiced > 0 ? freight / invoiced * 100.0 : 0.0;
}

// The raise is tested before the reason, so a raised freight without a reason reports the raise.
// An unchanged freight passes the first test but still needs a reason. 100.004 against 100.00 is
// 10000 cents on both sides and is no raise.
QString FreightChangeError(double previous, double freight, const QString& reason)
{
    // Compared in cents: a value typed back as it was is not a raise.
    if (qRound64(freight * 100) > qRound64(previous * 100))
        return kRaisedFreightMessage;
    if (reason.trimmed().isEmpty())
        return kNoReasonMessage;
    return {};
}

// Checks the change before touching a row, then lowers the line and its dispatch header in one
// unit of work. The caller must pass the freight the line holds as previous, since the header is
// lowered by the difference and would otherwise drift from its lines.
void LowerInvoiceFreight(data::Connection& connection, const FreightChange& change)
{
    const QString error = FreightChangeError(change.previous, change.freight, change.reason);
    if (!error.isEmpty())
        RefuseWithWarning(error);
    const QVariantMap key{{QStringLiteral("despacho"), change.dispatch.trimmed()},
                          {QStringLiteral("fuente"), change.source.trimmed()},
                          {QStringLiteral("prefijo"), change.prefix.trimmed()},
                          {QStringLiteral("numero"), change.number.trimmed()}};
    QVariantMap line = key;
    line.insert(QStringLiteral("flete"), change.freight);
    // A longer reason is cut to 50 characters before it goes into CONCEPTO.
    line.insert(QStringLiteral("concepto"), change.reason.trimmed().left(50));
    data::UnitOfWork::run(*connection.store(), [&] {
        exec(connection,
             QStringLiteral("UPDATE TBLDESPIT SET FLETE = :flete, CONCEPTO = :concepto WHERE DESPACHO = :despacho "
                            "AND FNTEFAC = :fuente AND PREFFAC = :prefijo AND CBTEFAC = :numero"),
             line);
        // The header falls by the difference because it covers the dispatch's other invoices too:
        // from 80,000 to 65,000 on this line takes 15,000 off.
        exec(connection, QStringLiteral("UPDATE TBLDESPCB SET FLETE = FLETE - :baja WHERE DESPACHO = :despacho"),
             {{QStringLiteral("baja"), change.previous - change.freight},
              {QStringLiteral("despacho"), change.dispatch.trimmed()}});
    });
}

void FreeGuideDispatches(data::Connection& connection, const QString& guide)
{
    const QString g = guide.trimmed();
    // Without this return an empty guide would match lines and dispatches that have no guide
    // number.
    if (g.isEmpty())
        return;
    // The guide's lines are deleted, while its dispatches stay and lose just the reference. Two
    // statements, so both belong in the caller's unit.
    exec(connection, QStringLiteral("DELETE FROM TBLGUIAIT WHERE CBTEGUIA = :guia"), {{QStringLiteral("guia"), g}});
    exec(connection, QStringLiteral("UPDATE TBLDESPCB SET GUIA = '' WHERE GUIA = :guia"), {{QStringLiteral("guia"), g}});
}

void MoveGuideDispatches(data::Connection& connection, const QString& from, const QString& to)
{
    const QString f = from.trimmed();
    const QString t = to.trimmed();
    // An empty source would match the dispatches still waiting for a guide and put them all on the
    // new one. Equal numbers leave nothing to move.
    if (f.isEmpty() || f == t)
        return;
    exec(connection, QStringLiteral("UPDATE TBLDESPCB SET GUIA = :nueva WHERE GUIA = :anterior"),
         {{QStringLiteral("nueva"), t}, {QStringLiteral("anterior"), f}});
}

void RenameGuide(data::Connection& connection, const QString& from, const QString& to)
{
    // The header takes its new number first, then the dispatches follow; stopping between the two
    // would leave dispatches naming a guide that is gone.
    exec(connection, QStringLiteral("UPDATE TBLGUIACB SET CBTEGUIA = :nueva WHERE CBTEGUIA = :anterior"),
         {{QStringLiteral("nueva"), to.trimmed()}, {QStringLiteral("anterior"), from.trimmed()}});
    MoveGuideDispatches(connection, from, to);
}

int FindCarrierFormatFolder(data::Connection& global, const QString& carrier)
{
    // When several formats are filed for the carrier, the one with the lowest RECNO gives the
    // folder.
    auto q = query(global,
                   QStringLiteral("SELECT I.FOLDERID FROM RBITEM I, RBFOLDER F WHERE I.FOLDERID = F.FOLDERID "
                                  "AND F.MODULO = :modulo AND I.CDGOBAN = :transp ORDER BY I.RECNO"),
                   {{QStringLiteral("modulo"), kFormatModule}, {QStringLiteral("transp"), carrier.trimmed()}});
    q->open();
    if (q->eof())
        return 0;
    data::Field* folder = q->fieldByName(QStringLiteral("FOLDERID"));
    return folder->isNull() ? 0 : folder->asInteger();
}

QString GuideFormatName(const QString& carrier, int folder)
{
    return folder > 0 ? kStandardFormat + QLatin1Char(' ') + carrier.trimmed() : kStandardFormat;
}

// --- The invoice range --------------------------------------------------------------

QString InvoiceKey::joined() const
{
    // Source and prefix are padded or cut to exactly two characters, so the number starts at the
    // fifth: "F", "1" and "000123" give "F 1 000123".
    return source.leftJustified(2, QLatin1Char(' '), true) + prefix.leftJustified(2, QLatin1Char(' '), true) +
           number.trimmed();
}

InvoiceKey ParseInvoiceText(const QString& text)
{
    // Source and prefix take two characters each, before the dash.
    const QString t = text.trimmed();
    // The first dash ends the head. "FVP1-000123" gives FV, P1 and 000123; without a dash the
    // first four characters are the head, so "FVP1000123" gives the same key.
    const int dash = t.indexOf(QLatin1Char('-'));
    const QString head = dash < 0 ? t.left(4) : t.left(dash);
    const QString number = dash < 0 ? t.mid(4) : t.mid(dash + 1);
    return {head.left(2).trimmed(), head.mid(2, 2).trimmed(), number.trimmed()};
}

// The first column that differs decides, and the result is -1, 0 or 1. Numbers compare as text, so
// "10" comes before "9", while zero-filled numbers of one width sort by value.
int CompareKeys(const InvoiceKey& a, const InvoiceKey& b)
{
    for (const auto& [x, y] : {std::pair{a.source.trimmed(), b.source.trimmed()},
                               std::pair{a.prefix.trimmed(), b.prefix.trimmed()},
                               std::pair{a.number.trimmed(), b.number.trimmed()}}) {
        const int c = x.compare(y);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

QString ValidateGuideRange(qint64 initialGuide, const QString& first, const QString& last)
{
    if (initialGuide <= 0)
        return kBadInitialGuideMessage;
    // Equal ends are accepted, which gives a range of a single invoice.
    if (CompareKeys(ParseInvoiceText(last), ParseInvoiceText(first)) < 0)
        return kRangeOrderMessage;
    return {};
}

QList<InvoiceKey> CarrierInvoicesInRange(data::Connection& connection, const QString& carrier,
                                         const InvoiceKey& first, const InvoiceKey& last)
{
    // The range is kept column by column here rather than on joined text, so
    // the key's padding never moves an invoice in or out.
    auto q = query(connection,
                   QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC FROM TBLFACCB WHERE GUIA IS NOT NULL AND GUIA <> '' "
                                  "AND CDGOTRP = :transp AND FNTEFAC >= :f1 AND FNTEFAC <= :f2 "
                                  "ORDER BY FNTEFAC, PREFFAC, CBTEFAC"),
                   {{QStringLiteral("transp"), carrier.trimmed()},
                    {QStringLiteral("f1"), first.source.trimmed()},
                    {QStringLiteral("f2"), last.source.trimmed()}});
    QList<InvoiceKey> out;
    q->open();
    for (q->first(); !q->eof(); q->next()) {
        const InvoiceKey key{q->fieldByName(QStringLiteral("FNTEFAC"))->asString().trimmed(),
                             q->fieldByName(QStringLiteral("PREFFAC"))->asString().trimmed(),
                             q->fieldByName(QStringLiteral("CBTEFAC"))->asString().trimmed()};
        // The SQL narrows by source alone; this test decides, with both ends included. From FV P1
        // 000005 to FV P2 000003, invoice FV P1 000009 is in: its prefix already puts it before
        // the upper end.
        if (CompareKeys(key, first) >= 0 && CompareKeys(key, last) <= 0)
            out << key;
    }
    // The database may order text differently from QString, so the list is sorted again by the
    // comparison that chose it.
    std::stable_sort(out.begin(), out.end(),
                     [](const InvoiceKey& a, const InvoiceKey& b) { return CompareKeys(a, b) < 0; });
    return out;
}

void StampInvoiceGuide(data::Connection& connection, const InvoiceKey& invoice, const QString& guide)
{
    // The guide is stored exactly as given, while the key is trimmed to match the stored columns.
    exec(connection,
         QStringLiteral("UPDATE TBLFACCB SET GUIA = :guia WHERE FNTEFAC = :fuente AND PREFFAC = :prefijo "
                        "AND CBTEFAC = :numero"),
         {{QStringLiteral("guia"), guide},
          {QStringLiteral("fuente"), invoice.source.trimmed()},
          {QStringLiteral("prefijo"), invoice.prefix.trimmed()},
          {QStringLiteral("numero"), invoice.number.trimmed()}});
}

int RenumberInvoiceGuides(data::Connection& connection, const QString& carrier, const InvoiceKey& first,
                          const InvoiceKey& last, qint64 initialGuide, const std::function<void(int, int)>& progress)
{
    int count = 0;
    data::UnitOfWork::run(*connection.store(), [&] {
        // The list is complete before the first update, so stamping cannot disturb the reading.
        // Invoices that already carry a guide are the ones chosen, so running the range again
        // replaces their numbers.
        const QList<InvoiceKey> invoices = CarrierInvoicesInRange(connection, carrier, first, last);
        count = int(invoices.size());
        // Starts one below because the loop raises it before use: from 500, three invoices get
        // 500, 501 and 502.
        qint64 guide = initialGuide - 1;
        int done = 0;
        for (const InvoiceKey& invoice : invoices) {
            ++guide;
            StampInvoiceGuide(connection, invoice, QString::number(guide));
            // An empty function would throw when called, so progress is optional; done counts the
            // invoice just stamped.
            if (progress)
                progress(++done, count);
        }
    });
    return count;
}

} // namespace zav::TransportGuides
