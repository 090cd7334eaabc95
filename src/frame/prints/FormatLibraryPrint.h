#pragma once
// A document printed in a format the user designed in the report library:
// the format chooser of the document's module ("Seleccionar un formato"),
// then the library's export for the document, called once with the chosen
// format's name ("Estandar" for the library's standard layout) and its
// folder. Every document window that prints through the library (orders,
// invoices, remissions) goes through here.
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"

#include <QString>
#include <functional>

namespace zav::FormatLibraryPrint {

// The name of the library's standard layout.
inline const QString kStandardFormat = QStringLiteral("Estandar");

// The name handed to the library for a chooser's answer: kStandardFormat
// for the standard button, else the chosen format's name.
QString FormatNameOf(int choice, const QString& chosenName);

// Asks the format of module with the extra buttons given and, unless the
// user cancelled or chose the pre-printed layout (which the caller prints
// itself), calls call(format name, folder). A missing library or export
// prints nothing and says nothing; a failure inside it is shown as "Error
// abriendo Diseñador de Formatos" with its message. Answers the chooser's
// answer (TfmDisenoFormato::Cancelled, Zeravid, Standard or the folder).
using LibraryCall = std::function<ReportLibrary::Outcome(const QString& format, int folder)>;
int Run(const QString& module, FormatChoiceButtons buttons, const LibraryCall& call);

// The same after the choice is made (for callers that asked it already).
void Call(int choice, const QString& chosenName, const LibraryCall& call);

} // namespace zav::FormatLibraryPrint
