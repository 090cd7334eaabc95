/*
 * Works out the ICA and VAT withholding certificates of one third party for a period from the
 * movements in TBLKONTR, reading the database without writing to it. Both functions settle the
 * party through partyOf, look for its movements, and derive the base back from the amount withheld
 * and a percentage. There are three outcomes: nullopt for a typed NIT that is not on file, a
 * certificate with missing filled and printed false, or one with printed true, where concepts
 * without a rate go to warnings instead of lines. Lines enter through add, which keeps the totals
 * in step with them.
 */
#include "purchasing/rules/PurchaseCertificates.h"

#include "frame/core/TNumWordsEspanol.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <cmath>

namespace zav::PurchaseCertificates {

namespace {

struct Party
{
    QString nit, name, activity;
};

// The typed third party, or the first in NIT order when none is typed.
std::optional<Party> partyOf(data::Store& store, const QString& typed, bool* unknown)
{
    *unknown = false;
    // Stays empty when the query gives no row, which is how both cases below show that nobody was
    // found.
    std::optional<Party> party;
    const auto read = [&](const QSqlQuery& q) {
        party =
            Party{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
    };
    const QString nit = typed.trimmed();
    // With nothing typed and an empty table, unknown stays false: the callers then put
    // kNoThirdParties in the certificate instead of failing with kUnknownThirdParty.
    if (nit.isEmpty()) {
        store.executeRows(QStringLiteral("SELECT NITBTCR, BENETCR, CDGOACT FROM TBLKONTC ORDER BY NITBTCR LIMIT 1"), {},
                          read);
    } else {
        store.executeRows(QStringLiteral("SELECT NITBTCR, BENETCR, CDGOACT FROM TBLKONTC WHERE NITBTCR = ?"), {nit},
                          read);
        *unknown = !party;
    }
    return party;
}

// Adding a line and its amounts together keeps the totals equal to the sum of the lines. Both
// callers pass amounts that are already positive.
void add(Certificate& certificate, const QString& conceptName, double base, double withheld)
{
    certificate.lines.append({conceptName, base, withheld});
    certificate.totalBase += base;
    certificate.totalWithheld += withheld;
}

} // namespace

QString Certificate::amountInWords() const
{
    // Sign and cents are dropped before the wording: 1234.90 is worded as 1234, not rounded up to
    // 1235.
    return PesosInWords(std::trunc(std::abs(totalWithheld)));
}

std::optional<Certificate> IcaCertificate(data::Connection& year, data::Connection* global, const Request& request,
                                          const QString& icaAccount, QString* error)
{
    data::Store& store = *year.store();
    bool unknown = false;
    const std::optional<Party> party = partyOf(store, request.thirdParty, &unknown);
    if (unknown) {
        // error may be null, its default in the declaration; nullopt alone then tells the failure.
        if (error)
            *error = kUnknownThirdParty;
        return std::nullopt;
    }
    Certificate certificate;
    if (!party) {
        certificate.missing = kNoThirdParties;
        return certificate;
    }
    certificate.nit = party->nit;
    certificate.name = party->name;
    const QString account = icaAccount.trimmed();
    if (account.isEmpty()) {
        certificate.missing = kNoIcaAccount;
        return certificate;
    }
    bool listed = false;
    // One row is enough and its value is not read. Without this check an unlisted account would
    // give a zero sum below, because the movements query goes through TBLRETEF too, and the user
    // would be told that the third party lacks withholding.
    store.executeRows(QStringLiteral("SELECT 1 FROM TBLRETEF WHERE CDGOCTA = ?"), {account},
                      [&](const QSqlQuery&) { listed = true; });
    if (!listed) {
        certificate.missing = QString::fromUtf8("La cuenta de retención de ICA ") + account +
                              QString::fromUtf8(" no está entre las cuentas de los certificados de retención");
        return certificate;
    }
    // An activity without a row here leaves the rate at 0, which ends in the warning further down.
    store.executeRows(QStringLiteral("SELECT DESCACT, PORCICA FROM TBLACTEC WHERE CDGOACT = ?"), {party->activity},
                      [&](const QSqlQuery& q) {
                          certificate.activityName = q.value(0).toString().trimmed();
                          certificate.activityRate = q.value(1).toDouble();
                      });

    double sum = 0;
    // Debits less credits, both dates included. SUM over no rows gives one row holding null, which
    // reads as 0 and is caught by the next test.
    store.executeRows(QStringLiteral("SELECT SUM(H.VRDBMVK - H.VRCRMVK) FROM TBLKONTR H "
                                     "WHERE H.FECHMVK BETWEEN ? AND ? "
                                     "AND H.CDGOCTA IN (SELECT CDGOCTA FROM TBLRETEF WHERE CDGOCTA = ?) "
                                     "AND H.NITBMVK = ?"),
                      {request.from, request.to, account, party->nit},
                      [&](const QSqlQuery& q) { sum = q.value(0).toDouble(); });
    // Sums of doubles may leave a tiny remainder, so a net under half a cent counts as no
    // withholding. Movements that cancel out, such as 500 debited and 500 credited, end here as
    // well.
    if (std::abs(sum) < 0.005) {
        certificate.missing = QStringLiteral("El tercero ") + party->nit +
                              QString::fromUtf8(" no tiene retención de ICA en la cuenta ") + account +
                              QString::fromUtf8(" en el período");
        return certificate;
    }
    // Set before the rate is looked at: a party with withholding but no rate comes out as printed,
    // with a warning and no lines.
    certificate.printed = true;

    QString conceptCode;
    store.executeRows(QStringLiteral("SELECT CDGORET FROM TBLRETEF WHERE CDGOCTA = ?"), {account},
                      [&](const QSqlQuery& q) { conceptCode = q.value(0).toString().trimmed(); });
    // The code stands in for the description when there is no global connection or ZavRetef has no
    // row for it.
    QString conceptName = conceptCode;
    if (global && !conceptCode.isEmpty())
        global->store()->executeRows(QStringLiteral("SELECT DESCRET FROM ZavRetef WHERE CDGORET = ?"), {conceptCode},
                                     [&](const QSqlQuery& q) { conceptName = q.value(0).toString().trimmed(); });

    if (certificate.activityRate == 0) {
        // The base is derived back from the activity's rate: without one
        // there is no line, and the user is told which of the two is missing.
        certificate.warnings << (party->activity.isEmpty()
                                     ? QStringLiteral("El tercero ") + party->nit +
                                           QString::fromUtf8(" no tiene actividad económica: su retención no se "
                                                             "certifica")
                                     : QString::fromUtf8("La actividad económica ") + party->activity +
                                           QString::fromUtf8(" no tiene porcentaje de ICA: su retención no se "
                                                             "certifica"));
        return certificate;
    }
    // The rate is a percentage: 12000 withheld at 0.8 gives a base of 12000 / 0.8 * 100 = 1500000.
    // A net of -12000 gives the same line.
    add(certificate, conceptName, std::abs(sum / certificate.activityRate * 100), std::abs(sum));
    return certificate;
}

std::optional<Certificate> VatCertificate(data::Connection& year, const Request& request, QString* error)
{
    data::Store& store = *year.store();
    bool unknown = false;
    const std::optional<Party> party = partyOf(store, request.thirdParty, &unknown);
    if (unknown) {
        if (error)
            *error = kUnknownThirdParty;
        return std::nullopt;
    }
    Certificate certificate;
    if (!party) {
        certificate.missing = kNoThirdParties;
        return certificate;
    }
    certificate.nit = party->nit;
    certificate.name = party->name;

    struct Code
    {
        QString code, name, account;
        double rate = 0;
    };
    QList<Code> codes;
    // Read whole into a list because the codes are walked twice, first for the condition of the
    // count and then for the lines.
    store.executeRows(QStringLiteral("SELECT CDGOIVA, NOMBIVA, CTAIVA, PORCIVA FROM TBLPAIVA ORDER BY CDGOIVA"), {},
                      [&](const QSqlQuery& q) {
                          codes.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                        q.value(2).toString().trimmed(), q.value(3).toDouble()});
                      });
    // The third party's movements on the VAT accounts (on any account when
    // there is no VAT code): none, and nothing prints.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM TBLKONTR H WHERE H.FECHMVK BETWEEN ? AND ? AND H.NITBMVK = ?");
    // The values follow the order of the placeholders: the two dates, the NIT, then one account
    // per code as its term is added.
    QVariantList values{request.from, request.to, party->nit};
    if (!codes.isEmpty()) {
        QStringList terms;
        for (const Code& code : codes) {
            terms << QStringLiteral("H.CDGOCTA = ?");
            values << code.account;
        }
        // The parentheses hold the ORs together. Without them a movement on the second account
        // would count whatever its date or third party.
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    }
    int movements = 0;
    store.executeRows(sql, values, [&](const QSqlQuery& q) { movements = q.value(0).toInt(); });
    if (movements == 0) {
        certificate.missing = QStringLiteral("El tercero ") + party->nit +
                              (codes.isEmpty() ? QString::fromUtf8(" no tiene movimientos en el período")
                                               : QString::fromUtf8(" no tiene retención de IVA en el período"));
        return certificate;
    }
    certificate.printed = true;

