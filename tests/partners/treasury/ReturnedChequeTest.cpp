// The returned-cheque dialog as the returned-document voucher uses it: bound
// to a TBLCLIRC row being inserted and to its customer, the details typed by
// keys, the row checked but never posted by the dialog; a value judged in
// whole pesos with halves going to the even peso, and every detail required.
#include "partners/treasury/TfmAddCheque.h"

#include "partners/CustomerFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"

#include <QPushButton>
#include <QTimer>

namespace returned_cheque_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class ReturnedChequeTest : public test::CustomerFixture
{
protected:
    ReturnedChequeTest()
    {
        customers.setTableName(QStringLiteral("TBLCLICB"));
        customers.setIndexName(QStringLiteral("CDGOCLI"));
        customers.open();
        EXPECT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));
        cheques.setTableName(QStringLiteral("TBLCLIRC"));
        cheques.setIndexName(QStringLiteral("CDGOCHQ"));
        cheques.open();
    }

    // The voucher's part of the row: customer, voucher, number and date.
    void startRow()
    {
        cheques.insert();
        set("CDGOCLI", QStringLiteral("A001"));
        set("FTORMCH", QStringLiteral("DV"));
        set("CBORMCH", QStringLiteral("000017"));
        set("NCHDMCH", QStringLiteral("4455667"));
        cheques.fieldByName(QStringLiteral("FECHMCH"))->setAsDate(QDate(2024, 3, 12));
    }
    void set(const char* field, const QString& value)
    {
        cheques.fieldByName(QString::fromLatin1(field))->setAsString(value);
    }
    // Should the keys never reach the dialog (their failure is recorded),
    // it is closed, so the run goes on instead of waiting on it forever.
    static void neverLeftOpen(TfmAddCheque& dialog)
    {
        QTimer::singleShot(10000, &dialog, [&dialog] {
            if (dialog.isVisible())
                dialog.reject();
        });
    }
    QString get(const char* field) { return cheques.fieldByName(QString::fromLatin1(field))->asString(); }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    data::Table customers{dm.AdsLocal()};
    data::Table cheques{dm.AdsLocal()};
};

// What the user types in the dialog, field by field with Enter between
// them, and then Enter on "Aceptar". An empty text leaves its field as it is.
struct Typed
{
    const char* bank;
    const char* agency;
    const char* account;
    const char* reason; // first letters of the reason's name
    const char* value;
};

struct ChequeCase
{
    const char* name;
    Typed typed;
    bool accepted;
    const char* told; // the message shown; empty for none
};

} // namespace

