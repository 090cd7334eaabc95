#pragma once
// The global data module: the two connections every table of the program
// goes through, the engine's date format, and the few global tables the frame
// itself needs. Created first at start-up, before the main window, and alive
// until the program ends; dmGlobal points at it meanwhile.
//
// AdsGlobal ("ZavrinoGlobal", the installation folder) is pointed at the
// folder the installation config names and connected by the start-up's
// update and the log-in; AdsLocal ("ZavrinoTablas", the company-year folder)
// is connected only by the session start, to a year folder of this
// installation. Neither ever goes where the per-user alias file says: that
// file is shared by every installation the system user starts, so it may
// name another installation's folder. Neither ever makes a database: a
// folder without one is refused. No table is opened here: each is opened by
// the window that needs it, once its connection is up.
//
// SessionUse is the session's shared use of its company-year: taken by the
// session start, given back at a change of session and when the module goes
// at the program's end. InstallationUse is the program's shared use of the
// installation folder, taken once the start-up brought the installation up
// and kept to the end, so work that needs the global tables alone (their
// reindexing) sees who is in.
#include <QObject>
#include <QString>
#include <memory>

namespace zav::data {
class Connection;
class DataSource;
class Table;
class UseLock;
} // namespace zav::data

namespace zav {

class SessionYearUse;

class TdmGlobal : public QObject
{
    Q_OBJECT
public:
    explicit TdmGlobal(QObject* parent = nullptr);
    ~TdmGlobal() override;

    // The engine's date format for a short-date pattern (Qt letters) cut at
    // its date separator: the first of the three parts that starts with "y"
    // becomes "CCYY", the others are upper-cased ("dd/MM/yyyy" ->
    // "DD/MM/CCYY", "M/d/yy" -> "M/D/CCYY"). A pattern with no year part
    // gives its third part alone, which the engine then refuses.
    static QString EngineDateFormatFor(const QString& shortDatePattern, QChar dateSeparator);

    // True when the date format could not be set and the application was
    // asked to end; start-up then stops before entering the event loop.
    bool quitRequested() const { return m_quitRequested; }

    data::Connection* AdsGlobal() const { return m_adsGlobal.get(); }
    // Points the global connection at the installation folder (the one the
    // installation config names), disconnecting it when it was elsewhere.
    void SetInstallationFolder(const QString& folder);
    // Points the work connection at a company-year folder and connects it.
    // Throws DataError when the folder is not inside the installation folder
    // or holds no data; the connection is then left unconnected.
    void ConnectWorkFolder(const QString& folder);
    data::Connection* AdsLocal() const { return m_adsLocal.get(); }
    SessionYearUse* SessionUse() const { return m_sessionUse.get(); }
    // Enters the installation folder as one of its users (false, logged,
    // when it cannot: the program goes on without it); nullptr before.
    bool EnterInstallation();
    data::UseLock* InstallationUse() const { return m_installationUse.get(); }

    data::Table* tblRelacion() const { return m_tblRelacion.get(); }
    data::Table* TblUsers() const { return m_tblUsers.get(); }
    data::Table* tblEmpresa() const { return m_tblEmpresa.get(); }
    data::Table* TblAnnos() const { return m_tblAnnos.get(); }
    data::Table* TblEstructura() const { return m_tblEstructura.get(); }
    data::Table* TblIndices() const { return m_tblIndices.get(); }
    // The balance recalculation's log; its table is created by the
    // recalculation itself, so it may not exist in a company-year folder.
    data::Table* LogRecalculo() const { return m_logRecalculo.get(); }

    data::DataSource* dsZavUsers() const { return m_dsZavUsers; }
    data::DataSource* dsEmpresa() const { return m_dsEmpresa; }

    // Handed from the opening balances window to its consignment windows.
    QString OpeningAccountCode;
    double OpeningAccountBalance = 0.0;

private:
    void dmGlobalCreate();

    // Connections first: the tables detach from them when destroyed.
    std::unique_ptr<data::Connection> m_adsGlobal;
    std::unique_ptr<data::Connection> m_adsLocal;
    std::unique_ptr<SessionYearUse> m_sessionUse;
    std::unique_ptr<data::UseLock> m_installationUse;
    std::unique_ptr<data::Table> m_tblRelacion;
    std::unique_ptr<data::Table> m_tblUsers;
    std::unique_ptr<data::Table> m_tblEmpresa;
    std::unique_ptr<data::Table> m_tblAnnos;
    std::unique_ptr<data::Table> m_tblEstructura;
    std::unique_ptr<data::Table> m_tblIndices;
    std::unique_ptr<data::Table> m_logRecalculo;
    data::DataSource* m_dsZavUsers = nullptr; // children of this module
    data::DataSource* m_dsEmpresa = nullptr;
    bool m_quitRequested = false;
};

// The module while it exists; nullptr before start-up and after the end.
extern TdmGlobal* dmGlobal;

} // namespace zav
