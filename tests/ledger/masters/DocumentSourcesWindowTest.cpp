// The document sources through their window: reserved sources refused,
// the closing source created by the search button, counters and the default
// series of orders.
#include "ledger/masters/TfmDctosValidos.h"
#include "ledger/rules/DocumentSourcesFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>

namespace document_sources_window_test {

using namespace zav;

namespace {

class DocumentSourcesTest : public test::DocumentSourcesData
{
protected:
    // The pointer is null if a test never opened the window or the window is already gone, and
    // deleting null does nothing. This body runs before the base destructor, so the window goes
    // while the fixture's members still exist.
    ~DocumentSourcesTest() override { delete form.data(); }

    // Call it once per test, after any SQL that prepares rows: a second call would overwrite the
    // pointer, and the destructor would then delete only the later window.
    TfmDctosValidos& open()
    {
        form = new TfmDctosValidos;
        EXPECT_TRUE(form->Create());
        // A child of a window that was never shown reports isVisible() as false, so the checks on
        // edtConsDef need this.
        form->show();
        return *form;
    }
    void goTo(const char* code)
    {
        // A failed ASSERT returns from this helper only. The test is marked as failed but goes on,
        // with the table not on the wanted row.
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOFTE"), QString::fromLatin1(code)));
    }

    QPointer<TfmDctosValidos> form;
};

} // namespace

TEST_F(DocumentSourcesTest, SearchButtonCreatesClosingSourceWithYearlyNumbering)
{
    // CC is removed from both tables before the window opens, so the source read back below can
    // only come from the click.
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM TBLPARFT WHERE CDGOFTE = 'CC'"));
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM TBLFTEHI WHERE CDGOFTE = 'CC'"));
    TfmDctosValidos& f = open();
    f.tbtBuscar->click();
    EXPECT_EQ(value(QStringLiteral("SELECT DESCFTE FROM TBLPARFT WHERE CDGOFTE = 'CC'")).toString(),
              QStringLiteral("NOTAS CONTABILIDAD - CIERRE"));
    EXPECT_EQ(value(QStringLiteral("SELECT CLASFTE FROM TBLPARFT WHERE CDGOFTE = 'CC'")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT TIPOCONS FROM TBLPARFT WHERE CDGOFTE = 'CC'")).toString(),
              QStringLiteral("2"));
    EXPECT_EQ(counters("CC"), 13);
}

TEST_F(DocumentSourcesTest, NewSourceIsZeroFilledAndGetsThirteenCounters)
{
    TfmDctosValidos& f = open();
    f.tblMaestro->insert();
    // The code is given as one digit and looked for as "05": the window pads it to two before
    // storing.
    f.tblMaestro->fieldByName(QStringLiteral("CDGOFTE"))->setAsString(QStringLiteral("5"));
    f.tblMaestro->fieldByName(QStringLiteral("DESCFTE"))->setAsString(QStringLiteral("NOTAS BANCARIAS"));
    f.mniGrabar->trigger();
    EXPECT_EQ(sources("05"), 1);
    EXPECT_EQ(counters("05"), 13);
    EXPECT_EQ(value(QStringLiteral("SELECT USERFTE FROM TBLPARFT WHERE CDGOFTE = '05'")).toString(),
              QStringLiteral("ANA"));
    // The test sets neither the user nor the numbering, so both values come from the window. A
    // source typed by hand starts with "1", where the closing source gets "2".
    EXPECT_EQ(value(QStringLiteral("SELECT TIPOCONS FROM TBLPARFT WHERE CDGOFTE = '05'")).toString(),
              QStringLiteral("1"));
}

// Each source is refused at a different step: CC when the edit starts, 21 at the delete, and 55
// only at the save.
TEST_F(DocumentSourcesTest, WindowRefusesReservedEditsSavesAndDeletes)
{
    TfmDctosValidos& f = open();
    goTo("CC");
    f.mniModificar->trigger();
    EXPECT_FALSE(f.tblMaestro->isEditing());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro no puede ser modificado")));

    goTo("21");
    f.mniBorrar->trigger();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro no puede ser eliminado")));
    EXPECT_EQ(sources("21"), 1);

    goTo("55");
    f.mniModificar->trigger();
    f.tblMaestro->fieldByName(QStringLiteral("DESCFTE"))->setAsString(QStringLiteral("OTRO NOMBRE"));
    f.mniGrabar->trigger();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Código reservado para uso interno")));
    // A refused save leaves the record in edit, so the test cancels it before going on to the
    // delete.
    EXPECT_TRUE(f.tblMaestro->isEditing());
    f.tblMaestro->cancel();

    // "55" itself may be deleted, and its counters go with it.
    f.mniBorrar->trigger();
    EXPECT_EQ(sources("55"), 0);
    EXPECT_EQ(counters("55"), 0);
}

TEST_F(DocumentSourcesTest, CountersRefuseValuesOutOfRangeAndRowsTypedInTheGrid)
{
    TfmDctosValidos& f = open();
    goTo("01");
    f.tblConsec->first();
    f.tblConsec->edit();
    // The limit is applied on assignment, before any post: 1000000 throws, while 999999, the
    // largest value tried, is taken and posted.
    EXPECT_THROW(f.tblConsec->fieldByName(QStringLiteral("ULTFTE0"))->setAsFloat(1000000), data::DataError);
    f.tblConsec->fieldByName(QStringLiteral("ULTFTE0"))->setAsFloat(999999);
    f.tblConsec->post();
    EXPECT_THROW(f.tblConsec->insert(), data::DataError);
    EXPECT_EQ(counters("01"), 13);
}

TEST_F(DocumentSourcesTest, DefaultSeriesOfOrdersGoesToTheSession)
{
    TfmDctosValidos& f = open();
    goTo("01");
    EXPECT_FALSE(f.edtConsDef->isVisible());
    goTo("21");
    EXPECT_TRUE(f.edtConsDef->isVisible());
    f.mniModificar->trigger();
    f.tblMaestro->fieldByName(QStringLiteral("CONSDEF"))->setAsInteger(3);
    f.mniGrabar->trigger();
    // The value is read from the session parameters, not from the table, so the save itself must
    // have passed the 3 on.
    EXPECT_EQ(gParams.OrdersNumbering, 3);
}

}  // namespace document_sources_window_test