    for (const Code& code : codes) {
        double withheld = 0;
        int lines = 0;
        store.executeRows(QStringLiteral("SELECT H.VRDBMVK - H.VRCRMVK FROM TBLKONTR H WHERE H.FECHMVK BETWEEN ? "
                                         "AND ? AND H.NITBMVK = ? AND H.CDGOCTA = ?"),
                          {request.from, request.to, party->nit, code.account}, [&](const QSqlQuery& q) {
                              const double amount = q.value(0).toDouble();
                              // Each movement counts by its absolute value: a credit of 100 and a
                              // debit of 30 make 130 here, whereas the ICA sum nets them to 70.
                              withheld += std::abs(amount);
                              ++lines;
                          });
        // A code without movements is left out with no warning; the one below is for codes that do
        // have them.
        if (lines == 0)
            continue;
        if (code.rate == 0) {
            certificate.warnings << QString::fromUtf8("El código de IVA ") + code.code +
                                        QString::fromUtf8(" no tiene porcentaje: su retención no se certifica");
            continue;
        }
        const double base = std::abs(withheld / code.rate * 100);
        // Movements that are all zero give a zero base and no line. Otherwise 1500 withheld at a
        // rate of 15 certifies a base of 10000.
        if (base != 0)
            add(certificate, code.name, base, withheld);
    }
    return certificate;
}

} // namespace zav::PurchaseCertificates
