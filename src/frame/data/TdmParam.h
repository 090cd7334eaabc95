#pragma once
// The second data module, created by the log-in: the users and companies
// tables on the global connection. Nothing reads it; it only has to exist
// after log-in.
#include "platform/data/DataFwd.h"

#include <QObject>
#include <memory>

namespace zav {

class TdmGlobal;

class TdmParam : public QObject
{
    Q_OBJECT
public:
    explicit TdmParam(TdmGlobal& global, QObject* parent = nullptr);
    ~TdmParam() override;

    data::Table* taZavUsers() const { return m_taZavUsers.get(); }
    data::Table* tblEmpresa() const { return m_tblEmpresa.get(); }
    data::DataSource* dsZavUsers() const { return m_dsZavUsers; }

private:
    std::unique_ptr<data::Table> m_taZavUsers;
    std::unique_ptr<data::Table> m_tblEmpresa;
    data::DataSource* m_dsZavUsers = nullptr;
};

// The module while it exists; nullptr before log-in.
extern TdmParam* dmParam;

} // namespace zav
