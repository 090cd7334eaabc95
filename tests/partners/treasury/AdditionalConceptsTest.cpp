// The additional concepts of cash receipts and payment vouchers: each window
// keeps only its own kind, the base choice is stored as true, false or null,
// the percentage stays within 0 and 100, a code is never stored twice, a
// concept is typed and saved by keys, and the listing of each kind previews
// and prints its text twin.
#include "partners/PartnersWindows.h"
#include "partners/treasury/TfmImpuesto.h"
#include "partners/treasury/TfmImpuestoCE.h"

#include "partners/CustomerFixture.h"
#include "support/KeyTyping.h"
#include "support/TextTwinPrint.h"

#include "frame/forms/TOLMNumDBEdit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace additional_concepts_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Seeds three receipt concepts and one payment concept, and gives the tests a way to build either
// window, read a stored base choice, and collect the text of a preview or of its printed twin. The
// payment window is handled through a pointer to TfmImpuesto, so one loop can check both kinds.
// Most tests create the window directly; the one that types by keys opens it as an MDI child,
// because focus and shortcuts matter there.
class AdditionalConceptsTest : public test::CustomerFixture
{
protected:
    // Kind "R" belongs to receipts and "C" to payments. FIVAIMP is true, null and false in 01, 02
    // and 03, so the receipt concepts cover all three base choices. Account 236540 can be chosen
    // for a concept, while 2365 is there to be left out of the search.
    AdditionalConceptsTest()
    {
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"236540", "RETENCION COMPRAS", 4, "D", "0"}, {"2365", "RETENCION EN LA FUENTE", 3, "G", "0"}});
        insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP", "CDGOCTA", "DBCRIMP", "PORCIMP", "FIVAIMP", "ITEMIMP"},
               {{"01", "R", "RETENCION IVA", "236540", "D", 15.0, true, true},
                {"02", "R", "DESCUENTO PRONTO PAGO", "110505", "C", 2.0, QVariant(), false},
                {"03", "R", "RETEFUENTE", "236540", "D", 2.5, false, false},
                {"50", "C", "GASTOS BANCARIOS", "110505", "C", 0.4, false, true}});
    }

    template <class Form> std::unique_ptr<Form> created()
    {
        auto form = std::make_unique<Form>();
        // An ASSERT cannot be used in a function that returns a value, so a failed Create() is
        // reported and the window is handed back all the same. The caller owns it, and it is
        // destroyed with the pointer.
        EXPECT_TRUE(form->Create()) << told();
        return form;
    }
    // FIVAIMP of a stored concept as "null", "true" or "false".
    std::string storedBase(const char* code)
    {
        // The null test comes first because a null would otherwise fall through to ELSE and read
        // as "false", hiding the difference the tests are after.
        const std::string stored = row(QStringLiteral("SELECT CASE WHEN FIVAIMP IS NULL THEN 'null' WHEN FIVAIMP "
                                                      "THEN 'true' ELSE 'false' END FROM TBLIMPTO WHERE CDGOIMP = ?"),
                                       {QString::fromLatin1(code)});
        // An empty result means that no row has the code; "missing" keeps this apart from the
        // three stored answers.
        return stored.empty() ? "missing" : stored;
    }
    static TfrmPreview* previewTitled(const QString& title)
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == title)
                return p;
        // Null when no open preview bears the title, so a caller has to check before using it.
        return nullptr;
    }
    static QString pageText(const report::PageList& pages)
    {
        QStringList texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                texts << item.text;
        // The separator keeps neighbouring items from running together, so a searched text must
        // lie within one printed item and cannot match across two.
        return texts.join(u'|');
    }
    // Prints the preview's text twin to a spool printer; the bytes printed.
    QString printTwin(TfrmPreview* preview)
    {
        // A print that failed and one that produced no bytes both come back as an empty string, so
        // the caller's one check for emptiness covers them. Latin-1 maps each byte to one
        // character, which suits a stream holding printer codes as well as text.
        const std::optional<QByteArray> printed = test::printTextTwin(preview);
        return printed ? QString::fromLatin1(*printed) : QString();
    }
};

} // namespace

