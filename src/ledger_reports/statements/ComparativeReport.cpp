/*
 * Builds a landscape report that sets the figures of up to five years side by side, month by
 * month, for each chosen master code. The constructor lays out columns, group headings and a text
 * version of the bands; Load then adds the rows those bands print. The two halves meet only
 * through the field names declared as constants or written out in both, so a renamed field must
 * change in both places. A flag field marks rows that exist just for their heading, and the bands'
 * before-print check reads it.
 */
#include "ledger_reports/statements/ComparativeReport.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

#include <QHash>

namespace zav {

namespace {

// One field per year column, matched by position: the constructor and Load both index it with the
// year's place in choice.years, and both stop at five.
const QString kComparativeYearFields[5] = {"ANO1", "ANO2", "ANO3", "ANO4", "ANO5"};
const QString kComparativeMasterCode = QStringLiteral("CODIGO");
const QString kComparativeAccount = QStringLiteral("CUENTA");
const QString kComparativeAccountName = QStringLiteral("NOMBRECTA");
// A code without rows in the base year: its heading and no line.
const QString kComparativeNoLine = QStringLiteral("SINLINEA");

// Before-print check shared by the detail and account heading bands, in both the paper and the
// text version; returning false is meant for rows carrying the heading-only flag.
bool comparativeLine(report::ReportBand&, report::ReportContext& c)
{
    return !c.value(kComparativeNoLine).toBool();
}

} // namespace

QString ComparativeReport::TitleFor(const ComparativeKind& kind, bool balances)
{
    return QStringLiteral("Comparativos de ") + kind.kind.toLower() +
           (balances ? QStringLiteral(" (saldos)") : QStringLiteral(" (movimiento)"));
}

ComparativeReport::ComparativeReport(const ComparativeKind& kind, const ComparativeChoice& choice,
                                     const QList<ComparativeMaster>& masters, const QList<data::Connection*>& years)
    : GroupedReport(TitleFor(kind, choice.balances), Style::ledger()), m_kind(kind), m_choice(choice),
      m_masters(masters), m_years(years)
{
    setObjectName("rptComparativo");
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    QList<Column> columns{Column("MES", "MES", Kind::Text, 30, 12)};
    // The caption is the year itself while the field is positional, so years 2021 and 2020 fill
    // ANO1 and ANO2 in that order.
    for (qsizetype y = 0; y < choice.years.size() && y < 5; ++y)
        columns << Column(QString::number(choice.years.at(y)), kComparativeYearFields[y], Kind::Amount, 36, 18);
    setColumns(columns);

    Level& master = addGroup(kComparativeMasterCode);
    const Bands head = master.header(7, 1);
    label(head, QRectF(0, 1, 18, 5), 0, 0, "CODIGO", "CODIGO:", true);
    paperField(head.paper, QRectF(18, 1, 40, 5), kComparativeMasterCode);
    // Text positions follow the width of the kind's code, so the name's label and field shift
    // right for longer codes.
    textField(head.text, 0, 8, kind.width, kComparativeMasterCode);
    label(head, QRectF(62, 1, 20, 5), 0, 10 + kind.width, "NOMBRE", "NOMBRE:", true);
    paperField(head.paper, QRectF(82, 1, 110, 5), QStringLiteral("NOMBRE"));
    textField(head.text, 0, 18 + kind.width, 40, QStringLiteral("NOMBRE"));
    // The second group appears only in a detailed report of a kind other than accounts.
    if (choice.detailed && !kind.accounts()) {
        Level& account = addGroup(kComparativeAccount);
        const Bands accountHead = account.header(6, 1);
        label(accountHead, QRectF(6, 0, 18, 5), 0, 2, "CUENTA", "CUENTA:", true);
        paperField(accountHead.paper, QRectF(24, 0, 40, 5), kComparativeAccount);
        paperField(accountHead.paper, QRectF(66, 0, 110, 5), kComparativeAccountName);
        textField(accountHead.text, 0, 10, 20, kComparativeAccount);
        textField(accountHead.text, 0, 32, 40, kComparativeAccountName);
        // A heading-only row has no account, so without this check its account heading would print
        // with nothing in it.
        accountHead.paper->setBeforePrint(comparativeLine);
        accountHead.text->setBeforePrint(comparativeLine);
    }
    DetailBand1->setBeforePrint(comparativeLine);
    textDetail()->setBeforePrint(comparativeLine);
    captions({ColumnHeaderBand1, textColumnHeader(1)}, 0, 0);
    fitPageHeader();
    setTextPage(132, {TextLine(qrlEntidad), TextLine(qrlTitulo)});
}

bool ComparativeReport::Load()
{
    const ComparativeKind& accounts = *ComparativeKindNamed(QStringLiteral("CUENTAS"));
    // Names are looked up once per account and kept for the whole load, since an account can recur
    // under many masters. An account that isn't found is remembered with an empty name, so it is
    // not searched again. The lookup uses the first year, so m_years must not be empty when a row
    // has an account.
    QHash<QString, QString> accountNames;
    const auto accountName = [&](const QString& account) {
        if (account.isEmpty())
            return QString();
        if (!accountNames.contains(account)) {
            const auto found = FindComparativeMaster(*m_years.first(), accounts, account);
            accountNames.insert(account, found ? found->name : QString());
        }
        return accountNames.value(account);
    };
    for (const ComparativeMaster& master : m_masters) {
        const QList<ComparativeRow> rows =
            ComparativeRows(m_years, m_kind, m_choice, master.code, gParams.ValueDecimals);
        // Every code of the master prints its heading, the ones the base
        // year has no figures for too.
        if (rows.isEmpty())
            addRow().set(kComparativeMasterCode, master.code, "NOMBRE", master.name, kComparativeNoLine, true);
        // Every figures row spreads into one report row per chosen month: two accounts over three
        // months give six rows. Months count from 1, hence the shift when the name is taken.
        for (const ComparativeRow& figures : rows)
            for (int month : m_choice.months) {
                Row row = addRow().set(kComparativeMasterCode, master.code, "NOMBRE", master.name, kComparativeAccount,
                                       figures.account, kComparativeAccountName, accountName(figures.account), "MES",
                                       MonthNames.value(month - 1));
                // A year without a figure for the month leaves its field unset instead of storing
                // a zero.
                for (qsizetype y = 0; y < m_choice.years.size() && y < 5; ++y)
                    if (const auto v = figures.value(int(y), month))
                        row.set(kComparativeYearFields[y], *v);
            }
    }
    return true;
}

} // namespace zav
