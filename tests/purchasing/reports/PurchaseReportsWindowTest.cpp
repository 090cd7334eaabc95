// The purchase reports window typed by keys: the VAT listing of purchases
// and the ICA certificate run from it to their previews (a second run brings
// the preview forward), the items without tax class listed in its panel, a
// range given by one end told, the account rows of the VAT listings kept in
// CTASRPTE.INI and a clause of three lines kept whole in PARACERT.INI.
#include "purchasing/reports/TfmOrdcReports.h"

#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DateEdit.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/rules/PurchaseCertificates.h"
#include "support/KeyTyping.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace purchase_reports_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Seeds one purchase with its VAT and one ICA withholding, enough for both the listing and the
// certificate to print, and opens the window on them. The tests then work it by clicks and keys
// and look at the dialogs, the previews and the INI files.
class PurchaseReportsWindow : public test::GoodsReceiptFixture
{
protected:
    PurchaseReportsWindow()
    {
        QFile file(yearFolder + QStringLiteral("/PARORDC.INI"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[IVA]\r\nCTA_IVA=24080101\r\nCTA_DEV_IVA=24080102\r\n[RETEICA]\r\nC_CR=23680101\r\n");
        file.close();
        // The third account has PAGTCTA off. The account test relies on this: 24080199 is in the
        // table and is still refused as not existing.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA"},
               {{"24080101", "IVA DESCONTABLE", 4, "D", "0", true},
                {"24080102", "IVA DEVOLUCIONES", 4, "D", "0", true},
                {"24080199", "IVA SIN TERCEROS", 4, "D", "0", false}});
        insert("TBLPAIVA2", {"CDGOIVA", "NOMBIVA", "CTAIVA", "CTADEV", "PORCIVA"},
               {{"19", "IVA 19", "24080101", "24080102", 19.0}});
        // LOCAL needs a tax class, because the VAT listing refuses to run while an item has none.
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVCB SET CMGEMIN = ? WHERE CDGOINV = ?"),
                                        {QStringLiteral("G"), QStringLiteral("LOCAL")});
        // The debits add up to 1190: 1000 of goods plus 190 of VAT at 19 %.
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
               {{"E1", "03", "000001", QDate(2024, 3, 10), 1190.0, 1190.0, 190.0, 1190.0}});
        // The third line is the withholding the ICA certificate prints, 50 credited to the account
        // named under RETEICA in PARORDC.INI.
        insert("TBLKONTR",
               {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "NITBMVK", "VRDBMVK", "VRCRMVK",
                "PIVAMVI", "ORITMVK"},
               {{"E1", "03", "000001", QDate(2024, 3, 10), "143501", "LOCAL", "800111222", 1000.0, 0.0, 19.0, "11"},
                {"E1", "03", "000001", QDate(2024, 3, 10), "24080101", "", "800111222", 190.0, 0.0, 0.0, "11"},
                {"E1", "03", "000001", QDate(2024, 3, 2), "23680101", "", "800111222", 0.0, 50.0, 0.0, "11"}});
        insert("TBLACTEC", {"CDGOACT", "DESCACT", "PORCICA"}, {{"A01", "COMERCIO", 0.5}});
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLKONTC SET CDGOACT = ? WHERE NITBTCR = ?"),
                                        {QStringLiteral("A01"), QStringLiteral("800111222")});
        insert("TBLRETEF", {"CDGOCTA", "CDGORET"}, {{"23680101", ""}});
        form = qobject_cast<TfmOrdcReports*>(OpenMdiChild(nullptr, QStringLiteral("TfmOrdcReports")));
    }

    // Clicks the radio button whose name ends in the report's number, so the enum values and the
    // widget names must stay in step.
    void choose(TfmOrdcReports::Report report)
    {
        QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("rbReporte%1").arg(int(report))),
                          Qt::LeftButton, {}, QPoint(4, 4));
        // Confirms that the click took effect. On failure it leaves only this helper, not the
        // test.
        ASSERT_EQ(form->CurrentReport(), report);
    }
    // Types into the edit as the user does: the keyboard on it, the keys to it.
    void typeInto(QWidget* edit, const QString& text)
    {
        QApplication::setActiveWindow(form->window());
        form->setFocus();
        edit->setFocus();
        QCoreApplication::processEvents();
        // Nothing is cleared here, so a caller that types into a filled edit must empty it first.
        // The keys go wherever the focus is, hence the check before typing.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        KeyTyping::type(text);
    }
    // Null means that no preview was added, either because the report was refused or because an
    // open one came forward. Tests follow it with the dialogs or the number of open previews.
    TfrmPreview* run()
    {
        const auto before = TfrmPreview::openPreviews().size();
        QTest::mouseClick(form->tbtPreview, Qt::LeftButton);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        return previews.size() > before ? previews.last() : nullptr;
    }
    // Gives each grid row as account|source, so one empty row reads as "|". QTableWidget::item
    // returns null for a cell never set, so the window has to put an item in both columns, even in
    // the empty row.
    QStringList gridRows() const
    {
        QStringList rows;
        for (int r = 0; r < form->sgrdCtas->rowCount(); ++r)
            rows << form->sgrdCtas->item(r, 0)->text() + u'|' + form->sgrdCtas->item(r, 1)->text();
        return rows;
    }
    // Makes a new IniFile on each call, so a check made after a click does not use an object
    // created before it.
    os::IniFile accountsFile() const { return os::IniFile(yearFolder + QStringLiteral("/CTASRPTE.INI")); }

    TfmOrdcReports* form = nullptr;
};

} // namespace

