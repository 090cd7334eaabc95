/*
 * Prints balance rows under a title given by the caller, so one class serves several pages. The
 * constructor keeps the rows and declares the columns, and Load fills them by field name; the
 * period line is a free function because the voucher report uses it too.
 */
#include "admin/audit/TrptAudiSaldo.h"

#include "frame/core/Parametros.h"
#include "platform/os/SystemLocale.h"

namespace zav {

namespace {

const char* const kAmounts[] = {"SALDOANT", "DEBITOS", "CREDITOS", "SALDOACT"};

} // namespace

QString AuditPeriodLine(const QDate& from, const QDate& to)
{
    const QString pattern = os::SystemLocale::shortDatePattern();
    return QStringLiteral("Del : ") + from.toString(pattern) + QStringLiteral(" Al ") + to.toString(pattern);
}

TrptAudiSaldo::TrptAudiSaldo(const QString& title, const QDate& from, const QDate& to, const QList<QVariantList>& rows)
    : GroupedReport(title, Style::ledger()), m_rows(rows)
{
    setObjectName(QStringLiteral("rptAudiSaldo"));
    setCutOffLine(AuditPeriodLine(from, to));
    setColumns({Column(QString(), QStringLiteral("DESCRIPCION"), Kind::Text, 60, 40),
                Column(QStringLiteral("SALDO ANTERIOR"), kAmounts[0], Kind::Amount, 33, 18),
                Column(QStringLiteral("DEBITOS"), kAmounts[1], Kind::Amount, 33, 18),
                Column(QStringLiteral("CREDITOS"), kAmounts[2], Kind::Amount, 33, 18),
                Column(QStringLiteral("SALDO ACTUAL"), kAmounts[3], Kind::Amount, 33, 18)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);
    // The parameter hides the base's title(), hence the explicit this.
    setTextPage(120, {gParams.CompanyName, this->title(), cutOffLine()});
}

bool TrptAudiSaldo::Load()
{
    for (const QVariantList& r : std::as_const(m_rows)) {
        Row row = addRow();
        row.set(QStringLiteral("DESCRIPCION"), r.value(0).toString());
        // The description takes place 0, so amount i sits at i + 1: value 1 goes to SALDOANT,
        // value 4 to SALDOACT. A null amount is left unset, to stay apart from a real 0.
        for (int i = 0; i < 4; ++i)
            if (!r.value(i + 1).isNull())
                row.set(QString::fromLatin1(kAmounts[i]), r.value(i + 1).toDouble());
    }
    return true;
}

} // namespace zav
