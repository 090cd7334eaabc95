// A bookkeeper updates the program on an installation whose year was made
// before the exchange rates' table existed: the program starts, the log-in
// and the session start are typed as always, and the rates window opens on
// a table the session start has just added, taking a rate by its keys.
#include "frame/admin/AdminWindows.h"
#include "frame/admin/TfmCambio.h"
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/session/StartUp.h"
#include "frame/session/TfmIniSesion.h"
#include "frame/session/TfmLogin.h"
#include "frame/session/TfmMain.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Connection.h"
#include "platform/data/Expression.h"
#include "platform/data/Store.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"
#include "support/OlderProgramData.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

using namespace zav;
using zav::test::KeyTyping;

namespace OlderInstallationSessionTest {

// The program's data folder for the start, put back afterwards.
class DataDirFor
{
public:
    // The old value and whether it existed are read in the initializer list, before the body
    // overwrites the variable.
    explicit DataDirFor(const QString& dir)
        : m_had(qEnvironmentVariableIsSet("ZAVRINO_DATA_DIR")), m_old(qgetenv("ZAVRINO_DATA_DIR"))
    {
        qputenv("ZAVRINO_DATA_DIR", dir.toLocal8Bit());
    }
    // A variable that was unset is removed again rather than set to empty, since the two states
    // differ for qEnvironmentVariableIsSet.
    ~DataDirFor()
    {
        if (m_had)
            qputenv("ZAVRINO_DATA_DIR", m_old);
        else
            qunsetenv("ZAVRINO_DATA_DIR");
    }

private:
    bool m_had;
    QByteArray m_old;
};

class OlderInstallationSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These globals outlive a single test, so they are set afresh here and again in TearDown.
        gParams = Parametros{};
        gFirstActivation = true;
        ASSERT_TRUE(m_older.ok()) << m_older.error().toStdString();
        // The table goes before the installation is built from this folder and before the year is
        // added, so the new year starts without it.
        ASSERT_TRUE(m_older.removeTable(QStringLiteral("company"), QStringLiteral("TBLTASAS")));
        m_inst = std::make_unique<test::TestInstallation>(QStringLiteral("CLAVE"), m_older.path());
        ASSERT_TRUE(m_inst->ok()) << m_inst->error().toStdString();
        // The year is today's because the test accepts the session start with a bare Return,
        // typing no year.
        ASSERT_TRUE(m_inst->addCompanyYear(QStringLiteral("000001"), QDate::currentDate().year()));
        m_yearFolder = FiscalYearSetup(m_inst->global(), QStringLiteral("OVERSEE"))
                           .yearFolder(QStringLiteral("000001"), QDate::currentDate().year());
        // Without this check the later hasTable could pass on a table that was there from the
        // beginning.
        ASSERT_FALSE(data::Store::open(m_yearFolder)->hasTable(QStringLiteral("TBLTASAS")));
        RegisterAdminWindows();
    }
    void TearDown() override
    {
        // The data module goes first, while the alias resolver, the installation and the data
        // folder are still in place.
        m_global.reset();
        data::setEngineDateFormat(QStringLiteral("DD/MM/CCYY"));
        data::Connection::setAliasResolver({});
        gParams = Parametros{};
        gFirstActivation = true;
    }

    // Members are destroyed in reverse order, so m_older outlives m_inst, which is built on its
    // path. m_inst is a pointer because it must wait for the table's removal in SetUp, while
    // m_data is already in force by then.
    test::ScriptedDialogs m_dialogs;
    test::OlderProgramData m_older;
    std::unique_ptr<test::TestInstallation> m_inst;
    DataDirFor m_data{test::sourcePath(QStringLiteral("data"))};
    std::unique_ptr<TdmGlobal> m_global;
    QString m_yearFolder;
};

TEST_F(OlderInstallationSession, TheWindowOfATableTheYearLackedOpensAfterATypedSessionStart)
{
    // The program's start brings the installation's dictionary up.
    ASSERT_EQ(StartUp::Run({false, false}), 0) << m_dialogs.texts().join(u'|').toStdString();

    m_global = std::make_unique<TdmGlobal>();
    TfmMain main;
    main.show();
    // The typing is arranged before FormActivate, which does not return until the modal windows
    // are done. The name and password go in lower case, though the set-up uses OVERSEE and CLAVE.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmLogin>(), [&] {
        KeyTyping::type(QStringLiteral("oversee"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("clave"));
        KeyTyping::press(Qt::Key_Return);
        // The wait for the session window is set before the Return that ends the log-in, as that
        // key may open the next modal window and hold this lambda up.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmIniSesion>(), [&] { KeyTyping::press(Qt::Key_Return); });
        KeyTyping::press(Qt::Key_Return);
    });
    ASSERT_TRUE(main.FormActivate()) << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(gParams.WorkPath, m_yearFolder);
    EXPECT_TRUE(data::Store::open(m_yearFolder)->hasTable(QStringLiteral("TBLTASAS")));

    auto* form =
        test::OpenFromMenu<TfmCambio>("TfmCambio", [this] { return m_dialogs.texts().join(u'|').toStdString(); });
    ASSERT_NE(form, nullptr);
    // The date is kept now because the form is closed before the row is compared.
    const QDate day = form->CalTasas->selectedDate();
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCambio");
    // The comma is the decimal sign here: 3950,25 must be stored as 3950.25.
    KeyTyping::type(QStringLiteral("3950,25"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_T, Qt::ControlModifier);
    // Pending events run first, so the close has taken effect when the windows are checked.
    QApplication::processEvents();
    EXPECT_TRUE(MdiChildWindows().isEmpty()) << "Ctrl+T closes the window";
    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join(u'|').toStdString();

    QSqlQuery q = data::Store::open(m_yearFolder)->execute(QStringLiteral("SELECT FECHA, CAMBIO FROM TBLTASAS"));
    ASSERT_TRUE(q.next());
    // The date is compared as ISO text, so 5 March 2024 would read 2024-03-05.
    EXPECT_EQ(q.value(0).toString(), day.toString(Qt::ISODate));
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 3950.25);
    // A second row would mean the rate was stored twice or the added table was not empty.
    EXPECT_FALSE(q.next());
}

} // namespace OlderInstallationSessionTest
