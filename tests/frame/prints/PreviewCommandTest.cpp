// The steps around every print command of a report form: a preview of the
// same title already open is brought forward instead of a second run, a
// failure is told once (or not at all when it was told already) and makes no
// preview, and the new preview keeps the report form, plain or a widget,
// alive for its text print and frees it when it goes.
#include "frame/prints/PreviewCommand.h"

#include "frame/core/SilentAbort.h"
#include "frame/prints/TfmMaestroFZeravid.h"
#include "frame/prints/TfmMaestroReporte.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/ReportLabel.h"
#include "support/ScriptedDialogs.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace preview_command_test {

using namespace zav;

namespace {

const QString kFailure = QStringLiteral("Error al imprimir el listado");

class PreviewCommandTest : public ::testing::Test
{
protected:
    ~PreviewCommandTest() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }

    test::ScriptedDialogs dialogs;
};

template <class Form> std::unique_ptr<Form> titled(const QString& title)
{
    auto form = std::make_unique<Form>();
    form->qrlTitulo->setCaption(title);
    return form;
}

// Runs a command that makes a Form titled title; the form made, if any, is
// watched through made.
template <class Form> TfrmPreview* printForm(const QString& title, QPointer<Form>& made)
{
    return PreviewCommand(title, kFailure, [&] {
        auto form = titled<Form>(title);
        made = form.get();
        return form;
    });
}

} // namespace

TEST_F(PreviewCommandTest, PreviewKeepsItsFormWhetherPlainOrAWidgetAndFreesItWhenItGoes)
{
    QPointer<TfmMaestroReporte> listing;
    TfrmPreview* preview = printForm(QStringLiteral("LISTADO"), listing);
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(listing.isNull());
    EXPECT_EQ(listing->parent(), preview);
    EXPECT_TRUE(preview->reportAlive());
    delete preview;
    EXPECT_TRUE(listing.isNull());

    // A pre-printed layout is a hidden window: it goes under the preview as
    // a widget and stays hidden there.
    QPointer<TfmMaestroFZeravid> form;
    preview = printForm(QStringLiteral("FORMA"), form);
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->parentWidget(), preview);
    EXPECT_TRUE(form->isHidden());
    EXPECT_TRUE(preview->reportAlive());
    delete preview;
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(PreviewCommandTest, SecondCommandOfAnOpenTitleOnlyBringsItsPreviewForward)
{
    QPointer<TfmMaestroReporte> first;
    TfrmPreview* open = printForm(QStringLiteral("LISTADO"), first);
    ASSERT_NE(open, nullptr);
    open->showMinimized();
    bool ran = false;
    EXPECT_EQ(RunPreviewCommand(QStringLiteral("LISTADO"), kFailure,
                                [&]() -> TfrmPreview* {
                                    ran = true;
                                    return nullptr;
                                }),
              nullptr);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(open->isMinimized());
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
}

TEST_F(PreviewCommandTest, FailureIsToldOnceUnlessToldAlreadyAndMakesNoPreview)
{
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<TfmMaestroReporte>()> prepare;
        QStringList told;
    } cases[] = {
        {"nothing to print", [] { return std::unique_ptr<TfmMaestroReporte>(); }, {}},
        {"a table that would not open, told already",
         []() -> std::unique_ptr<TfmMaestroReporte> { throw SilentAbort(); },
         {}},
        {"an unexpected error",
         []() -> std::unique_ptr<TfmMaestroReporte> { throw std::runtime_error("disco lleno"); },
         {kFailure + QStringLiteral("\ndisco lleno")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        EXPECT_EQ(PreviewCommand(QStringLiteral("LISTADO"), kFailure, c.prepare), nullptr);
        EXPECT_EQ(dialogs.texts(), c.told);
        EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    }
}

}  // namespace preview_command_test
