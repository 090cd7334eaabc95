#pragma once
// Raw printing into a folder: each finished document becomes one file holding
// exactly the bytes written to it, named "<number>-<printer>.prn" with the
// numbers in the order the documents were finished. Tests read the files to
// check what a printer would have received; a machine without printers can
// keep its prints this way.
//
// The printers offered are the lines of "printers.txt" in the folder, or the
// one printer "Spool" when that file is missing or empty.
#include "platform/print/RawPrinterBackend.h"

#include <QString>

namespace zav::print {

class SpoolRawPrinterBackend : public RawPrinterBackend
{
public:
    static constexpr const char* kPrinterListFile = "printers.txt";
    static constexpr const char* kDefaultPrinter = "Spool";

    explicit SpoolRawPrinterBackend(const QString& folder);

    QString folder() const { return m_folder; }

    PrintError printerNames(QStringList& names) override;
    PrintError checkPrinter(const QString& printer) override;
    PrintError openDocument(const QString& printer, const QString& title, std::unique_ptr<RawPrintJob>& job) override;

    // The finished documents of a spool folder, oldest first (full paths).
    static QStringList jobFiles(const QString& folder);
    // The file name a document for that printer gets: the name is
    // percent-encoded, so no printer name can reach another folder.
    static QString jobFileName(int number, const QString& printer);

private:
    QString m_folder;
};

} // namespace zav::print
