// The payables reports window on a small company whose supplier codes hold a
// quote, "%" and "*": the messages that stop a run, the panels each report
// shows, the account look-up's filter lifted for the purchases only, and
// each report run from the window, on paper and as its text twin reaches
// the character printer.
#include "partners/reports/TfmCxPReports.h"

#include "frame/core/Parametros.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/WindowRegistry.h"
#include "partners/CustomerFixture.h"
#include "partners/PartnersWindows.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DateEdit.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/PrintedPageChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace payables_reports_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Passed to printedTwinText with each preview, so that a print date or time in the text comes out
// the same on every run and the golden files stay comparable.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// The constructor loads the rows and then opens the window, and googletest builds a fresh fixture
// for each test, so rows inserted or fields typed by one test do not carry over through the
// fixture. A constructor cannot use ASSERT, which is why each test begins by checking that form is
// not null.
class PayablesReportsWindow : public test::CustomerFixture
{
protected:
    PayablesReportsWindow()
    {
        // The rows under "08" are the zones and those under "07" the supplier types; the tests
        // pick them by name in cmbZona and cmbTipo. The second column is the code that a supplier
        // carries in ZONAMPR or TIPOMPR.
        insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
               {{"08", "01", "NORTE"}, {"08", "02", "SUR"}, {"07", "07", "BIENES"}, {"07", "09", "SERVICIOS"}});
        // Two rows are here to be left out of the account look-up: "2205" shares the "2" of the
        // payable accounts but is of type "G", and "1435" is of type "D" but carries "0". The
        // look-up opens on 220505 and 220510, and "1435" shows up for the purchases.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"2205", "PROVEEDORES", 3, "G", "2"},
                {"220505", "PROVEEDORES NACIONALES", 4, "D", "2"},
                {"220510", "PROVEEDORES DEL EXTERIOR", 4, "D", "2"},
                {"1435", "MERCANCIAS", 4, "D", "0"}});
        // Zone 01 holds P'1, P*3 and PX4, zone 02 holds P%2; type 07 holds P'1 and P%2, type 09
        // holds P*3 and PX4. The codes expected by the zone and type tests follow from this
        // spread. PX4 has no contact data, movements or documents, so the directory is where it
        // can turn up.
        insert("TBLPRVCB",
               {"CDGOPRV", "NOMBPRV", "DIR1MPR", "PHPBMPR", "TIIDMPR", "NUIDMPR", "ZONAMPR", "TIPOMPR", "TIPPMPR",
                "UPGOMPR"},
               {{"P'1", "PROVEEDOR COMILLA", "CALLE 1", "3101", "N", "800001", "01", "07", "N", QDate(2024, 3, 20)},
                {"P%2", "PROVEEDOR PORCIENTO", "CALLE 2", "3102", "N", "800002", "02", "07", "E", QVariant()},
                {"P*3", "PROVEEDOR ASTERISCO", "CALLE 3", "3103", "C", "800003", "01", "09", "", QVariant()},
                {"PX4", "PROVEEDOR SIN NADA", "", "", "", "", "01", "09", "N", QVariant()}});
        // P'1 agrees with its movements: -100 less the credits 80 and 20 plus the debit 50 gives
        // -150. P%2 is out on purpose: -10 less its single credit of 5 gives -15, not the -20
        // stored here. The extract test relies on that difference.
        insert("TBLPRVHI", {"CDGOCTA", "CDGOPRV", "SAN03", "SAN04"},
               {{"220505", "P'1", -100.0, -150.0}, {"220505", "P%2", -10.0, -20.0}});
        // The first four rows move the payable account, with the supplier in CDGOINT. The last
        // four are item entries on 1435, where CDGOINT is the item and the supplier stands in
        // CDCPMVI. P'1 buys 1000 + 500 = 1500, while P%2's 300 is taken back by -300, leaving both
        // its amount and its quantity at zero.
        insert(
            "TBLKONTR",
            {"CDGOINT", "CDGOCTA", "FECHMVK", "FNTEMVK", "CBTEMVK", "DESCMVK", "NITBMVK", "VRDBMVK", "VRCRMVK",
             "ORITMVK", "CDCPMVI", "CANEMVI", "NPEDMVI"},
            {{"P'1", "220505", QDate(2024, 3, 5), "CP", "000001", "COMPRA UNO", "800001", 0.0, 80.0, "", "", 0.0, ""},
             {"P'1", "220505", QDate(2024, 3, 5), "CP", "000002", "COMPRA DOS", "800001", 0.0, 20.0, "", "", 0.0, ""},
             {"P'1", "220505", QDate(2024, 3, 20), "CE", "000003", "PAGO", "800001", 50.0, 0.0, "", "", 0.0, ""},
             {"P%2", "220505", QDate(2024, 3, 10), "CP", "000004", "COMPRA", "800002", 0.0, 5.0, "", "", 0.0, ""},
             {"ART1", "1435", QDate(2024, 3, 6), "EA", "000020", "TORNILLOS", "", 1000.0, 0.0, "11", "P'1", 10.0,
              "000100"},
             {"ART2", "1435", QDate(2024, 3, 7), "EA", "000021", "TUERCAS", "", 500.0, 0.0, "11", "P'1", 5.0, "000100"},
             {"ART1", "1435", QDate(2024, 3, 8), "EA", "000022", "TORNILLOS", "", 300.0, 0.0, "11", "P%2", 3.0, ""},
             {"ART1", "1435", QDate(2024, 3, 9), "EA", "000023", "DEVOLUCION", "", -300.0, 0.0, "11", "P%2", -3.0,
              ""}});
        // Each row balances as SAN03 + MDB03 - MCR03 = SAN04; for P'1 that is -100 + 30 - 80 =
        // -150. P*3's document is dated 2 April, after the March movements, so a statement drawn
        // up to the end of March has no line for it.
        insert("TBLPRVFC",
               {"CDGOPRV", "ORFTMFP", "ORDCMFP", "TIDOMFP", "NUDOMFP", "VCTOMFP", "REFEMFP", "FCHCMFP", "CODKMFP",
                "SAN03", "MDB03", "MCR03", "SAN04"},
               {{"P'1", "CP", "000001", "FC", "000010", QDate(2024, 3, 10), "R1", QDate(2024, 3, 1), "220505", -100.0,
                 30.0, 80.0, -150.0},
                {"P%2", "CP", "000004", "FC", "000011", QDate(2023, 11, 30), "R2", QDate(2023, 11, 1), "220505", -10.0,
                 0.0, 10.0, -20.0},
                {"P*3", "CP", "000005", "FC", "000012", QDate(2024, 4, 15), "R3", QDate(2024, 4, 2), "220510", 0.0, 0.0,
                 7.0, -7.0}});
        // Of the item entries, P'1's two carry order 000100, and this row gives that order its
        // supplier. The statistics test expects P'1 alone.
        insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV"}, {{"000100", "P'1"}});
        // The item's own description is singular while the movement's is plural. The tests compare
        // whole texts, so "TORNILLO" proves that a report read this table and "TORNILLOS" that it
        // printed the movement.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN"}, {{"ART1", "TORNILLO"}, {"ART2", "TUERCA"}});

        // Registration comes first because the window is then asked for by its class name. The
        // cast leaves form null both when nothing opened and when another class did.
        RegisterPartnersWindows();
        form = qobject_cast<TfmCxPReports*>(OpenMdiChild(nullptr, QStringLiteral("TfmCxPReports")));
    }

    void choose(TfmCxPReports::Report report)
    {
        // The enum value is part of the button's object name, so the numbers of Report and the
        // rbReporteN names must stay in step. The click lands near the left edge: a radio button
        // ignores clicks beyond its mark and text, and the default centre of a wide one can fall
        // there.
        QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("rbReporte%1").arg(int(report))),
                          Qt::LeftButton, {}, QPoint(4, 4));
    }
    // Types into the edit as the user does: the keyboard on it, the keys to it.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        // Old text goes first, so an empty string passed here leaves the edit empty, which is how
        // the tests set an open end of a range.
        edit->clear();
        // A preview closed before may have taken the keyboard with it.
        QApplication::setActiveWindow(form->window());
        // setFocus does nothing on a widget that already has the keyboard. Passing through the
        // form makes the edit lose it and receive it again, as if the user had just entered the
        // field.
        form->setFocus();
        edit->setFocus();
        QCoreApplication::processEvents();
        // A failed ASSERT returns from this helper alone; the test calling it goes on with the
        // field left empty.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        KeyTyping::type(text);
    }
    TfrmPreview* run()
    {
        // The click returns nothing, so a new preview is recognised by the count having grown, and
        // the last in the list is taken as the new one. Null therefore means that the run opened
        // no preview, which the refusal tests expect.
        const auto before = TfrmPreview::openPreviews().size();
        QTest::mouseClick(form->tbtPreview, Qt::LeftButton);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        return previews.size() > before ? previews.last() : nullptr;
    }
    static QStringList textsOf(const report::PageList& pages)
    {
        // Texts are gathered page by page in the order the page holds them, so the tests can check
        // the sequence of suppliers as well as their presence.
        QStringList texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                if (item.kind == report::PagePrimitive::Kind::Text && !item.text.isEmpty())
                    texts << item.text;
        return texts;
    }
    static QStringList codesIn(const QStringList& texts)
    {
        // Repeats are kept and the match is on the whole text. A list such as {"P'1", "P*3"} thus
        // states that each code was printed once as a text of its own, in that order; a code
        // inside a longer text is not counted.
        QStringList codes;
        for (const QString& t : texts)
            if (t == QLatin1String("P'1") || t == QLatin1String("P%2") || t == QLatin1String("P*3") ||
                t == QLatin1String("PX4"))
                codes << t;
        return codes;
    }

    TfmCxPReports* form = nullptr;
};

} // namespace

