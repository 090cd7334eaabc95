#include "frame/prints/TextPrinterConfig.h"

#include <QDir>

namespace zav {

TextPrinterConfig::TextPrinterConfig(const QString& companyYearFolder)
    : m_ini(QDir(companyYearFolder).filePath(QString::fromLatin1(kFileName)))
{
}

QString TextPrinterConfig::printerKind() const
{
    return m_ini.readString(QString::fromLatin1(kSection), QString::fromLatin1(kKey), QString::fromLatin1(kUndefined));
}

bool TextPrinterConfig::setPrinterKind(const QString& kind)
{
    m_error.clear();
    // Other users of the company-year may have saved the file since it was
    // read: write over the file as it is now, not over an old copy.
    m_ini.load();
    if (!m_ini.isReadable()) {
        m_error = m_ini.errorString();
        return false;
    }
    if (!m_ini.writeString(QString::fromLatin1(kSection), QString::fromLatin1(kKey), kind)) {
        m_error = QStringLiteral("Valor no válido: ") + kind;
        return false;
    }
    if (!m_ini.save()) {
        m_error = m_ini.errorString();
        m_ini.load();
        return false;
    }
    return true;
}

} // namespace zav
