// The payment means master as its users meet it: a mean typed by keys with
// its account searched among the detail accounts without interface; the
// state that requires a support document at once; the post-dated box and
// the clearing days that follow the support-document box at once; negative
// clearing days refused; and the listing, previewed once and printed as its
// text twin on a character printer.
#include "partners/PartnersWindows.h"
#include "partners/treasury/TfmFormaPago.h"

#include "partners/CustomerFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/TextTwinPrint.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace payment_means_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class PaymentMeansTest : public test::CustomerFixture
{
protected:
    PaymentMeansTest() { RegisterPartnersWindows(); }

    // The master as its menu command opens it, with the keyboard inside.
    TfmFormaPago* open()
    {
        QAction command;
        command.setProperty(kActionTagProperty, 0);
        auto* form = qobject_cast<TfmFormaPago*>(OpenMdiChild(&command, QStringLiteral("TfmFormaPago")));
        EXPECT_NE(form, nullptr) << told();
        if (!form)
            return nullptr;
        QApplication::processEvents();
        KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form); }, [form] { KeyTyping::giveFocusTo(form); },
                        QStringLiteral("the payment means opened from the menu have the keyboard"));
        return form;
    }
    void startNew(TfmFormaPago* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new payment mean");
    }
    // Whether the post-dated box, the label and the edit of the clearing
    // days show.
    static std::string supportControls(TfmFormaPago* form)
    {
        std::string shown;
        for (QWidget* w : std::initializer_list<QWidget*>{form->chkPosfechado, form->lblDiasCanje, form->edtDiasCanje})
            shown += w->isVisible() ? '1' : '0';
        return shown;
    }
    // A click on the box itself (its indicator), where the user clicks.
    static void clickBox(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    std::string stored(const char* code)
    {
        return row(QStringLiteral("SELECT DESCPAG, CDGOCTA, ESTIPAG, REQDPAG, POSFPAG, CNJEPAG, USERPAG FROM TBLFPAGO "
                                  "WHERE CDGOPAG = ?"),
                   {QString::fromLatin1(code)});
    }
    static QStringList pageTexts(const report::PageList& pages)
    {
        QStringList texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                texts << item.text;
        return texts;
    }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
};

} // namespace

TEST_F(PaymentMeansTest, MeanTypedByKeysIsSavedWithItsStateRequiringTheSupportDocument)
{
    TfmFormaPago* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->bbtCuenta->isVisible()); // browsing: nothing to search for
    startNew(form);
    // A new mean is collected, without support document or clearing days.
    EXPECT_EQ(form->cbxEstado->currentText(), QStringLiteral("Cobrado"));
    EXPECT_FALSE(form->chkRequiereDocumento->isChecked());
    EXPECT_EQ(supportControls(form), "000");
    EXPECT_TRUE(form->bbtCuenta->isVisible());

    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("ch"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDescripcion");
    KeyTyping::type(QStringLiteral("Cheque Posfechado"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCuenta");
    // A receivable account is no account a mean may debit.
    KeyTyping::type(QStringLiteral("130505"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("CUENTA CONTABLE No Existe"))) << told();
    KeyTyping::expectFocus(form->edtCuenta, "after the refused account");
    // F4 offers the detail accounts without interface only.
    int offered = -1;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        offered = int(form->tblCuentas->recordCount());
        KeyTyping::type(QStringLiteral("110505"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("110505"));
    KeyTyping::expectFocus(form->edtCuenta, "after the account search closed");
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cbxEstado");
    // "Pendiente por Consignar": the support document is required at once,
    // and its box may no longer be cleared.
    KeyTyping::type(QStringLiteral("P"));
    EXPECT_EQ(form->cbxEstado->currentText(), QStringLiteral("Pendiente por Consignar"));
    EXPECT_TRUE(form->chkRequiereDocumento->isChecked());
    EXPECT_EQ(supportControls(form), "111");
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkRequiereDocumento");
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->tblMaestro->fieldByName(QStringLiteral("REQDPAG"))->asBoolean());
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkPosfechado");
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDiasCanje");

    // Clearing days below zero are refused and nothing is stored.
    KeyTyping::type(QStringLiteral("-2"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El valor de los dias de canje debe ser mayor o igual a cero"))) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLFPAGO")), 0);
    KeyTyping::expectFocus(form->edtDiasCanje, "after the refused clearing days");
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("3"));
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(stored("CH"), "Cheque Posfechado|110505|P|1|1|3|ANA");
}

