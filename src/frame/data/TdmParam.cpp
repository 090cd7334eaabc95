/*
 * Sets up its own table objects for users and companies, apart from those of TdmGlobal but on the
 * same borrowed connection, so this module has to be destroyed before the global one.
 */
#include "frame/data/TdmParam.h"

#include "frame/data/TdmGlobal.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

namespace zav {

TdmParam* dmParam = nullptr;

TdmParam::TdmParam(TdmGlobal& global, QObject* parent)
    : QObject(parent), m_taZavUsers(std::make_unique<data::Table>(global.AdsGlobal())),
      m_tblEmpresa(std::make_unique<data::Table>(global.AdsGlobal()))
{
    setObjectName(QStringLiteral("dmParam"));
    m_taZavUsers->setName(QStringLiteral("taZavUsers"));
    m_taZavUsers->setTableName(QStringLiteral("ZAVUSERS.DBF"));
    m_taZavUsers->setIndexName(QStringLiteral("USUARIO"));
    m_tblEmpresa->setName(QStringLiteral("tblEmpresa"));
    m_tblEmpresa->setTableName(QStringLiteral("zavempre.DBF"));
    m_dsZavUsers = new data::DataSource(m_taZavUsers.get(), this);
    m_dsZavUsers->setObjectName(QStringLiteral("dsZavUsers"));
    dmParam = this;
}

TdmParam::~TdmParam()
{
    // Deleted by hand because QObject deletes its children only after the members, the table among
    // them, are gone.
    delete m_dsZavUsers;
    m_dsZavUsers = nullptr;
    if (dmParam == this)
        dmParam = nullptr;
}

} // namespace zav
