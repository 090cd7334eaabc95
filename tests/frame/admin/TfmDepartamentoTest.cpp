// Departments: the import from the installation's list adds what is missing
// and nothing else.
#include "frame/admin/TfmDepartamento.h"

#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "support/AdminFixture.h"

namespace tfm_departamento_test {

using namespace zav;

namespace {

// The installation's list holds 05, 11 and 76, while the year's own table starts with just 11
// under another name. An import therefore has two rows to add and one it could wrongly overwrite.
class DepartmentsWindow : public test::AdminFixture
{
protected:
    DepartmentsWindow()
    {
        global.insertRows(QStringLiteral("ZAVDEPTO"), {QStringLiteral("DEPTO"), QStringLiteral("NOMBRE")},
                          {{QStringLiteral("05"), QStringLiteral("ANTIOQUIA")},
                           {QStringLiteral("11"), QStringLiteral("BOGOTA D.C.")},
                           {QStringLiteral("76"), QStringLiteral("VALLE")}});
        auto year = data::Store::open(yearFolder);
        year->executeUpdate(QStringLiteral("INSERT INTO TBLDEPTO (DEPTO, NOMBRE) VALUES ('11', 'CAPITAL')"));
    }
    // Reads the year's table from its store, not from the window, and sorts by code so that the
    // order in which the import adds rows does not matter.
    QStringList departments()
    {
        QSqlQuery q =
            data::Store::open(yearFolder)->execute(QStringLiteral("SELECT DEPTO, NOMBRE FROM TBLDEPTO ORDER BY DEPTO"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QStringLiteral(" ") + q.value(1).toString();
        return rows;
    }
};

} // namespace

TEST_F(DepartmentsWindow, ImportAddsTheMissingOnesOnceAndKeepsOwnNames)
{
    auto* w = new TfmDepartamento;
    ASSERT_TRUE(w->Create());
    // 05 and 76 are added, and 11 keeps the year's own name CAPITAL instead of taking BOGOTA D.C.
    w->ToolButton1Click();
    const QStringList expected{QStringLiteral("05 ANTIOQUIA"), QStringLiteral("11 CAPITAL"),
                               QStringLiteral("76 VALLE")};
    EXPECT_EQ(departments(), expected);
    // With no code left to add, a second import must neither duplicate a row nor raise a message.
    w->ToolButton1Click();
    EXPECT_EQ(departments(), expected);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    delete w;
}

TEST_F(DepartmentsWindow, ImportStopsAtTheInsertRight)
{
    gParams.UserName = QStringLiteral("ANA");
    // Level 2 allows changing rows but not inserting them, and the import needs to insert.
    gParams.OptionLevel = QLatin1Char('2'); // modify only
    auto* w = new TfmDepartamento;
    ASSERT_TRUE(w->Create());
    // The refusal shows its message and also throws, so the import ends at the first missing
    // department and the table keeps its single row.
    EXPECT_THROW(w->ToolButton1Click(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Usuario No autorizado para Ingresar registro")));
    EXPECT_EQ(departments(), QStringList{QStringLiteral("11 CAPITAL")});
    delete w;
}

}  // namespace tfm_departamento_test
