#pragma once
// The remissions' company (sales/rules/RemissionRulesFixture.h: order
// 100020 of C1 with A pending 5, G pending 2 and an attended line of A)
// behind an offscreen main window in March 2024, for the customer-order
// window's tests and its key walk. C1 has the credit line 01; the yearly
// counter of series 1 of source "21" stands at 20, the last order typed.
#include "sales/documents/RemissionWindowFixture.h"
#include "sales/documents/TfmPedidoCli.h"

namespace zav::test {

class OrderWindowFixture : public RemissionWindowFixture
{
protected:
    OrderWindowFixture()
    {
        RegisterForm<TfmPedidoCli>(QStringLiteral("TfmPedidoCli"));
        ts.store()->execute(QStringLiteral("INSERT INTO TBLCLILC (CDGOCLI, CDGOLIN, NOMBLIN) VALUES ('C1', '01', "
                                           "'CONTADO')"),
                            {});
        ts.store()->execute(QStringLiteral("INSERT INTO TBLRPVCB (CDGORPV, NOMBRPV) VALUES ('V1', 'VENDEDOR UNO')"),
                            {});
        ts.store()->execute(QStringLiteral("UPDATE TBLFTEHI SET ULTFTE1 = 20 WHERE CDGOFTE = '21' AND MES = 13"), {});
    }
    ~OrderWindowFixture() override
    {
        for (QWidget* w : MdiChildWindows()) {
            if (auto* form = qobject_cast<TfmPedidoCli*>(w)) {
                if (form->tblDetalle->isEditing())
                    form->tblDetalle->cancel();
                if (form->tblMaestro->isEditing())
                    form->tblMaestro->cancel();
            }
        }
    }
};

} // namespace zav::test