TEST_F(PayablesReportsWindow, AnIncompleteRangeOrClassificationIsToldAndNothingRuns)
{
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Reportes Cuentas por Pagar"));
    // The classification is a pointer to member, so the table can name a radio button without a
    // window at hand; it is applied below with form->*. A null one leaves the report on its
    // starting choice, and then the half-filled range causes the message.
    const struct
    {
        TfmCxPReports::Report report;
        const char* first;
        const char* last;
        QRadioButton* TfmCxPReports::*classification;
        const char* message;
    } cases[] = {
        {TfmCxPReports::Directorio, "P'1", "", nullptr, "Debe Seleccionar Proveedor Final"},
        {TfmCxPReports::Extracto, "", "P*3", nullptr, "Debe Seleccionar Proveedor Inicial"},
        {TfmCxPReports::EstadoCuenta, "", "", &TfmCxPReports::rbZona, "Debe Seleccionar la Zona"},
        {TfmCxPReports::Directorio, "", "", &TfmCxPReports::rbTipo, "Debe Seleccionar el tipo de Proveedor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The texts are compared as a whole list further down, so messages of the previous case
        // must be gone.
        dialogs.clear();
        choose(c.report);
        // Coming back to the directory from another report hides this panel, as the table of the
        // next test shows, although it is visible when the window opens.
        if (c.report == TfmCxPReports::Directorio)
            form->rgpClasificacion->setVisible(true); // as the window opens
        typeInto(form->edtCodigoIni, QString::fromLatin1(c.first));
        typeInto(form->edtCodigoFin, QString::fromLatin1(c.last));
        // The button is checked but nothing is picked in its list, so what is missing is the zone
        // or the type.
        if (c.classification)
            (form->*c.classification)->setChecked(true);
        EXPECT_EQ(run(), nullptr);
        // Comparing the full list also proves that the run stops at one message instead of going
        // on to complain about other fields.
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromLatin1(c.message)});
        // Guards the first() below, which must not be called on an empty list.
        ASSERT_FALSE(dialogs.requests().isEmpty());
        EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
    }
}

