/*
 * Lays the voucher findings handed over by the caller out as a ledger-style report. The
 * constructor keeps a copy of the rows and declares the columns; Load then turns the kept rows
 * into report rows under the same field names.
 */
#include "admin/audit/TrptAudiDoc.h"

#include "admin/audit/TrptAudiSaldo.h"
#include "frame/core/Parametros.h"

namespace zav {

namespace {

// The order is that of the values in an incoming row: Load writes value i under name i. Moving a
// name here means moving it in setColumns, in Load's type choice (3 is the date, 4 and 5 the
// amounts) and in the rows passed in.
const char* const kFields[] = {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT", "USERDCT"};

} // namespace

TrptAudiDoc::TrptAudiDoc(const QDate& from, const QDate& to, const QList<QVariantList>& rows)
    : GroupedReport(kTitle, Style::ledger()), m_rows(rows)
{
    setObjectName(QStringLiteral("rptAudiDoc"));
    setCutOffLine(AuditPeriodLine(from, to));
    setColumns({Column(QStringLiteral("FT"), kFields[0], Kind::Text, 10, 3),
                Column(QStringLiteral("PREF."), kFields[1], Kind::Text, 12, 5),
                Column(QStringLiteral("DOCUMENTO"), kFields[2], Kind::Text, 22, 9),
                Column(QStringLiteral("FECHA"), kFields[3], Kind::Date, 22, 10),
                Column(QStringLiteral("DEBITOS"), kFields[4], Kind::Amount, 35, 18),
                Column(QStringLiteral("CREDITOS"), kFields[5], Kind::Amount, 35, 18),
                Column(QStringLiteral("USUARIO"), kFields[6], Kind::Text, 25, 10)});
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 1, 0);
    setTextPage(100, {gParams.CompanyName, title(), cutOffLine()});
}

bool TrptAudiDoc::Load()
{
    for (const QVariantList& r : std::as_const(m_rows)) {
        Row row = addRow();
        // value(i) past the end of a short row gives an invalid variant, so a lacking cell becomes
        // empty text, a null date or 0.
        for (int i = 0; i < 7; ++i) {
            if (i == 3)
                row.set(QString::fromLatin1(kFields[i]), r.value(i).toDate());
            else if (i == 4 || i == 5)
                row.set(QString::fromLatin1(kFields[i]), r.value(i).toDouble());
            else
                row.set(QString::fromLatin1(kFields[i]), r.value(i).toString());
        }
    }
    return true;
}

} // namespace zav