TEST_F(PurchaseReportsWindow, TheVatListingAndTheIcaCertificateRunToTheirPreviewsAndComeForward)
{
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reportes de Compras"));
    choose(TfmOrdcReports::ListadoIva);
    EXPECT_TRUE(form->PnlCtas->isVisible());
    EXPECT_FALSE(form->pnlTercero->isVisible());
    EXPECT_EQ(form->lblCtaPar->text(), QStringLiteral("24080101 - 24080102"));
    // The accounts are shown but greyed out until the option of one source is chosen, as the
    // refusals test does.
    EXPECT_FALSE(form->lblCtaPar->isEnabled());
    // With an empty text no keys are sent: this only moves the focus to the date, and the listing
    // runs with the dates the window already holds.
    typeInto(form->dedtFInicial, QString());
    TfrmPreview* listing = run();
    ASSERT_NE(listing, nullptr) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(listing->FReportTitle, VatListings::kPurchasesTitle);
    // No new preview and still one open: the listing was brought forward.
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 1);

    choose(TfmOrdcReports::CertificadoIca);
    EXPECT_TRUE(form->pnlTercero->isVisible());
    typeInto(form->edtTercero, QStringLiteral("800111222"));
    TfrmPreview* certificate = run();
    ASSERT_NE(certificate, nullptr) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(certificate->FReportTitle,
              QStringLiteral("CERTIFICADO DEL IMPUESTO DE IND, COMERCIO Y AVISOS RETENIDO"));
    EXPECT_EQ(run(), nullptr);
    // The VAT listing stays open while the certificate runs, which makes two.
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 2);
}