TEST_F(PaymentMeansTest, PostDatedBoxAndClearingDaysFollowTheSupportDocumentBoxAtOnce)
{
    insert("TBLFPAGO", {"CDGOPAG", "DESCPAG", "CDGOCTA", "ESTIPAG", "REQDPAG", "POSFPAG", "CNJEPAG"},
           {{"CH", "CHEQUE", "110505", "K", true, false, 2}, {"EF", "EFECTIVO", "110505", "K", false, false, 0}});
    TfmFormaPago* form = open();
    ASSERT_NE(form, nullptr);
    // Browsing: each mean shows them as it requires the document.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPAG"), QStringLiteral("CH")));
    EXPECT_EQ(supportControls(form), "111");
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPAG"), QStringLiteral("EF")));
    EXPECT_EQ(supportControls(form), "000");

    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    for (const char* expected : {"111", "000", "111"}) {
        clickBox(form->chkRequiereDocumento);
        EXPECT_EQ(supportControls(form), expected); // no event loop turn in between
    }
    // Choosing a deposited state keeps the box checked and locks it.
    form->cbxEstado->setFocus();
    KeyTyping::press(Qt::Key_End);
    EXPECT_EQ(form->cbxEstado->currentText(), QStringLiteral("Consignado"));
    clickBox(form->chkRequiereDocumento);
    EXPECT_TRUE(form->chkRequiereDocumento->isChecked());
    EXPECT_EQ(supportControls(form), "111");
    // Back to collected, the box may be cleared again.
    form->cbxEstado->setFocus();
    KeyTyping::press(Qt::Key_Home);
    EXPECT_EQ(form->cbxEstado->currentText(), QStringLiteral("Cobrado"));
    clickBox(form->chkRequiereDocumento);
    EXPECT_EQ(supportControls(form), "000");
    form->mniGrabar->trigger();
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(stored("EF"), "EFECTIVO|110505|K|0|0|0|");
}

TEST_F(PaymentMeansTest, ListingPreviewsOnceAndPrintsItsTextTwin)
{
    insert("TBLFPAGO", {"CDGOPAG", "DESCPAG", "CDGOCTA", "ESTIPAG", "REQDPAG", "POSFPAG", "CNJEPAG"},
           {{"EF", "EFECTIVO", "110505", "K", false, false, 0},
            {"CH", "CHEQUE POSFECHADO", "110510", "P", true, true, 2},
            {"CG", "CONSIGNACION", "111005", "C", true, false, 0}});
    TfmFormaPago* form = open();
    ASSERT_NE(form, nullptr);
    form->tbtImprimir->click();
    TfrmPreview* preview = nullptr;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (p->FReportTitle == QStringLiteral("Formas de Pago"))
            preview = p;
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    for (const char* expected : {"Formas de Pago", "Código", "Descripción", "Nº Cuenta", "Estado Dcto", "EFECTIVO",
                                 "Cobrado", "CHEQUE POSFECHADO", "Pendiente por Consignar", "CONSIGNACION",
                                 "Consignado", "110510", "Si", "No", "EMPRESA DE PRUEBA"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // By code: CG, CH, EF.
    EXPECT_LT(texts.indexOf(QStringLiteral("CONSIGNACION")), texts.indexOf(QStringLiteral("CHEQUE POSFECHADO")));
    EXPECT_LT(texts.indexOf(QStringLiteral("CHEQUE POSFECHADO")), texts.indexOf(QStringLiteral("EFECTIVO")));
    // A second print only brings the open preview forward.
    const int previews = int(TfrmPreview::openPreviews().size());
    form->tbtImprimir->click();
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), previews);

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    const QString twin = QString::fromLatin1(*printed);
    EXPECT_TRUE(twin.contains(QStringLiteral("FORMAS DE PAGO"))) << twin.toStdString();
    // The twin's own headings, in their order.
    QString heading;
    QStringList lines = twin.split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        if (line.startsWith(QStringLiteral("CODIGO")))
            heading = line;
    ASSERT_FALSE(heading.isEmpty()) << twin.toStdString();
    qsizetype at = -1;
    for (const char* column : {"CODIGO", "DESCRIPCION", "No CUENTA", "ESTADO DCTO", "REQ DOC SOPORTE"}) {
        const qsizetype next = heading.indexOf(QString::fromLatin1(column));
        EXPECT_GT(next, at) << column << " in " << heading.toStdString();
        at = next;
    }
    // Each mean's line: its code, description, account, state and flag.
    const struct
    {
        const char* code;
        QStringList parts;
    } rows[] = {
        {"EF", {QStringLiteral("EFECTIVO"), QStringLiteral("110505"), QStringLiteral("Cobrado"), QStringLiteral("No")}},
        {"CH",
         {QStringLiteral("CHEQUE POSFECHADO"), QStringLiteral("110510"), QStringLiteral("Pendiente por Consignar"),
          QStringLiteral("Si")}},
        {"CG",
         {QStringLiteral("CONSIGNACION"), QStringLiteral("111005"), QStringLiteral("Consignado"),
          QStringLiteral("Si")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        QString line;
        for (const QString& l : lines)
            if (l.startsWith(QString::fromLatin1(r.code) + QLatin1Char(' ')))
                line = l;
        ASSERT_FALSE(line.isEmpty()) << twin.toStdString();
        qsizetype from = -1;
        for (const QString& part : r.parts) {
            const qsizetype found = line.indexOf(part, from + 1);
            EXPECT_GT(found, from) << part.toStdString() << " in " << line.toStdString();
            from = found;
        }
    }
}

}  // namespace payment_means_test
