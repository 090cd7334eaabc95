/*
 * Prints a dialog's text to stderr and answers without waiting; a message gets Ok if offered, else
 * No if offered, else Cancel.
 */
#include "ConsoleResponder.h"

#include <cstdio>

namespace zav {

DialogAnswer ConsoleResponder::answer(const DialogRequest& request)
{
    QString text = request.text;
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "zavrino: %s\n", qUtf8Printable(text));
    DialogAnswer answer;
    if (request.kind == DialogRequest::Message)
        answer.button = (request.buttons & Ok) ? int(Ok) : (request.buttons & No) ? int(No) : int(Cancel);
    return answer;
}

} // namespace zav
