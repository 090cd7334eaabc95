// Departments: the import from the installation's list adds what is missing
// and nothing else.
#include "frame/TfmDepartamento.h"

#include "AdminFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"

using namespace zav;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class DepartmentsWindow : public test::AdminFixture
{
protected:
    // The two lists overlap on 11 under different names, so an import that overwrites shows up as
    // surely as one that skips 05 or 76.
    DepartmentsWindow()
    {
        global.insertRows(s("ZAVDEPTO"), {s("DEPTO"), s("NOMBRE")},
                          {{s("05"), s("ANTIOQUIA")}, {s("11"), s("BOGOTA D.C.")}, {s("76"), s("VALLE")}});
        auto year = data::Store::open(yearFolder);
        year->executeUpdate(s("INSERT INTO TBLDEPTO (DEPTO, NOMBRE) VALUES ('11', 'CAPITAL')"));
    }
    QStringList departments()
    {
        // Reads the year's table through the store, not through the window's dataset, so only rows
        // really written count.
        QSqlQuery q = data::Store::open(yearFolder)->execute(s("SELECT DEPTO, NOMBRE FROM TBLDEPTO ORDER BY DEPTO"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + s(" ") + q.value(1).toString();
        return rows;
    }
};

} // namespace

TEST_F(DepartmentsWindow, ImportAddsTheMissingOnesOnceAndKeepsOwnNames)
{
    auto* w = new TfmDepartamento;
    ASSERT_TRUE(w->Create());
    w->ToolButton1Click();
    // 05 and 76 come from the installation's list; 11 stays CAPITAL although that list calls it
    // BOGOTA D.C.
    const QStringList expected{s("05 ANTIOQUIA"), s("11 CAPITAL"), s("76 VALLE")};
    EXPECT_EQ(departments(), expected);
    // With all three codes present the second import finds nothing to add: no duplicate row, and
    // no key error shown in a box.
    w->ToolButton1Click();
    EXPECT_EQ(departments(), expected);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(s(" | ")).toStdString();
    delete w;
}

TEST_F(DepartmentsWindow, ImportStopsAtTheInsertRight)
{
    gParams.UserName = s("ANA");
    gParams.OptionLevel = QLatin1Char('2'); // modify only
    auto* w = new TfmDepartamento;
    ASSERT_TRUE(w->Create());
    // The refusal is told in a box and also leaves the click as an exception, so both are checked.
    EXPECT_THROW(w->ToolButton1Click(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(s("Usuario No autorizado para Ingresar registro")));
    // The year still holds just its own row: the import was refused before 05, the first missing
    // code, got in.
    EXPECT_EQ(departments(), QStringList{s("11 CAPITAL")});
    delete w;
}
