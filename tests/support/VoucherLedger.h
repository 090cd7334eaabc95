#pragma once
// The small ledger of the voucher tests, written into a company-year folder
// through the data engine, and the readers the tests check postings with.
// Widget-free: the headless posting tests and the voucher window fixture
// (VoucherFixture.h) share it.
//   1105 CAJA        plain detail account
//   5105 GASTOS      takes third party, analysis code and cost centre
//   1305 CLIENTES    receivables interface ("1")
//   2205 PROVEEDORES payables interface ("2")
//   1435 INVENTARIO  inventory interface ("3")
// third party 800100200, analysis code A1, cost centre 001, customer C001
// (sales representative V1, zone Z1), supplier P001, and the monthly source
// "NC" of class 2 with its thirteen counter rows (series 1 of March at 41).
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QStringList>
#include <QVariant>
#include <map>

namespace zav::test {

class VoucherLedger
{
public:
    explicit VoucherLedger(data::Connection* connection) : m_ledgerConnection(connection) {}

    using Values = std::map<const char*, QVariant>;

    // The accounts, masters and source listed above.
    void addLedger()
    {
        account("1105", "CAJA", "0", false);
        account("5105", "GASTOS", "0", true);
        account("1305", "CLIENTES", "1", false);
        account("2205", "PROVEEDORES", "2", false);
        account("1435", "INVENTARIO", "3", false);
        add("TBLKONTC", {{"NITBTCR", "800100200"}, {"BENETCR", "TERCERO UNO"}});
        add("TBLANACB", {{"CDGOANA", "A1"}, {"DESCANA", "ANALISIS UNO"}});
        add("TBLCTOCB", {{"CDGOCCTO", "001"}, {"NOMBCCTO", "ADMINISTRACION"}});
        add("TBLCLICB", {{"CDGOCLI", "C001"},
                         {"NOMBCLI", "CLIENTE UNO"},
                         {"NUIDMCL", "900111222"},
                         {"VENDMCL", "V1"},
                         {"ZONAMCL", "Z1"}});
        add("TBLPRVCB", {{"CDGOPRV", "P001"}, {"NOMBPRV", "PROVEEDOR UNO"}, {"NUIDMPR", "900333444"}});
        add("TBLPARFT", {{"CDGOFTE", "NC"}, {"DESCFTE", "NOTAS DE CONTABILIDAD"}, {"CLASFTE", 2}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "NC"}, {"MES", month}, {"ULTFTE1", month == 3 ? 41.0 : 0.0}});
    }

    // One row written through the data engine.
    void add(const char* tableName, const Values& values)
    {
        data::Table t(m_ledgerConnection);
        t.setTableName(QString::fromLatin1(tableName));
        t.open();
        t.insert();
        for (const auto& [name, value] : values)
            t.fieldByName(QString::fromLatin1(name))->setValue(value);
        t.post();
    }
    void account(const char* code, const char* name, const char* interface, bool takesEverything)
    {
        add("TBLKONCB", {{"CDGOCTA", code},
                         {"NOMBCTA", name},
                         {"TIPOCTA", "D"},
                         {"IFSECTA", interface},
                         {"PAGTCTA", takesEverything},
                         {"AGPTCTA", takesEverything},
                         {"IFCCTO", takesEverything}});
    }
    // An amount column of a history or document row; 0 when there is none.
    double hist(const char* tableName, const QString& keyFields, const QVariant& keys, const char* column)
    {
        return read(tableName, keyFields, keys, column).toDouble();
    }
    // The snapshot of each table, history rows of nothing but zeros left out.
    template <std::size_t N> std::map<QString, QStringList> snapshotAll(const char* const (&tables)[N])
    {
        std::map<QString, QStringList> all;
        for (const char* t : tables)
            all[QString::fromLatin1(t)] = snapshot(t, true);
        return all;
    }
    // A column of the live row whose keyFields equal keys; null when none.
    QVariant read(const char* tableName, const QString& keyFields, const QVariant& keys, const char* column)
    {
        data::Table t(m_ledgerConnection);
        t.setTableName(QString::fromLatin1(tableName));
        t.open();
        if (!t.locate(keyFields, keys))
            return {};
        return t.fieldByName(QString::fromLatin1(column))->value();
    }
    int rowCount(const char* tableName)
    {
        data::Table t(m_ledgerConnection);
        t.setTableName(QString::fromLatin1(tableName));
        t.open();
        return int(t.recordCount());
    }
    // Every live row of the table as text, sorted. History rows that hold
    // nothing but zeros are left out: a reversal leaves the row it created
    // with zero balances, as the history rules keep it.
    QStringList snapshot(const char* tableName, bool skipZeroRows = false)
    {
        data::Table t(m_ledgerConnection);
        t.setTableName(QString::fromLatin1(tableName));
        t.open();
        QStringList rows;
        for (t.first(); !t.eof(); t.next()) {
            QStringList cells;
            bool anyAmount = false;
            for (data::Field* f : t.fields()) {
                cells << f->fieldName() + QLatin1Char('=') + f->asString();
                if ((f->dataType() == data::FieldType::Double || f->dataType() == data::FieldType::Numeric) &&
                    f->asFloat() != 0)
                    anyAmount = true;
            }
            if (skipZeroRows && !anyAmount)
                continue;
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    }

private:
    data::Connection* m_ledgerConnection;
};

} // namespace zav::test
