#pragma once
// The sales company of SalesRulesFixture.h with goods its customer C1 holds
// on consignment, as consignment issues of February left them:
//   exit "SC 03 000001", order 100030: A seq 0, 4 units worth 400 (100
//     each); A seq 1, 3 units worth 1,000 (333.33 each, the last takes the
//     cent);
//   exit "SC 03 000002", order 100031: G seq 0, 2 units worth 500;
// held in TBLINVMC of warehouse 01 (A 7 worth 1,400, G 2 worth 500) and in
// TBLINVHI under the consigned-goods accounts 143520 (warehouse 01) and
// 143525 (group 01). The rules' fixture adds a plain customer-order line
// of C1 that names a document: no consignment line.
#include "sales/rules/SalesRulesFixture.h"

namespace zav::test {

// The consignments above, written into a company of SalesCompany.
struct ConsignmentCompany
{
    static QString exit1() { return QStringLiteral("SC03000001"); }
    static QString exit2() { return QStringLiteral("SC03000002"); }

    static void addConsignments(SalesCompany& company, data::Connection& connection)
    {
        company.account("143520", "MERCANCIA EN CONSIGNACION BODEGA 01", "3");
        company.account("143525", "MERCANCIA EN CONSIGNACION GRUPO 01", "3");
        setColumn(connection, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"), QStringLiteral("01"),
                  QStringLiteral("CTAINVC"), QStringLiteral("143520"));
        setColumn(connection, QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"), QStringLiteral("01"),
                  QStringLiteral("CTAINVC"), QStringLiteral("143525"));
        for (const char* order : {"100030", "100031"})
            company.add(QStringLiteral("TBLPDCCB"),
                        {{"NUMEPDC", order},
                         {"CDGOCLI", "C1"},
                         {"FECHPDC", QDate(2024, 2, 12)},
                         {"FNTEDCT", "SC"},
                         {"PREFDCT", "03"},
                         {"CBTEDCT", QString::fromLatin1(order) == QLatin1String("100030") ? "000001" : "000002"}});
        consignmentLine(company, "100030", "000001", "A", "0", 4, 400);
        consignmentLine(company, "100030", "000001", "A", "1", 3, 1000);
        consignmentLine(company, "100031", "000002", "G", "0", 2, 500);
        company.stock(QStringLiteral("TBLINVMC"), "A", "01", 7, 1400);
        company.stock(QStringLiteral("TBLINVHI"), "143520", "A", 7, 1400);
        company.stock(QStringLiteral("TBLINVMC"), "G", "01", 2, 500);
        company.stock(QStringLiteral("TBLINVHI"), "143525", "G", 2, 500);
    }

    // A consignment line issued in February: its units and cost value in
    // the customer's hands from March on.
    static void consignmentLine(SalesCompany& company, const char* order, const char* number, const char* item,
                                const char* sequence, double units, double value)
    {
        SalesCompany::Values v{{"NUMEPDC", order},   {"CDGOCLI", "C1"},     {"CDGOINV", item},
                               {"SEQUPDC", sequence}, {"BODSPDC", "01"},    {"CAPDPDC", units},
                               {"CADSPDC", 0.0},      {"VUNIPDC", 1000.0},  {"PIVAPDC", 19.0},
                               {"PODSPDC", 10.0},     {"CDGOIVA", "01"},    {"ISATPDC", "1"},
                               {"ULUSPDC", "CONSIGNADO"}, {"FNTEDCT", "SC"}, {"PREFDCT", "03"},
                               {"CBTEDCT", number},   {"FECHDCT", QDate(2024, 2, 12)},
                               {"MDBU02", units},     {"MDBV02", value},    {"SALDOU", units},
                               {"SALDOV", value}};
        for (int m = 3; m <= 12; ++m) {
            v[QStringLiteral("SANU%1").arg(m, 2, 10, QLatin1Char('0'))] = units;
            v[QStringLiteral("SANV%1").arg(m, 2, 10, QLatin1Char('0'))] = value;
        }
        company.add(QStringLiteral("TBLPDCIT"), v);
    }

    static void setColumn(data::Connection& connection, const QString& table, const QString& keyField,
                          const QString& key, const QString& field, const QVariant& value)
    {
        data::Table t(&connection);
        t.setTableName(table);
        t.open();
        if (!t.locate(keyField, key))
            return;
        t.edit();
        t.fieldByName(field)->setValue(value);
        t.post();
    }

    // A consignment invoice header of source FV (series 1) for C1 on the
    // first exit, dated 10 March.
    static QVariantMap consignmentHeader(const QString& source = QStringLiteral("FV"),
                                         const QString& number = QStringLiteral("1"))
    {
        QVariantMap h = SalesCompany::header();
        h[QStringLiteral("FNTEFAC")] = source;
        h[QStringLiteral("CBTEFAC")] = number;
        h[QStringLiteral("SAL_CONS")] = exit1();
        h[QStringLiteral("PEDIPDC")] = QStringLiteral("100030");
        return h;
    }
};

inline QString consignmentInvoiceDictionary()
{
    return salesRulesDictionary() + companyTables({"TBLINVMC"});
}

class ConsignmentRulesFixture : public SalesRulesFixture
{
public:
    ConsignmentRulesFixture()
    {
        ts.createTables(companyTables({"TBLINVMC"}));
        ConsignmentCompany::addConsignments(*this, ts.connection());
        // An order line of C1 naming a document, not a consignment line.
        add(QStringLiteral("TBLPDCIT"), {{"NUMEPDC", "100007"},
                                         {"CDGOCLI", "C1"},
                                         {"CDGOINV", "A"},
                                         {"SEQUPDC", "0"},
                                         {"BODSPDC", "01"},
                                         {"CAPDPDC", 2.0},
                                         {"SALDOU", 2.0},
                                         {"FNTEDCT", "21"},
                                         {"CBTEDCT", "100007"}});
    }
};

} // namespace zav::test
