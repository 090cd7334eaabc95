#pragma once
// The service invoice window's company (sales/documents/ServiceInvoiceFixture.h)
// with a fiscal configuration: KVO_CFG.INI in a temporary installation folder
// (prefix "FE", machine CAJA01, payment mean "01" and rates 19 and 0) and an
// installation config whose drive c is that folder's "c"; the fiscal memory
// there is made by makeFiscalFolder(). The sales reports' windows registered.
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "sales/documents/ServiceInvoiceFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace zav::test {

class FiscalInvoiceFixture : public ServiceInvoiceFixture
{
protected:
    FiscalInvoiceFixture()
    {
        ts.createTables(companyTables({"TBLFPAGO", "TBLKONCG"}));
        m_hadConfig = qEnvironmentVariableIsSet("ZAVRINO_CONFIG");
        m_oldConfig = qgetenv("ZAVRINO_CONFIG");
        const QString config = install.filePath(QStringLiteral("zavrino.ini"));
        write(config, QStringLiteral("[Installation]\nZavrino Path=%1\nProvider Code=01234\nResolution Number=12\n"
                                     "Resolution Year=2004\n[Fiscal Drives]\nc=%1/c\n")
                          .arg(install.path()));
        qputenv("ZAVRINO_CONFIG", config.toUtf8());
        gParams.InstallPath = install.path();
        write(install.filePath(QStringLiteral("KVO_CFG.INI")),
              QStringLiteral("[PARAMETROS]\nMAQUINA=CAJA01\nPREFIJO=FE\nR_SOCIAL=VENDEDOR FISCAL\nNIT=800123\nDV=4\n"
                             "F_INICIAL=1000\nF_FINAL=5000\nAUTORIZ=AUT-9\nF_AUTORI=15/01/2024\n"
                             "[PAGOS]\n01=01\n02=ZZ\n[IVA]\n1=19\n6=0\n"));
        RegisterSalesReportWindows();
    }
    ~FiscalInvoiceFixture() override
    {
        if (m_hadConfig)
            qputenv("ZAVRINO_CONFIG", m_oldConfig);
        else
            qunsetenv("ZAVRINO_CONFIG");
    }

    static void write(const QString& path, const QString& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    QString fiscalFolder() const { return install.filePath(QStringLiteral("c/memoria")); }
    void makeFiscalFolder() { ASSERT_TRUE(QDir().mkpath(fiscalFolder())); }
    // One value of the fiscal memory.
    QString fiscalRow(const QString& sql)
    {
        data::Connection fiscal;
        fiscal.setConnectPath(fiscalFolder());
        fiscal.connect();
        QSqlQuery q = fiscal.store()->execute(sql, {});
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i).toString();
        return out.join(u'|');
    }

    QTemporaryDir install;

private:
    bool m_hadConfig = false;
    QByteArray m_oldConfig;
};


} // namespace zav::test
