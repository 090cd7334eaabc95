// The instruments a cash receipt is paid with: each saved instrument writes
// its TBLKONCG row and asks the receipt for its debit line; a support
// document is required where the payment mean says so; deleting an
// instrument deletes its matching line first; the dialog closes only
// balanced. The receipt is a small host written here that keeps its lines
// in TBLKONTR, so what the dialog asked of it can be read back.
#include "partners/treasury/TfmDocSoporte.h"
#include "partners/treasury/TfmEfectosRecibidos.h"

#include "partners/CustomerFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace received_instruments_test {

using namespace zav;
using zav::test::KeyTyping;
using Nav = zav::ui::DBNavigator;

namespace {

// The receipt RC-01 000005 of customer A001, its lines kept in TBLKONTR.
class TestReceipt : public ReceiptInstrumentHost
{
public:
    explicit TestReceipt(data::Store& store) : m_store(store) {}

    QString ReceiptSource() const override { return QStringLiteral("RC"); }
    QString ReceiptPrefix() const override { return QStringLiteral("01"); }
    QString ReceiptNumber() const override { return QStringLiteral("000005"); }
    QDate ReceiptDate() const override { return QDate(2024, 3, 10); }
    QString ReceiptParty() const override { return QStringLiteral("A001"); }
    QString ReceiptPartyName() const override { return QStringLiteral("ALMACEN UNO"); }

    bool AppendInstrumentLine(const QString& account, double debit, const QString& description, QString* error) override
    {
        if (failNextLine) {
            failNextLine = false;
            *error = QStringLiteral("Cuenta bloqueada");
            return false;
        }
        m_store.execute(QStringLiteral("INSERT INTO TBLKONTR (FNTEMVK, PREFMVK, CBTEMVK, CDGOCTA, VRDBMVK, "
                                       "DESCMVK) VALUES (?, ?, ?, ?, ?, ?)"),
                        {ReceiptSource(), ReceiptPrefix(), ReceiptNumber(), account, debit, description});
        if (failAfterLineWritten) {
            failAfterLineWritten = false;
            *error = QStringLiteral("Totales no actualizados");
            return false;
        }
        return true;
    }
    bool ConfirmInstrumentLineDelete(const QString&, double) override
    {
        return Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Registro?"));
    }
    bool DeleteInstrumentLine(const QString& account, double debit, QString* error) override
    {
        QSqlQuery q = m_store.execute(QStringLiteral("SELECT MIN(RECNO) FROM TBLKONTR WHERE CDGOCTA = ? AND "
                                                     "VRDBMVK = ?"),
                                      {account, debit});
        if (q.next() && !q.value(0).isNull())
            m_store.execute(QStringLiteral("DELETE FROM TBLKONTR WHERE RECNO = ?"), {q.value(0)});
        if (failAfterLineDeleted) {
            failAfterLineDeleted = false;
            *error = QStringLiteral("Histórico bloqueado");
            return false;
        }
        return true;
    }
    void ReloadReceipt() override { ++reloads; }

    bool failNextLine = false;
    // The line is written, then the receipt refuses what follows it.
    bool failAfterLineWritten = false;
    bool failAfterLineDeleted = false;
    int reloads = 0;

private:
    data::Store& m_store;
};

class ReceivedInstrumentsTest : public test::CustomerFixture
{
protected:
    ReceivedInstrumentsTest()
    {
        gParams.ValueDecimals = 2;
        insert("TBLFPAGO", {"CDGOPAG", "DESCPAG", "CDGOCTA", "ESTIPAG", "REQDPAG", "POSFPAG"},
               {{"01", "EFECTIVO", "110505", "K", false, false},
                {"02", "CHEQUE", "110510", "P", true, false},
                {"03", "TARJETA", "110515", "C", false, false}});
    }

    // The lines of the receipt as "account|debit|description", in order.
    QStringList lines()
    {
        QStringList out;
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT CDGOCTA, VRDBMVK, DESCMVK, RECNO FROM TBLKONTR ORDER BY RECNO"));
        while (q.next())
            out << q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble(), 'f', 2) + u'|' +
                       q.value(2).toString() + u'|' + q.value(3).toString();
        return out;
    }
    // The instruments as "mean|value|number|bank|state".
    QStringList instruments()
    {
        QStringList out;
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT BANCOECK, VALCHECK, NUMCHECK, BENCHECK, ESTDDCT FROM TBLKONCG ORDER BY RECNO"));
        while (q.next())
            out << q.value(0).toString() + u'|' + QString::number(q.value(1).toDouble(), 'f', 2) + u'|' +
                       q.value(2).toString() + u'|' + q.value(3).toString() + u'|' + q.value(4).toString();
        return out;
    }
    // An instrument of that mean and value saved through the dialog (no
    // support document asked).
    void addInstrument(TfmEfectosRecibidos& dialog, const char* mean, double value)
    {
        dialog.dbnEfectos->btnClick(Nav::Insert);
        dialog.tblEfectos->fieldByName(QStringLiteral("BANCOECK"))->setAsString(QLatin1String(mean));
        dialog.tblEfectos->fieldByName(QStringLiteral("VALCHECK"))->setAsFloat(value);
        dialog.dbnEfectos->btnClick(Nav::Post);
    }
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    TestReceipt receipt{*dm.AdsLocal()->store()};
    const QString unbalanced =
        QStringLiteral("El valor del recibo está descuadrado, debe corregir el valor de los efectos recibidos");
};

} // namespace

