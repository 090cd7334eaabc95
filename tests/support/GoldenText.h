#pragma once
// For report tests: a preview's text twin as the character printer got it,
// in a form a reference file can hold, and the comparison with that file.
// Setting ZAV_UPDATE_GOLDEN writes the reference instead of comparing.
#include "frame/prints/TfrmPreview.h"
#include "platform/report/TextReport.h"
#include "support/SourceTree.h"
#include "support/TextTwinPrint.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <string>

namespace zav::test {

// Prints the preview's text twin (stamped printedAt) to a spool printer
// through the text print button and its dialog; the bytes the printer got,
// with the control bytes written as <hex> and each CR LF as one line end.
// Empty when not exactly one job was printed.
inline std::string printedTwinText(TfrmPreview* preview, const QDateTime& printedAt)
{
    preview->FTextReport->setPrintedAt(printedAt);
    const std::optional<QByteArray> printed = printTextTwin(preview);
    if (!printed)
        return {};
    const QByteArray bytes = QByteArray(*printed).replace("\r\n", "\n");
    std::string shown;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == '\n' || (u >= 0x20 && u < 0x7f))
            shown += c;
        else
            shown += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toStdString();
    }
    return shown;
}

// Compares actual with the reference file at relativePath of the source tree.
inline void expectGoldenFile(const QString& relativePath, const std::string& actual)
{
    const QString path = sourcePath(relativePath);
    if (qEnvironmentVariableIsSet("ZAV_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(QByteArray::fromStdString(actual));
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing reference " << path.toStdString();
    EXPECT_EQ(actual, in.readAll().toStdString()) << "differs from " << path.toStdString();
}

} // namespace zav::test