TEST_F(PurchaseReportsWindow, RefusalsAreToldAndNothingRuns)
{
    ASSERT_NE(form, nullptr) << told();
    // A source option without its source.
    choose(TfmOrdcReports::ListadoIva);
    // Choosing this option enables the source edit, which is left empty so that the run is
    // refused.
    QTest::mouseClick(form->rbtnFntePar, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(form->EdtFntePar->isEnabled());
    EXPECT_TRUE(form->lblCtaPar->isEnabled());
    EXPECT_EQ(run(), nullptr);
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(dialogs.texts(), QStringList{VatListings::kMissingSourceMessage});

    // An item without tax class: the listing refused, the item in the panel.
    dialogs.clear();
    // Leaves the option that demands a source; otherwise the run would stop at the missing source
    // and not reach the item check.
    QTest::mouseClick(form->rbtnEntDev, Qt::LeftButton, {}, QPoint(4, 4));
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "CMGEMIN"}, {{"SINCLASE", "CLAVO", "D", ""}});
    EXPECT_EQ(run(), nullptr);
    // The count of 1 also shows that LOCAL, which has its class, is not among the items refused.
    EXPECT_TRUE(dialogs.shown(VatListings::ItemsWithoutTaxClassMessage(1)));
    EXPECT_TRUE(form->pnlLista->isVisible());
    EXPECT_FALSE(form->ListView1->findItems(QStringLiteral("SINCLASE"), Qt::MatchExactly, 0).isEmpty());

    // A supplier range given by its last end only.
    dialogs.clear();
    choose(TfmOrdcReports::OrdenesPendientes);
    EXPECT_TRUE(form->pnlProveedores->isVisible());
    EXPECT_FALSE(form->pnlArticulos->isVisible());
    // Only the last end is typed. The message asks for the first supplier and is the only one
    // shown.
    typeInto(form->edtProvFin, QStringLiteral("P1"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe Seleccionar Proveedor Inicial")});

    // An unknown third party.
    dialogs.clear();
    choose(TfmOrdcReports::CertificadoIva);
    typeInto(form->edtTercero, QStringLiteral("555"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{PurchaseCertificates::kUnknownThirdParty});
    // Covers the whole test: none of the four refusals left a preview behind.
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(PurchaseReportsWindow, TheAccountRowsOfTheVatListingsAreKeptInTheirFile)
{
    ASSERT_NE(form, nullptr) << told();
    choose(TfmOrdcReports::ListadoIva);
    // Using own account rows turns the grid on and the group of sources off.
    QTest::mouseClick(form->cbxUsarCtas, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(form->cbxCtasFtes->isChecked());
    EXPECT_TRUE(form->sgrdCtas->isEnabled());
    EXPECT_FALSE(form->gbxFtes->isEnabled());
    // No file: one empty row.
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("|")});

    // Each case breaks one condition: no account, no source, an account whose PAGTCTA is off, and
    // a source that does not exist beside a valid account.
    const struct
    {
        const char* account;
        const char* source;
        const char* message;
    } refused[] = {{"", "E1", "Debe ingresar la cuenta y la fuente."},
                   {"24080101", "", "Debe ingresar la cuenta y la fuente."},
                   {"24080199", "E1", "Cuenta de compras NO existe"},
                   {"24080101", "ZZ", "La fuente NO existe"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        dialogs.clear();
        // typeInto adds to what the edit holds, and a refused row leaves no promise of empty
        // edits.
        form->EdtVtasRpte->clear();
        form->EdtFnteRpte->clear();
        typeInto(form->EdtVtasRpte, QString::fromLatin1(c.account));
        typeInto(form->EdtFnteRpte, QString::fromLatin1(c.source));
        QTest::mouseClick(form->sbtAdicionar, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromLatin1(c.message)});
        // A refused row must not even create the file; it first appears with the first accepted
        // row.
        EXPECT_FALSE(QFile::exists(yearFolder + QStringLiteral("/CTASRPTE.INI")));
    }

    form->EdtVtasRpte->clear();
    form->EdtFnteRpte->clear();
    typeInto(form->EdtVtasRpte, QStringLiteral("24080101"));
    typeInto(form->EdtFnteRpte, QStringLiteral("E1"));
    QTest::mouseClick(form->sbtAdicionar, Qt::LeftButton);
    // The default of -1 tells a missing key from a stored 0, which is what the file holds once the
    // last row is gone.
    EXPECT_EQ(accountsFile().readInt(QStringLiteral("CUENTAS REPORTE"), QStringLiteral("No_CTAS"), -1), 1);
    // The new row takes the place of the empty one instead of following it.
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("24080101|E1")});
    // The account edit is emptied after a row is added, so the next account can be typed without
    // clearing.
    EXPECT_TRUE(form->EdtVtasRpte->text().isEmpty());

    // A second row from any source, then the first removed.
    typeInto(form->EdtVtasRpte, QStringLiteral("24080102"));
    // With this option no source is typed, and the row is kept with the word Todas in its place.
    QTest::mouseClick(form->rbtnTodas, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(form->sbtAdicionar, Qt::LeftButton);
    EXPECT_EQ(gridRows(), QStringList({"24080101|E1", "24080102|Todas"}));
    form->sgrdCtas->setCurrentCell(0, 0);
    // The answer is set before the click, because the question is asked while the click is being
    // handled.
    dialogs.reply(Yes);
    QTest::mouseClick(form->sbtEliminar, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Desea borrar las cuentas : 24080101 y E1 de la lista ?")));
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("24080102|Todas")});
    const os::IniFile one = accountsFile();
    EXPECT_EQ(one.readInt(QStringLiteral("CUENTAS REPORTE"), QStringLiteral("No_CTAS"), -1), 1);
    // The remaining row was the second and is now read under FUENTES_1: removal renumbers the
    // rows, so the numbers run from 1 up to No_CTAS without gaps.
    EXPECT_EQ(one.readString(QStringLiteral("CUENTAS REPORTE"), QStringLiteral("FUENTES_1")), QStringLiteral("Todas"));

    // Answered No, nothing goes; answered Yes, the only row goes.
    dialogs.reply(No);
    // No cell is chosen again after the removal, so the delete button has to act on the row that
    // is left.
    QTest::mouseClick(form->sbtEliminar, Qt::LeftButton);
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("24080102|Todas")});
    dialogs.reply(Yes);
    QTest::mouseClick(form->sbtEliminar, Qt::LeftButton);
    EXPECT_EQ(gridRows(), QStringList{QStringLiteral("|")});
    // The count is written as 0; the key is not dropped with the last row.
    EXPECT_EQ(accountsFile().readInt(QStringLiteral("CUENTAS REPORTE"), QStringLiteral("No_CTAS"), -1), 0);
}

TEST_F(PurchaseReportsWindow, AClauseOfThreeLinesIsSavedAndReadBackWhole)
{
    ASSERT_NE(form, nullptr) << told();
    choose(TfmOrdcReports::CertificadoIca);
    EXPECT_TRUE(form->MemClausula->toPlainText().isEmpty());
    typeInto(form->MemClausula, QStringLiteral("LINEA UNO"));
    // Return starts a new line in the edit. The focus is already there, so the rest is typed
    // without typeInto.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("LINEA DOS"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("LINEA TRES"));
    QTest::mouseClick(form->SbtClausula, Qt::LeftButton);
    choose(TfmOrdcReports::CertificadoIva);
    // Each certificate has its own clause: the one just saved for ICA does not show under VAT.
    EXPECT_TRUE(form->MemClausula->toPlainText().isEmpty());
    choose(TfmOrdcReports::CertificadoIca);
    // Coming back to ICA reads the saved clause again. All three lines must return with their
    // breaks, though an INI value holds a single line.
    EXPECT_EQ(form->MemClausula->toPlainText(), QStringLiteral("LINEA UNO\nLINEA DOS\nLINEA TRES"));
}

} // namespace purchase_reports_window_test
