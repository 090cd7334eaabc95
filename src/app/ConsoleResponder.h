#pragma once
// Answers the dialogs service on the terminal, for the command-line steps
// (installation, demo) that run without windows: messages go to the error
// stream, questions are answered "no".
#include "platform/dialogs/Dialogs.h"

namespace zav {

class ConsoleResponder : public DialogResponder
{
public:
    DialogAnswer answer(const DialogRequest& request) override;
};

} // namespace zav
