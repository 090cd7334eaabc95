/*
 * Lays out columns and group headings twice, on paper by measured widths and on the text twin by
 * character positions. declare has to run before columnHeadings, which reads the definitions and
 * twin positions it stores. The fields groupHeading prints are those setHeading puts in each row,
 * so both build the names with the same helpers.
 */
#include "inventory/stockanalysis/ReplenishmentReport.h"

#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

namespace zav {

namespace {

// Levels run from 1 to 4; code(2) is "Cdgo_2".
QString code(int level)
{
    return QStringLiteral("Cdgo_%1").arg(level);
}

QString name(int level)
{
    return QStringLiteral("Desc_%1").arg(level);
}

const QString kGroupName = QStringLiteral("DescGrupo");

} // namespace

const QString ReplenishmentReport::kGroup = QStringLiteral("CdgoGrupo");

ReplenishmentReport::ReplenishmentReport(const QString& title, bool landscape) : GroupedReport(title, Style::payables())
{
    if (landscape)
        setLandscape();
}

// "PUNTO DE REORDEN" has 16 characters and blanks at 5 and 8; 8 is the middle, giving "PUNTO DE"
// and "REORDEN". On a tie the left blank wins. Without a blank the second line is empty.
QStringList ReplenishmentReport::SplitCaption(const QString& caption)
{
    const QString text = caption.trimmed();
    int best = -1;
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == u' ' && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
            best = i;
    if (best < 0)
        return {text, QString()};
    return {text.left(best).trimmed(), text.mid(best + 1).trimmed()};
}

// Call it once per report, since positions are appended. Two columns of 10 and 8 characters start
// at 0 and 11, and 20 is returned, the blank after the last one included.
int ReplenishmentReport::declare(const QList<ColumnDef>& defs)
{
    m_defs = defs;
    QList<Column> columns;
    int x = 0;
    for (const ColumnDef& s : defs) {
        Column column(QString::fromUtf8(s.caption), QString::fromLatin1(s.field), s.kind, s.widthMm, s.chars);
        // The twin prints its own two-line headings.
        column.twin(QStringLiteral(""));
        if (s.right)
            column.aligned(Qt::AlignRight);
        if (s.chars > 0) {
            column.at(-1, x);
            m_textX << x;
            x += s.chars + 1;
        } else {
            // A paper-only column still takes an entry, which keeps m_textX parallel to m_defs.
            m_textX << -1;
        }
        columns << column;
    }
    setColumns(columns);
    return x;
}

void ReplenishmentReport::columnHeadings()
{
    captions({ColumnHeaderBand1, nullptr}, 1, 0);
    report::ReportBand* twin = textColumnHeader(2);
    for (int i = 0; i < m_defs.size(); ++i) {
        if (m_textX[i] < 0)
            continue;
        const QStringList lines = SplitCaption(QString::fromUtf8(m_defs[i].caption));
        // Amounts and quantities go right even without the flag.
        const bool right = m_defs[i].right || m_defs[i].kind == Kind::Amount || m_defs[i].kind == Kind::Quantity;
        for (int l = 0; l < 2; ++l)
            textLabel(twin, l, m_textX[i], m_defs[i].chars, lines[l], right ? Qt::AlignRight : Qt::AlignLeft);
    }
}

void ReplenishmentReport::groupHeading(const QString& paperWhen)
{
    Level& group = addGroup(kGroup);
    const Bands head = group.header(27, 6);
    // Farthest ancestor first, the group itself last, a blank line under.
    for (int row = 0; row < 5; ++row) {
        // Rows 0 to 3 take levels 4, 3, 2 and 1; row 4 takes the group.
        const QString codeField = row < 4 ? code(4 - row) : kGroup;
        const QString nameField = row < 4 ? name(4 - row) : kGroupName;
        paperField(head.paper, QRectF(0, row * 5, 30, 5), codeField, Kind::Text, true);
        paperField(head.paper, QRectF(32, row * 5, 100, 5), nameField, Kind::Text, true);
        textField(head.text, row, 0, 20, codeField);
        textField(head.text, row, 21, 50, nameField);
    }
    // The lambda runs at print time, so it holds its own copy of the field name. The twin's
    // heading has no such condition.
    if (!paperWhen.isEmpty())
        head.paper->setBeforePrint([paperWhen](report::ReportBand&, report::ReportContext& context) {
            return context.value(paperWhen).toBool();
        });
}

// Levels count from 1, the arrays from 0.
void ReplenishmentReport::setHeading(Row row, const Replenishment::GroupHeading& heading)
{
    row.set(kGroup, heading.code).set(kGroupName, heading.name);
    for (int level = 1; level <= 4; ++level)
        row.set(code(level), heading.ancestorCode[level - 1]).set(name(level), heading.ancestorName[level - 1]);
}

} // namespace zav