TEST_F(PayablesReportsWindow, PanelsFollowTheReportAndOnlyThePurchasesLookUpEveryAccount)
{
    ASSERT_NE(form, nullptr) << told();
    // At opening: the directory, with its whole classification.
    EXPECT_EQ(form->CurrentReport(), TfmCxPReports::Directorio);
    EXPECT_TRUE(form->rgpClasificacion->isVisible());
    EXPECT_TRUE(form->rbTipo->isVisible());
    // The account range starts on the payable detail accounts.
    EXPECT_EQ(form->edtCuentaIni->text(), QStringLiteral("220505"));
    EXPECT_EQ(form->edtCuentaFin->text(), QStringLiteral("220510"));
    EXPECT_EQ(test::columnValues(*form->tblCuentas, QStringLiteral("CDGOCTA")), QStringList({"220505", "220510"}));

    // The flags follow the order of the checks below. Zone and type are about the buttons inside
    // the classification box, whether or not the box itself shows: the extract has classification
    // false and zone true.
    const struct
    {
        TfmCxPReports::Report report;
        bool codes, classification, zone, type, analysis, accounts, items, dates, allAccounts;
    } cases[] = {
        {TfmCxPReports::Extracto, true, false, true, false, false, true, false, true, false},
        {TfmCxPReports::EstadoCuenta, true, true, true, false, true, false, false, false, false},
        {TfmCxPReports::Vencimientos, true, false, true, false, true, true, false, false, false},
        {TfmCxPReports::ComprasProveedor, true, false, false, false, false, true, true, true, true},
        {TfmCxPReports::Etiquetas, true, false, true, true, false, false, false, false, false},
        {TfmCxPReports::Estadistica, false, false, false, false, false, false, false, false, false},
        {TfmCxPReports::Directorio, true, false, true, true, false, false, false, false, false},
    };
    // No case repeats the report before it, so each click is a real change. Labels come right
    // after the purchases and prove that the account filter is put back, and the directory comes
    // last to show how it looks when returned to.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.report));
        // Moved off "Proveedor" beforehand, otherwise the check that a new report goes back to it
        // would pass without anything having happened.
        form->rbZona->setChecked(true);
        choose(c.report);
        EXPECT_EQ(form->CurrentReport(), c.report);
        EXPECT_EQ(form->gbxCodigos->isVisible(), c.codes);
        EXPECT_EQ(form->rgpClasificacion->isVisible(), c.classification);
        // isVisibleTo asks whether the button would show if its box did. isVisible would be false
        // for each button of a hidden box and could not tell the two apart.
        EXPECT_EQ(form->rbZona->isVisibleTo(form->rgpClasificacion), c.zone);
        EXPECT_EQ(form->rbTipo->isVisibleTo(form->rgpClasificacion), c.type);
        // A new report starts back on "Proveedor", with no list shown.
        EXPECT_TRUE(form->rbProveedor->isChecked());
        EXPECT_FALSE(form->cmbZona->isVisibleTo(form->rgpClasificacion));
        EXPECT_EQ(form->gbxFechaAnalisis->isVisible(), c.analysis);
        EXPECT_EQ(form->gbxCuentas->isVisible(), c.accounts);
        EXPECT_EQ(form->gbxArticulos->isVisible(), c.items);
        EXPECT_EQ(form->gbxFechas->isVisible(), c.dates);
        // The filter flag and the rows are both checked: account 1435 can be listed when the
        // filter is off and must be missing when it is on.
        EXPECT_EQ(form->tblCuentas->filtered(), !c.allAccounts);
        EXPECT_EQ(test::columnValues(*form->tblCuentas, QStringLiteral("CDGOCTA")).contains(QStringLiteral("1435")),
                  c.allAccounts);
    }
}