TEST_F(AdditionalConceptsTest, BaseChoiceIsStoredAsTrueFalseOrNull)
{
    struct Case
    {
        bool payment;
        int item;
        const char* stored;
    };
    // Button 0 is stored as true, 1 as false and 2 as null. The order matters: concept 03 starts
    // as false and goes to true, false and null, and 50 goes from false to true and back, so each
    // case changes the stored value and a save that did nothing would be noticed.
    const Case cases[] = {
        {false, 0, "true"}, {false, 1, "false"}, {false, 2, "null"}, {true, 0, "true"}, {true, 1, "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.payment ? "payment" : "receipt") << " item " << c.item);
        std::unique_ptr<TfmImpuesto> form;
        if (c.payment)
            form = created<TfmImpuestoCE>();
        else
            form = created<TfmImpuesto>();
        // The payment window offers no "total of the document".
        ASSERT_EQ(form->rbBase.size(), c.payment ? 2 : 3);
        // The code has to be of the window's own kind, because a window does not show the other
        // kind and locate() would fail.
        const char* code = c.payment ? "50" : "03";
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOIMP"), QString::fromLatin1(code)));
        form->mniModificar->trigger();
        ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
        form->rbBase[c.item]->click();
        EXPECT_TRUE(form->rbBase[c.item]->isChecked());
        form->mniGrabar->trigger();
        EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
        // Read from the database and not from the open table, so the value is known to have been
        // posted.
        EXPECT_EQ(storedBase(code), c.stored);
        // Shown back from what was stored.
        EXPECT_TRUE(form->rbBase[c.item]->isChecked());
    }
}

TEST_F(AdditionalConceptsTest, BaseChoiceIsShownFromTheStoredValueAndPutBackOutsideAnEdit)
{
    auto form = created<TfmImpuesto>();
    // The pairs are code and button: true selects 0, null selects 2 and false selects 1. Concept
    // 03 comes last because the clicks below need it as the current row.
    const std::pair<const char*, int> shown[] = {{"01", 0}, {"02", 2}, {"03", 1}};
    for (auto [code, item] : shown) {
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOIMP"), QString::fromLatin1(code)));
        // All three buttons are compared, so a choice left over from the previous row would fail
        // as well as a missing one.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(form->rbBase[i]->isChecked(), i == item) << code << " item " << i;
    }
    // A click while the row is only browsed changes nothing.
    form->rbBase[0]->click();
    // A radio button checks itself when clicked, so the window has to undo this and set button 1
    // again, the one for the stored false.
    EXPECT_TRUE(form->rbBase[1]->isChecked());
    EXPECT_FALSE(form->rbBase[0]->isChecked());
    EXPECT_EQ(storedBase("03"), "false");
    // The same rule for the nature of the concept: 03 is stored as "D", so the debit button has to
    // be checked again.
    form->rbCredito->click();
    EXPECT_TRUE(form->rbDebito->isChecked());
}

TEST_F(AdditionalConceptsTest, PercentageFromZeroToOneHundredIsAccepted)
{
    // The limits themselves are accepted, and the nearest values tried outside them, -0.01 and
    // 100.01, are refused. 0.414 has three decimals to show that nothing is rounded away.
    const std::pair<double, bool> percentages[] = {
        {-0.01, false}, {-5, false}, {0, true}, {0.414, true}, {100, true}, {100.01, false}, {250, false},
    };
    auto form = created<TfmImpuesto>();
    for (auto [percent, accepted] : percentages) {
        SCOPED_TRACE(percent);
        dialogs.clear();
        // Every round starts again from concept 03, whose stored value is the last accepted one:
        // 2.5 at first, and 100 by the time 100.01 is tried.
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOIMP"), QStringLiteral("03")));
        form->mniModificar->trigger();
        ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
        data::Field* field = form->tblMaestro->fieldByName(QStringLiteral("PORCIMP"));
        if (accepted) {
            // The check sits on the field, so a wrong value is refused when it is assigned, before
            // any save is asked for.
            EXPECT_NO_THROW(field->setAsFloat(percent));
            form->mniGrabar->trigger();
            EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
            EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
            // Kept as typed, not rounded to the company's decimals.
            EXPECT_EQ(row(QStringLiteral("SELECT PORCIMP FROM TBLIMPTO WHERE CDGOIMP = '03'")),
                      QString::number(percent).toStdString());
        } else {
            EXPECT_ANY_THROW(field->setAsFloat(percent));
            EXPECT_TRUE(dialogs.shown(TfmImpuesto::kPercentMessage)) << told();
            // The refusal leaves the row in edit state. It has to be cancelled here so that the
            // next round can begin with a fresh edit.
            form->tblMaestro->cancel();
            EXPECT_NE(row(QStringLiteral("SELECT PORCIMP FROM TBLIMPTO WHERE CDGOIMP = '03'")),
                      QString::number(percent).toStdString());
        }
    }
}

TEST_F(AdditionalConceptsTest, CodeAlreadyStoredIsRefusedWhateverItsKind)
{
    auto form = created<TfmImpuesto>();
    // "50" belongs to a payment voucher: the receipt window does not show
    // it, yet the code is taken.
    for (const char* taken : {"01", "50"}) {
        SCOPED_TRACE(taken);
        dialogs.clear();
        form->mniAdicionar->trigger();
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        form->tblMaestro->fieldByName(QStringLiteral("CDGOIMP"))->setAsString(QString::fromLatin1(taken));
        // "OTRO" marks the rows typed here, so the count after the loop finds one that slipped in
        // whatever code it was given.
        form->tblMaestro->fieldByName(QStringLiteral("DESCIMP"))->setAsString(QStringLiteral("OTRO"));
        // The account is filled in so that the repeated code is the thing left to refuse; without
        // it the save would stop at the missing account.
        form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("236540"));
        form->mniGrabar->trigger();
        EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe"))) << told();
        // After the refusal the row is still being inserted, so the user can correct the code. The
        // test drops it before trying the next one.
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
        form->tblMaestro->cancel();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLIMPTO WHERE DESCIMP = 'OTRO'")), 0);

    // A stored concept re-keyed to another's code is refused; back to its
    // own code it saves.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOIMP"), QStringLiteral("03")));
    form->mniModificar->trigger();
    dialogs.clear();
    // Code 02 belongs to another stored concept, so an edit is checked for duplicates just as an
    // insert is.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOIMP"))->setAsString(QStringLiteral("02"));
    form->mniGrabar->trigger();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe"))) << told();
    EXPECT_TRUE(form->tblMaestro->isEditing());
    // The code is now equal to the one this row already has in the table. The search for
    // duplicates must not count the row against itself, or no edited concept could be saved.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOIMP"))->setAsString(QStringLiteral("03"));
    form->mniGrabar->trigger();
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    // Both codes are still there, so the refused change neither replaced 02 nor lost 03.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLIMPTO WHERE CDGOIMP IN ('02', '03')")), 2);
}

TEST_F(AdditionalConceptsTest, ConceptTypedByKeysIsSavedWithTheDefaultsOfItsKind)
{
    // Opened as its menu command opens it.
    RegisterPartnersWindows();
    // Stands in for the menu command, with its tag set to 0. It is a local of the test and so
    // lives until after the window is closed.
    QAction command;
    command.setProperty(kActionTagProperty, 0);
    auto* form = qobject_cast<TfmImpuestoCE*>(OpenMdiChild(&command, QStringLiteral("TfmImpuestoCE")));
    ASSERT_NE(form, nullptr) << told();
    QApplication::processEvents();
    // There is no key to press here, so the first lambda is empty. The step is there for its
    // condition: the keys that follow go to whatever has the focus, which must be inside this
    // window.
    KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form); }, [form] { KeyTyping::giveFocusTo(form); },
                    QStringLiteral("the concept window has the keyboard"));
    // The account search is there only while a row is typed.
    EXPECT_FALSE(form->BtnCuenta->isVisible());
    // The window shows its own kind only.
    EXPECT_EQ(form->tblMaestro->recordCount(), 1);

    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new concept");
    EXPECT_TRUE(form->BtnCuenta->isVisible());
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // Typed in lower case and found below as 'RF', so the window turns the code into capitals.
    KeyTyping::type(QStringLiteral("rf"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDescripcion");
    KeyTyping::type(QStringLiteral("RETENCION HONORARIOS"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCuenta");

    // Without its account the concept is not saved.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // The message names the missing field, and the window stays in insert state with the focus on
    // the account, where F4 is pressed next.
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Campo \"CUENTA\" debe tener un valor"))) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);

    // F4 offers the detail accounts without interface only.
    int offered = -1;
    KeyTyping::expectFocus(form->edtCuenta, "before F4");
    // Scheduled before F4 because the search is modal and holds up the key press until it closes.
    // The accounts are counted while the dialog is open, when the list is the one offered to the
    // user.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        offered = int(form->tblCuentas->recordCount());
        KeyTyping::type(QStringLiteral("236540"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    // 2365 is missing from the list because it is a group account, of type "G".
    EXPECT_EQ(offered, 2); // 110505 and 236540
    KeyTyping::expectFocus(form->edtCuenta, "after the account search closed");
    // Choosing the account fills in its name as well, though just the code was picked.
    EXPECT_EQ(form->edtNombreCuenta->text(), QStringLiteral("RETENCION COMPRAS"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtPorcentaje");

    // A percentage above 100 is refused as it is left.
    dialogs.clear();
    KeyTyping::type(QStringLiteral("150"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(TfmImpuesto::kPercentMessage)) << told();
    KeyTyping::expectFocus(form->edtPorcentaje, "after a refused percentage");
    // Selects the refused 150 so that 11 replaces it instead of being added to its digits.
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("11"));
    // The refusal of 150 is still in the list; without this the check for no messages after the
    // save would fail.
    dialogs.clear();
    // Saved from inside the percentage edit, without Enter, so the save has to take up the 11 that
    // is still being typed.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_FALSE(form->BtnCuenta->isVisible());

    // Code, description, account and percentage were typed. The rest comes from the window: kind
    // "C", debit, the user, the base as false and not null, and zero in the last two columns.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOIMP, DESCIMP, CDGOCTA, PORCIMP, DBCRIMP, USERIMP, "
                                 "CASE WHEN FIVAIMP IS NULL THEN 'null' WHEN FIVAIMP THEN 'true' ELSE 'false' END, "
                                 "RETFIMP, ITEMIMP FROM TBLIMPTO WHERE CDGOIMP = 'RF'")),
              "C|RETENCION HONORARIOS|236540|11|D|ANA|false|0|0");
    form->close();
}

