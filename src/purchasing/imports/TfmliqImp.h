#pragma once
// "Liquidación de Importaciones": a goods receipt of a purchase order placed
// in the foreign currency. The order search starts with the concepts dialog
// (the exchange rate and the import charges); the order's lines accepted,
// the liquidation is written whole by the rules (ImportLiquidation): the
// item lines valued in pesos with the charges prorated on them, each item's
// import cost, the order's rate, the concepts kept with the voucher and
// their credit lines. Item lines are never typed. Everything else (the
// header, "Contabilización", the delete) is the receipt's; a deleted
// voucher takes its concepts with it.
#include "purchasing/documents/TfmEntradaOrdc.h"
#include "purchasing/rules/ImportLiquidation.h"

namespace zav {

class TfmConceptosLiqImp;

class TfmliqImp : public TfmEntradaOrdc
{
    Q_OBJECT
public:
    explicit TfmliqImp(QWidget* owner = nullptr);
    ~TfmliqImp() override;

    void spbOrdenClick() override;
    void InsertReceiptLine() override;
    bool DeleteAllDetailLines() override;

    // The concepts dialog while an order search runs.
    TfmConceptosLiqImp* FConceptos = nullptr;
    double FExchangeRate = 0;

protected:
    void FormCreate() override;
    void tbtImprimirClick() override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;

private:
    // The sheet of the liquidation being prepared (from the order-lines
    // dialog).
    void previewLiquidation();
    QString accountLookUp();
    bool foreignOrder(const QString& order) const;

    QList<ImportLiquidation::Concept> m_concepts;
    data::Table* m_accounts = nullptr;
    data::DataSource* m_accountsSource = nullptr;
};

} // namespace zav
