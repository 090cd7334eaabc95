#pragma once
// What the treasury's pre-printed stationery prints share: the values only,
// each field named after its column, amounts in the company's money format,
// and the same voucher lines (account, debit, credit) below the header, on
// paper and on the text twin alike.
#include "frame/core/Parametros.h"
#include "frame/prints/TfmMaestroFZeravid.h"
#include "platform/data/Store.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/TextReport.h"

#include <QDate>
#include <QHash>
#include <QRectF>
#include <QSqlQuery>
#include <optional>

namespace zav::stationery {

inline QString money(double value)
{
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

inline void addDataText(report::ReportBand* band, const QRectF& g, const QString& field, bool right = false)
{
    report::ReportDataText* t = band->addDataText(g, field);
    t->setName(QStringLiteral("qrdb") + field);
    if (right)
        t->setAlignment(Qt::AlignRight);
}

inline void addTextField(report::ReportBand* band, int line, int column, int width, const QString& name,
                         bool right = false)
{
    report::ReportDataText* t = band->addDataText(report::TextReport::cell(line, column, width), name);
    if (right)
        t->setAlignment(Qt::AlignRight);
}

// Where the lines' account, debit and credit go on the paper.
struct LineBoxes
{
    QRectF account;
    QRectF debit;
    QRectF credit;
};

// Lays the lines under the header, one 5 mm row each, and returns the header
// band they hang from, named and ready for its own fields.
inline report::ReportBand* layPages(TfmMaestroFZeravid& form, report::MemoryDataSource* header,
                                    report::MemoryDataSource* lineRows, const LineBoxes& boxes)
{
    form.Reporte().setDataSource(header);
    // The text print runs the twin below, not the graphic pages as text.
    form.Reporte().setTag(1);

    report::ReportBand* lines = form.addSubDetalle(lineRows, 5);
    lines->setName(QStringLiteral("qrbLineas"));
    addDataText(lines, boxes.account, QStringLiteral("CDGOCTA"));
    addDataText(lines, boxes.debit, QStringLiteral("VRDBMVK"), true);
    addDataText(lines, boxes.credit, QStringLiteral("VRCRMVK"), true);

    report::ReportBand* master = lines->master();
    master->setName(QStringLiteral("qrbEncabezado"));
    return master;
}

// The twin's columns for the lines: where the debit and the credit start and
// how wide each amount is; the account always takes the first 20.
struct LineColumns
{
    int debit;
    int credit;
    int amountWidth;
};

inline report::ReportBand* layTextHeader(report::TextReport& text, report::MemoryDataSource* header, int height)
{
    text.setDataSource(header);
    report::ReportBand* band = text.addBand(report::BandKind::Detail, height);
    band->setName(QStringLiteral("txtEncabezado"));
    return band;
}

inline void layTextLines(report::TextReport& text, report::ReportBand* header, report::MemoryDataSource* lineRows,
                         const LineColumns& columns)
{
    report::ReportBand* lines = text.addSubDetail(header, lineRows, 1);
    addTextField(lines, 0, 0, 20, QStringLiteral("CDGOCTA"));
    addTextField(lines, 0, columns.debit, columns.amountWidth, QStringLiteral("VRDBMVK"), true);
    addTextField(lines, 0, columns.credit, columns.amountWidth, QStringLiteral("VRCRMVK"), true);
}

// The stored document's date; nothing when the document is not stored.
inline std::optional<QDate> storedDate(data::Store& store, const QVariantList& key)
{
    QSqlQuery header =
        store.execute(QStringLiteral("SELECT FECHDCT FROM TBLKONDC WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"),
                      key, QStringLiteral("TBLKONDC"));
    if (!header.next())
        return std::nullopt;
    return header.value(0).toDate();
}

inline QString cityAndDate(const QDate& date)
{
    return gParams.CompanyCity + u' ' + date.toString(os::SystemLocale::shortDatePattern());
}

// The rows of a sub-detail kept per document, for a print of several
// documents: each pass over them (first()) shows the rows of the document
// the header stands on, found by the header's key field. Between passes it
// shows the rows of the document added last.
class RowsPerDocument : public report::MemoryDataSource
{
public:
    RowsPerDocument(const QStringList& fields, report::ReportDataSource* header, const QString& keyField)
        : MemoryDataSource(fields), m_header(header), m_keyField(keyField)
    {
    }
    void clearDocuments()
    {
        m_rows.clear();
        clear();
    }
    // Starts the rows of another document (shown until the next one).
    void startDocument(const QString& key)
    {
        m_rows.insert(key, {});
        clear();
        m_current = key;
    }
    void addDocumentRow(const QVariantList& values)
    {
        m_rows[m_current].append(values);
        addRow(values);
    }
    void first() override
    {
        if (!m_header->eof()) {
            clear();
            for (const QVariantList& row : m_rows.value(m_header->value(m_keyField).toString()))
                addRow(row);
        }
        MemoryDataSource::first();
    }

private:
    report::ReportDataSource* m_header;
    QString m_keyField;
    QHash<QString, QList<QVariantList>> m_rows;
    QString m_current;
};

inline void loadLines(data::Store& store, const QVariantList& key, RowsPerDocument& rows)
{
    QSqlQuery lines = store.execute(QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK FROM TBLKONTR "
                                                   "WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? ORDER BY RECNO"),
                                    key, QStringLiteral("TBLKONTR"));
    while (lines.next())
        rows.addDocumentRow(
            {lines.value(0).toString().trimmed(), money(lines.value(1).toDouble()), money(lines.value(2).toDouble())});
}

inline const QStringList& lineFields()
{
    static const QStringList fields = {QStringLiteral("CDGOCTA"), QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK")};
    return fields;
}

} // namespace zav::stationery
