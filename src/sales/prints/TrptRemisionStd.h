#pragma once
// The standard remission print, "REMISION A CLIENTES": one remission on
// plain paper with the user's header and footer texts of the invoicing
// parameters, the company's addresses, the customer and ship-to blocks, the
// dispatch, order, weight, representative, zone and date, the lines, the
// totals, the amount in words, the dispatch conditions and the
// observations; the text twin prints the same blocks on a character grid.
#include "sales/prints/DocumentPrint.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::report {
class MemoryDataSource;
}

namespace zav::RemissionPrint {
struct Remission;
}

namespace zav {

class TrptRemisionStd : public DocumentPrint
{
    Q_OBJECT
public:
    explicit TrptRemisionStd(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptRemisionStd() override;

    static QString Title() { return QStringLiteral("REMISION A CLIENTES"); }

    // The heading and footer lines of the invoicing parameters; before
    // LoadRemission.
    void SetTexts(const QStringList& headerLeft, const QStringList& headerRight, const QStringList& footer);
    // Reads the remission and lays it out; false when it is not stored.
    bool LoadRemission(const QString& source, const QString& prefix, const QString& number);

    report::MemoryDataSource& Lines() { return *m_lines; }
    // The texts the layout shows under their names (qrlLetras, qrlCondDesp,
    // qrlPeso ...), paper and twin alike.
    QString Shown(const QString& name) const { return m_shown.value(name); }

    // The open preview of the title brought forward, or a new preview of
    // the remission; nullptr when none was made (a missing remission or a
    // failure is told here).
    static TfrmPreview* Print(const QString& source, const QString& prefix, const QString& number);

private:
    // The remission on paper and on its twin.
    void lay(const RemissionPrint::Remission& remission);

    data::Connection* m_companyYear = nullptr;
    QStringList m_headerLeft, m_headerRight, m_footer;
    std::unique_ptr<report::MemoryDataSource> m_lines;
    QHash<QString, QString> m_shown;
};

} // namespace zav
