// The report library's generator, reached by name as the main menu reaches
// it: a listing of the chosen columns of a company-year table, in the chosen
// index order, previewed as pages.
#include "frame/core/Parametros.h"
#include "frame/prints/ReportLibrary.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace report_generator_test {

using namespace zav;

namespace {

QWidget* topLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Runs action on the named window once it is shown by a modal loop.
void whenShown(const QString& name, std::function<void(QWidget*)> action)
{
    QTimer::singleShot(10, [name, action] {
        if (QWidget* w = topLevel(name))
            action(w);
        else
            whenShown(name, action);
    });
}

void check(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    items.first()->setCheckState(Qt::Checked);
}

} // namespace

TEST(ReportGenerator, ListsChosenColumnsInIndexOrderWithHeadingsAndPageNumber)
{
    test::TempStore ts(R"(
table CLIENTES
  CODIGO Character 6
  NOMBRE Character 30
  CIUDAD Character 20
index CODIGO unique: CODIGO
index NOMBRE: NOMBRE
)");
    ts.insertRows("CLIENTES", {"CODIGO", "NOMBRE", "CIUDAD"},
                  {{"003", "ZAPATA", "BOGOTA"}, {"001", "ALVAREZ", "CALI"}, {"002", "MENDEZ", "PASTO"}});
    gParams.WorkPath = ts.path();
    gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
    ReportLibrary::setLibraryOverride(QString());

    QString emptyChoiceMessage, pageText, pageLabel;
    whenShown(QStringLiteral("fmGenerador"), [&](QWidget* gen) {
        auto* tables = gen->findChild<QListWidget*>(QStringLiteral("lstTablas"));
        auto* preview = gen->findChild<QPushButton*>(QStringLiteral("btnVistaPrevia"));
        auto* quit = gen->findChild<QPushButton*>(QStringLiteral("btnSalir"));
        tables->setCurrentItem(tables->findItems(QStringLiteral("CLIENTES"), Qt::MatchExactly).value(0));
        // Without a column nothing is previewed and the window says why.
        QTest::mouseClick(preview, Qt::LeftButton);
        emptyChoiceMessage = gen->findChild<QLabel*>(QStringLiteral("lblMensaje"))->text();

        auto* columns = gen->findChild<QListWidget*>(QStringLiteral("lstColumnas"));
        check(columns, QStringLiteral("CODIGO"));
        check(columns, QStringLiteral("NOMBRE"));
        auto* order = gen->findChild<QComboBox*>(QStringLiteral("cbxOrden"));
        order->setCurrentIndex(order->findData(QStringLiteral("NOMBRE")));
        gen->findChild<QLineEdit*>(QStringLiteral("edtTitulo"))->setText(QStringLiteral("Clientes por nombre"));
        whenShown(QStringLiteral("fmVistaPrevia"), [&](QWidget* viewer) {
            pageText = viewer->findChild<QLabel*>(QStringLiteral("lblHoja"))->accessibleDescription();
            pageLabel = viewer->findChild<QLabel*>(QStringLiteral("lblPagina"))->text();
            QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnCerrar")), Qt::LeftButton);
        });
        QTest::mouseClick(preview, Qt::LeftButton);
        QTest::mouseClick(quit, Qt::LeftButton);
    });
    EXPECT_EQ(ReportLibrary::EjecutarReporteador(), ReportLibrary::Outcome::Done);

    EXPECT_EQ(emptyChoiceMessage, QStringLiteral("Marque al menos una columna"));
    EXPECT_EQ(pageLabel, QStringLiteral("Página 1 de 1"));
    EXPECT_TRUE(pageText.contains(QStringLiteral("EMPRESA DE PRUEBA"))) << pageText.toStdString();
    EXPECT_TRUE(pageText.contains(QStringLiteral("Clientes por nombre")));
    EXPECT_TRUE(pageText.contains(QStringLiteral("Página 1")));
    const qsizetype headings = pageText.indexOf(QStringLiteral("CODIGO"));
    const qsizetype alvarez = pageText.indexOf(QStringLiteral("001"));
    const qsizetype mendez = pageText.indexOf(QStringLiteral("002"));
    const qsizetype zapata = pageText.indexOf(QStringLiteral("003"));
    EXPECT_GE(headings, 0);
    EXPECT_TRUE(pageText.contains(QStringLiteral("NOMBRE")));
    EXPECT_TRUE(headings < alvarez && alvarez < mendez && mendez < zapata) << pageText.toStdString();
    EXPECT_TRUE(pageText.contains(QStringLiteral("ALVAREZ")));
    EXPECT_FALSE(pageText.contains(QStringLiteral("BOGOTA"))); // a column not chosen
}

TEST(ReportGenerator, SessionWithoutItsFolderIsRefusedWithItsReason)
{
    ReportLibrary::setLibraryOverride(QString());
    const struct
    {
        QString workPath;
        QString reason;
    } cases[] = {
        {QString(), QStringLiteral("La sesión no tiene una empresa y año abiertos")},
        {QStringLiteral("/nonexistent/zavrino-empresa/2024"), QStringLiteral("No existe la carpeta")},
    };
    for (const auto& c : cases) {
        gParams.WorkPath = c.workPath;
        try {
            ReportLibrary::EjecutarReporteador();
            ADD_FAILURE() << "accepted " << c.workPath.toStdString();
        } catch (const ReportLibraryError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.reason)) << e.what();
        }
        EXPECT_EQ(topLevel(QStringLiteral("fmGenerador")), nullptr);
    }
}

}  // namespace report_generator_test
