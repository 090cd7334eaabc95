// The carriers' window as its users meet it: a new carrier chosen by F4 from
// the suppliers of the carriers' type takes their code and name, goes by
// land and is stamped with its user; a tariff row is refused for a carrier
// without code and while the carrier is being edited.
#include "sales_reports/dispatch/TfmTransportador.h"

#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace carrier_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class CarrierWindowTest : public test::SalesFixture
{
protected:
    CarrierWindowTest()
    {
        RegisterSalesReportWindows();
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "TIPOMPR"},
               {{"800111222", "TRANSPORTES RAPIDOS", "04"}, {"800333444", "PAPELERIA CENTRAL", "01"}});
    }
    TfmTransportador* open()
    {
        return test::OpenFromMenu<TfmTransportador>("TfmTransportador", [this] { return told(); });
    }
};

} // namespace

TEST_F(CarrierWindowTest, ANewCarrierFromTheCarrierSuppliersGetsCodeNameWayAndUser)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new carrier");
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    qint64 offered = -1;
    QString caption;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered, &caption] {
        offered = form->tblProveedores->recordCount();
        caption = SearchDialog().windowTitle();
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(offered, 1) << "only the suppliers of type 04";
    EXPECT_EQ(caption, QStringLiteral("Seleccione un Transportador"));
    QApplication::processEvents();
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT CODITRA, NOMBTRA, VIADTRA, USER FROM TBLTRASP")),
              "800111222|TRANSPORTES RAPIDOS|T|ANA")
        << told();
}

TEST_F(CarrierWindowTest, ATariffRowNeedsAStoredCarrierWithACode)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // No carrier at all: the tariff has no code to belong to.
    EXPECT_THROW(form->tblTarifas->append(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Imposible Adicionar tarifa, transportador sin código"))) << told();
    EXPECT_FALSE(form->tblTarifas->isEditing());

    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "T"}});
    form->tblMaestro->refresh();
    form->tblMaestro->first();
    form->tblMaestro->edit();
    EXPECT_THROW(form->tblTarifas->append(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Salvar o cancelar los cambios en la tabla de transportadores")))
        << told();
    form->tblMaestro->cancel();

    // A stored carrier: the row takes its code and the user.
    form->tblTarifas->append();
    form->tblTarifas->fieldByName(QStringLiteral("DEPTO"))->setAsString(QStringLiteral("05"));
    form->tblTarifas->fieldByName(QStringLiteral("CITYTRA"))->setAsString(QStringLiteral("05001"));
    form->tblTarifas->post();
    EXPECT_EQ(row(QStringLiteral("SELECT CODITRA, CITYTRA, USER FROM TBLTFTRA")), "800111222|05001|ANA") << told();
}

} // namespace carrier_window_test
