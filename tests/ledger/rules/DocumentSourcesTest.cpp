// The document sources: the sources the system keeps for itself, the
// reserved ones created when missing, the counter rows that go with every
// source, and the counter range; headless and through the window.
#include "ledger/rules/DocumentSources.h"
#include "ledger/TfmDctosValidos.h"

#include "support/LedgerFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"

#include <QAction>
#include <QPointer>
#include <QToolButton>

using namespace zav;

namespace {

class DocumentSourcesTest : public test::LedgerFixture
{
protected:
    DocumentSourcesTest()
    {
        ts.insertRows(QStringLiteral("TBLPARFT"),
                      {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE"), QStringLiteral("CLASFTE"),
                       QStringLiteral("TIPOCONS")},
                      {{"01", "COMPROBANTE DE EGRESO", 1, "1"},
                       {"21", "PEDIDOS", 21, "1"},
                       {"55", "ASIENTOS DE CIERRE ", 2, "2"},
                       {"CC", "NOTAS CONTABILIDAD - CIERRE ", 2, "2"}});
        for (const char* code : {"01", "21", "55", "CC"})
            DocumentSources::CreateCounterRows(local(), QString::fromLatin1(code));
    }
    ~DocumentSourcesTest() override { delete form.data(); }

    TfmDctosValidos& open()
    {
        form = new TfmDctosValidos;
        EXPECT_TRUE(form->Create());
        form->show();
        return *form;
    }
    int counters(const char* code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TBLFTEHI WHERE CDGOFTE = ?"), {QString::fromLatin1(code)});
    }
    int sources(const char* code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TBLPARFT WHERE CDGOFTE = ?"), {QString::fromLatin1(code)});
    }
    void goTo(const char* code)
    {
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOFTE"), QString::fromLatin1(code)));
    }

    QPointer<TfmDctosValidos> form;
};

struct ReservedCase
{
    const char* code;
    const char* edit;
    const char* remove;
    const char* saveBefore;
    const char* saveAfter;
};

} // namespace

TEST(DocumentSourceRules, ReservedCodesRefuseWhatTheSystemKeepsForItself)
{
    const ReservedCase cases[] = {
        {"AI", "Registro no puede ser modificado", "Registro no puede ser eliminado",
         "Código reservado para uso interno del sistema", ""},
        {"CC", "Registro no puede ser modificado", "Registro no puede ser eliminado",
         "Código reservado para uso interno del sistema", ""},
        {"21", "", "Registro no puede ser eliminado", "", ""},
        {"22", "", "Registro no puede ser eliminado", "", ""},
        {"55", "", "", "", "Código reservado para uso interno"},
        {"01", "", "", "", ""},
    };
    for (const ReservedCase& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DocumentSources::EditRefusal(code), QString::fromUtf8(c.edit));
        EXPECT_EQ(DocumentSources::DeleteRefusal(code), QString::fromUtf8(c.remove));
        EXPECT_EQ(DocumentSources::SaveRefusalBeforeChecks(code), QString::fromUtf8(c.saveBefore));
        EXPECT_EQ(DocumentSources::SaveRefusalAfterChecks(code), QString::fromUtf8(c.saveAfter));
    }
}

TEST(DocumentSourceRules, CounterRangeAndMonthNames)
{
    const std::pair<double, bool> values[] = {{0, true}, {999999, true}, {-1, false}, {1000000, false}, {512, true}};
    for (auto [v, ok] : values)
        EXPECT_EQ(DocumentSources::CounterInRange(v), ok) << v;
    EXPECT_EQ(DocumentSources::CounterMonthName(13), QStringLiteral("Anual"));
    EXPECT_EQ(DocumentSources::CounterMonthName(0), QStringLiteral("Sin Definir"));
    EXPECT_EQ(DocumentSources::CounterMonthName(-3), QStringLiteral("Sin Definir"));
    EXPECT_EQ(DocumentSources::CounterMonthName(1), QStringLiteral("Enero"));
    EXPECT_EQ(DocumentSources::NormalisedCode(QStringLiteral("5")), QStringLiteral("05"));
}

TEST_F(DocumentSourcesTest, MissingReservedSourcesAreCreatedOnceWithTheirCounters)
{
    EXPECT_EQ(DocumentSources::EnsureReservedSources(local(), QStringLiteral("O'BRIEN")),
              (QStringList{QStringLiteral("98"), QStringLiteral("99")}));
    EXPECT_EQ(counters("98"), 13);
    EXPECT_EQ(counters("99"), 13);
    EXPECT_EQ(value(QStringLiteral("SELECT USERFTE FROM TBLPARFT WHERE CDGOFTE = '98'")).toString(),
              QStringLiteral("O'BRIEN"));
    EXPECT_EQ(value(QStringLiteral("SELECT CLASFTE FROM TBLPARFT WHERE CDGOFTE = '99'")).toInt(), 22);
    EXPECT_TRUE(DocumentSources::EnsureReservedSources(local(), QStringLiteral("ANA")).isEmpty());
    EXPECT_EQ(sources("98"), 1);
}

TEST_F(DocumentSourcesTest, SearchButtonCreatesClosingSourceWithYearlyNumbering)
{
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
    f.tblMaestro->fieldByName(QStringLiteral("CDGOFTE"))->setAsString(QStringLiteral("5"));
    f.tblMaestro->fieldByName(QStringLiteral("DESCFTE"))->setAsString(QStringLiteral("NOTAS BANCARIAS"));
    f.mniGrabar->trigger();
    EXPECT_EQ(sources("05"), 1);
    EXPECT_EQ(counters("05"), 13);
    EXPECT_EQ(value(QStringLiteral("SELECT USERFTE FROM TBLPARFT WHERE CDGOFTE = '05'")).toString(),
              QStringLiteral("ANA"));
    EXPECT_EQ(value(QStringLiteral("SELECT TIPOCONS FROM TBLPARFT WHERE CDGOFTE = '05'")).toString(),
              QStringLiteral("1"));
}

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
    EXPECT_EQ(gParams.OrdersNumbering, 3);
}