TEST_F(ReceivedInstrumentsTest, InstrumentsTypedByKeysPostTheirLinesAndBalanceTheReceipt)
{
    bool flag = false;
    bool answered = false;
    QStringList afterCash;
    QString balanceAfterCash;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEfectosRecibidos>(), [&] {
        auto* dialog = qobject_cast<TfmEfectosRecibidos*>(QApplication::activeModalWidget());
        EXPECT_EQ(dialog->lblValorSaldo->text(), QStringLiteral("$300.000,00"));
        // Nothing received yet: it will not close.
        QTest::mouseClick(dialog->tbtCerrar, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialogs.shown(unbalanced));

        // Cash for part of it: the value proposed is the balance, typed over.
        dialog->dbnEfectos->btnClick(Nav::Insert);
        EXPECT_DOUBLE_EQ(dialog->tblEfectos->fieldByName(QStringLiteral("VALCHECK"))->asFloat(), 300000);
        dialog->cbxFormaPago->setFocus(Qt::TabFocusReason);
        KeyTyping::type(QStringLiteral("E"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "edtValor");
        KeyTyping::type(QStringLiteral("100000"));
        KeyTyping::press(Qt::Key_Return);
        dialog->dbnEfectos->btnClick(Nav::Post);
        afterCash = lines();
        balanceAfterCash = dialog->lblValorSaldo->text();

        // The rest by cheque: its support document is typed when it saves.
        dialog->dbnEfectos->btnClick(Nav::Insert);
        dialog->cbxFormaPago->setFocus(Qt::TabFocusReason);
        // Letters typed within the keyboard interval join one search, as
        // they would for a user typing that fast.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        KeyTyping::type(QStringLiteral("C"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocSoporte>(), [&] {
            EXPECT_EQ(KeyTyping::focusName(), "edtDocumento");
            for (const char* text : {"1234567", "BANCOLOMBIA", "CENTRO", "998877"}) {
                KeyTyping::type(QString::fromLatin1(text));
                KeyTyping::press(Qt::Key_Return);
            }
            // The date stays today's; past it the keyboard is on "Aceptar".
            KeyTyping::press(Qt::Key_Return);
            EXPECT_EQ(KeyTyping::focusName(), "btnAceptar");
            KeyTyping::press(Qt::Key_Return);
        });
        dialog->dbnEfectos->btnClick(Nav::Post);
        EXPECT_EQ(dialog->lblValorSaldo->text(), QStringLiteral("$0,00"));
        QTest::mouseClick(dialog->tbtCerrar, Qt::LeftButton);
        answered = true;
    });
    auto* watchdog = new QTimer;
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(QDialog::Rejected);
    });
    watchdog->start(20000);
    const bool ok = OpenInstrumentsDialog(receipt, flag, 300000, &m_main);
    delete watchdog;
    ASSERT_TRUE(answered);
    EXPECT_TRUE(ok) << told();
    EXPECT_TRUE(flag);

    EXPECT_EQ(afterCash, QStringList{QStringLiteral("110505|100000.00| ALMACEN UNO|1")});
    EXPECT_EQ(balanceAfterCash, QStringLiteral("$200.000,00"));
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("110505|100000.00| ALMACEN UNO|1"),
                                    QStringLiteral("110510|200000.00|1234567 ALMACEN UNO|2")}));
    // The bank typed longer than its 10 characters stops at the tenth; the
    // plaza and the account stay in their blocks, the account whole.
    EXPECT_EQ(instruments(), (QStringList{QStringLiteral("01|100000.00|||K"),
                                          QStringLiteral("02|200000.00|1234567|BANCOLOMBI CENTRO     998877|P")}));
    EXPECT_EQ(row(QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, FECHDCT, CLPRDCT, USERCHK, TIPOCHECK, FECCHECK "
                                 "FROM TBLKONCG WHERE BANCOECK = '02'")),
              "RC|01|000005|2024-03-10|A001|ANA|R|" + QDate::currentDate().toString(Qt::ISODate).toStdString());
}

