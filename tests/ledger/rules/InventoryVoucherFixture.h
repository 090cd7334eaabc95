#pragma once
// The inventory adjustment fixture with stock whose later months are filled
// in (units, values and average costs that a recomputation would not give,
// so that a reversal that only recomputes them shows), the voucher run of
// the session and a snapshot of every history a voucher touches.
// Widget-free: the headless voucher tests and the vouchers window tests
// share it.
#include "ledger/rules/InventoryAdjustmentFixture.h"
#include "ledger/rules/InventoryAdjustmentVoucher.h"

#include <QSqlQuery>
#include <cmath>

namespace zav::test {

class InventoryVoucherFixture : public InventoryAdjustmentFixture
{
protected:
    InventoryVoucherFixture()
    {
        gParams.CutOffDate = gParams.PeriodEnd;
        // The account histories carried forward as postings keep them (the
        // opening of March through the year), so that a posting and its
        // reversal give back the very same row.
        QStringList carried;
        for (int m = 4; m <= 12; ++m)
            carried << QStringLiteral("SAN%1 = SAN03").arg(m, 2, 10, QLatin1Char('0'));
        companyYear.store()->execute(QStringLiteral("UPDATE TBLKONHI SET ") + carried.join(QStringLiteral(", ")) +
                                     QStringLiteral(", SALDO = SAN03"));
    }

    // The item held in the warehouse (TBLINVHB; TBLINVMC when consigned)
    // from February on: units and value each month, the average cost set
    // off the value by a cent so that only a restored cost matches it.
    void holdStock(const QString& item, const QString& warehouse, double units, double value,
                   const char* table = "TBLINVHB")
    {
        Values row{{"CDGOINV", item}, {"BDGAMIN", warehouse}, {"SANU02", units}, {"VUCOSTO02", value / units}};
        std::vector<QByteArray> names;
        for (int m = 3; m <= 12; ++m)
            for (const char* stem : {"SANU", "SANV", "VUCOSTO"})
                names.push_back(QByteArray(stem) + QByteArray::number(m).rightJustified(2, '0'));
        for (const QByteArray& n : names) {
            const double v = n.startsWith("SANU") ? units : n.startsWith("SANV") ? value : value / units + 0.01;
            row[n.constData()] = v;
        }
        add(companyYear, table, row);
    }

    InventoryVoucherRun voucherRun(InventoryAdjustmentMode mode = InventoryAdjustmentMode::Monthly)
    {
        return InventoryVoucherRun::FromSession(SessionPostingContext(), mode, 2, QStringLiteral("2,00000"), gParams.PeriodEnd);
    }

    // The voucher number written; empty when nothing was (lastMessage()
    // says why).
    QString write(const InventoryAdjustmentResult& result,
                  InventoryAdjustmentMode mode = InventoryAdjustmentMode::Monthly)
    {
        const AdjustmentOutcome outcome =
            WriteInventoryAdjustmentVoucher(companyYear, global.connection(), voucherRun(mode), result);
        return remember(outcome).done ? outcome.voucherNumber : QString();
    }

    // Deletes the voucher; whether it went (lastMessage() says why not).
    bool remove(data::Connection& globalConnection, const QString& number)
    {
        return remember(DeleteAdjustmentVoucher(companyYear, globalConnection, gParams.CompanyCode, gParams.Year,
                                                number, gParams.Month, SessionPostingContext()))
            .done;
    }

    // Moves the session to another month of the year.
    static void sessionMonth(int month)
    {
        gParams.Month = QString::number(month).rightJustified(2, QLatin1Char('0'));
        gParams.PeriodStart = QDate(2006, month, 1);
        gParams.PeriodEnd = QDate(2006, month, 1).addMonths(1).addDays(-1);
        gParams.CutOffDate = gParams.PeriodEnd;
    }

    // Every live row of the histories a voucher changes, amounts rounded to
    // six decimals (an empty amount reads as 0), rows of nothing but zeros
    // left out: a reversal leaves a ledger row it created at zero.
    std::map<std::string, std::string> histories()
    {
        std::map<std::string, std::string> all;
        for (const char* name : {"TBLKONHI", "TBLINVHI", "TBLINVHB", "TBLINVMC"}) {
            data::Table t(&companyYear);
            t.setTableName(QString::fromLatin1(name));
            t.open();
            QStringList rows;
            for (t.first(); !t.eof(); t.next()) {
                QStringList cells;
                bool any = false;
                for (data::Field* f : t.fields()) {
                    if (f->dataType() == data::FieldType::Double) {
                        const double v = std::round(f->asFloat() * 1e6) / 1e6;
                        any = any || v != 0;
                        cells << f->fieldName() + QLatin1Char('=') + QString::number(v, 'g', 15);
                    } else if (f->fieldName() != QStringLiteral("USER")) {
                        cells << f->fieldName() + QLatin1Char('=') + f->asString();
                    }
                }
                if (any)
                    rows << cells.join(QLatin1Char('|'));
            }
            rows.sort();
            all[name] = rows.join(QLatin1Char('\n')).toStdString();
        }
        return all;
    }

    // The message of the last write or delete; the rules show nothing
    // themselves.
    QString lastMessage() const
    {
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        return m_lastMessage;
    }
    const AdjustmentOutcome& remember(const AdjustmentOutcome& outcome)
    {
        m_lastMessage = outcome.message;
        return outcome;
    }
    QString m_lastMessage;

    double stock(const char* table, const QString& item, const QString& warehouse, const QString& column)
    {
        return companyValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + QString::fromLatin1(table) +
                                QStringLiteral(" WHERE CDGOINV = ? AND BDGAMIN = ?"),
                            {item, warehouse})
            .toDouble();
    }
};

} // namespace zav::test
