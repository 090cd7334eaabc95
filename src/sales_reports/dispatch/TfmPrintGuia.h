#pragma once
// "Impresión Guías de Despacho": the dispatch guides of a range of one
// carrier's invoices, printed through the report library. Before printing,
// the invoices of the range that carry a guide are numbered from the typed
// guide number up, in invoice order, all in one unit of work.
#include "frame/forms/TfmOLM.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zav {

class TfmPrintGuia : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmPrintGuia(QWidget* owner = nullptr);

    QComboBox* dblcbTransp = nullptr;
    QLineEdit* edFacIni = nullptr;
    QLineEdit* edFacFin = nullptr;
    QLineEdit* edGuiaIni = nullptr;
    QLabel* lblProgreso = nullptr;
    QProgressBar* gauge = nullptr;
    QToolButton* tbPrint = nullptr;
    QToolButton* tbExit = nullptr;
    data::Table* tblTrasp = nullptr;
    data::Query* qryFacturas = nullptr;

    // The carrier's invoice list offered by the search; false (after the
    // message) when it could not be opened.
    bool OpenCarrierInvoices();
    // The invoice search of an invoice field.
    void edFacIniBtnClick(QLineEdit* target);
    void tbPrintClick();
    QString carrier() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void carrierChanged();
    void updatePrintState();
};

} // namespace zav