TEST_F(ReceivedInstrumentsTest, RefusedSavesAndClosesKeepTheDialogOpenWithItsData)
{
    TfmEfectosRecibidos dialog(receipt, 500, &m_main);
    dialog.OpenInstruments();
    dialog.show();
    const struct
    {
        const char* name;
        const char* mean;
        double value;
        const char* told;
    } refusals[] = {
        {"ZeroValue", "01", 0, "El valor de la transacción debe ser mayor que cero"},
        {"NegativeValue", "01", -5, "El valor de la transacción debe ser mayor que cero"},
        {"NoMean", "", 500, "Debe seleccionar la forma de pago"},
        {"UnknownMean", "99", 500, "Debe seleccionar la forma de pago"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        dialog.dbnEfectos->btnClick(Nav::Insert);
        dialog.tblEfectos->fieldByName(QStringLiteral("BANCOECK"))->setAsString(QLatin1String(c.mean));
        dialog.tblEfectos->fieldByName(QStringLiteral("VALCHECK"))->setAsFloat(c.value);
        dialog.dbnEfectos->btnClick(Nav::Post);
        EXPECT_EQ(told(), std::string(c.told));
        EXPECT_EQ(dialog.tblEfectos->state(), data::DatasetState::Insert);
        // Still being typed: "Cerrar" says so first that it is unbalanced.
        QTest::mouseClick(dialog.tbtCerrar, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        dialog.dbnEfectos->btnClick(Nav::Cancel);
    }
    EXPECT_EQ(dialogs.requests().at(0).icon, MsgIcon::Warning);
    EXPECT_TRUE(instruments().isEmpty());
    EXPECT_TRUE(lines().isEmpty());

    // The receipt could not take the line: the instrument goes too, and the
    // balance stays as it was.
    dialogs.clear();
    receipt.failNextLine = true;
    addInstrument(dialog, "01", 500);
    EXPECT_EQ(told(), "Error Insertando Registro de Caja\rCuenta bloqueada");
    EXPECT_TRUE(instruments().isEmpty());
    EXPECT_DOUBLE_EQ(dialog.Balance(), 500);

    // Balanced, but a new instrument is being typed.
    addInstrument(dialog, "01", 500);
    EXPECT_DOUBLE_EQ(dialog.Balance(), 0);
    dialog.dbnEfectos->btnClick(Nav::Insert);
    dialogs.clear();
    EXPECT_FALSE(dialog.TryClose());
    EXPECT_EQ(told(), "Debe Grabar o cancelar los cambios");
    dialog.dbnEfectos->btnClick(Nav::Cancel);

    // A saved instrument is never edited.
    EXPECT_THROW(dialog.tblEfectos->edit(), data::OperationAborted);
    EXPECT_EQ(dialog.tblEfectos->state(), data::DatasetState::Browse);
    // Escape goes through the same checks and, balanced, closes with OK.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ReceivedInstrumentsTest, DeletingAnInstrumentDeletesItsMatchingLineUnlessTheUserSaysNo)
{
    TfmEfectosRecibidos dialog(receipt, 300, &m_main);
    dialog.OpenInstruments();
    dialog.show();
    addInstrument(dialog, "01", 100);
    addInstrument(dialog, "03", 100); // another mean: another account
    addInstrument(dialog, "01", 100);
    ASSERT_EQ(instruments().size(), 3) << told();
    ASSERT_DOUBLE_EQ(dialog.Balance(), 0);
    const QStringList before = {QStringLiteral("110505|100.00| ALMACEN UNO|1"),
                                QStringLiteral("110515|100.00| ALMACEN UNO|2"),
                                QStringLiteral("110505|100.00| ALMACEN UNO|3")};
    ASSERT_EQ(lines(), before);
    // The instrument's row is in state "C" after its mean.
    EXPECT_TRUE(instruments().at(1).endsWith(QStringLiteral("|C")));

    dialog.tblEfectos->last();
    dialogs.reply(MsgButton::No);
    dialog.dbnEfectos->btnClick(Nav::Delete);
    EXPECT_EQ(instruments().size(), 3);
    EXPECT_EQ(lines(), before);
    EXPECT_DOUBLE_EQ(dialog.Balance(), 0);

    // Two instruments of the same mean and value: the first matching line
    // goes, the other mean's line stays.
    dialogs.reply(MsgButton::Yes);
    dialog.dbnEfectos->btnClick(Nav::Delete);
    EXPECT_EQ(instruments().size(), 2);
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("110515|100.00| ALMACEN UNO|2"),
                                    QStringLiteral("110505|100.00| ALMACEN UNO|3")}));
    EXPECT_DOUBLE_EQ(dialog.Balance(), 100);
    EXPECT_EQ(dialog.lblValorSaldo->text(), QStringLiteral("$100,00"));
    EXPECT_FALSE(dialog.TryClose());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ReceivedInstrumentsTest, AnInstrumentAndItsLineAreSavedAndDeletedTogetherOrNotAtAll)
{
    TfmEfectosRecibidos dialog(receipt, 300, &m_main);
    dialog.OpenInstruments();
    dialog.show();

    // The line reached the receipt's table before the receipt refused the
    // rest: neither the line nor the instrument stays.
    receipt.failAfterLineWritten = true;
    addInstrument(dialog, "01", 100);
    EXPECT_EQ(told(), "Error Insertando Registro de Caja\rTotales no actualizados");
    EXPECT_TRUE(instruments().isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(dialog.tblEfectos->state(), data::DatasetState::Browse);
    EXPECT_DOUBLE_EQ(dialog.Balance(), 300);
    EXPECT_GE(receipt.reloads, 1);

    addInstrument(dialog, "03", 100);
    ASSERT_EQ(instruments().size(), 1) << told();
    const QStringList stored = lines();
    ASSERT_EQ(stored.size(), 1);

    // The line is deleted, then the receipt fails: the line is back and the
    // instrument stays.
    dialogs.clear();
    dialogs.reply(MsgButton::Yes);
    receipt.failAfterLineDeleted = true;
    dialog.dbnEfectos->btnClick(Nav::Delete);
    EXPECT_EQ(told(), "Está seguro que desea borrar el Registro?|Histórico bloqueado");
    EXPECT_EQ(instruments().size(), 1);
    EXPECT_EQ(lines(), stored);
    EXPECT_DOUBLE_EQ(dialog.Balance(), 200);
}

TEST_F(ReceivedInstrumentsTest, NetValueZeroClosesAtOnce)
{
    bool flag = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEfectosRecibidos>(), [] {
        auto* dialog = qobject_cast<TfmEfectosRecibidos*>(QApplication::activeModalWidget());
        QTest::mouseClick(dialog->tbtCerrar, Qt::LeftButton);
    });
    EXPECT_TRUE(OpenInstrumentsDialog(receipt, flag, 0, &m_main));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST(SupportDocument, NeedsAllFourTextsAndAValidDate)
{
    test::ScriptedDialogs dialogs;
    const struct
    {
        const char* name;
        const char* texts[4];
        bool clearDate;
        const char* told;
    } cases[] = {
        {"Complete", {"77", "BANCO", "PLAZA", "CTA"}, false, ""},
        {"NoNumber", {"", "BANCO", "PLAZA", "CTA"}, false, "Debe llenar todos lo datos"},
        {"NoBank", {"77", "  ", "PLAZA", "CTA"}, false, "Debe llenar todos lo datos"},
        {"NoPlaza", {"77", "BANCO", "", "CTA"}, false, "Debe llenar todos lo datos"},
        {"NoAccount", {"77", "BANCO", "PLAZA", ""}, false, "Debe llenar todos lo datos"},
        {"NoDate", {"77", "BANCO", "PLAZA", "CTA"}, true, "Fecha no Válida"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        TfmDocSoporte dialog;
        EXPECT_EQ(dialog.Fecha(), QDate::currentDate());
        QLineEdit* edits[] = {dialog.edtDocumento, dialog.edtBanco, dialog.edtPlaza, dialog.edtCuenta};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(QLatin1String(c.texts[i]));
        if (c.clearDate) {
            dialog.edtFecha->setFocus();
            dialog.edtFecha->selectAll();
            QTest::keyClick(dialog.edtFecha, Qt::Key_Delete);
        }
        dialog.show();
        dialog.btnAceptar->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted && !dialog.isVisible(), c.told[0] == '\0');
        EXPECT_EQ(dialogs.texts().join(u'|').toStdString(), std::string(c.told));
    }
    // Each part fills its 10 characters, where the deposits and the returns
    // read it back; a longer one is cut there, never pushing the plaza and
    // the account out of their places (the account used to fall off the end
    // of the field).
    EXPECT_EQ(TfmDocSoporte::PackBank(QStringLiteral("BANCO"), QStringLiteral("CALI"), QStringLiteral("123")),
              QStringLiteral("BANCO      CALI       123       "));
    EXPECT_EQ(TfmDocSoporte::PackBank(QStringLiteral("BANCO DE BOGOTA"), QStringLiteral("CALI"), QStringLiteral("1")),
              QStringLiteral("BANCO DE B CALI       1         "));
}

}  // namespace received_instruments_test
