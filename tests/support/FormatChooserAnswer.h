#pragma once
// Answers the format chooser ("Seleccionar un formato") of the next print:
// once it shows, the row of the named format is made current and the named
// button pressed.
#include "frame/prints/TfmDisenoFormato.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zav::test {

inline void answerFormatChooser(const char* button, const QString& format = {})
{
    QTimer::singleShot(0, [button, format] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<TfmDisenoFormato*>(w);
            if (!chooser || !chooser->isVisible())
                continue;
            EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Seleccionar un formato"));
            auto* grid = chooser->findChild<QTableWidget*>(QStringLiteral("dbgReport"));
            for (int r = 0; grid && r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == format)
                    grid->setCurrentCell(r, 0);
            QTest::mouseClick(chooser->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            return;
        }
        ADD_FAILURE() << "format chooser not shown";
    });
}

} // namespace zav::test
