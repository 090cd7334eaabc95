#pragma once
// Which family of printer the text prints of a company-year are meant for,
// kept in "ZavImpText.Ini" of the company-year folder (section "Impresora",
// key "Default"). Widget-free, so it can be read and written in tests without
// a window.
#include "platform/os/IniFile.h"

#include <QString>

namespace zav {

class TextPrinterConfig
{
public:
    static constexpr const char* kFileName = "ZavImpText.Ini";
    static constexpr const char* kSection = "Impresora";
    static constexpr const char* kKey = "Default";
    static constexpr const char* kEpson = "Epson";
    static constexpr const char* kHp = "HP";
    // What a file without the key reads as.
    static constexpr const char* kUndefined = "No definida";

    explicit TextPrinterConfig(const QString& companyYearFolder);

    QString fileName() const { return m_ini.fileName(); }
    // The value as written ("Epson", "HP", or whatever another program put
    // there); kUndefined when the key is missing.
    QString printerKind() const;
    // Writes the value; false (see errorString) when the file could not be
    // saved, in which case the file on disk is as it was.
    bool setPrinterKind(const QString& kind);
    QString errorString() const { return m_error; }

private:
    os::IniFile m_ini;
    QString m_error;
};

} // namespace zav
