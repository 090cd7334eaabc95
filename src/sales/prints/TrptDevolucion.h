#pragma once
// The customer sales return print, "DEVOLUCION DE CLIENTES": one return on
// Letter paper as the entry of goods received back from the customer, with
// the header texts of the invoicing parameters, the customer block, the
// invoice data, the items, the additional concepts, the totals with the
// balance in the customer's favour, the observations, the total in words
// and the acceptance signature; the text twin prints the same blocks on a
// character grid.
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

namespace zav::ReturnPrint {
struct Return;
}

namespace zav {

class TrptDevolucion : public DocumentPrint
{
    Q_OBJECT
public:
    explicit TrptDevolucion(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptDevolucion() override;

    static QString Title() { return QStringLiteral("DEVOLUCION DE CLIENTES"); }

    // The left and right header lines of the invoicing parameters; before
    // LoadReturn.
    void SetTexts(const QStringList& headerLeft, const QStringList& headerRight);
    // Reads the return and lays it out; false when it is not stored.
    bool LoadReturn(const QString& source, const QString& prefix, const QString& number);

    // The texts the layout shows under their names (qrlNumero, qrlLetras,
    // qrlSaldo ...), paper and twin alike.
    QString Shown(const QString& name) const { return m_shown.value(name); }

    // The open preview of the title brought forward, or a new preview of
    // the return; nullptr when none was made (a missing return is told).
    static TfrmPreview* Print(const QString& source, const QString& prefix, const QString& number);

private:
    // The return on paper and on its twin.
    void lay(const ReturnPrint::Return& ret);

    data::Connection* m_companyYear = nullptr;
    QStringList m_headerLeft, m_headerRight;
    std::unique_ptr<report::MemoryDataSource> m_lines;
    std::unique_ptr<report::MemoryDataSource> m_concepts;
    QHash<QString, QString> m_shown;
};

} // namespace zav