TEST_F(PayablesReportsWindow, ExtractMarksTheSupplierWhoseLinesMissItsBalanceAndPrintsItsTwin)
{
    ASSERT_NE(form, nullptr) << told();
    choose(TfmCxPReports::Extracto);
    // Codes holding a quote and "%" bound as values: exactly these two.
    typeInto(form->edtCodigoIni, QStringLiteral("P%2"));
    // The range runs in character order, where "%" comes before the quote and the quote before
    // "*". P%2 to P'1 is therefore an ascending range that ends just short of P*3 and PX4.
    typeInto(form->edtCodigoFin, QStringLiteral("P'1"));
    TfrmPreview* preview = run();
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = textsOf(preview->pages());
    EXPECT_EQ(codesIn(texts), QStringList({"P%2", "P'1"}));
    // The mark belongs to P%2, whose movements lead to -15 against a stored -20. P'1 reaches its
    // -150 exactly and goes unmarked, hence a count of one for two suppliers.
    EXPECT_EQ(texts.count(QStringLiteral("****** Revisar  ******")), 1);
    // One total for each supplier and day with movements: P%2 on the 10th, P'1 on the 5th and on
    // the 20th. The two purchases of the 5th share theirs.
    EXPECT_EQ(texts.count(QString::fromUtf8("Total Día ----------------------->")), 3);
    EXPECT_TRUE(texts.contains(QStringLiteral("SALDO ACTUAL")));
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/extracto_proveedor.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(PayablesReportsWindow, ADateStillBeingTypedIsTheOneTheToolbarsPreviewReads)
{
    ASSERT_NE(form, nullptr) << told();
    choose(TfmCxPReports::Extracto);
    typeInto(form->edtCodigoIni, QStringLiteral("P'1"));
    typeInto(form->edtCodigoFin, QStringLiteral("P'1"));
    // "Hasta" typed and not left: the toolbar's button takes no keyboard.
    typeInto(form->dteHasta, QStringLiteral("10032024"));
    // If the date had already been taken over, the rest of the test would prove nothing, so both
    // the open entry and the keyboard's place are required before the click.
    ASSERT_TRUE(form->dteHasta->isTyping());
    ASSERT_EQ(KeyTyping::focusName(), "dteHasta");
    TfrmPreview* preview = run();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(form->dteHasta->date(), QDate(2024, 3, 10));
    const QStringList texts = textsOf(preview->pages());
    // COMPRA UNO is of the 5th and PAGO of the 20th, so the typed 10th has to separate them. Whole
    // texts are compared, which keeps "PAGO" from matching part of another text.
    EXPECT_TRUE(texts.contains(QStringLiteral("COMPRA UNO"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("PAGO"))) << "the payment of the 20th is past the typed date";
}

TEST_F(PayablesReportsWindow, StatementAndAgeingOfAZoneWithTheirTwins)
{
    ASSERT_NE(form, nullptr) << told();
    choose(TfmCxPReports::EstadoCuenta);
    form->rbZona->setChecked(true);
    form->cmbZona->setCurrentIndex(form->cmbZona->findText(QStringLiteral("NORTE")));
    TfrmPreview* statement = run();
    ASSERT_NE(statement, nullptr) << told();
    QStringList texts = textsOf(statement->pages());
    // P*3's only document came after the analysis date: heading, no line.
    EXPECT_EQ(codesIn(texts), QStringList({"P'1", "P*3"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("000010")));
    EXPECT_FALSE(texts.contains(QStringLiteral("000012")));
    EXPECT_EQ(texts.count(QStringLiteral("SALDO TOTAL")), 1);
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/estado_cuenta_proveedor.txt"),
                           test::printedTwinText(statement, kPrintedAt));

    // Choosing a report puts the classification back on "Proveedor", so the zone picked above no
    // longer applies and P%2 of the other zone is expected again. The statement's preview stays
    // open; run() still finds the new one by the count.
    choose(TfmCxPReports::Vencimientos);
    TfrmPreview* ageing = run();
    ASSERT_NE(ageing, nullptr) << told();
    texts = textsOf(ageing->pages());
    EXPECT_EQ(codesIn(texts), QStringList({"P%2", "P'1", "P*3"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("TOTAL PROVEEDORES")));
    // The same preview is compared twice, as the texts laid on the paper page and as the twin for
    // the character printer, because the two are laid out separately and can differ on their own.
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/vencimientos_proveedor_papel.txt"),
                           test::paperTexts(ageing->pages()));
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/vencimientos_proveedor.txt"),
                           test::printedTwinText(ageing, kPrintedAt));
}

TEST_F(PayablesReportsWindow, PurchasesPrintLinesOnlyWhenDetailedAndNoTotalForASupplierAddingToNothing)
{
    ASSERT_NE(form, nullptr) << told();
    choose(TfmCxPReports::ComprasProveedor);
    // The range opens on the payable accounts, while the purchases of the sample rows are on 1435,
    // so both ends have to be typed.
    typeInto(form->edtCuentaIni, QStringLiteral("1435"));
    typeInto(form->edtCuentaFin, QStringLiteral("1435"));
    TfrmPreview* totals = run();
    ASSERT_NE(totals, nullptr) << told();
    QStringList texts = textsOf(totals->pages());
    // P%2 has two entries in this account, 300 and -300. They add to nothing, and the supplier is
    // left out altogether.
    EXPECT_EQ(codesIn(texts), QStringList({"P'1"}));
    EXPECT_FALSE(texts.contains(QStringLiteral("TORNILLOS")));
    EXPECT_TRUE(texts.contains(QStringLiteral("TOTAL")));
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/compras_proveedor.txt"),
                           test::printedTwinText(totals, kPrintedAt));
    delete totals;

    QTest::mouseClick(form->chkDetallado, Qt::LeftButton, {}, QPoint(4, 4));
    // ART2 is a single entry of 500 described as TUERCAS. With the detail on, TORNILLOS can be
    // missing only because the item range kept ART1 out, not because lines are not printed.
    typeInto(form->edtArticuloIni, QStringLiteral("ART2"));
    typeInto(form->edtArticuloFin, QStringLiteral("ART2"));
    TfrmPreview* detailed = run();
    ASSERT_NE(detailed, nullptr) << told();
    texts = textsOf(detailed->pages());
    EXPECT_TRUE(texts.contains(QStringLiteral("TUERCAS")));
    EXPECT_FALSE(texts.contains(QStringLiteral("TORNILLOS")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ARTICULO")));
}

TEST_F(PayablesReportsWindow, StatisticsAndTheDirectoryRunFromTheWindow)
{
    ASSERT_NE(form, nullptr) << told();
    // The units in the company's quantity format, as a session sets it.
    gParams.QuantityFormat = QStringLiteral("###,##0.00");
    choose(TfmCxPReports::Estadistica);
    TfrmPreview* statistics = run();
    ASSERT_NE(statistics, nullptr) << told();
    QStringList texts = textsOf(statistics->pages());
    EXPECT_EQ(codesIn(texts), QStringList({"P'1"}));
    // This is the description from the item table; the movements say "TORNILLOS".
    EXPECT_TRUE(texts.contains(QStringLiteral("TORNILLO")));
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/estadistica_proveedor_producto.txt"),
                           test::printedTwinText(statistics, kPrintedAt));

    choose(TfmCxPReports::Directorio);
    // The panel is hidden again after the return from the statistics, and the type is chosen
    // inside it.
    form->rgpClasificacion->setVisible(true);
    form->rbTipo->setChecked(true);
    form->cmbTipo->setCurrentIndex(form->cmbTipo->findText(QStringLiteral("SERVICIOS")));
    TfrmPreview* directory = run();
    ASSERT_NE(directory, nullptr) << told();
    texts = textsOf(directory->pages());
    // Both suppliers of type 09 are listed. PX4 is printed although its address, telephone and
    // identification are empty.
    EXPECT_EQ(codesIn(texts), QStringList({"P*3", "PX4"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Tipo de Proveedor: SERVICIOS")));
}

TEST_F(PayablesReportsWindow, EveryReportFitsItsPaperWithoutTextsPrintingOverEachOther)
{
    ASSERT_NE(form, nullptr) << told();
    // A supplier whose name, address and amounts are as long as they come.
    insert("TBLPRVCB",
           {"CDGOPRV", "NOMBPRV", "DIR1MPR", "DIR2MPR", "DIR3MPR", "PHPBMPR", "PHEXMPR", "TIIDMPR", "NUIDMPR",
            "ZONAMPR", "TIPOMPR", "TIPPMPR", "UPGOMPR"},
           {{"PZ9", "DISTRIBUIDORA NACIONAL DE MATERIALES", "AVENIDA CIRCUNVALAR OCCIDENTAL 123", "BODEGA 45 SECTOR",
             "BARRIO SAN FERNANDO", "3001234567", "12345", "N", "900999888777", "01", "07", "N", QDate(2024, 3, 2)}});
    // The opening and closing balances are equal because the movement below debits and credits the
    // same amount, so the supplier stays consistent while four columns carry the widest figure.
    insert("TBLPRVHI", {"CDGOCTA", "CDGOPRV", "SAN03", "SAN04"}, {{"220505", "PZ9", -9876543210.12, -9876543210.12}});
    insert("TBLKONTR",
           {"CDGOINT", "CDGOCTA", "FECHMVK", "FNTEMVK", "CBTEMVK", "DESCMVK", "NITBMVK", "VRDBMVK", "VRCRMVK",
            "ORITMVK", "CDCPMVI", "CANEMVI", "NPEDMVI"},
           {{"PZ9", "220505", QDate(2024, 3, 12), "CP", "000009", "COMPRA DE MATERIALES PARA LA OBRA DEL NORTE",
             "900999888777", 9876543210.12, 9876543210.12, "", "", 0.0, ""},
            {"ART1", "1435", QDate(2024, 3, 12), "EA", "000029", "TORNILLOS DE ACERO INOXIDABLE CABEZA", "",
             9876543210.12, 0.0, "11", "PZ9", 123456789.0, "000199"}});
    // Debit and credit cancel here as well: -9876543210.12 plus and minus the same amount leaves
    // the balance where it was.
    insert("TBLPRVFC",
           {"CDGOPRV", "ORFTMFP", "ORDCMFP", "TIDOMFP", "NUDOMFP", "VCTOMFP", "REFEMFP", "FCHCMFP", "CODKMFP", "SAN03",
            "MDB03", "MCR03", "SAN04"},
           {{"PZ9", "CP", "000009", "FC", "000019", QDate(2024, 1, 10), "REF999", QDate(2024, 1, 2), "220505",
             -9876543210.12, 9876543210.12, 9876543210.12, -9876543210.12}});
    // Gives order 000199 of the long item entry its supplier, as order 000100 has for P'1, so that
    // the statistics have the long name and quantity to print.
    insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV"}, {{"000199", "PZ9"}});
    gParams.QuantityFormat = QStringLiteral("###,##0.00");
    const TfmCxPReports::Report reports[] = {TfmCxPReports::Directorio,       TfmCxPReports::Extracto,
                                             TfmCxPReports::EstadoCuenta,     TfmCxPReports::Vencimientos,
                                             TfmCxPReports::ComprasProveedor, TfmCxPReports::Etiquetas,
                                             TfmCxPReports::Estadistica};
    // The first round runs the seven reports without detail; the second skips all but the
    // purchases and runs them detailed, which makes eight previews.
    for (const bool detailed : {false, true})
        for (const TfmCxPReports::Report report : reports) {
            if (detailed && report != TfmCxPReports::ComprasProveedor)
                continue;
            SCOPED_TRACE(int(report));
            choose(report);
            form->chkDetallado->setChecked(detailed);
            if (report == TfmCxPReports::ComprasProveedor) {
                typeInto(form->edtCuentaIni, QStringLiteral("1435"));
                typeInto(form->edtCuentaFin, QStringLiteral("1435"));
            }
            TfrmPreview* preview = run();
            ASSERT_NE(preview, nullptr) << told();
            const QRectF printable = preview->pages().pageSetup().printableRectMm();
            for (int p = 0; p < preview->pages().pageCount(); ++p) {
                // Both checks return a list of complaints and the lists are joined, so one failure
                // message names the texts outside the printable area together with those printed
                // over each other.
                const QStringList faults = test::printedOutside(preview->pages().page(p), printable) +
                                           test::overprinted(preview->pages().page(p));
                EXPECT_TRUE(faults.isEmpty()) << "page " << p + 1 << ":\n" << faults.join(u'\n').toStdString();
            }
            delete preview;
        }
}

TEST_F(PayablesReportsWindow, KeysChooseTheStatementItsRangeByF4ItsZoneAndItsDateAndItPrintsToTheSpool)
{
    ASSERT_NE(form, nullptr) << told();
    // The action is queued before F4 is pressed, because the press does not return while the modal
    // look-up is open. The inner lambda holds its own copy of the code, as it runs later, once the
    // dialog has the keyboard.
    const auto lookUp = [](const QString& code) {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
    };
    QApplication::setActiveWindow(form->window());
    // Arrow keys move the choice along a group of radio buttons, so starting on the first button
    // two presses reach the third.
    form->findChild<QRadioButton*>(QStringLiteral("rbReporte0"))->setFocus();
    KeyTyping::pressTimes(2, Qt::Key_Down); // "Estado de Cuenta"
    EXPECT_EQ(form->CurrentReport(), TfmCxPReports::EstadoCuenta);
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtCodigoIni, QStringLiteral("after the report"));
    lookUp(QStringLiteral("P%2"));
    // Accepting the look-up fills the field but leaves the keyboard on it; this Return moves on to
    // the end of the range, where the second look-up is opened.
    KeyTyping::press(Qt::Key_Return);
    lookUp(QStringLiteral("P'1"));
    EXPECT_EQ(form->edtCodigoIni->text(), "P%2");
    EXPECT_EQ(form->edtCodigoFin->text(), "P'1");
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->rbProveedor, QStringLiteral("after the range"));
    KeyTyping::press(Qt::Key_Down); // "Zona"
    EXPECT_TRUE(form->rbZona->isChecked());
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->cmbZona, QStringLiteral("after the classification"));
    KeyTyping::press(Qt::Key_Down); // "NORTE", the first by name
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dteAnalisis, QStringLiteral("after the zone"));
    KeyTyping::type(QStringLiteral("31032024"));
    // The typed date is taken as the entry is left.
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->cmbZona->currentText(), "NORTE");
    EXPECT_EQ(form->dteAnalisis->date(), QDate(2024, 3, 31));

    TfrmPreview* preview = run();
    ASSERT_NE(preview, nullptr) << told();
    // The zone's supplier inside the range only.
    EXPECT_EQ(codesIn(textsOf(preview->pages())), QStringList{"P'1"});
    const std::string twin = test::printedTwinText(preview, kPrintedAt);
    // The twin is one string, so this searches for the code anywhere in it, unlike the list above,
    // where a text has to be the code and nothing else.
    EXPECT_NE(twin.find("P'1"), std::string::npos) << twin;
    EXPECT_EQ(twin.find("P*3"), std::string::npos) << twin;
}

TEST_F(PayablesReportsWindow, AReportWithNothingToPrintSaysSoInsteadOfAnEmptyPreview)
{
    ASSERT_NE(form, nullptr) << told();
    // The range is complete and so passes the checks on the fields, but no supplier lies between
    // ZZ1 and ZZ9. The message comes from an empty result, not from a refused choice.
    for (const auto report : {TfmCxPReports::Extracto, TfmCxPReports::EstadoCuenta, TfmCxPReports::Vencimientos}) {
        SCOPED_TRACE(int(report));
        dialogs.clear();
        choose(report);
        typeInto(form->edtCodigoIni, QStringLiteral("ZZ1"));
        typeInto(form->edtCodigoFin, QStringLiteral("ZZ9"));
        EXPECT_EQ(run(), nullptr);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay información para imprimir")});
    }
}

}  // namespace payables_reports_test
