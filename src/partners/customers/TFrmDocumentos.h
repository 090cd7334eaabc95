#pragma once
// The customer's open documents (TBLCLIFC) due between two dates, with their
// origin, their days overdue as the ageing counts them and their opening
// balance, debits and credits month by month; above them the customer's
// balance before the period and its open documents' total now.
#include "partners/customers/TFrmCustomerPane.h"

#include <QDate>

class QDateEdit;
class QLabel;

namespace zav {

class TFrmDocumentos : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmDocumentos(QWidget* owner = nullptr);

    QDateEdit* dtpDesde = nullptr;
    QDateEdit* dtpHasta = nullptr;
    QLabel* lblSaldoAnterior = nullptr;
    QLabel* lblSaldoActual = nullptr;
    ui::DBGrid* dbgDocumentos = nullptr;
    data::Table* tblDocumentos = nullptr;
    data::DataSource* dtsDocumentos = nullptr;

    // Shows the documents due from "Desde" to "Hasta"; run whenever either
    // entry is left.
    void ApplyDateFilter();

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;

private:
    QDate m_referenceDay;
};

} // namespace zav
