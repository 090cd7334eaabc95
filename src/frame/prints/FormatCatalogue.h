#pragma once
// The print-format catalogue in the installation's global store: one folder
// (RBFOLDER) per module, the formats (RBITEM) filed in it. No widgets: the
// catalogue window and the document windows go through these routines.
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav {

class FormatCatalogue
{
public:
    explicit FormatCatalogue(data::Connection& global) : m_global(global) {}

    // The module's folder number, or 0 when the module has none yet.
    int folderOf(const QString& module) const;
    // The module's folder, made when it has none (number one above the
    // highest, 1 on an empty table). The number is taken inside one unit of
    // work with the check and the insert, so two users managing the same
    // module at once end with one folder, and two modules never share one.
    int CreateFormatFolder(const QString& module, const QString& caption);

    QStringList formatNames(int folder) const;
    bool formatExists(int folder, const QString& name) const;
    // Files a format the designer has just made (FOLDERID -1, that name) in
    // the folder; returns the rows filed.
    int fileNewFormat(int folder, const QString& name);
    void deleteFormat(int folder, const QString& name);

private:
    data::Connection& m_global;
};

} // namespace zav
