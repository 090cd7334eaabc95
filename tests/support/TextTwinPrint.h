#pragma once
// For window tests: a preview's text twin printed as the user prints it
// ("Sbt_PrintText", then "Imprimir" in the text-print dialog) to a spool
// printer in a temporary folder.
#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/print/SpoolRawPrinterBackend.h"

#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace zav::test {

// The bytes of the one job printed; nothing when no job or more than one
// was printed.
inline std::optional<QByteArray> printTextTwin(TfrmPreview* preview)
{
    QTemporaryDir spoolDir;
    print::SpoolRawPrinterBackend spool(spoolDir.path());
    print::RawPrinterBackend::setOverride(&spool);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFM_ImpreTexto*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->Btn_Imprimir, Qt::LeftButton);
    });
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Sbt_PrintText")), Qt::LeftButton);
    print::RawPrinterBackend::setOverride(nullptr);
    const QStringList jobs = print::SpoolRawPrinterBackend::jobFiles(spoolDir.path());
    if (jobs.size() != 1)
        return std::nullopt;
    QFile job(jobs.first());
    if (!job.open(QIODevice::ReadOnly))
        return std::nullopt;
    return job.readAll();
}

} // namespace zav::test
