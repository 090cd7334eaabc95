#pragma once
// "Recibo de Mercancía en Consignación": goods a supplier leaves with the
// company on consignment. Built on the stock adjustment, with every table of
// the company's own stock replaced by its received-consignment counterpart
// (TBLINVRC, TBLINLPC, the CTAINRC accounts): each item line takes units in
// at a value above zero against the offset account and becomes a line of
// the document's purchase order of the supplier, ordered and received at
// once; the first item line of a document creates the order. The line, its
// offset, the order rows and every posting are one unit of work. Sources of
// class 27; rows of origin "27".
#include "inventory/documents/TfmAjusteExistencia.h"

#include <memory>

class QLabel;
class QToolButton;

namespace zav {

class ConsignmentParty;

class TfmReciboMciaConsig : public TfmAjusteExistencia
{
    Q_OBJECT
public:
    explicit TfmReciboMciaConsig(QWidget* owner = nullptr);
    ~TfmReciboMciaConsig() override;

    bool ValidateDetailLine() override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    bool DeleteAllDetailLines() override;
    bool FormKeyDown(QKeyEvent* event) override;

    void spbProveedorClick();

    data::Table* tblProveedor = nullptr;
    data::Table* tblConsecOrd = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    ui::DBEdit* DBEdit2 = nullptr; // the supplier
    QToolButton* spbProveedor = nullptr;
    QLabel* NombCli = nullptr;

protected:
    void FormCreate() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    std::unique_ptr<ConsignmentParty> m_supplier;
    // The order line the item line being saved joined, stored with it.
    QString m_placedOrder;
    QString m_placedSequence;
};

} // namespace zav
