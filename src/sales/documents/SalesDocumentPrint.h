#pragma once
// The print paths every sales document window shares: the print button's
// choice of layout, the direct print of the user's own print mode, and a
// format designed in the report library, "Normal" (filed under module "5")
// or "Agrupado" (lines grouped by item, module "7"). The kind of document
// gives its standard layout; the pre-printed stationery models print the
// stored invoice.
#include "sales/prints/TrptFacMva.h"

#include <QString>
#include <functional>

namespace zav {

struct SalesDocumentKey
{
    QString source; // FNTEFAC
    QString prefix; // PREFFAC
    QString number; // CBTEFAC
};

class SalesDocumentPrint
{
public:
    // The module a kind of format is filed under: 1 "Normal", 2 "Agrupado".
    static QString ModuleOfKind(int kind);

    // The document printed: read when a print starts.
    std::function<SalesDocumentKey()> documentKey;
    // The kind's standard layout (nothing by default).
    std::function<void()> printStandard;
    // The designed-format print the choice and the direct print run (a
    // window's own, which may be overridden); unset: PrintDocumentFormat.
    std::function<void()> printDesigned;
    // A pre-printed model: its open preview brought forward, or a new one.
    std::function<void(TrptFacMva::Model)> printPreprinted;

    // The user's print mode, as read when the window is made: FACTURA and
    // COPIAS of the user's print file.
    QString printSetting;
    int printCopies = 0;
    void LoadUserSettings(const QString& userName);

    // Split from printSetting by a direct print: the mode ("0" the standard
    // layout), the kind (any: "Normal" without asking) and the format name.
    QString printMode;
    QString printKind;
    QString printFormat;
    // "1" while a direct print runs; the kinds set it back to "0" after a
    // print that follows a save.
    QString directPrint = QStringLiteral("0");

    // The print button: "Estándar", "PreImpreso" (a designed format) and
    // the three stationery models; closing the choice prints nothing.
    void PrintChoice();
    // The direct print: the user's mode, without a question.
    void PrintDirect();
    // A designed format: the kind and format asked unless the user's mode
    // names them, then the library's invoice call. A missing library or
    // export prints nothing and says nothing.
    void PrintDocumentFormat();
    void PrintDocumentStandard();
    void PrintPreprintedInvoice(TrptFacMva::Model model);
};

} // namespace zav
