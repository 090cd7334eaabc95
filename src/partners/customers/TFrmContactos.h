#pragma once
// The customer's contacts (TBLCLICN): name, post, telephones and addresses.
#include "partners/customers/TFrmCustomerPane.h"

namespace zav {

class TFrmContactos : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmContactos(QWidget* owner = nullptr);

    ui::DBGrid* dbgContactos = nullptr;
    data::Table* tblContactos = nullptr;
    data::DataSource* dtsContactos = nullptr;

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
