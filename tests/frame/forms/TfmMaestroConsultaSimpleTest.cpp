// The ledger query base window, as a descendant uses it: each window keeps
// the period columns of the session it was opened in, the period chosen by
// keys in cmbMeses gives its dates, the lookup gives the chosen code or a
// blank when cancelled, and the grid takes the columns it is given.
#include "frame/forms/TfmMaestroConsultaSimple.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"

#include <QComboBox>

namespace tfm_maestro_consulta_simple_test {

using namespace zav;
using test::KeyTyping;

namespace {

// A query window over the chart, as the auxiliary books and statements are
// built on the base.
class ChartQuery : public TfmMaestroConsultaSimple
{
public:
    bool FormCreate() override
    {
        tblConsulta->setTableName(QStringLiteral("TBLKONCB"));
        tblConsulta->setIndexName(QStringLiteral("CDGOCTA"));
        return TfmMaestroConsultaSimple::FormCreate();
    }
};

class QueryBaseTest : public test::LedgerReportsFixture
{
protected:
    std::unique_ptr<ChartQuery> open()
    {
        auto form = std::make_unique<ChartQuery>();
        EXPECT_TRUE(form->FormCreate()) << told();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    static std::string columnsOf(const TfmMaestroConsultaSimple& form)
    {
        const QueryPeriodColumns& c = form.periodColumns();
        return QStringList({c.opening, c.closing, c.debit, c.credit}).join(u' ').toStdString();
    }
};

} // namespace

TEST_F(QueryBaseTest, EachWindowKeepsThePeriodColumnsOfTheSessionItWasOpenedIn)
{
    workIn(12);
    auto december = open();
    workIn(13);
    auto closing = open();
    EXPECT_EQ(columnsOf(*december), "SAN12 SALDO MDB12 MCR12");
    EXPECT_EQ(columnsOf(*closing), "SALDO CLOSE MDBCLOSE MCRCLOSE");
}

TEST_F(QueryBaseTest, APeriodChosenByKeysGivesItsDates)
{
    auto form = open();
    EXPECT_EQ(form->cmbMeses->count(), 14); // January .. "Cierre", "Año Completo"
    EXPECT_EQ(form->cmbMeses->currentIndex(), -1);
    EXPECT_EQ(form->selectedPeriod(), -1);
    form->cmbMeses->setFocus();
    const struct
    {
        Qt::Key key;
        const char* period;
        int number;
        QDate from, to;
    } cases[] = {
        {Qt::Key_F, "Febrero", 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {Qt::Key_C, "Cierre", 13, QDate(2024, 12, 31), QDate(2024, 12, 31)},
        {Qt::Key_End, "Año Completo", 0, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {Qt::Key_Home, "Enero", 1, QDate(2024, 1, 1), QDate(2024, 1, 31)},
    };
    // Each letter a choice of its own, as typed a moment apart.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        KeyTyping::press(c.key);
        QTest::qWait(40);
        EXPECT_EQ(form->cmbMeses->currentText(), QString::fromUtf8(c.period));
        EXPECT_EQ(form->selectedPeriod(), c.number);
        EXPECT_EQ(form->FDateFrom, c.from);
        EXPECT_EQ(form->FDateTo, c.to);
    }
    QApplication::setKeyboardInputInterval(interval);
}

TEST_F(QueryBaseTest, TheLookupGivesTheChosenCodeOrABlankWhenCancelled)
{
    auto form = open();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("1305"));
        KeyTyping::press(Qt::Key_Return);
    });
    EXPECT_EQ(form->Busqueda(form->DtsConsulta, form->tblConsulta, QStringLiteral("Cuentas"),
                             {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                             {QStringLiteral("Código"), QStringLiteral("Nombre")})
                  .trimmed(),
              "1305");
    EXPECT_EQ(form->tblConsulta->fieldByName(QStringLiteral("NOMBCTA"))->asString().trimmed(), "CLIENTES");

    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Escape); });
    EXPECT_EQ(form->Busqueda(form->DtsConsulta, form->tblConsulta, QStringLiteral("Cuentas"),
                             {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                             {QStringLiteral("Código"), QStringLiteral("Nombre")}),
              " ");
}

TEST_F(QueryBaseTest, TheGridShowsTheColumnsItIsGivenReadOnly)
{
    auto form = open();
    form->SetGrilla({QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")}, {80, 240},
                    {QStringLiteral("Cuenta"), QStringLiteral("Nombre")});
    const QList<ui::GridColumn> columns = form->DBGrid1->columns();
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[0].fieldName, "CDGOCTA");
    EXPECT_EQ(columns[1].title, "Nombre");
    EXPECT_EQ(columns[1].width, 240);
    EXPECT_TRUE(columns[0].readOnly && columns[1].readOnly);
    // The exit button closes the window.
    QTest::mouseClick(form->tbExit, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

} // namespace tfm_maestro_consulta_simple_test