// Each kind is checked twice, first on the pages of the preview and then on the bytes sent to the
// printer, against the same lists of texts and the same counts.
TEST_F(AdditionalConceptsTest, ListingOfEachKindPreviewsAndPrintsItsTextTwin)
{
    struct Case
    {
        bool payment;
        const char* title;
        QStringList expected;
        QStringList absent;
        // Blocks printing each base: a concept on the document's total (null)
        // prints as one on the value before VAT.
        int onDocument;
        int onVat;
    };
    // For receipts, 03 (false) and 02 (null) both print the document's value, which gives 2, and
    // 01 (true) gives 1 for the VAT. Payments have just 50 (false), so 1 and 0. The absent texts
    // belong to the other kind.
    const Case cases[] = {
        {false,
         "Conceptos Adicionales - Recibo de Caja",
         {"RETENCION IVA", "El valor del IVA", "Si", "DESCUENTO PRONTO PAGO", "Crédito", "RETEFUENTE", "Débito",
          "236540 RETENCION COMPRAS", "110505 CAJA GENERAL", "Calcular Tomando como base :",
          "Se puede aplicar por cada item del documento :", "Naturaleza del concepto :"},
         {"GASTOS BANCARIOS"},
         2,
         1},
        {true,
         "Conceptos Adicionales - Comprobante de Egreso",
         {"GASTOS BANCARIOS", "110505 CAJA GENERAL", "Crédito", "El valor del Documento", "Si"},
         {"RETENCION IVA", "RETEFUENTE"},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<TfmImpuesto> form;
        if (c.payment)
            form = created<TfmImpuestoCE>();
        else
            form = created<TfmImpuesto>();
        form->tbtImprimir->click();
        TfrmPreview* preview = previewTitled(QString::fromUtf8(c.title));
        ASSERT_NE(preview, nullptr) << told();
        // All the pages are gathered into one string, so the checks do not depend on where a page
        // ends.
        const QString page = pageText(preview->pages());
        for (const QString& text : c.expected)
            EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
        for (const QString& text : c.absent)
            EXPECT_FALSE(page.contains(text)) << text.toStdString();
        // Exact counts, since finding the text once would not show that the concept with a null
        // base printed it too.
        EXPECT_EQ(page.count(QStringLiteral("El valor del Documento")), c.onDocument);
        EXPECT_EQ(page.count(QStringLiteral("El valor del IVA")), c.onVat);
        // A second print brings the open preview forward.
        const auto previews = TfrmPreview::openPreviews().size();
        form->tbtImprimir->click();
        // The number was taken after the first print, so it already includes this preview and must
        // not grow.
        EXPECT_EQ(TfrmPreview::openPreviews().size(), previews);

        const QString twin = printTwin(preview);
        ASSERT_FALSE(twin.isEmpty()) << told();
        // The twin prints the title in capitals, unlike the preview, so the expected title is
        // converted first.
        EXPECT_TRUE(twin.contains(QString::fromUtf8(c.title).toUpper())) << twin.toStdString();
        for (const QString& text : c.expected) {
            // Accented letters go out in the printer's own code page.
            if (text.contains(QStringLiteral("é")))
                continue;
            EXPECT_TRUE(twin.contains(text)) << text.toStdString() << "\n" << twin.toStdString();
        }
        for (const QString& text : c.absent)
            EXPECT_FALSE(twin.contains(text)) << text.toStdString();
        // The twin has to agree with the preview on the base of each concept, not merely contain
        // the same words.
        EXPECT_EQ(twin.count(QStringLiteral("El valor del Documento")), c.onDocument);
        EXPECT_EQ(twin.count(QStringLiteral("El valor del IVA")), c.onVat);
        // The test disposes of the preview itself, once nothing more is read from it and before
        // the next kind is printed.
        delete preview;
    }
}

}  // namespace additional_concepts_test
