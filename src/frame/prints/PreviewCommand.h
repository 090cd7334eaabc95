#pragma once
// The steps every print command of a report form takes around its own work.
// A preview of the same title already open is brought forward, and nothing
// else happens. Otherwise the command prepares its report form (the rows
// opened; nothing to print is told to the user and makes no form), and the
// form runs into a new preview that keeps it alive: the preview's text print
// runs the form's twin again, and a re-run needs the form's datasets. A
// table that would not open was told already (SilentAbort); any other
// failure is told here in one message. Nothing is written, so nothing is
// undone.
//
//   return PreviewCommand(title, QStringLiteral("Error al imprimir ..."), [&] {
//       auto report = std::make_unique<TrptAlgo>(&connection);
//       report->OpenDatasets();
//       return report; // or nullptr, after telling the user
//   });
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace zav {

class TfrmPreview;

// The report form becomes the preview's child and goes with it (a form that
// is a widget stays a hidden one).
void KeepWithPreview(QObject* form, TfrmPreview* preview);
void KeepWithPreview(QWidget* form, TfrmPreview* preview);

// Runs the form into a new preview that keeps it; nullptr, with the form
// freed, when no preview was made.
template <class Form> TfrmPreview* PreviewAndKeep(std::unique_ptr<Form> form)
{
    TfrmPreview* preview = form->ReportePreview();
    if (preview)
        KeepWithPreview(form.release(), preview);
    return preview;
}

// Brings forward the open preview of title (nullptr; an empty title is
// never looked for), or runs the command
// guarded: failure heads the message of an unexpected error, above what
// went wrong. Returns what the command returned, nullptr after a failure.
TfrmPreview* RunPreviewCommand(const QString& title, const QString& failure,
                               const std::function<TfrmPreview*()>& command);

// prepare() returns the report form ready to run, or nullptr when there is
// nothing to print.
template <class Prepare> TfrmPreview* PreviewCommand(const QString& title, const QString& failure, Prepare prepare)
{
    return RunPreviewCommand(title, failure, [&]() -> TfrmPreview* {
        auto form = prepare();
        return form ? PreviewAndKeep(std::move(form)) : nullptr;
    });
}

} // namespace zav
