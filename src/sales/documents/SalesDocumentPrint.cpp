/*
 * Sends a sales document to one of three outputs: the standard layout, a pre-printed stationery
 * model or a designed format of the report library. PrintChoice lets the user pick; PrintDirect
 * decides from printSetting, which LoadUserSettings fills and which must be set first. Hooks the
 * window has set take precedence over the built-in paths. PrintDocumentFormat reads what
 * PrintDirect left in printKind, printFormat and directPrint, so these fields link the two.
 */
#include "sales/documents/SalesDocumentPrint.h"

#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "platform/dialogs/Dialogs.h"
#include "sales/rules/InvoicingSettings.h"

namespace zav {

QString SalesDocumentPrint::ModuleOfKind(int kind)
{
    return kind == 2 ? QStringLiteral("7") : QStringLiteral("5");
}

void SalesDocumentPrint::LoadUserSettings(const QString& userName)
{
    const InvoicingSettings::InvoicePrintMode mode = InvoicingSettings::ReadPrintMode(userName);
    printSetting = mode.invoice;
    printCopies = mode.copies;
}

void SalesDocumentPrint::PrintChoice()
{
    const int choice = ShowMultiButtonDialog(
        QString::fromUtf8("Confirmación"), QString::fromUtf8("Formato de Impresión"), MsgIcon::Question,
        {QString::fromUtf8("Estándar"), QStringLiteral("PreImpreso"), QStringLiteral("Mva 25-03"),
         QStringLiteral("Mva 25-04"), QStringLiteral("Mva 25-12")});
    // Choices count from 1 in the order of the captions above, so captions and cases must change
    // together.
    switch (choice) {
    case 1:
        PrintDocumentStandard();
        break;
    case 2:
        printDesigned ? printDesigned() : PrintDocumentFormat();
        break;
    case 3:
        PrintPreprintedInvoice(TrptFacMva::Model::Mva2503);
        break;
    case 4:
        PrintPreprintedInvoice(TrptFacMva::Model::Mva2504);
        break;
    case 5:
        PrintPreprintedInvoice(TrptFacMva::Model::Mva2512);
        break;
    default:
        break;
    }
}

void SalesDocumentPrint::PrintDirect()
{
    // A setting of "12ABC" splits into mode "1", kind "2" and format "ABC". An empty setting gives
    // three empty strings, and since an empty mode is not "0" it takes the designed-format path.
    printMode = printSetting.left(1);
    printKind = printSetting.mid(1, 1);
    printFormat = printSetting.mid(2);
    directPrint = QStringLiteral("1");
    if (printMode != QLatin1String("0"))
        printDesigned ? printDesigned() : PrintDocumentFormat();
    else
        PrintDocumentStandard();
}

void SalesDocumentPrint::PrintDocumentStandard()
{
    if (printStandard)
        printStandard();
}

void SalesDocumentPrint::PrintPreprintedInvoice(TrptFacMva::Model model)
{
    if (printPreprinted) {
        printPreprinted(model);
        return;
    }
    // Without a documentKey hook the three key fields go out empty.
    const SalesDocumentKey key = documentKey ? documentKey() : SalesDocumentKey();
    TrptFacMva::Print(model, key.source, key.prefix, key.number);
}

void SalesDocumentPrint::PrintDocumentFormat()
{
    const bool named = !printKind.isEmpty();
    // Stays 1 whenever printKind holds something: its value is not looked at, so "2" prints
    // "Normal" too.
    int kind = 1;
    if (!named) {
        kind = ShowMultiButtonDialog(QString::fromUtf8("Confirmación"), QStringLiteral("Tipo de Formato"),
                                     MsgIcon::Question, {QStringLiteral("Normal"), QStringLiteral("Agrupado")});
        if (kind != 1 && kind != 2)
            return;
    }
    const QString module = ModuleOfKind(kind);
    const SalesDocumentKey key = documentKey ? documentKey() : SalesDocumentKey();
    // With 2 copies and the format "ABC" the name becomes "&2ABC". The lambda refers to locals of
    // this method and must not outlive it.
    const auto call = [&](const QString& format, int folder) {
        // The user's own format, copies first, when a direct print names it.
        const QString name = !printFormat.isEmpty() && directPrint != QLatin1String("0")
                                 ? QStringLiteral("&") + QString::number(printCopies) + printFormat
                                 : format;
        return kind == 2 ? ReportLibrary::ImprimirFacturaGral(module, name, key.source, key.prefix, key.number, folder)
                         : ReportLibrary::ImprimirFactura(module, name, key.source, key.prefix, key.number, folder);
    };
    if (named)
        FormatLibraryPrint::Call(1, QString(), call);
    else
        FormatLibraryPrint::Run(module, 0, call);
}

} // namespace zav
