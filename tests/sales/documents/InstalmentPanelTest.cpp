// The "Cartera" page typed as the user types it: the number of instalments,
// a series added through "Adición de cuotas" (Ctrl+I) with its checks, a value
// cell retyped, a row deleted (Ctrl+D) and an open document crossed (Ctrl+U).
#include "sales/documents/InstalmentPanel.h"

#include "frame/forms/TfmSrchDlg.h"
#include "sales/SalesFixture.h"
#include "sales/documents/TfmAddCuota.h"
#include "sales/rules/SalesDocument.h"
#include "support/KeyTyping.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace instalment_panel_test {

using namespace zav;
using test::KeyTyping;

class InstalmentPanelTest : public test::SalesFixture
{
protected:
    InstalmentPanelTest()
    {
        gParams.DecimalSeparator = QLatin1Char(',');
        insert("TBLPLAZO", {"CDGOPZO", "DESCPZO", "DIASPZO"}, {{"30", "TREINTA DIAS", 30}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "CDGOCTA"}, {{"C1", "CLIENTE UNO", "130505"}});
        insert("TBLCLIFC", {"CDGOCLI", "CODKMFC", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "REFEMFC", "SAN04", "SALDO"},
               {{"C1", "130505", "NC", "02", "000077", QDate(2024, 2, 28), "1/1", 45.5, 45.5}});
        document = std::make_unique<SalesDocument>(dm.AdsLocal());
        document->NewDocument({{"FNTEFAC", "FV"},
                               {"PREFFAC", "03"},
                               {"CBTEFAC", "100004"},
                               {"CDGOCLI", "C1"},
                               {"FECHFAC", QDate(2024, 3, 10)},
                               {"SUBTFAC", 300.0},
                               {"VTDSFAC", 0.0},
                               {"VTIVFAC", 0.0}});
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        panel = new InstalmentPanel(host.get());
        layout->addWidget(panel);
        panel->setDocument(document.get());
        host->resize(700, 400);
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    // A click on the control: its window active, the keyboard with it.
    void focus(QWidget* control)
    {
        QApplication::setActiveWindow(host.get());
        control->setFocus(Qt::MouseFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->selectAll();
    }
    QStringList row(int r) const
    {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << (panel->stgCartera->item(r, c) ? panel->stgCartera->item(r, c)->text() : QString());
        return cells;
    }
    // The series dialog, answered with keys once it has the keyboard.
    void addSeries(const QString& value, const std::function<void()>& more = {})
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCuota>(), [value, more] {
            EXPECT_EQ(KeyTyping::focusName(), "sCuotas");
            KeyTyping::press(Qt::Key_Return); // 3 instalments, as proposed
            KeyTyping::press(Qt::Key_Return); // from the first
            KeyTyping::press(Qt::Key_Return); // due with the invoice
            EXPECT_EQ(KeyTyping::focusName(), "VlrCuota");
            KeyTyping::type(value);
            KeyTyping::press(Qt::Key_Return);
            EXPECT_EQ(KeyTyping::focusName(), "dblLapso");
            KeyTyping::press(Qt::Key_Down); // every 30 days
            KeyTyping::press(Qt::Key_Return);
            EXPECT_EQ(KeyTyping::focusName(), "bbOk");
            KeyTyping::press(Qt::Key_Return);
            if (more)
                more();
        });
        KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    }

    std::unique_ptr<SalesDocument> document;
    std::unique_ptr<QWidget> host;
    InstalmentPanel* panel = nullptr;
};

TEST_F(InstalmentPanelTest, ASeriesIsAddedCheckedRetypedDeletedAndADocumentCrossedByKeys)
{
    // Without the number of instalments nothing is added.
    focus(panel->stgCartera);
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(Instalments::kNoInstalmentCountMessage)) << told();

    focus(panel->EdTotalCuotas);
    KeyTyping::type("3");
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(document->instalmentCount, 3);
    EXPECT_EQ(KeyTyping::focusName(), "stgCartera");

    // Three of 150 pass the document's 300: refused, the dialog stays; at
    // 100 they are added.
    addSeries(QStringLiteral("150"), [] {
        EXPECT_TRUE(qobject_cast<TfmAddCuota*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<TfmAddCuota*>(QApplication::activeModalWidget());
        dialog->VlrCuota->setFocus();
        dialog->VlrCuota->selectAll();
        KeyTyping::type("100");
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
    });
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Valor de las cuotas mayor al valor de la factura"))) << told();
    ASSERT_EQ(panel->stgCartera->rowCount(), 4);
    EXPECT_EQ(row(0), Instalments::Titles());
    EXPECT_EQ(row(1), (QStringList{"FV", "03", "100004", "10/03/2024", " 1/3", "100"}));
    EXPECT_EQ(row(3), (QStringList{"FV", "03", "100004", "09/05/2024", " 3/3", "100"}));
    EXPECT_EQ(panel->edTotalCartera->text(), QStringLiteral("300,00"));
    EXPECT_EQ(panel->edTotalFactura->text(), QStringLiteral("300,00"));
    // A due date is read whole, not cut by its column.
    EXPECT_GE(panel->stgCartera->columnWidth(Instalments::DueDate),
              panel->stgCartera->fontMetrics().horizontalAdvance(row(3)[3]));

    // The number of instalments is fixed now.
    focus(panel->EdTotalCuotas);
    KeyTyping::type("5");
    EXPECT_EQ(panel->EdTotalCuotas->text(), QStringLiteral("3"));

    // The last value retyped: letters are refused, a zero gives the old one back.
    focus(panel->stgCartera);
    panel->stgCartera->setCurrentCell(3, 5);
    KeyTyping::type("x");
    EXPECT_EQ(row(3)[5], QStringLiteral("100"));
    KeyTyping::type("8");
    KeyTyping::type("0,5");
    KeyTyping::press(Qt::Key_Return);
    // The grid takes the value as the editor closes.
    QCoreApplication::processEvents();
    EXPECT_EQ(row(3)[5], QStringLiteral("80,5"));
    EXPECT_EQ(panel->edTotalCartera->text(), QStringLiteral("280,50"));
    panel->stgCartera->setCurrentCell(3, 5);
    KeyTyping::type("0");
    EXPECT_TRUE(dialogs.shown(Instalments::kValueNotAboveZeroMessage)) << told();
    KeyTyping::press(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(row(3)[5], QStringLiteral("80,5"));

    // The second instalment goes.
    focus(panel->stgCartera);
    panel->stgCartera->setCurrentCell(2, 0);
    KeyTyping::press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(panel->stgCartera->rowCount(), 3);
    EXPECT_EQ(row(2)[4], QStringLiteral(" 3/3"));
    EXPECT_EQ(panel->edTotalCartera->text(), QStringLiteral("180,50"));

    // A credit note of the customer is crossed with its balance after March.
    QString caption;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&caption] {
        caption = QApplication::activeModalWidget()->windowTitle();
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(caption, QStringLiteral("Seleccione Documento a Cruzar"));
    ASSERT_EQ(panel->stgCartera->rowCount(), 4);
    EXPECT_EQ(row(3), (QStringList{"NC", "02", "000077", "28/02/2024", "1/1", "45,5"}));
    EXPECT_EQ(panel->edTotalCartera->text(), QStringLiteral("226,00"));

    // A document no longer being entered keeps its plan.
    document->documentOpen = false;
    focus(panel->stgCartera);
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(Instalments::kDocumentClosedMessage)) << told();
    EXPECT_EQ(panel->stgCartera->rowCount(), 4);
}

} // namespace instalment_panel_test
