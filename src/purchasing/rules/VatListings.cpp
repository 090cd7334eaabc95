#include "purchasing/rules/VatListings.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/WorkTable.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace zav::VatListings {

namespace {

const QString kReceipt = QStringLiteral("11");
const QString kReturnItem = QStringLiteral("47");
const QString kReturnOther = QStringLiteral("14");

QString keyOf(const QString& source, const QString& prefix, const QString& number)
{
    return source + u'\x1f' + prefix + u'\x1f' + number;
}

QList<data::FieldDef> workFields()
{
    using data::FieldType;
    return {{QStringLiteral("FNTEMVK"), FieldType::Character, 2, 0},
            {QStringLiteral("PREFMVK"), FieldType::Character, 2, 0},
            {QStringLiteral("CBTEMVK"), FieldType::Character, 6, 0},
            {QStringLiteral("FECHMVK"), FieldType::Date, 0, 0},
            {QStringLiteral("NITBMVK"), FieldType::Character, 20, 0},
            {QStringLiteral("ORITMVK"), FieldType::Character, 2, 0},
            {QStringLiteral("CDGOCTA"), FieldType::Character, 20, 0},
            {QStringLiteral("CDGOINT"), FieldType::Character, 20, 0},
            {QStringLiteral("VRDBMVK"), FieldType::Numeric, 17, 4},
            {QStringLiteral("VRCRMVK"), FieldType::Numeric, 17, 4},
            {QStringLiteral("PIVAMVI"), FieldType::Numeric, 9, 4},
            {QStringLiteral("PDSCMVI"), FieldType::Numeric, 9, 4}};
}

// The accounts that hold stock: every group's and every warehouse's.
const char* const kStockAccounts = "(SELECT CTAINVF FROM TBLPARIN WHERE CTAINVF <> '' "
                                   "UNION SELECT CDGOCTA FROM TBLPARWH WHERE CDGOCTA <> '')";

// The lines that make a document of the listing: receipt and return lines
// with a third party, of sources of the receipt (11) and return (14) classes.
const char* const kDocumentLines = "W.ORITMVK IN (?, ?) AND W.NITBMVK <> '' AND "
                                   "W.FNTEMVK IN (SELECT CDGOFTE FROM TBLPARFT WHERE CLASFTE IN (11, 14))";

QString nameOf(data::Store& store, QHash<QString, QString>& names, const QString& nit)
{
    auto it = names.find(nit);
    if (it != names.end())
        return *it;
    QString name;
    store.executeRows(QStringLiteral("SELECT BENETCR FROM TBLKONTC WHERE NITBTCR = ?"), {nit},
                      [&](const QSqlQuery& q) { name = q.value(0).toString().trimmed(); });
    names.insert(nit, name);
    return name;
}

QString rateText(double rate)
{
    return QString::number(rate, 'g', 10);
}

} // namespace

Listing ChooseListing(bool parameterMode, bool purchases, bool bySource, const QString& source)
{
    if (parameterMode && purchases)
        return Listing::Purchases;
    if (bySource && source.trimmed().isEmpty())
        return Listing::Refused;
    return Listing::OtherSources;
}

QList<UnclassifiedItem> ItemsWithoutTaxClass(data::Connection& year)
{
    QList<UnclassifiedItem> items;
    year.store()->executeRows(QStringLiteral("SELECT CDGOINV, DESCMIN FROM TBLINVCB WHERE TIPOMIN = ? AND "
                                             "TRIM(COALESCE(CMGEMIN, '')) = '' ORDER BY CDGOINV"),
                              {QStringLiteral("D")}, [&](const QSqlQuery& q) {
                                  items.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
                              });
    return items;
}

QString ItemsWithoutTaxClassMessage(int count)
{
    return QStringLiteral("Existen ") + QString::number(count) +
           QString::fromUtf8(" artículos sin definición de tipo de gravamen\nNo es posible generar el reporte");
}

