// The invoicing parameters window as its users meet it: accounts typed by
// keys and saved only with the cash account when cash sales go to cash, a
// page with changes pending keeping the others from being shown, the
// fourteen lines of a header memo, an account box that refuses a code the
// chart does not offer and searches with F4, an automatic withholding that
// needs its debit account and percent, and the user's own print mode.
#include "sales/masters/TfmParamFA.h"

#include "sales/SalesFixture.h"

#include "frame/data/ParametrosFact.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/os/IniFile.h"
#include "sales/rules/InvoicingSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace invoicing_parameters_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class InvoicingParametersWindowTest : public test::SalesFixture
{
protected:
    TfmParamFA* open() { return test::OpenFromMenu<TfmParamFA>("TfmParamFA", [this] { return told(); }); }
    ParametrosFact stored()
    {
        ParametrosFact p;
        EXPECT_TRUE(ReadInvoicingParameters(p, yearFolder)) << told();
        return p;
    }
    QString paramsFile() const { return QDir(yearFolder).filePath(QStringLiteral("PARAMFA.INI")); }
    // A click on a tab, as the mouse turns a page.
    static void clickTab(QTabWidget* pages, int index)
    {
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
};

} // namespace

TEST_F(InvoicingParametersWindowTest, AccountsTypedByKeysAreSavedOnlyWithTheCashAccountTheSwitchNeeds)
{
    TfmParamFA* form = open();
    ASSERT_NE(form, nullptr);
    // Nothing changed yet: every "Aceptar" and "Cancelar" is off.
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Aceptar") || b->text() == QLatin1String("Cancelar"))
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(form->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^btn(Aceptar|Cancelar)"))).size(),
              12);
    // The window shows the defaults of a file never saved: 20 lines, no
    // negative stock, no cost control.
    EXPECT_EQ(form->edtItems->value(), 20);
    EXPECT_FALSE(form->chkFactNeg->isChecked());
    EXPECT_FALSE(form->ctaCaja.edit->isVisible());

    EXPECT_EQ(KeyTyping::focusName(), "edtIva");
    KeyTyping::type(QStringLiteral("240801"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDevIva");
    // One VAT account alone cannot be saved.
    EXPECT_FALSE(form->btnCuentas.accept->isEnabled());
    KeyTyping::type(QStringLiteral("240802"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(form->btnCuentas.accept->isEnabled());
    EXPECT_EQ(KeyTyping::focusName(), "chkAplicaCaja");
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->chkAplicaCaja->isChecked());
    EXPECT_TRUE(form->ctaCaja.edit->isVisible());

    // Cash sales to a cash account that is not named: refused, nothing saved.
    QTest::mouseClick(form->btnCuentas.accept, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Falta la Cuenta de Venta y Devoluciones"))) << told();
    EXPECT_FALSE(QFile::exists(paramsFile()));
    EXPECT_TRUE(form->btnCuentas.accept->isEnabled());

    form->ctaCaja.edit->setFocus();
    KeyTyping::type(QStringLiteral("110505"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkFactNeg");
    KeyTyping::press(Qt::Key_Space);
    QTest::mouseClick(form->btnCuentas.accept, Qt::LeftButton);
    EXPECT_FALSE(form->btnCuentas.accept->isEnabled());
    const ParametrosFact p = stored();
    EXPECT_EQ(p.VatAccount, QStringLiteral("240801"));
    EXPECT_EQ(p.ReturnVatAccount, QStringLiteral("240802"));
    EXPECT_TRUE(p.CashSales);
    EXPECT_EQ(p.CashAccount, QStringLiteral("110505"));
    EXPECT_TRUE(p.AllowNegativeStock);
    // The other groups were not written: the invoice windows read their
    // defaults, the same the window shows.
    EXPECT_EQ(p.LinesPerInvoice, 20);
    EXPECT_FALSE(os::IniFile(paramsFile()).sectionExists(QStringLiteral("AUTORETENCION")));
}

TEST_F(InvoicingParametersWindowTest, APageWithChangesPendingKeepsTheOtherPagesFromBeingShown)
{
    TfmParamFA* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::type(QStringLiteral("240801"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("240802"));
    ASSERT_TRUE(form->btnCuentas.accept->isEnabled());

    clickTab(form->pgcCuentas, 1);
    EXPECT_EQ(form->pgcCuentas->currentWidget(), form->tbsCuentas);
    clickTab(form->pgcPrincipal, 1);
    EXPECT_EQ(form->pgcPrincipal->currentWidget(), form->tbsCuentasEnc);
    KeyTyping::press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->pgcCuentas->currentWidget(), form->tbsCuentas);
    EXPECT_EQ(dialogs.texts().count(QStringLiteral("Debe Salvar o cancelar los cambios")), 3) << told();

    // "Cancelar" reads the page back from the file and frees the pages.
    QTest::mouseClick(form->btnCuentas.cancel, Qt::LeftButton);
    EXPECT_TRUE(form->ctaIva.edit->text().isEmpty());
    clickTab(form->pgcPrincipal, 1);
    EXPECT_EQ(form->pgcPrincipal->currentWidget(), form->tbsRetenciones);

    // A withholding switched on needs its debit account and a percent.
    KeyTyping::giveFocusTo(form->retFuente.page);
    EXPECT_EQ(KeyTyping::focusName(), "chkAplicaFuente");
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->retFuente.pnlDatos->isVisible());
    dialogs.clear();
    QTest::mouseClick(form->retFuente.buttons.accept, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Cuenta Débito requerida")});
    clickTab(form->pgcRetenciones, 1);
    EXPECT_EQ(form->pgcRetenciones->currentWidget(), form->retFuente.page);
    QTest::mouseClick(form->retFuente.debit.edit, Qt::LeftButton);
    EXPECT_EQ(KeyTyping::focusName(), "edtDebitoFuente");
    KeyTyping::type(QStringLiteral("135515"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("236540"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1000"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtPorcentajeFuente");
    dialogs.clear();
    QTest::mouseClick(form->retFuente.buttons.accept, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El porcentaje debe ser mayor que cero")});
    QTest::mouseClick(form->retFuente.edtPorcentaje, Qt::LeftButton);
    KeyTyping::type(QStringLiteral("2,5"));
    QTest::mouseClick(form->retFuente.buttons.accept, Qt::LeftButton);
    const ParametrosFact p = stored();
    EXPECT_TRUE(p.SelfWithholdingApplies);
    EXPECT_EQ(p.SelfWithholdingDebitAccount, QStringLiteral("135515"));
    EXPECT_EQ(p.SelfWithholdingCreditAccount, QStringLiteral("236540"));
    EXPECT_DOUBLE_EQ(p.SelfWithholdingMinimumBase, 1000);
    EXPECT_DOUBLE_EQ(p.SelfWithholdingPercentage, 2.5);
    EXPECT_EQ(os::IniFile(paramsFile()).readString(QStringLiteral("AUTORETENCION"), QStringLiteral("PORCENTAJE")),
              QStringLiteral("2,5"));
    clickTab(form->pgcRetenciones, 1);
    EXPECT_EQ(form->pgcRetenciones->currentIndex(), 1);
}

TEST_F(InvoicingParametersWindowTest, AHeaderMemoTakesFourteenLinesAndTheyAreSavedInOrder)
{
    TfmParamFA* form = open();
    ASSERT_NE(form, nullptr);
    clickTab(form->pgcCuentas, 2);
    ASSERT_EQ(form->pgcCuentas->currentWidget(), form->tbsEncabezados);
    KeyTyping::giveFocusTo(form->tbsEncabezados);
    EXPECT_EQ(KeyTyping::focusName(), "memEncIzq");
    for (int i = 1; i <= 14; ++i) {
        KeyTyping::type(QStringLiteral("LINEA %1").arg(i));
        if (i < 14)
            KeyTyping::press(Qt::Key_Return);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // A fifteenth line is refused; the fourteen stay as typed.
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Solo puede introducir hasta 14 lineas de texto")});
    EXPECT_EQ(form->memEncIzq->blockCount(), 14);
    // Keys that take text away still work on a full memo.
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("4"));
    EXPECT_EQ(form->memEncIzq->toPlainText().split(u'\n').last(), QStringLiteral("LINEA 14"));
    KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(KeyTyping::focusName(), "memEncDer");
    KeyTyping::type(QStringLiteral("NIT 800.123.456-7"));
    QTest::mouseClick(form->btnTextos.accept, Qt::LeftButton);
    const ParametrosFact p = stored();
    ASSERT_EQ(p.HeaderLeft.size(), 14);
    EXPECT_EQ(p.HeaderLeft.first(), QStringLiteral("LINEA 1"));
    EXPECT_EQ(p.HeaderLeft.last(), QStringLiteral("LINEA 14"));
    EXPECT_EQ(p.HeaderRight, QStringList{QStringLiteral("NIT 800.123.456-7")});
    EXPECT_EQ(os::IniFile(paramsFile()).keys(QStringLiteral("ENC_IZDO")).last(), QStringLiteral("LINEA13"));
    // The line count went with the texts: the invoice windows read 20.
    EXPECT_EQ(p.LinesPerInvoice, 20);
}

TEST_F(InvoicingParametersWindowTest, AnAccountBoxTakesOnlyDetailAccountsWithoutInterfaceAndSearchesWithF4)
{
    TfmParamFA* form = open();
    ASSERT_NE(form, nullptr);
    // An account with the receivables interface is refused as the box is
    // left, and the keyboard stays in it.
    KeyTyping::type(QStringLiteral("130505"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->ctaIva.edit, "after an account with an interface");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cuenta No existe o no es de detalle")});

    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    qint64 offered = -1;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        offered = form->tblCuentas->recordCount();
        EXPECT_EQ(SearchDialog().windowTitle(), QStringLiteral("Seleccione un tipo de Cliente"));
        KeyTyping::type(QStringLiteral("240801"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    // Detail accounts without interface: none of the chart's summary,
    // inventory or receivables accounts.
    EXPECT_EQ(offered, 11);
    EXPECT_EQ(form->ctaIva.edit->text(), QStringLiteral("240801"));
}

TEST_F(InvoicingParametersWindowTest, ThePrintModeIsTheUsersOwnFile)
{
    data::BulkInsert formats(*dm.AdsGlobal()->store(), QStringLiteral("RBITEM"),
                             {QStringLiteral("FOLDERID"), QStringLiteral("NAME")});
    formats.add({1, QStringLiteral("Factura Carta")});
    formats.add({5, QStringLiteral("Pedido")});
    formats.finish();
    TfmParamFA* form = open();
    ASSERT_NE(form, nullptr);
    clickTab(form->pgcCuentas, 3);
    ASSERT_EQ(form->pgcCuentas->currentWidget(), form->tbsImpresion);
    // The designed formats of the invoices' folder only.
    ASSERT_EQ(form->lstFormatos->count(), 1);
    EXPECT_FALSE(form->lstFormatos->isVisible());

    form->edtCopias->setFocus();
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("2"));
    form->cbxFormato->setCurrentIndex(1);
    QTest::mouseClick(form->btnGrabar, Qt::LeftButton);
    InvoicingSettings::InvoicePrintMode mode = InvoicingSettings::ReadPrintMode(QStringLiteral("ANA"));
    EXPECT_EQ(mode.invoice, QStringLiteral("3 "));
    EXPECT_EQ(mode.copies, 2);
    EXPECT_TRUE(QFile::exists(QDir(inst.userDir()).filePath(QStringLiteral("config/ANAsc.ini"))));

    QTest::mouseClick(form->rbPredisenado, Qt::LeftButton, {}, QPoint(6, form->rbPredisenado->height() / 2));
    EXPECT_TRUE(form->lstFormatos->isVisible());
    EXPECT_FALSE(form->cbxFormato->isVisible());
    QTest::mouseClick(form->btnGrabar, Qt::LeftButton);
    mode = InvoicingSettings::ReadPrintMode(QStringLiteral("ANA"));
    EXPECT_EQ(mode.invoice, QStringLiteral("11Factura Carta"));
    // Nothing of the print mode goes into the company's file.
    EXPECT_FALSE(QFile::exists(paramsFile()));
}

} // namespace invoicing_parameters_window_test
