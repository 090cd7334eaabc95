#pragma once
// A customer order on pre-printed "Zeravid" stationery (half letter): the
// order's number and date, the customer with its address and phone, the
// ship-to address, the dispatch date, the salesman and the observations,
// and a box marked "X" by the order's credit-line kind; per line the item
// and its description, the quantity, the unit value and the line's total;
// at the foot the order's total. The text twin prints the same values for
// character printers. TrptPedidoRem arranges it as a remission.
#include "frame/prints/TfmMaestroFZeravid.h"
#include "sales/prints/StationeryValues.h"

#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::report {
class MemoryDataSource;
class ReportBand;
} // namespace zav::report

namespace zav::OrderPrint {
struct Order;
}

namespace zav {

class TrptPedidoMnv : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    explicit TrptPedidoMnv(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TrptPedidoMnv() override;

    static QString Title() { return QStringLiteral("PEDIDO FORMATO ZERAVID"); }

    // Reads the order and fills the form's values; false when it is not
    // stored.
    bool LoadOrder(const QString& number);
    // The text a value's place shows on paper (empty when hidden), and on
    // the twin.
    QString ValueText(const QString& name) const;
    QString TwinText(const QString& name) const;

    void ReporteBeforePrint(report::ReportContext& context) override;

    // The open preview of the title brought forward, or a new preview of
    // the order; nullptr when none was made.
    static TfrmPreview* Print(const QString& number);

protected:
    // Where one value goes: on the sheet (millimetres from its band's
    // corner) and on the twin's character grid.
    struct Place
    {
        const char* name;
        double x, y, width;
        int line, column, textWidth;
    };
    enum class Band { Header, Foot };
    // The remission arrangement builds its own places.
    struct Arrangement
    {
        QList<Place> header, lines, foot;
        double headerMm = 40;
        int headerLines = 9;
    };
    TrptPedidoMnv(data::Connection* companyYear, const Arrangement& arrangement, QWidget* owner);
    static Arrangement Zeravid();
    // The values of the order a layout shows beyond the stationery's own.
    virtual void LoadMore(const OrderPrint::Order& order) { Q_UNUSED(order) }

    report::ReportBand* qrbEncabezado = nullptr;
    report::ReportBand* txtEncabezado = nullptr;
    StationeryValues m_values;

private:
    void build(const Arrangement& arrangement);

    data::Connection* m_companyYear = nullptr;
    std::unique_ptr<report::MemoryDataSource> m_lines;
};

} // namespace zav
