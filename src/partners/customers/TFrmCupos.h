#pragma once
// The customer's credit lines (TBLCLILC): entity, limit, term, who granted them and when.
#include "partners/customers/TFrmCustomerPane.h"

namespace zav {

class TFrmCupos : public TFrmCustomerPane
{
    Q_OBJECT
public:
    explicit TFrmCupos(QWidget* owner = nullptr);

    ui::DBGrid* dbgCupos = nullptr;
    data::Table* tblCupos = nullptr;
    data::DataSource* dtsCupos = nullptr;

protected:
    void OpenPaneData() override;
    void ClosePaneData() override;
};

} // namespace zav
