/*
 * Keeps the list of accounts behind each withholding concept, reads the concepts and the
 * certificate's clause, and computes the certificate lines. CertificateLines takes the accounts
 * from the year's store and the percentages from the caller's hash, which ReadWithholdingConcepts
 * can fill from the global connection. It runs one summing query per concept, turns each third
 * party's sum into a withheld amount and a base, and sorts the whole at the end.
 * AddCertificateAccounts only adds rows to TBLRETEF; the concept code read later from that table
 * decides where an account counts.
 */
#include "ledger_reports/rules/WithholdingCertificates.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace zav {

using data::QueryTemplate;

namespace {

const QString kClauseFile = QStringLiteral("PARACERT.INI");
const QString kClauseSection = QStringLiteral("TEXTO RETE");
const QString kClauseKey = QStringLiteral("RETE");
const QString kCertificateThirdPartySlot = QStringLiteral("tercero");

// The accounts of each withholding given to any, in withholding order.
QList<QPair<QString, QStringList>> certificateConceptAccounts(data::Connection& year, int& rows)
{
    // The query returns equal codes together, so comparing with the last run is enough to group
    // them. The rows counter ends as the number of accounts over all runs, which the caller uses
    // as its progress total.
    QList<QPair<QString, QStringList>> runs;
    rows = 0;
    year.store()->executeRows(
        QStringLiteral("SELECT CDGORET, CDGOCTA FROM TBLRETEF WHERE CDGORET <> ? ORDER BY CDGORET, CDGOCTA"),
        {QString()},
        [&](const QSqlQuery& q) {
            const QString withholding = q.value(0).toString().trimmed();
            if (runs.isEmpty() || runs.last().first != withholding)
                runs.append({withholding, {}});
            runs.last().second << q.value(1).toString().trimmed();
            ++rows;
        },
        QStringLiteral("TBLRETEF"));
    return runs;
}

} // namespace

int AddCertificateAccounts(data::Connection& year)
{
    // A first opening lists every account; later ones only the new.
    return year.store()->executeUpdate(
        QStringLiteral("INSERT INTO TBLRETEF (CDGOCTA) SELECT CDGOCTA FROM TBLKONCB "
                       "WHERE PAGTCTA = ? AND TIPOCTA = ? AND CDGOCTA NOT IN (SELECT CDGOCTA FROM TBLRETEF)"),
        {true, QStringLiteral("D")}, QStringLiteral("TBLRETEF"));
}

QHash<QString, WithholdingConcept> ReadWithholdingConcepts(data::Connection& global)
{
    QHash<QString, WithholdingConcept> concepts;
    global.store()->executeRows(
        QStringLiteral("SELECT CDGORET, DESCRET, PORCENT FROM ZavRetef"), {},
        [&](const QSqlQuery& q) {
            WithholdingConcept c{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                 q.value(2).toDouble()};
            // The hash is keyed by the trimmed code, and the lookup in CertificateLines uses a
            // trimmed code too. If a code comes twice, the last row read wins.
            concepts.insert(c.code, c);
        },
        QStringLiteral("ZavRetef"));
    return concepts;
}

QString ReadCertificateClause(const QString& yearFolder)
{
    return os::IniFile(QDir(yearFolder).filePath(kClauseFile)).readText(kClauseSection, kClauseKey);
}

bool SaveCertificateClause(const QString& yearFolder, const QString& clause)
{
    os::IniFile ini(QDir(yearFolder).filePath(kClauseFile));
    // The file is saved only when the text was accepted, and either failure makes the result
    // false.
    return ini.writeText(kClauseSection, kClauseKey, clause) && ini.save();
}

QString ZeroPercentWarning(const WithholdingConcept& withholding)
{
    return QStringLiteral("El concepto de retención ") + withholding.code +
           (withholding.description.isEmpty() ? QString() : QStringLiteral(" (") + withholding.description + u')') +
           QStringLiteral(" no tiene porcentaje: su monto se imprime en cero");
}

