// The carriers' window as its users meet it: a new carrier chosen by F4 from
// the suppliers of the carriers' type takes their code and name, goes by
// land and is stamped with its user; a tariff row is refused for a carrier
// without code and while the carrier is being edited.
#include "sales_reports/dispatch/TfmTransportador.h"

#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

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

TEST_F(CarrierWindowTest, TheCarriersListingShowsEachCarrierWithItsTariffsOnPaperAndText)
{
    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA", "CANTMIN", "CANTMAX", "SEGACAR"},
           {{"800111222", "TRANSPORTES RAPIDOS", "T", 20.0, 900.0, true},
            {"800555666", "CARGA LIBRE", "O", 0.0, 0.0, false}});
    insert("TBLTFTRA", {"CODITRA", "DEPTO", "CITYTRA", "DESCTF1", "VLRTF1", "DESCTF2", "VLRTF2", "DIAS"},
           {{"800111222", "105", "05001", "100", 450.0, "1000", 380.0, 2}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    const QList<TfrmPreview*> found = previewsTitled(QString::fromUtf8("Definición Transportadores"));
    ASSERT_EQ(found.size(), 1) << told();
    const QStringList faults = test::paperFaults(found.first()->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QStringList texts = pageTexts(found.first()->pages());
    for (const char* expected : {"TRANSPORTES RAPIDOS", "Terrestre", "CARGA LIBRE", "Otro", "05001", "1000", "Si"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << texts.join(u'|').toStdString();
    // Printed again: the open preview comes forward, no second one.
    form->tbtImprimir->click();
    EXPECT_EQ(previewsTitled(QString::fromUtf8("Definición Transportadores")).size(), 1);

    const auto text = test::printTextTwin(found.first());
    ASSERT_TRUE(text.has_value());
    const QString printed = QString::fromLatin1(*text);
    for (const char* expected :
         {"Definición Transportadores", "Fecha Corte", "TRANSPORTES RAPIDOS", "Otro", "05001", "Si", "No"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << QString(printed).replace(QChar(0), u' ').toStdString();
}

} // namespace carrier_window_test