PurchasesListing PurchasesVat(data::Connection& year, const QDate& from, const QDate& to)
{
    data::Store& store = *year.store();
    PurchasesListing listing;

    // The summary reads the journal itself: every VAT code's two accounts.
    struct Code
    {
        QString vatAccount, returnAccount;
        double rate = 0;
    };
    QList<Code> codes;
    store.executeRows(
        QStringLiteral("SELECT CTAIVA, CTADEV, PORCIVA FROM TBLPAIVA2 ORDER BY CDGOIVA"), {}, [&](const QSqlQuery& q) {
            codes.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toDouble()});
        });
    QStringList summarised;
    for (const Code& code : codes) {
        for (const QString& account : {code.vatAccount, code.returnAccount}) {
            // An account two codes share moves once: its row is the first
            // code's.
            if (summarised.contains(account))
                continue;
            summarised << account;
            SummaryRow row;
            row.account = account;
            row.rate = rateText(code.rate);
            store.executeRows(QStringLiteral("SELECT NOMBCTA FROM TBLKONCB WHERE CDGOCTA = ?"), {account},
                              [&](const QSqlQuery& q) { row.name = q.value(0).toString().trimmed(); });
            store.executeRows(QStringLiteral("SELECT SUM(VRDBMVK), SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA = ? "
                                             "AND FECHMVK >= ? AND FECHMVK <= ? AND ORITMVK IN (?, ?, ?)"),
                              {account, from, to, kReceipt, kReturnItem, kReturnOther}, [&](const QSqlQuery& q) {
                                  row.debits = q.value(0).toDouble();
                                  row.credits = q.value(1).toDouble();
                              });
            listing.summary.append(row);
        }
    }

    // The period's lines, every return line under one origin.
    data::WorkTable work(year.store(), QStringLiteral("ivacompras"), workFields());
    work.fill(QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, FECHMVK, NITBMVK, "
                             "CASE WHEN ORITMVK = ? THEN ? ELSE ORITMVK END, CDGOCTA, CDGOINT, "
                             "VRDBMVK, VRCRMVK, PIVAMVI, PDSCMVI FROM TBLKONTR WHERE FECHMVK >= ? AND FECHMVK <= ?"),
              {kReturnOther, kReturnItem, from, to});
    const QString w = work.name() + QStringLiteral(" W");
    const QVariantList origins{kReceipt, kReturnItem};

    // One row per document key; its date is the first of its lines, its
    // third party the supplier its item lines carry (a charge line of an
    // import liquidation names its customs agent or carrier instead), and a
    // document with a receipt line is a receipt.
    QHash<QString, int> rowOf;
    QHash<QString, QString> names;
    store.executeRows(QStringLiteral("SELECT W.FNTEMVK, W.PREFMVK, W.CBTEMVK, MIN(W.FECHMVK), "
                                     "COALESCE(MIN(CASE WHEN W.CDGOINT <> '' AND W.CDGOCTA IN ") +
                          QLatin1String(kStockAccounts) +
                          QStringLiteral(" THEN W.NITBMVK END), MIN(W.NITBMVK)), MIN(W.ORITMVK) FROM ") +
                          w + QStringLiteral(" WHERE ") + QLatin1String(kDocumentLines) +
                          QStringLiteral(" GROUP BY W.FNTEMVK, W.PREFMVK, W.CBTEMVK "
                                         "ORDER BY W.FNTEMVK, W.PREFMVK, W.CBTEMVK"),
                      origins, [&](const QSqlQuery& q) {
                          DocumentRow row;
                          row.source = q.value(0).toString().trimmed();
                          row.prefix = q.value(1).toString().trimmed();
                          row.number = q.value(2).toString().trimmed();
                          row.date = q.value(3).toDate();
                          row.nit = q.value(4).toString().trimmed();
                          row.isReturn = q.value(5).toString() != kReceipt;
                          rowOf.insert(keyOf(row.source, row.prefix, row.number), listing.documents.size());
                          listing.documents.append(row);
                      });
    if (listing.documents.isEmpty())
        return listing;
    auto rowFor = [&](const QSqlQuery& q) -> DocumentRow* {
        const auto it = rowOf.constFind(
            keyOf(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()));
        return it == rowOf.constEnd() ? nullptr : &listing.documents[*it];
    };

    // The purchase value of each voucher header: the goods of its item
    // lines, debited by a receipt and credited by a return. Lines without
    // item (VAT, withholdings, the payable) are no purchase on either side:
    // the ICA a return gives back is not netted into its value, as the ICA
    // a receipt withholds is not into a receipt's.
    store.executeRows(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT, SUDBDCT, SUCRDCT, OTDBDCT, OTCRDCT "
                                     "FROM TBLKONDC H WHERE EXISTS (SELECT 1 FROM ") +
                          w +
                          QStringLiteral(" WHERE W.FNTEMVK = H.FNTEDCT AND W.PREFMVK = H.PREFDCT AND "
                                         "W.CBTEMVK = H.CBTEDCT)"),
                      {}, [&](const QSqlQuery& q) {
                          if (DocumentRow* row = rowFor(q)) {
                              const double debits = q.value(3).toDouble(), credits = q.value(4).toDouble();
                              const double otherDebits = q.value(5).toDouble(), otherCredits = q.value(6).toDouble();
                              row->purchase = row->isReturn ? -(credits - otherCredits) : debits - otherDebits;
                          }
                      });
    // A receipt's VAT and discounts: its stock lines' debits at their rates.
    // A line's debit is already net of its discount: the discount given is
    // its rate of the value before it, net x rate / (100 - rate).
    store.executeRows(QStringLiteral("SELECT W.FNTEMVK, W.PREFMVK, W.CBTEMVK, SUM(W.VRDBMVK * W.PIVAMVI / 100), "
                                     "SUM(CASE WHEN W.PDSCMVI > 0 AND W.PDSCMVI < 100 "
                                     "THEN W.VRDBMVK * W.PDSCMVI / (100 - W.PDSCMVI) ELSE 0 END) FROM ") +
                          w + QStringLiteral(" WHERE W.VRDBMVK > 0 AND W.CDGOCTA IN ") + QLatin1String(kStockAccounts) +
                          QStringLiteral(" GROUP BY W.FNTEMVK, W.PREFMVK, W.CBTEMVK"),
                      {}, [&](const QSqlQuery& q) {
                          DocumentRow* row = rowFor(q);
                          if (row && !row->isReturn) {
                              row->vat = q.value(3).toDouble();
                              row->discounts = q.value(4).toDouble();
                          }
                      });
    // A return's VAT: its lines' credits at their rates, negative.
    store.executeRows(QStringLiteral("SELECT W.FNTEMVK, W.PREFMVK, W.CBTEMVK, SUM(W.VRCRMVK * W.PIVAMVI / 100) "
                                     "FROM ") +
                          w + QStringLiteral(" WHERE ") + QLatin1String(kDocumentLines) +
                          QStringLiteral(" GROUP BY W.FNTEMVK, W.PREFMVK, W.CBTEMVK"),
                      origins, [&](const QSqlQuery& q) {
                          DocumentRow* row = rowFor(q);
                          if (row && row->isReturn)
                              row->vat = -q.value(3).toDouble();
                      });
    // The stock lines of known items by the item's class.
    store.executeRows(QStringLiteral("SELECT W.FNTEMVK, W.PREFMVK, W.CBTEMVK, I.CMGEMIN, W.VRDBMVK, W.VRCRMVK "
                                     "FROM ") +
                          w + QStringLiteral(" JOIN TBLINVCB I ON I.CDGOINV = TRIM(W.CDGOINT) WHERE W.CDGOCTA IN ") +
                          QLatin1String(kStockAccounts),
                      {}, [&](const QSqlQuery& q) {
                          DocumentRow* row = rowFor(q);
                          if (!row)
                              return;
                          const double debit = q.value(4).toDouble();
                          const double amount = (debit != 0 ? debit : q.value(5).toDouble()) * (row->isReturn ? -1 : 1);
                          const QString kind = q.value(3).toString().trimmed();
                          if (kind == u"G") {
                              listing.taxedPurchases += amount;
                              row->taxed += amount;
                          } else if (kind == u"E") {
                              listing.exemptPurchases += amount;
                          } else if (kind == u"X") {
                              listing.excludedPurchases += amount;
                          }
                      });

    for (DocumentRow& row : listing.documents) {
        row.name = nameOf(store, names, row.nit);
        // The purchase before its discounts, so that the row reads as the
        // invoice does: purchase less discounts plus VAT is the total.
        if (!row.isReturn)
            row.purchase += row.discounts;
        row.total = row.purchase + row.vat - row.discounts;
        if (row.isReturn)
            row.total = -std::abs(row.total);
        listing.purchase += row.purchase;
        listing.vat += row.vat;
        listing.discounts += row.discounts;
        listing.total += row.total;
        listing.taxed += row.taxed;
        if (row.vat < 0)
            listing.vatReturned += row.vat;
    }
    return listing;
}

