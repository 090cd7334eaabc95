// The withholding certificates window as the user types it: the accounts
// listed on opening, a third party that does not exist refused and one that
// does named, the clause typed and saved, a concept chosen on an account's
// row with F4 and cleared with Delete, rows neither added nor removed, and
// the certificates previewed, their text twin compared with its reference.
#include "ledger_reports/analyses/TfmCetiRetef.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger_reports/analyses/TRptCertificadoRet.h"
#include "ledger_reports/rules/WithholdingCertificates.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"
#include "support/VoucherLedger.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace tfm_ceti_retef_test {

using namespace zav;
using test::KeyTyping;

namespace {

// The fixture seeds two withholding concepts and the company's address, then opens the window
// through its menu entry. The helpers move the grid with keys but read the result from tblRetef's
// current record, so they rely on the grid and the table moving together.
class CertificateWindowTest : public test::LedgerReportsFixture
{
protected:
    // The transaction starts in the initializer list, before the body runs, so both concept rows
    // are inserted inside it. The window is opened last because it must find the concepts, the
    // address and its own class registration in place.
    CertificateWindowTest() : undoGlobal(*s_installation->global().store())
    {
        test::VoucherLedger global(&s_installation->global());
        global.add("ZavRetef", {{"CDGORET", "01"}, {"DESCRET", "SERVICIOS"}, {"PORCENT", 4.0}});
        global.add("ZavRetef", {{"CDGORET", "02"}, {"DESCRET", "HONORARIOS"}, {"PORCENT", 10.0}});
        // The certificate prints the two address parts as one text with a single blank between
        // them: "CALLE 1 # 2-3 OFICINA 4".
        gParams.CompanyAddress1 = QStringLiteral("CALLE 1 # 2-3");
        gParams.CompanyAddress2 = QStringLiteral("OFICINA 4");
        gParams.CompanyCity = QStringLiteral("BOGOTA");
        RegisterForm<TfmCetiRetef>(QStringLiteral("TfmCetiRetef"));
        form = test::OpenFromMenu<TfmCetiRetef>("TfmCetiRetef", [this] { return told(); });
    }
    ~CertificateWindowTest() override
    {
        UnregisterWindowClass(QStringLiteral("TfmCetiRetef"));
        // QFile::remove just returns false when the file is not there, so a test that saves no
        // clause needs no check here.
        QFile::remove(company.yearFolder() + QStringLiteral("/PARACERT.INI"));
    }
    // Reads the stored value of the current record, not the text drawn in the cell.
    QString conceptOfRow() const { return form->tblRetef->fieldByName(QStringLiteral("CDGORET"))->asString(); }
    QString account() const { return form->tblRetef->fieldByName(QStringLiteral("CDGOCTA"))->asString(); }
    // The grid's concept cell of the account's row, with the keyboard.
    void toConceptOf(const char* code)
    {
        form->grdCuentas->setFocus();
        // Starting from the first row finds the account wherever the previous step left the
        // cursor, and starting from the first column makes the count of Right presses below land
        // on the concept.
        KeyTyping::press(Qt::Key_Home, Qt::ControlModifier);
        // The eof check ends the walk when the account is not listed; without it a missing code
        // would loop for ever.
        while (account() != QLatin1String(code) && !form->tblRetef->eof())
            KeyTyping::press(Qt::Key_Down);
        // A failed ASSERT leaves only this helper, which is why it returns void; the calling test
        // goes on with the failure recorded.
        ASSERT_EQ(account(), QLatin1String(code));
        KeyTyping::pressTimes(TfmCetiRetef::kConceptColumn, Qt::Key_Right);
        ASSERT_EQ(form->grdCuentas->currentIndex().column(), TfmCetiRetef::kConceptColumn);
    }
    void chooseWithF4(const char* typed)
    {
        // The answer is arranged before F4 is pressed, because the modal search has to be answered
        // while it is open. The lambda copies just the pointer, which stays good because the
        // callers pass string literals.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [typed] {
            KeyTyping::type(QString::fromLatin1(typed));
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
    }

    // As a member of this class it is destroyed after the destructor's body and before the base
    // fixture's destructor.
    data::Transaction undoGlobal;
    TfmCetiRetef* form = nullptr;
};

} // namespace

