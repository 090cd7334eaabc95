// The journal-by-level window as the user types it: the level, the two
// dates and "Imprimir" by keys; reversed dates, no level and a level
// without accounts refused with their messages; the journal previewed with
// its dates and "SUMAS IGUALES", and a second print made anew.
#include "ledger_reports/books/TfmLibroDiarioNivelCta.h"

#include "frame/windows/WindowRegistry.h"
#include "platform/report/PageList.h"
#include "platform/ui/DateEdit.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"

#include <QComboBox>
#include <QPushButton>

namespace tfm_libro_diario_nivel_cta_test {

using namespace zav;
using test::KeyTyping;

namespace {

class JournalByLevelWindowTest : public test::LedgerReportsFixture
{
protected:
    static constexpr int kLevelKeyInterval = 20;

    JournalByLevelWindowTest() : m_interval(QApplication::keyboardInputInterval())
    {
        QApplication::setKeyboardInputInterval(kLevelKeyInterval);
        RegisterForm<TfmLibroDiarioNivelCta>(QStringLiteral("TfmLibroDiarioNivelCta"));
        form = test::OpenFromMenu<TfmLibroDiarioNivelCta>("TfmLibroDiarioNivelCta", [this] { return told(); });
    }
    // Types the level (none when empty) and the dates, and presses
    // "Imprimir"; the previews open after it.
    QList<TfrmPreview*> print(const QString& level, const QString& from, const QString& to)
    {
        KeyTyping::expectFocus(form->ComboBox1, QStringLiteral("at opening"));
        // A level typed a moment after the last one is a choice of its own.
        QTest::qWait(2 * kLevelKeyInterval);
        if (!level.isEmpty())
            KeyTyping::type(level);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->DateEdit1, QStringLiteral("after the level"));
        KeyTyping::type(from);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(to);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->SpeedButton1, QStringLiteral("after the dates"));
        KeyTyping::press(Qt::Key_Space);
        return TfrmPreview::openPreviews();
    }
    ~JournalByLevelWindowTest() override
    {
        UnregisterWindowClass(QStringLiteral("TfmLibroDiarioNivelCta"));
        QApplication::setKeyboardInputInterval(m_interval);
    }

    int m_interval;
    TfmLibroDiarioNivelCta* form = nullptr;
};

} // namespace

TEST_F(JournalByLevelWindowTest, OpensWithNoLevelAndTodaysDates)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(KeyTyping::focusName(), "ComboBox1");
    EXPECT_EQ(form->windowTitle(), "Libro Diario X Nivel Cuenta");
    EXPECT_EQ(form->ComboBox1->count(), 9);
    EXPECT_EQ(form->ComboBox1->itemText(8), "9");
    EXPECT_EQ(form->ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form->DateEdit1->date(), QDate::currentDate());
    EXPECT_EQ(form->DateEdit2->date(), QDate::currentDate());
}

TEST_F(JournalByLevelWindowTest, RefusalsAreToldAndPrintNothing)
{
    const struct
    {
        const char* level;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"3", "31/03/2024", "01/01/2024", "La fecha Inicio debe ser menor que fecha fin"},
        {"", "01/01/2024", "31/03/2024", "Debe seleccionar el Nivel de la Cuenta"},
        {"7", "01/01/2024", "31/03/2024", "No hay datos para generar el Reporte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.clear();
        form->ComboBox1->setCurrentIndex(-1);
        form->ComboBox1->setFocus();
        EXPECT_TRUE(
            print(QString::fromLatin1(c.level), QString::fromLatin1(c.from), QString::fromLatin1(c.to)).isEmpty());
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        // The keyboard goes back to the level.
        EXPECT_EQ(KeyTyping::focusName(), "ComboBox1");
    }
}

TEST_F(JournalByLevelWindowTest, TheJournalOfTheTypedLevelAndDatesPreviewsAndPrintsAnewEachTime)
{
    const QList<TfrmPreview*> previews =
        print(QStringLiteral("3"), QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
    ASSERT_EQ(previews.size(), 1) << told();
    TfrmPreview* preview = previews.first();
    EXPECT_EQ(preview->FReportTitle, "Libro Diario X Nivel Cuenta");
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const std::string paper = test::paperTexts(preview->pages());
    for (const char* text : {"Libro Diario entre 01/01/2024 y 31/03/2024", " Libro Diario\n", "Pagina No 1",
                             " DISPONIBLE\n", " TOTAL GRUPO\n", " TOTAL CLASE\n", " SUMAS IGUALES\n", " 2.100,00\n"})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
    EXPECT_EQ(paper.find("Libro Diario X Nivel"), std::string::npos);
    EXPECT_TRUE(told().empty()) << told();

    // Other dates while the first preview is open: a new one.
    form->ComboBox1->setFocus();
    const QList<TfrmPreview*> again =
        print(QStringLiteral("1"), QStringLiteral("01/12/2024"), QStringLiteral("31/12/2024"));
    ASSERT_EQ(again.size(), 2) << told();
    TfrmPreview* december = again.first() == preview ? again.last() : again.first();
    EXPECT_NE(test::paperTexts(december->pages()).find("Libro Diario entre 01/12/2024 y 31/12/2024"),
              std::string::npos);
}

} // namespace tfm_libro_diario_nivel_cta_test
