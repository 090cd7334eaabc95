#include "sales_reports/rules/Dispatch.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QMap>

namespace zav::Dispatch {

namespace {

std::unique_ptr<data::Query> query(data::Connection& connection, const QString& sql)
{
    auto q = std::make_unique<data::Query>(&connection);
    q->setSql(sql);
    return q;
}

void bindInvoice(data::Query& q, const InvoiceKey& invoice)
{
    q.bind(QStringLiteral("Fuente"), invoice.source.trimmed());
    q.bind(QStringLiteral("Prefijo"), invoice.prefix.trimmed());
    q.bind(QStringLiteral("Numero"), invoice.number.trimmed());
}

const QString kInvoiceLines = QStringLiteral(
    "SELECT B.UDORMIN, A.CANSFAC, B.UXEPMIN FROM TBLFACIT A LEFT OUTER JOIN TBLINVCB B ON A.CDGOINV = B.CDGOINV "
    "WHERE A.FNTEFAC = :Fuente AND A.PREFFAC = :Prefijo AND A.CBTEFAC = :Numero AND A.CANSFAC > 0 "
    "AND B.UXEPMIN > 0");

} // namespace

QString WayName(const QString& code)
{
    const QString c = code.trimmed();
    if (c == QLatin1String("T"))
        return QStringLiteral("Terrestre");
    if (c == QLatin1String("A"))
        return QStringLiteral("Aereo");
    if (c == QLatin1String("M"))
        return QStringLiteral("Maritimo");
    return QStringLiteral("Otro");
}

double RateForWeight(const TariffBands& bands, double weight)
{
    for (int k = 0; k < 5; ++k) {
        bool ok = false;
        const double limit = bands.limits[k].trimmed().toDouble(&ok);
        if (ok && limit >= weight)
            return bands.rates[k];
    }
    return 0;
}

std::optional<TariffBands> TariffFor(data::Connection& connection, const QString& carrier, const QString& city,
                                     const QString& department)
{
    auto q = query(connection, QStringLiteral("SELECT * FROM TBLTFTRA WHERE CODITRA = :Carrier AND CITYTRA = :City "
                                              "AND DEPTO = :Depto"));
    q->bind(QStringLiteral("Carrier"), carrier.trimmed());
    q->bind(QStringLiteral("City"), city.trimmed());
    q->bind(QStringLiteral("Depto"), department.trimmed());
    q->open();
    if (q->eof())
        return std::nullopt;
    TariffBands bands;
    for (int k = 0; k < 5; ++k) {
        const QString n = QString::number(k + 1);
        bands.limits[k] = q->fieldByName(QStringLiteral("DESCTF") + n)->asString();
        bands.rates[k] = q->fieldByName(QStringLiteral("VLRTF") + n)->asFloat();
    }
    return bands;
}

double FreightRateForWeight(data::Connection& connection, const QString& carrier, const QString& city,
                            const QString& department, double weight)
{
    const auto bands = TariffFor(connection, carrier, city, department);
    return bands ? RateForWeight(*bands, weight) : 0;
}

double InvoicePackages(data::Connection& connection, const InvoiceKey& invoice)
{
    auto q = query(connection, kInvoiceLines);
    bindInvoice(*q, invoice);
    q->open();
    double packages = 0;
    for (; !q->eof(); q->next())
        packages += q->fieldByName(QStringLiteral("CANSFAC"))->asFloat() /
                    q->fieldByName(QStringLiteral("UXEPMIN"))->asFloat();
    return packages;
}

void CountInvoicePackages(data::Connection& connection, const InvoiceKey& invoice, const QString& dispatch)
{
    QMap<QString, double> byUnit;
    {
        auto q = query(connection, kInvoiceLines);
        bindInvoice(*q, invoice);
        q->open();
        for (; !q->eof(); q->next())
            byUnit[q->fieldByName(QStringLiteral("UDORMIN"))->asString().trimmed()] +=
                q->fieldByName(QStringLiteral("CANSFAC"))->asFloat() /
                q->fieldByName(QStringLiteral("UXEPMIN"))->asFloat();
    }
    auto zero = query(connection, QStringLiteral("UPDATE TBLEMPDES SET CANTIDAD = 0 WHERE FNTEFAC = :Fuente AND "
                                                 "PREFFAC = :Prefijo AND CBTEFAC = :Numero"));
    bindInvoice(*zero, invoice);
    zero->execSql();
    for (auto it = byUnit.cbegin(); it != byUnit.cend(); ++it) {
        auto update = query(connection, QStringLiteral("UPDATE TBLEMPDES SET CANTIDAD = :Cantidad, DESPACHO = "
                                                       ":Despacho WHERE FNTEFAC = :Fuente AND PREFFAC = :Prefijo "
                                                       "AND CBTEFAC = :Numero AND EMPAQUE = :Empaque"));
        bindInvoice(*update, invoice);
        update->bind(QStringLiteral("Cantidad"), it.value());
        update->bind(QStringLiteral("Despacho"), dispatch.trimmed());
        update->bind(QStringLiteral("Empaque"), it.key());
        if (update->execSql() > 0)
            continue;
        auto insert = query(connection, QStringLiteral("INSERT INTO TBLEMPDES (FNTEFAC, PREFFAC, CBTEFAC, EMPAQUE, "
                                                       "CANTIDAD, DESPACHO) VALUES (:Fuente, :Prefijo, :Numero, "
                                                       ":Empaque, :Cantidad, :Despacho)"));
        bindInvoice(*insert, invoice);
        insert->bind(QStringLiteral("Cantidad"), it.value());
        insert->bind(QStringLiteral("Despacho"), dispatch.trimmed());
        insert->bind(QStringLiteral("Empaque"), it.key());
        insert->execSql();
    }
}

InsuranceRates ReadInsuranceRates(data::Connection& connection)
{
    auto q = query(connection, QStringLiteral("SELECT SEGURO, PORCENTA FROM TBLPARTRA"));
    q->open();
    if (q->eof())
        return {};
    return {q->fieldByName(QStringLiteral("SEGURO"))->asFloat(), q->fieldByName(QStringLiteral("PORCENTA"))->asFloat()};
}

double LineInsurance(double invoiced, const InsuranceRates& rates)
{
    return invoiced * rates.percent / 100.0 * rates.thousandths / 1000.0;
}

Totals RecalcDispatchTotals(const TotalsInput& in)
{
    Totals t;
    t.packages = RoundToDecimals(in.packages, in.valueDecimals);
    t.weight = RoundToDecimals(in.weight, in.valueDecimals);
    t.overMaxWeight = in.maxWeight < in.weight;
    t.freight = RoundToDecimals(in.minWeight > in.weight ? in.minWeight * in.rate : in.weight * in.rate,
                                in.valueDecimals);
    if (!in.carrierInsures)
        t.insured = RoundToDecimals(in.insurance, in.valueDecimals);
    t.factor = in.invoiced > 1 ? QString::number(t.freight / in.invoiced * 100.0, 'f', 2) : in.previousFactor;
    return t;
}

} // namespace zav::Dispatch