// One continuous session: the third party, the clause and the concepts left by each step are what
// the certificates at the end are printed from, so the steps cannot be reordered freely.
TEST_F(CertificateWindowTest, ThirdPartyClauseAndConceptsTypedAndTheCertificatesPreviewed)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Certificados de Retencion en la Fuente");
    EXPECT_EQ(KeyTyping::focusName(), "edtTercero");
    EXPECT_TRUE(form->chkCero->isChecked());
    // The two rows are accounts 3105 and 5105, visited below; the same count is checked again
    // after Insert and Ctrl+Delete.
    EXPECT_EQ(form->tblRetef->recordCount(), 2);

    // A code that does not exist, then one that does.
    KeyTyping::type(QStringLiteral("999"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tercero no Existe")});
    // A refused code is wiped and the focus stays, so the F4 that follows starts from an empty
    // edit.
    EXPECT_EQ(form->edtTercero->text(), QString());
    EXPECT_EQ(KeyTyping::focusName(), "edtTercero");
    // F4 chooses one; a cancelled search leaves none.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        // The beginning of the code is enough: 9002 brings back 900200300.
        KeyTyping::type(QStringLiteral("9002"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->edtTercero->text(), "900200300");
    EXPECT_EQ(form->lblNombreTercero->text(), "TERCERO DOS");
    // Escape does not restore the party chosen a moment ago; both the code and the name go.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Escape); });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->edtTercero->text().trimmed(), QString());
    EXPECT_EQ(form->lblNombreTercero->text(), QString());
    KeyTyping::expectFocus(form->edtTercero, QStringLiteral("after the search"));
    // The check above trims the text, so a blank may still be in the edit; Backspace removes it
    // before the next code is typed.
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("800100200"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->lblNombreTercero->text(), "TERCERO UNO");
    KeyTyping::expectFocus(form->memClausula, QStringLiteral("after the third party"));

    // A clause of three lines, saved.
    KeyTyping::type(QStringLiteral("Se expide a solicitud del interesado."));
    // In the memo Return breaks the line, while in the third party's edit it moves on; that is why
    // Tab is needed to leave the clause.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Valores en pesos."));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Sin firma autografa."));
    const QString clause = QStringLiteral("Se expide a solicitud del interesado.\nValores en pesos.\nSin firma autografa.");
    EXPECT_EQ(form->memClausula->toPlainText(), clause);
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::expectFocus(form->btnGuardar, QStringLiteral("after the clause"));
    KeyTyping::press(Qt::Key_Space);
    // Read back from the year's folder rather than from the form, which proves that the button
    // stored it with its line breaks.
    EXPECT_EQ(ReadCertificateClause(company.yearFolder()), clause);

    // Concepts by F4 on each account's row; Delete clears one; Insert and
    // Ctrl+Delete neither add nor remove a row.
    toConceptOf("5105");
    chooseWithF4("01");
    EXPECT_EQ(conceptOfRow(), "01");
    toConceptOf("3105");
    chooseWithF4("02");
    EXPECT_EQ(conceptOfRow(), "02");
    // The focus and the column must survive the modal search, or the Delete that follows would not
    // reach the concept cell.
    KeyTyping::expectFocus(form->grdCuentas, QStringLiteral("after the concept was chosen"));
    EXPECT_EQ(form->grdCuentas->currentIndex().column(), TfmCetiRetef::kConceptColumn);
    KeyTyping::press(Qt::Key_Delete);
    EXPECT_EQ(conceptOfRow(), "");
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form->tblRetef->recordCount(), 2);
    // The concept just cleared is chosen again because the certificates below must show
    // HONORARIOS.
    chooseWithF4("02");
    EXPECT_EQ(conceptOfRow(), "02");
    // The choice must already be posted, with no edit pending on the row, when the certificates
    // are printed.
    EXPECT_FALSE(form->tblRetef->isEditing());

    // The refusal of 999 was expected and is still recorded; from here on the record holds only
    // what printing says.
    dialogs.clear();
    QTest::mouseClick(form->btnImprimir, Qt::LeftButton);
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    TfrmPreview* preview = previews.first();
    EXPECT_EQ(preview->FReportTitle, TRptCertificadoRet::kTitle);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const std::string paper = test::paperTexts(preview->pages());
    // SERVICIOS and HONORARIOS come from concepts 01 and 02 chosen on the grid. The amount in
    // words is 1.200, and its two blanks before PESOS are part of the text compared.
    for (const char* text :
         {"CERTIFICADO DE RETENCION EN LA FUENTE", "AÑO GRAVABLE   2024", "AGENTE RETENEDOR", "EMPRESA DE PRUEBA",
          "CALLE 1 # 2-3 OFICINA 4", "TERCERO UNO", "SERVICIOS", "HONORARIOS", "TOTAL RETENIDO",
          "MIL DOSCIENTOS  PESOS M/CTE", "FIRMA DEL PAGADOR", "Valores en pesos."})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
    // The chosen third party alone.
    EXPECT_EQ(paper.find("TERCERO DOS"), std::string::npos);
    EXPECT_TRUE(told().empty()) << told();
}

// Calls the report directly instead of typing in the window, so that every input of the compared
// text is fixed.
TEST_F(CertificateWindowTest, TheCertificatesTextTwinAsPrinted)
{
    ASSERT_NE(form, nullptr);
    // Gives the accounts the same concepts as the keyboard does in the other test: 5105 takes 01
    // and 3105 takes 02.
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLRETEF SET CDGORET = ? WHERE CDGOCTA = ?"),
                                          {QStringLiteral("01"), QStringLiteral("5105")});
    company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLRETEF SET CDGORET = ? WHERE CDGOCTA = ?"),
                                          {QStringLiteral("02"), QStringLiteral("3105")});
    // The date is passed in, so the certificates do not change with the day the test runs.
    TfrmPreview* preview = TRptCertificadoRet::RunCertificates(
        false, {}, QStringLiteral("Se expide a solicitud del interesado.\nValores en pesos."), QDate(2025, 1, 31));
    ASSERT_NE(preview, nullptr) << told();
    // A sheet for each certificate.
    EXPECT_EQ(preview->pages().pageCount(), 2);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/certificado_retencion.txt"),
                           test::printedTwinText(preview, QDateTime(QDate(2025, 1, 31), QTime(9, 30))));
}

} // namespace tfm_ceti_retef_test