CertificateFigures CertificateLines(data::Connection& year, const QHash<QString, WithholdingConcept>& concepts,
                                    const CertificateRequest& request, const std::function<void(int percent)>& progress)
{
    CertificateFigures figures;
    int total = 0;
    const QList<QPair<QString, QStringList>> runs = certificateConceptAccounts(year, total);
    int done = 0;
    const QString thirdParty = request.thirdParty.trimmed();
    for (const auto& [code, accounts] : runs) {
        // Progress counts accounts, not queries: with 8 accounts in all, the fourth reports 50.
        // The accounts of a concept are told before its query runs, so 100 arrives ahead of the
        // last query. The division is never reached with a total of 0, since there are then no
        // runs.
        for (qsizetype i = 0; i < accounts.size(); ++i) {
            ++done;
            if (progress)
                progress(int(std::lround(100.0 * done / total)));
        }
        const WithholdingConcept withholding = concepts.value(code, WithholdingConcept{code, {}, 0});
        if (withholding.percent == 0)
            figures.warnings << ZeroPercentWarning(withholding);

        QVariantMap params;
        // inList writes the placeholders into the text and their values into params; each of them
        // must be bound below before the statement is built.
        const QString in = QueryTemplate::inList(accounts, QStringLiteral("cta"), params);
        // The left join keeps balances whose third party has no row in TBLKONTC, with an empty
        // name. MAX lets the name be selected without adding it to the grouping.
        QueryTemplate sql{"SELECT H.NITBCTA, MAX(T.BENETCR), SUM(H.SALDO)",
                          "FROM TBLKONTH H LEFT JOIN TBLKONTC T ON T.NITBTCR = H.NITBCTA",
                          "WHERE H.CDGOCTA IN " + in,
                          QueryTemplate::slot(kCertificateThirdPartySlot, QStringLiteral("AND H.NITBCTA = :nit")),
                          "GROUP BY H.NITBCTA"};
        for (auto p = params.cbegin(); p != params.cend(); ++p)
            sql.bind(p.key(), p.value());
        // The slot's condition joins the statement only when switched on here; otherwise the query
        // covers every third party.
        if (!thirdParty.isEmpty())
            sql.on(kCertificateThirdPartySlot, {{QStringLiteral("nit"), thirdParty}});
        const data::SqlFragment statement = sql.statement();
        year.store()->executeRows(
            statement.sql, statement.values,
            [&](const QSqlQuery& q) {
                // The zero test uses the rounded sum: with 2 decimals a balance of 0.004 counts as
                // zero and is dropped unless printZero is set.
                const double sum = RoundToDecimals(q.value(2).toDouble(), request.decimals) + 0.0;
                if (sum == 0 && !request.printZero)
                    return;
                CertificateLine line;
                line.nit = q.value(0).toString().trimmed();
                line.name = q.value(1).toString().trimmed();
                line.conceptCode = code;
                line.conceptName = withholding.description;
                line.withheld = std::fabs(sum);
                // The base is worked back from the signed sum and then made positive: a sum of
                // -70000 at 3.5 percent gives 2000000. A percent of 0 is caught first, as it would
                // divide by zero.
                line.base = withholding.percent == 0
                                ? 0.0
                                : RoundToDecimals(std::fabs(sum / withholding.percent * 100.0), request.decimals) + 0.0;
                figures.lines << line;
            },
            QStringLiteral("TBLKONTH"));
    }
    // The lines were collected concept by concept, so they are regrouped by third party here. The
    // nit is compared as text, which puts "1000" before "900".
    std::stable_sort(figures.lines.begin(), figures.lines.end(), [](const CertificateLine& a, const CertificateLine& b) {
        return a.nit != b.nit ? a.nit < b.nit : a.conceptCode < b.conceptCode;
    });
    return figures;
}

} // namespace zav
