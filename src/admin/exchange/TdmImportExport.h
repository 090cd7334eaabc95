#pragma once
// The row exchange's data module: the installation's exchangeable tables
// (ZAVADITV, only read) with this run's choices and exchange files beside
// them, the fiscal years to choose from, and the chosen year's folder. The
// choices of a run stay here: other users' runs never see or change them.
#include "admin/rules/RowExchange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class CompanyYearLocator;

struct ExchangeYear
{
    QString companyCode;
    QString companyName;
    int year = 0;
};

class TdmImportExport
{
public:
    explicit TdmImportExport(data::Connection& global);
    ~TdmImportExport();
    TdmImportExport(const TdmImportExport&) = delete;
    TdmImportExport& operator=(const TdmImportExport&) = delete;

    // What the data module's creation reads: the tables, none chosen, each
    // file "../<TABLE>.DBF"; every fiscal year of every company.
    void DataModuleCreate();

    const QList<ExchangeTable>& tables() const { return m_tables; }
    const QList<ExchangeYear>& years() const { return m_years; }
    bool selected(int row) const { return m_selected.value(row); }
    QString exchangeFile(int row) const { return m_files.value(row); }

    void SelectAllTables(bool value);
    void ToggleTableSelection(int row);
    // Every table's file := the folder and "<TABLE>.DBF"; no folder: "../<TABLE>.DBF".
    void SetExchangeFolder(const QString& folder);
    void SetExchangeFile(int row, const QString& path);
    QList<int> ListSelectedTables() const;

    // The chosen year's folder must exist; false with *message set otherwise.
    bool CheckCompanyYearFolder(int yearRow, QString* message);
    // Opens the chosen year's folder for the run, brought up to the
    // dictionary (a year made before TRANSMIT gains it here).
    void ConnectWorkFolder(int yearRow);
    void ConnectExchangeFolder(const QString& folder) { m_exchangeFolder = folder; }

    ExchangeOutcome ExportTable(int row, bool byDates, const QDate& first, const QDate& last,
                                const ExchangeProgress& progress);
    ExchangeOutcome ImportTable(int row, const ExchangeProgress& progress);
    ExchangeOutcome DeleteImportedRows(int row, const ExchangeProgress& progress);

private:
    data::Connection& m_global;
    QList<ExchangeTable> m_tables;
    QList<bool> m_selected;
    QStringList m_files;
    QList<ExchangeYear> m_years;
    QString m_exchangeFolder;
    std::unique_ptr<CompanyYearLocator> m_work;
};

} // namespace zav