TEST_F(ReturnedChequeTest, DetailsTypedByKeysAreCheckedAndLeftUnpostedInTheCallersRow)
{
    const ChequeCase cases[] = {
        {"HalfPesoRoundsToNothing",
         {"Banco Popular", "Centro", "110-22", "F", "0,5"},
         false,
         "El Valor del Cheque debe ser Mayor que Cero"},
        {"SixTenthsRoundToOnePeso", {"Banco Popular", "Centro", "110-22", "F", "0,6"}, true, ""},
        {"NegativeValue",
         {"Banco Popular", "Centro", "110-22", "F", "-3"},
         false,
         "El Valor del Cheque debe ser Mayor que Cero"},
        {"NoReasonChosen", {"Banco Popular", "Centro", "110-22", "", "250000"}, false, "Debe Llenar todos lo datos"},
        {"NoBank", {"", "Centro", "110-22", "F", "250000"}, false, "Debe Llenar todos lo datos"},
        {"NoAgency", {"Banco Popular", "", "110-22", "F", "250000"}, false, "Debe Llenar todos lo datos"},
        {"NoAccount", {"Banco Popular", "Centro", "", "F", "250000"}, false, "Debe Llenar todos lo datos"},
        {"BlankBankIsNoBank", {"   ", "Centro", "110-22", "F", "250000"}, false, "Debe Llenar todos lo datos"},
    };
    for (const ChequeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        startRow();
        TfmAddCheque dialog(&m_main);
        dialog.dtsCheque->setDataSet(&cheques);
        dialog.dtsCliente->setDataSet(&customers);
        bool stayedOpen = false;
        std::string focusAtStart;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCheque>(), [&] {
            focusAtStart = KeyTyping::focusName();
            for (const char* text : {c.typed.bank, c.typed.agency, c.typed.account, c.typed.reason, c.typed.value}) {
                KeyTyping::type(QString::fromUtf8(text));
                KeyTyping::press(Qt::Key_Return);
            }
            // Past the sales representative, the keyboard reaches "Aceptar".
            KeyTyping::press(Qt::Key_Return);
            EXPECT_EQ(KeyTyping::focusName(), "btnAceptar");
            KeyTyping::press(Qt::Key_Return);
            stayedOpen = dialog.isVisible();
            if (stayedOpen)
                dialog.btnCancelar->click();
        });
        neverLeftOpen(dialog);
        const int result = dialog.Execute();
        EXPECT_EQ(focusAtStart, "edtBanco");
        EXPECT_EQ(result == QDialog::Accepted, c.accepted) << told();
        EXPECT_EQ(stayedOpen, !c.accepted);
        EXPECT_EQ(told(), std::string(c.told));
        if (c.told[0] != '\0') {
            EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
        }
        // The customer shows; the voucher's fields stay as the caller set them.
        EXPECT_EQ(dialog.edtCodigoCliente->text(), QStringLiteral("A001"));
        EXPECT_EQ(dialog.edtNombreCliente->text(), QStringLiteral("ALMACEN UNO"));
        EXPECT_EQ(get("NCHDMCH"), QStringLiteral("4455667"));
        // Whatever the answer, the dialog never posts: the row is still the
        // caller's to post or cancel.
        EXPECT_EQ(cheques.state(), data::DatasetState::Insert);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIRC")), 0);
        if (c.accepted) {
            EXPECT_EQ(get("CBGIMCH"), QStringLiteral("Banco Popular"));
            EXPECT_EQ(get("PZGIMCH"), QStringLiteral("Centro"));
            EXPECT_EQ(get("CTGIMCH"), QStringLiteral("110-22"));
            EXPECT_EQ(get("MTVOMCH"), QStringLiteral("01"));
            EXPECT_DOUBLE_EQ(cheques.fieldByName(QStringLiteral("VALOMCH"))->asFloat(), 0.6);
            // The caller posts what the dialog completed.
            cheques.post();
            EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI, NCHDMCH, CBGIMCH, MTVOMCH, VALOMCH FROM TBLCLIRC")),
                      "A001|4455667|Banco Popular|01|0.6");
            cheques.first();
            cheques.deleteRecord();
        } else {
            cheques.cancel();
        }
    }
}

TEST_F(ReturnedChequeTest, SalesRepresentativeIsChosenFromItsListAndTheListsCloseWithTheDialog)
{
    startRow();
    TfmAddCheque dialog(&m_main);
    dialog.dtsCheque->setDataSet(&cheques);
    dialog.dtsCliente->setDataSet(&customers);
    QStringList reasons;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCheque>(), [&] {
        for (int i = 0; i < dialog.cbxMotivo->count(); ++i)
            reasons << dialog.cbxMotivo->itemText(i);
        for (const char* text : {"Banco Popular", "Centro", "110-22", "F", "1000", "P"}) {
            KeyTyping::type(QString::fromUtf8(text));
            KeyTyping::press(Qt::Key_Return);
        }
        KeyTyping::press(Qt::Key_Return);
    });
    neverLeftOpen(dialog);
    EXPECT_EQ(dialog.Execute(), QDialog::Accepted) << told();
    // Only the return reasons, never another list's rows.
    EXPECT_EQ(reasons, QStringList{QStringLiteral("FONDOS INSUFICIENTES")});
    EXPECT_EQ(get("CDGORPV"), QStringLiteral("01"));
    EXPECT_FALSE(dialog.tblMotivos->active());
    EXPECT_FALSE(dialog.tblVendedores->active());
    cheques.cancel();
}

}  // namespace returned_cheque_test
