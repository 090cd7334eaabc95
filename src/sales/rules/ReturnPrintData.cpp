/*
 * Reads one stored customer return into plain values that its print can show. Load finds the
 * header by its three key fields, adds the customer's name and address, then reads the item lines
 * and the additional concepts in stored order, summing the lines as it goes. TotalInWords does not
 * depend on Load and turns an amount into the worded total.
 */
#include "sales/rules/ReturnPrintData.h"

#include "frame/core/TLetras.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/SalesRules_p.h"

namespace zav::ReturnPrint {

std::optional<Return> Load(data::Connection& companyYear, const QString& source, const QString& prefix,
                           const QString& number)
{
    data::Table headers(&companyYear);
    headers.setTableName(QStringLiteral("TBLDEVCB"));
    headers.open();
    // The key parts are trimmed before the search. A return that is not found ends the load with
    // no value, before another table is opened.
    if (!headers.locate(QStringLiteral("FUENTE;PREFIJO;CBNTE"),
                        QVariantList{source.trimmed(), prefix.trimmed(), number.trimmed()}))
        return std::nullopt;
    Return r;
    const auto text = [&headers](const char* f) { return sales::text(headers, QString::fromLatin1(f)).trimmed(); };
    r.source = text("FUENTE");
    r.prefix = text("PREFIJO");
    r.number = text("CBNTE");
    r.customer = text("CDGOCLI");
    r.invoice = text("FACTURA");
    r.order = text("PEDIDO");
    r.representative = text("CDGORPV");
    r.zone = text("ZONA");
    // The notes keep their outer spaces and line breaks, while the short texts above go through
    // the trimming lambda.
    r.notes = sales::text(headers, QStringLiteral("NOTAS"));
    r.date = sales::date(headers, QStringLiteral("FECHA"));
    r.dispatchDate = sales::date(headers, QStringLiteral("FLLEDEV"));
    r.subtotal = sales::number(headers, QStringLiteral("SUBTOTAL"));
    r.discount = sales::number(headers, QStringLiteral("VTDSDEV"));
    r.vat = sales::number(headers, QStringLiteral("VTIVDEV"));

    data::Table customers(&companyYear);
    customers.setTableName(QStringLiteral("TBLCLICB"));
    customers.open();
    const QVariantList who = customers
                                 .lookup(QStringLiteral("CDGOCLI"), r.customer,
                                         QStringLiteral("NOMBCLI;DIR1MCL;DIR2MCL"))
                                 .toList();
    // Three values mean the customer was found. Otherwise the name and address stay empty and the
    // return is still given back.
    if (who.size() == 3) {
        r.customerName = who[0].toString().trimmed();
        r.customerAddress1 = who[1].toString().trimmed();
        r.customerAddress2 = who[2].toString().trimmed();
    }

    // The key as the header row stores it, bound in both queries below.
    const QVariantList key{r.source, r.prefix, r.number};
    data::Query lines(&companyYear);
    lines.setSql(QStringLiteral("SELECT CDGOINV, DESCDEV, REFERENCIA, CANTIDAD, VUVTDEV, VTVTDEV, VTDSDEV FROM TBLDEVIT "
                                "WHERE FUENTE = :s AND PREFIJO = :p AND CBNTE = :n ORDER BY RECNO"));
    lines.bind(QStringLiteral("s"), key[0]);
    lines.bind(QStringLiteral("p"), key[1]);
    lines.bind(QStringLiteral("n"), key[2]);
    lines.open();
    for (; !lines.eof(); lines.next()) {
        Line l;
        l.item = lines.field(0)->asString().trimmed();
        l.description = lines.field(1)->asString().trimmed();
        l.reference = lines.field(2)->asString().trimmed();
        l.quantity = lines.field(3)->asFloat();
        l.unitValue = lines.field(4)->asFloat();
        l.gross = lines.field(5)->asFloat();
        // Summed from the lines themselves, apart from the header's figures: two lines of 100 and
        // 50 give 150 here, whatever SUBTOTAL holds.
        r.linesGross += l.gross;
        r.linesDiscount += lines.field(6)->asFloat();
        r.lines << l;
    }
    lines.close();

    data::Query concepts(&companyYear);
    concepts.setSql(QStringLiteral("SELECT CDGOCON, VALOR FROM TBLDEVAD WHERE FUENTE = :s AND PREFIJO = :p AND "
                                   "CBNTE = :n ORDER BY RECNO"));
    concepts.bind(QStringLiteral("s"), key[0]);
    concepts.bind(QStringLiteral("p"), key[1]);
    concepts.bind(QStringLiteral("n"), key[2]);
    concepts.open();
    data::Table names(&companyYear);
    names.setTableName(QStringLiteral("TBLIMPTO"));
    names.open();
    for (; !concepts.eof(); concepts.next()) {
        Concept c;
        // A concept code without a row in TBLIMPTO gives an empty name, and its value is still
        // listed.
        c.name = names.lookup(QStringLiteral("CDGOIMP"), concepts.field(0)->asString().trimmed(),
                              QStringLiteral("DESCIMP"))
                     .toString()
                     .trimmed();
        c.value = concepts.field(1)->asFloat();
        r.concepts << c;
    }
    concepts.close();
    return r;
}

QString TotalInWords(double amount, const QString& currencyName)
{
    TLetras words;
    words.setMoneda(currencyName);
    words.setNumero(amount);
    // The capitals are made after the currency's name has been handed over, so the name is raised
    // together with the words.
    return QStringLiteral("SON: ") + words.ConvertToWords().toUpper();
}

} // namespace zav::ReturnPrint
