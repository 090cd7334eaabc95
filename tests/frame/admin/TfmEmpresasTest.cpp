// The companies window: a year added through it gets its folder and tables,
// an existing year is refused, and a company keeps its row while it has years.
#include "frame/admin/TfmEmpresas.h"

#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/AdminFixture.h"

#include <QFileInfo>

namespace tfm_empresas_test {

using namespace zav;

namespace {

class CompaniesWindow : public test::AdminFixture
{
protected:
    // Frees the window even when an ASSERT leaves the test early; deleting a null form does
    // nothing.
    ~CompaniesWindow() override { delete form; }
    int years(int year)
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM ZavEjerc WHERE CODI_EMPRE = '000001' AND YEAR = ?"), {year})
            .value(0)
            .toInt();
    }
    // Adds a year the way a user would, through the detail table of the company the master stands
    // on. A refusal comes out as an exception, and the caller then has to cancel the row that was
    // begun.
    void insertYear(int year)
    {
        data::Table* annos = form->tblAnnos();
        annos->append();
        // The first month is already filled in as January when the row is started, so only the
        // year and the currency fields are set here.
        EXPECT_EQ(annos->fieldByName(QStringLiteral("MESINI"))->asInteger(), 1);
        annos->fieldByName(QStringLiteral("YEAR"))->setAsInteger(year);
        annos->fieldByName(QStringLiteral("CMONPRI"))->setAsString(QStringLiteral("P"));
        annos->fieldByName(QStringLiteral("DMONPRI"))->setAsString(QStringLiteral("PESOS"));
        annos->fieldByName(QStringLiteral("SMONPRI"))->setAsString(QStringLiteral("$"));
        annos->post();
    }

    TfmEmpresas* form = nullptr;
};

} // namespace

TEST_F(CompaniesWindow, YearAddedHereGetsItsTablesAndAnExistingYearIsRefused)
{
    form = new TfmEmpresas;
    ASSERT_TRUE(form->Create());
    // The years table follows the master's current company, so this must come before any year is
    // added.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CODI_EMPRE"), QStringLiteral("000001")));
    // A new year is proposed as the one after the company's last.
    form->tblAnnos()->append();
    // The fixture's company has 2006 as its last year, hence 2006 + 1.
    EXPECT_EQ(form->tblAnnos()->fieldByName(QStringLiteral("YEAR"))->asInteger(), 2007);
    form->tblAnnos()->cancel();
    insertYear(2007);
    // The new folder is a sibling of the fixture's year folder, named MVTO plus the year.
    const QString folder = QFileInfo(yearFolder).dir().filePath(QStringLiteral("MVTO2007"));
    EXPECT_TRUE(data::Store::open(folder)->hasTable(QStringLiteral("TBLFTEHI")));
    EXPECT_EQ(years(2007), 1);
    // The flag must be down again once the tables are made.
    EXPECT_FALSE(form->creatingTables());

    EXPECT_THROW(insertYear(2007), data::OperationAborted);
    // Drops the refused row, so that the next steps work on a table that is not being edited.
    form->tblAnnos()->cancel();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Periodo Contable ya Existe \r") + folder));
    EXPECT_EQ(years(2007), 1);

    // The company still has 2006 and 2007 at this point, so its row may not go.
    EXPECT_THROW(form->tblMaestro->deleteRecord(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("Empresa posee información de años contables")));

    // The year to remove is the current row, so 2007 is selected first and the confirmation is
    // queued before the click.
    ASSERT_TRUE(form->tblAnnos()->locate(QStringLiteral("YEAR"), 2007));
    dialogs.reply(Ok);
    form->EliminarAnoClick();
    // Both halves of the year must go, its folder and its row, while 2006 is left alone.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(years(2007), 0);
    EXPECT_EQ(years(2006), 1);
}

}  // namespace tfm_empresas_test
