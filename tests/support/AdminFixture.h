/*
 * Builds a small working installation in a temporary store and points the program's global state
 * at it, so that administration windows can run in a test. The constructor installs the
 * dictionary, adds the company and its year, directs the data module to the global store and the
 * year's folder, and last fills gParams. Tests then add users and read tables back through the
 * fixture, while the free functions supply a menu to read and the point to click in a tree. The
 * destructor puts back the process-wide settings.
 */
#pragma once
// An installation for the administration windows' tests: the global tables
// of the real dictionary, company 000001 with its fiscal year 2006 (made by
// FiscalYearSetup), the data module's connections pointed at them and a
// session in March 2006.
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace zav::test {

// A main menu of two menus, as the rights windows read it.
inline void addTestMainMenu(QMainWindow& main)
{
    auto* bar = new QMenuBar(&main);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    main.setMenuBar(bar);
    QMenu* archivo = bar->addMenu(QStringLiteral("&Archivo"));
    // The name goes on the menu's action, not on the QMenu, so menus and their entries can both be
    // identified by the objectName of a QAction.
    archivo->menuAction()->setObjectName(QStringLiteral("Archivo1"));
    archivo->addAction(QString::fromUtf8("Iniciar Sesión"))->setObjectName(QStringLiteral("mnuIniSess"));
    // The separator is an action too, but without an objectName; code that walks the menu meets it
    // between the two entries.
    archivo->addSeparator();
    archivo->addAction(QStringLiteral("Salir"))->setObjectName(QStringLiteral("mnuSalir"));
    QMenu* conta = bar->addMenu(QStringLiteral("Conta&bilidad"));
    conta->menuAction()->setObjectName(QStringLiteral("Contabilidad1"));
    conta->addAction(QStringLiteral("Plan de Cuentas"))->setObjectName(QStringLiteral("mnuPuc"));
    conta->addAction(QStringLiteral("Terceros"))->setObjectName(QStringLiteral("mnuTerceros"));
}

// Where the user clicks to tick a node of a rights tree: the centre of its
// check box.
inline QPoint checkBoxCentre(QTreeWidget* tree, QTreeWidgetItem* node)
{
    QStyleOptionViewItem option;
    // Takes state, font and palette from the tree; what belongs to the item has to be filled in
    // afterwards.
    option.initFrom(tree);
    // In viewport coordinates, so the resulting point is meant for a click on tree->viewport().
    // The node must be visible: one under a collapsed parent has no rectangle.
    option.rect = tree->visualItemRect(node);
    // The style gives a place to the check box only when the option says the item has one.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = node->text(0);
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree).center();
}

// Each test gets its own installation, since GoogleTest builds a new fixture object per test.
// Derived fixtures may pass another first month for the fiscal year.
class AdminFixture : public ::testing::Test
{
protected:
    explicit AdminFixture(int firstMonth = 1)
    {
        // The cheapest Argon2id hashes: the tests check behaviour, not strength.
        setPasswordHashLimits({1, 0});
        // Comes before the setup below, which writes the company and its year into this same
        // store.
        data::DictionaryInstaller::install(*global.store(),
                                           QDir(zav::test::sourceDir()).filePath(QStringLiteral("data/dictionary")));
        FiscalYearSetup setup(global.connection(), QStringLiteral("ADMIN"));
        setup.addCompany({{QStringLiteral("CODI_EMPRE"), QStringLiteral("000001")},
                          {QStringLiteral("EMPRESA"), QStringLiteral("PRUEBAS LTDA")}});
        FiscalYearDef year;
        // The same code as the company row above and gParams.CompanyCode below; the three have to
        // change together, as does the year 2006.
        year.companyCode = QStringLiteral("000001");
        year.year = 2006;
        year.firstMonth = firstMonth;
        year.primaryCode = QStringLiteral("P");
        year.primaryName = QStringLiteral("PESOS");
        year.primarySymbol = QStringLiteral("$");
        setup.addFiscalYear(year);
        // Kept in a member because setup ends with the constructor, while the local connection and
        // the tests still need the folder.
        yearFolder = setup.yearFolder(QStringLiteral("000001"), 2006);
        // Each connection is closed before its path changes. Only the paths are set here; the
        // constructor itself opens neither connection.
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(global.path());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);

        gParams.UserName = QStringLiteral("OVERSEE");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.CompanyCode = QStringLiteral("000001");
        gParams.Year = QStringLiteral("2006");
        gParams.FirstMonth = firstMonth;
        // The period stays March 2006 whatever firstMonth is.
        gParams.PeriodStart = QDate(2006, 3, 1);
        gParams.PeriodEnd = QDate(2006, 3, 31);
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
    }
    ~AdminFixture() override
    {
        // gParams and the hash limits belong to the process, not to the fixture, so without this
        // the next test would start with this session's user, company and period.
        gParams = Parametros();
        resetPasswordHashLimits();
    }

    // Rows of a global table as one value of the first column per row.
    QVariantList column(const QString& sql, const QVariantList& values = {})
    {
        // The values are bound to the placeholders of sql in order. A query without rows gives an
        // empty list, and a null stays in the list as a null QVariant.
        QSqlQuery q = global.store()->execute(sql, values);
        QVariantList result;
        while (q.next())
            result << q.value(0);
        return result;
    }
    void addUser(const QString& user, const QString& options = {}, const QString& group = {})
    {
        // Writes the row directly, without a password column. For user ANA the name becomes
        // "Usuario ANA"; options and group left out go in as null strings.
        global.insertRows(QStringLiteral("ZAVUSERS"),
                          {QStringLiteral("TIPO"), QStringLiteral("USUARIO"), QStringLiteral("NOMUSR"),
                           QStringLiteral("OPCIONES"), QStringLiteral("GRUPO")},
                          {{QStringLiteral("U"), user, QString(QStringLiteral("Usuario ") + user), options, group}});
    }

    // Members are built in this order and destroyed in reverse, so the locale and the scripted
    // dialogs are in force before the data module and the store exist and until both are gone.
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore global;
    QString yearFolder;
};

} // namespace zav::test
