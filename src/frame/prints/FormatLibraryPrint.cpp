/*
 * Asks the user for a format and passes the answer to a library call supplied by the caller. Run()
 * gets the choice; Call() drops the answers that need no library call and turns the exceptions it
 * catches into an error dialog, so Run() still returns the choice after such a failure.
 */
#include "frame/prints/FormatLibraryPrint.h"

#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"

namespace zav::FormatLibraryPrint {

QString FormatNameOf(int choice, const QString& chosenName)
{
    return choice == TfmDisenoFormato::Standard ? kStandardFormat : chosenName;
}

void Call(int choice, const QString& chosenName, const LibraryCall& call)
{
    if (choice == TfmDisenoFormato::Cancelled || choice == TfmDisenoFormato::Zeravid)
        return;
    try {
        // choice doubles as the folder argument, so for the standard layout the callback receives
        // the Standard constant there.
        call(FormatNameOf(choice, chosenName), choice);
    } catch (const ReportLibraryError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + QString::fromUtf8(e.what()));
    }
}

int Run(const QString& module, FormatChoiceButtons buttons, const LibraryCall& call)
{
    int choice = TfmDisenoFormato::Cancelled;
    QString name;
    {
        // The inner scope destroys the chooser before the library call starts, so the name is
        // taken out first.
        TfmDisenoFormato chooser(nullptr);
        choice = chooser.ChooseFormatOrStandard(module, QStringLiteral("Seleccionar un formato"), buttons);
        name = chooser.currentFormatName();
    }
    Call(choice, name, call);
    return choice;
}

} // namespace zav::FormatLibraryPrint
