#pragma once
// An installation with the real dictionary and one company, 000001, with its
// fiscal years (2006 and 2007 unless a test names others), on the engine of a
// parameterised test. The years get only the tables a test names: a year of
// every table costs seconds on the server, and what a session locks is the
// year's folder whatever it holds.
#include "frame/data/FiscalYearSetup.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <memory>

namespace zav::test {

class CompanyYearsFixture : public StoreEngineTest
{
protected:
    static inline const QString kCompany = QStringLiteral("000001");

    explicit CompanyYearsFixture(const QStringList& yearTables, const QList<int>& years = {2006, 2007})
        : m_yearTables(yearTables), m_years(years)
    {
    }

    void SetUp() override
    {
        StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        m_install = std::make_unique<TempStore>(engine());
        data::DictionaryInstaller::install(*m_install->store(),
                                           QDir(sourceDir()).filePath(QStringLiteral("data/dictionary")));
        QStringList marks;
        QVariantList names;
        for (const QString& t : m_yearTables) {
            marks << QStringLiteral("?");
            names << t;
        }
        m_install->store()->executeUpdate(
            QStringLiteral("DELETE FROM ZAVSTRUC WHERE UPPER(MAESTRO) NOT IN (") + marks.join(u',') + u')', names);
        m_setup = std::make_unique<FiscalYearSetup>(m_install->connection(), QStringLiteral("OVERSEE"));
        ASSERT_TRUE(m_setup->addCompany({{QStringLiteral("CODI_EMPRE"), kCompany}}));
        for (const int year : m_years) {
            FiscalYearDef def;
            def.companyCode = kCompany;
            def.year = year;
            ASSERT_TRUE(m_setup->addFiscalYear(def)) << m_dialogs.texts().join(u'|').toStdString();
        }
    }

    void TearDown() override
    {
        if (m_setup && engine() == data::Dialect::Engine::Postgres) {
            for (const int year : m_years)
                TempStore::dropServerSchemas(folder(year));
        }
        m_setup.reset();
        m_install.reset();
        StoreEngineTest::TearDown();
    }

    QString folder(int year) const { return m_setup->yearFolder(kCompany, year); }

    ScriptedDialogs m_dialogs; // nothing unexpected ever blocks a test
    std::unique_ptr<TempStore> m_install;
    std::unique_ptr<FiscalYearSetup> m_setup;

private:
    QStringList m_yearTables;
    QList<int> m_years;
};

} // namespace zav::test
