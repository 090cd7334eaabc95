// The service concepts as their users meet them, typed by keys: an account
// that is not a detail account without interface refused in place, a taxed
// concept refused until its VAT parameter is chosen, the parameter's percent
// stored with it, a change to exempt clearing both, and the listing with the
// class in words on paper and on the text twin.
#include "sales/masters/TfmParamServ.h"

#include "sales/SalesFixture.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace service_concepts_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Adds to the sales data the one account and the one VAT parameter that the test chooses, and
// reads the stored concept back as a single line of text.
class ServiceConceptsWindowTest : public test::SalesFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the rows below are added to the tables it prepares.
        test::SalesFixture::SetUp();
        // The account the window will accept: type D, with "0" for its interface.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"415505", "SERVICIOS", 4, "D", "0"}});
        // The 16.0 here is the percent that must turn up in the concept once parameter 03 is
        // chosen; the test never types it.
        insert("TBLPAIVA", {"CDGOIVA", "NOMBIVA", "PORCIVA"}, {{"03", "IVA 16", 16.0}});
    }
    void startNew(TfmMaestroSimple* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new row");
    }
    static void save() { KeyTyping::press(Qt::Key_G, Qt::ControlModifier); }
    // The order is class, VAT code, percent, account, value. There is no WHERE, so it is to be
    // called while the table holds one concept; the second one is inserted after the last call.
    std::string stored() { return row(QStringLiteral("SELECT TMERMIN, CDGOIVA, PIVACFE, CNTACFE, VALOR FROM TBLCFAEF")); }
};

} // namespace

TEST_F(ServiceConceptsWindowTest, AConceptIsTypedTaxedWithItsParameterThenMadeExemptAndListed)
{
    auto* form = test::OpenFromMenu<TfmParamServ>("TfmParamServ", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Parámetros Servicios"));
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // Typed in small letters on purpose: the stored code is expected to be AS.
    KeyTyping::type(QStringLiteral("as"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QString::fromUtf8("ASESORÍA"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCuenta");
    EXPECT_TRUE(form->BtnCuenta->isVisible());
    // A title account and an account with interface are refused in place.
    for (const char* refused : {"2408", "130505"}) {
        // Cleared at each turn, or the message for 2408 would also pass for the one that 130505
        // must bring.
        dialogs.clear();
        // The refused code is still in the box; selecting it lets the next one replace it.
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::type(QString::fromLatin1(refused));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta no existe o no es de detalle"))) << refused << told();
        KeyTyping::expectFocus(form->edtCuenta, refused);
    }
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("415505"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtValor");
    KeyTyping::type(QStringLiteral("100000"));
    KeyTyping::press(Qt::Key_Return);

    // A new concept is exempt: no VAT group until "Gravado" is chosen.
    EXPECT_TRUE(form->rbImpuesto[1]->isChecked());
    EXPECT_FALSE(form->grpIva->isVisible());
    // Button 0 is the taxed class and button 1 the exempt one, stored as G and E.
    form->rbImpuesto[0]->click();
    EXPECT_TRUE(form->grpIva->isVisible());
    EXPECT_TRUE(form->btnPariva->isVisible());
    dialogs.clear();
    save();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Debe estblecer el parámetro de IVA"))) << told();
    // The refusal has to come before anything is written. The row stays in entry, and the steps
    // below complete that same row instead of starting another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCFAEF")), 0);

    form->edtCdgoIva->setFocus();
    QString caption;
    // Prepared ahead of the F4 key, since the modal search has to be answered while it is open.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&caption] {
        caption = SearchDialog().windowTitle();
        KeyTyping::type(QStringLiteral("03"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(caption, QString::fromUtf8("Seleccione un Parámetro de IVA"));
    EXPECT_EQ(form->edtNombPaiva->text(), QStringLiteral("IVA 16"));
    save();
    // G with 03 and 16: the percent was copied from the parameter into the concept.
    EXPECT_EQ(stored(), "G|03|16|415505|100000") << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CONCCFE, DESCCFE FROM TBLCFAEF")), "AS|ASESORÍA");
    // The search button goes once the row is saved, while the VAT group stays because the concept
    // is still taxed.
    EXPECT_FALSE(form->btnPariva->isVisible());
    EXPECT_TRUE(form->grpIva->isVisible());

    // Made exempt: the parameter and its percent go.
    form->mniModificar->trigger();
    form->rbImpuesto[1]->click();
    EXPECT_FALSE(form->grpIva->isVisible());
    save();
    // The VAT code becomes empty but the percent becomes 0; account and value are untouched by the
    // change of class.
    EXPECT_EQ(stored(), "E||0|415505|100000") << told();

    // Written straight to the table to give the listing the third class, X, and a value with
    // decimals: 2500.5 must be printed as $2.500,50.
    insert("TBLCFAEF", {"CONCCFE", "DESCCFE", "CNTACFE", "TMERMIN", "VALOR"},
           {{"XC", "ARRIENDO", "415505", "X", 2500.5}});
    form->tbtImprimir->click();
    QList<TfrmPreview*> previews = previewsTitled(QStringLiteral("Parametros Servicios"));
    ASSERT_EQ(previews.size(), 1) << told();
    const QStringList faults = test::paperFaults(previews.first()->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QStringList texts = pageTexts(previews.first()->pages());
    // The list must hold each of these as a whole text of its own, whereas the twin below is one
    // long string in which they need only occur somewhere.
    for (const char* expected : {"EXENTO", "EXCLUIDO", "$2.500,50", "TIPO IMPUESTO"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << texts.join(u'|').toStdString();
    const QString twin = QString::fromStdString(
        test::printedTwinText(previews.first(), QDateTime(QDate(2024, 3, 15), QTime(10, 0))));
    for (const char* expected : {"PARAMETROS SERVICIOS", "EXCLUIDO", "$2.500,50"})
        EXPECT_TRUE(twin.contains(QString::fromLatin1(expected))) << expected << twin.toStdString();
}

} // namespace service_concepts_window_test
