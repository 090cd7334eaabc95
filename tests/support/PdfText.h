#pragma once
// The text of a PDF file as pdftotext lays it out, for tests that read what
// a print put on paper.
#include <QProcess>
#include <QString>

namespace zav::test {

inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zav::test
