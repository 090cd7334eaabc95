#pragma once
// The customer's returned cheques (TBLCLIRC), each with the reason of its return
// from the general code list "10".
#include "partners/customers/TFrmCustomerPane.h"

namespace zav {

class TFrmChequesDevueltos : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmChequesDevueltos(QWidget* owner = nullptr);

    ui::DBGrid* dbgCheques = nullptr;
    data::Table* tblCheques = nullptr;
    data::DataSource* dtsCheques = nullptr;
    data::Table* tblMotivos = nullptr;

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