OtherSourcesListing OtherSourcesVat(data::Connection& year, const OtherSourcesRequest& request)
{
    data::Store& store = *year.store();
    // Every line but the purchases' own (origin 11): a return's lines other
    // than its items (origin 14, its withholding debits) list here, as they
    // did once the purchases listing had carried them to origin 47.
    QString sql = QStringLiteral("SELECT CDGOCTA, FNTEMVK, PREFMVK, CBTEMVK, FECHMVK, NITBMVK, VRDBMVK, VRCRMVK "
                                 "FROM TBLKONTR WHERE FECHMVK BETWEEN ? AND ? AND ORITMVK <> ?");
    QVariantList values{request.from, request.to, kReceipt};
    QStringList terms;
    if (request.parameterMode) {
        store.executeRows(QStringLiteral("SELECT CTAIVA, CTADEV FROM TBLPAIVA2 ORDER BY CDGOIVA"), {},
                          [&](const QSqlQuery& q) {
                              terms << QStringLiteral("CDGOCTA = ? OR CDGOCTA = ?");
                              values << q.value(0).toString().trimmed() << q.value(1).toString().trimmed();
                          });
    } else {
        for (const AccountSource& row : request.rows) {
            if (row.source.trimmed().isEmpty() || row.source.trimmed() == kAllSources) {
                terms << QStringLiteral("CDGOCTA = ?");
                values << row.account.trimmed();
            } else {
                terms << QStringLiteral("(CDGOCTA = ? AND FNTEMVK = ?)");
                values << row.account.trimmed() << row.source.trimmed();
            }
        }
    }
    if (!terms.isEmpty())
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + u')';
    if (!request.source.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND FNTEMVK = ?");
        values << request.source.trimmed();
    }
    sql += QStringLiteral(" ORDER BY FECHMVK, FNTEMVK, PREFMVK, CBTEMVK, RECNO");

    OtherSourcesListing listing;
    QHash<QString, QString> names;
    store.executeRows(sql, values, [&](const QSqlQuery& q) {
        OtherSourcesLine line;
        const double debit = q.value(6).toDouble();
        line.value = debit > 0 ? debit : -q.value(7).toDouble();
        if (line.value == 0)
            return;
        line.account = q.value(0).toString().trimmed();
        line.source = q.value(1).toString().trimmed();
        line.prefix = q.value(2).toString().trimmed();
        line.number = q.value(3).toString().trimmed();
        line.date = q.value(4).toDate();
        line.nit = q.value(5).toString().trimmed();
        listing.lines.append(line);
        listing.total += line.value;
    });
    for (OtherSourcesLine& line : listing.lines)
        line.name = nameOf(store, names, line.nit);
    return listing;
}

} // namespace zav::VatListings
