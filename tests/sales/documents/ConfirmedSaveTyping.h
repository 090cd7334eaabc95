#pragma once
// The confirmed save of a sales window typed: Ctrl+G, its question answered
// OK, and the look-up the save opens for what an account demands answered
// by typing a code and accepting it, or cancelled when no code is given.
#include "frame/forms/TfmSrchDlg.h"
#include "platform/dialogs/Dialogs.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>

namespace zav::test {

// Whether the look-up came up; dialogs holds what was told.
inline bool TypeConfirmedSave(ScriptedDialogs& dialogs, const QString& code)
{
    dialogs.clear();
    dialogs.reply(Ok);
    bool asked = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&asked, code] {
        TfmSrchDlg& dlg = SearchDialog();
        asked = true;
        if (code.isEmpty()) {
            dlg.CancelBtn->click();
            return;
        }
        QTest::keyClicks(dlg.SearchEd, code);
        dlg.OKBtn->click();
    });
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    return asked;
}

} // namespace zav::test
