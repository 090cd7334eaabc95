// "Estado de Cuenta" in its query mode, as the bookkeeper uses it on the
// fixture company in March: a general account or a customer typed with
// Enter and told when it is not one, the customer's documents restricted to
// one receivable account, the totals over the grid, and the statements as
// the printer gets them; a second print of the account statement brings the
// open preview forward.
#include "ledger/opening/TfmEstadoCuenta.h"

#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/DBGrid.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace statement_window_test {

using namespace zav;
using test::KeyTyping;

namespace {

const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

class StatementWindowTest : public test::LedgerReportsFixture
{
protected:
    TfmEstadoCuenta* open()
    {
        auto* form = new TfmEstadoCuenta;
        EXPECT_TRUE(form->Create()) << told();
        m_area->addSubWindow(form);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    // The code typed into the code edit, then Enter.
    static void typeCode(TfmEstadoCuenta* form, QLineEdit* edit, const QString& code)
    {
        edit->setFocus();
        edit->selectAll();
        KeyTyping::type(code);
        KeyTyping::press(Qt::Key_Return);
        Q_UNUSED(form);
    }
    // The grid's rows as shown, the cells of the fields named.
    static QStringList gridRows(TfmEstadoCuenta* form, const QStringList& fields)
    {
        QList<int> at;
        const QList<ui::GridColumn> columns = form->DBGrid1->columns();
        for (const QString& f : fields)
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].fieldName == f)
                    at << c;
        EXPECT_EQ(at.size(), fields.size());
        QStringList rows;
        const QAbstractItemModel* model = form->DBGrid1->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c : std::as_const(at))
                cells << model->data(model->index(r, c)).toString().trimmed();
            rows << cells.join(u' ');
        }
        return rows;
    }
    static void expectCleanPaper(TfrmPreview* preview)
    {
        EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
            << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(StatementWindowTest, AGeneralAccountTypedShowsItsSubAccountsAndADetailAccountIsTold)
{
    TfmEstadoCuenta* form = open();
    EXPECT_EQ(KeyTyping::focusName(), "edtCodCta");
    EXPECT_EQ(form->option(), TfmEstadoCuenta::Cuenta);
    EXPECT_FALSE(form->edtCuenta->isVisible());
    EXPECT_FALSE(form->cmbMeses->isVisible());

    typeCode(form, form->edtCodCta, QStringLiteral("13"));
    EXPECT_EQ(told(), "");
    // March: opening SAN03, closing SAN04, the month's debits less credits.
    EXPECT_EQ(gridRows(form, {QStringLiteral("CDGOCTA"), QStringLiteral("NombCta"), QStringLiteral("SAN03"),
                              QStringLiteral("SAN04"), QStringLiteral("MovtoMes")}),
              QStringList{QStringLiteral("1305 CLIENTES $0,00 $500,00 $500,00")});
    EXPECT_EQ(form->lblSaldoActual->text(), QStringLiteral("$500,00"));

    typeCode(form, form->edtCodCta, QStringLiteral("1305"));
    EXPECT_EQ(told(), "Cuenta no es general o no existe");
    EXPECT_EQ(form->edtCodCta->selectedText(), QStringLiteral("1305"));
}

TEST_F(StatementWindowTest, ACustomersDocumentsKeepToAReceivableAccountTypedForThem)
{
    TfmEstadoCuenta* form = open();
    QTest::mouseClick(form->rbCliente, Qt::LeftButton);
    EXPECT_TRUE(form->edtCuenta->isVisible());
    typeCode(form, form->edtCodCta, QStringLiteral("C009"));
    EXPECT_EQ(told(), "Cliente no existe");
    dialogs.clear();
    typeCode(form, form->edtCodCta, QStringLiteral("C001"));
    const QStringList documents{QStringLiteral("1305 $0,00 $500,00")};
    const QStringList fields{QStringLiteral("CODKMFC"), QStringLiteral("SAN03"), QStringLiteral("SAN04")};
    EXPECT_EQ(gridRows(form, fields), documents);
    EXPECT_EQ(form->lblSaldoActual->text(), QStringLiteral("$500,00"));

    // A payable account is no restriction of a customer's documents.
    typeCode(form, form->edtCuenta, QStringLiteral("2205"));
    EXPECT_EQ(told(), "Cuenta no existe o no es de Cuentas por Cobrar");
    EXPECT_EQ(gridRows(form, fields), documents);
    dialogs.clear();
    // A quote is part of the account typed, never of the filter.
    typeCode(form, form->edtCuenta, QStringLiteral("1305' OR 'A'='A"));
    EXPECT_EQ(told(), "Cuenta no existe o no es de Cuentas por Cobrar");
    dialogs.clear();
    typeCode(form, form->edtCuenta, QStringLiteral("1305"));
    EXPECT_EQ(told(), "");
    EXPECT_EQ(gridRows(form, fields), documents);
    // Choosing the option again lifts the restriction.
    QTest::mouseClick(form->rbProveedor, Qt::LeftButton);
    EXPECT_TRUE(form->edtCuenta->text().isEmpty());
}

TEST_F(StatementWindowTest, StatementsAsThePrinterGetsThemAndASecondPrintBringsTheFirstForward)
{
    TfmEstadoCuenta* form = open();
    typeCode(form, form->edtCodCta, QStringLiteral("13"));
    TfrmPreview* account = form->tbReportClick();
    ASSERT_NE(account, nullptr) << told();
    expectCleanPaper(account);
    test::expectGoldenFile(QStringLiteral("tests/ledger/opening/expected/estado_cuenta.txt"),
                           test::printedTwinText(account, kPrintedAt));
    EXPECT_EQ(form->tbReportClick(), nullptr);
    delete account;

    QTest::mouseClick(form->rbCliente, Qt::LeftButton);
    typeCode(form, form->edtCodCta, QStringLiteral("C001"));
    TfrmPreview* customer = form->tbReportClick();
    ASSERT_NE(customer, nullptr) << told();
    expectCleanPaper(customer);
    test::expectGoldenFile(QStringLiteral("tests/ledger/opening/expected/estado_cuenta_cliente.txt"),
                           test::printedTwinText(customer, kPrintedAt));
    delete customer;
}

} // namespace statement_window_test
