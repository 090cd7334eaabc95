#pragma once
// The prints of serialised goods and of the physical count:
// - TrptTarjetaIF, "Tarjetas de Inventario Físico": one count card per stock
//   item of the item list's work table, in tree order, twice side by side to
//   be cut and attached to the goods; the text twin prints the same cards.
// - TRptSeriales, "Seriales": the serials recorded in a period, optionally
//   within a range of manifests and of items, with the receipt and the
//   invoice of each, by item code.
// - TRptpackList: the packing list of an invoice, one line of text per row
//   its caller hands it, empty lines included.
#include "frame/prints/TfmMaestroReporte.h"
#include "inventory/rules/SerialNumbers.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace zav {

class TrptTarjetaIF : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptTarjetaIF(QObject* owner = nullptr);
    ~TrptTarjetaIF() override;

    static QString Title();
    // The item range the reports dialog chose (not given: every stock item).
    SerialNumbers::Range Items;

    void ReporteBeforePrint(report::ReportContext& context) override;
    // The open preview of the cards brought forward (nullptr), or a new one.
    static TfrmPreview* Print(const SerialNumbers::Range& items = {});

private:
    void load();
    std::unique_ptr<report::MemoryDataSource> m_cards;
};

class TRptSeriales : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TRptSeriales(QObject* owner = nullptr);
    ~TRptSeriales() override;

    static QString Title();
    QDate DateFrom;
    QDate DateTo;

    // Reads the serials of the period within the ranges given and previews
    // them; the form goes with its preview.
    static TfrmPreview* RunSerialsReport(std::unique_ptr<TRptSeriales> form, bool itemRange, bool manifestRange,
                                         const QString& firstItem, const QString& lastItem,
                                         const QString& firstManifest, const QString& lastManifest);
    TfrmPreview* ReportePreview() override;

private:
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

class TRptpackList : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TRptpackList(QObject* owner = nullptr);
    ~TRptpackList() override;

    // Previews the lines (one printed line each, empty ones too); the form
    // goes with its preview.
    static TfrmPreview* PreviewPackingList(const QStringList& lines);

private:
    std::unique_ptr<report::MemoryDataSource> m_lines;
};

} // namespace zav
