#pragma once
// The formats in RBITEM of the installation's global store: the row of a
// format by folder and name, made by the designer with FOLDERID -1 and filed
// by the program afterwards.
#include "zavrep/FormatLayout.h"

#include <QString>
#include <optional>

namespace zavrep {

class FormatRepository
{
public:
    explicit FormatRepository(const QString& installPath) : m_path(installPath) {}

    std::optional<FormatLayout> load(int folder, const QString& name) const;
    // A format of that name in any folder of the module (the direct print
    // of a user's mode names its format, not its folder).
    std::optional<FormatLayout> loadInModule(const QString& module, const QString& name) const;
    // A new format, not yet filed (FOLDERID -1).
    void create(const QString& name, const QString& code, const FormatLayout& layout) const;
    // Rewrites the layout of the row of that folder and name; false when
    // there is none.
    bool update(int folder, const QString& name, const FormatLayout& layout) const;
    // The cheque format of a bank ("Formato Cheque" and its code, filed in
    // the cheques' folder of module "1"); none when it has not been designed.
    std::optional<FormatLayout> chequeFormatOf(const QString& bank) const;

private:
    QString m_path;
};

} // namespace zavrep
