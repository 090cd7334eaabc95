/*
 * Carries the fiscal side of an invoice save across two separate units of work. Open must come
 * first, since without an engine new invoices are refused and WriteInUnit does nothing.
 * WriteInUnit runs inside the caller's unit and leaves its record and the invoice key in the
 * members; UnitEnded then uses them to finish the fiscal side according to how that unit ended.
 */
#include "sales_reports/fiscal/FiscalInvoiceLink.h"

#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/os/InstallConfig.h"
#include "sales_reports/fiscal/TfmApiKVO.h"
#include "sales_reports/rules/FiscalMemory.h"

#include <QDateTime>

namespace zav {

const QString FiscalInvoiceLink::kTemporal = QStringLiteral("TEMPORAL");

FiscalInvoiceLink::FiscalInvoiceLink() = default;

// Defaulted here and not in the header, because unique_ptr needs the complete types to delete them
// and the header only declares them forward.
FiscalInvoiceLink::~FiscalInvoiceLink() = default;

int FiscalInvoiceLink::Open()
{
    m_engine = std::make_unique<TfmApiKVO>();
    return m_engine->LoadFiscalSettings();
}

bool FiscalInvoiceLink::RefusesNewInvoice()
{
    // The engine test has to stay first, as the second call goes through the pointer; that call
    // also shows the warning.
    return !m_engine || m_engine->EnsureFiscalFilesReady() != 0;
}

void FiscalInvoiceLink::NarrowToFiscalInvoices(data::Table& header)
{
    // The ordinary windows keep the machine's code in FFISCAL: a fiscal
    // invoice is the one saved here ("TEMPORAL") or numbered here (the
    // prefix and eleven digits).
    const os::IniFile ini(fiscal::ConfigFile(TfmApiKVO::ConfigFolder()));
    const QString prefix = fiscal::ReadSettings(ini, os::InstallConfig(), QDate()).FiscalPrefix.trimmed();
    const int n = int(prefix.size());
    // With a prefix of 3 characters the digits are positions 4 to 14, and the test on position 14
    // (3 + 11) drops values that are too short. Without a prefix they start at position 1 and the
    // prefix test is left out.
    const QString digits = QStringLiteral("SUBSTR(FFISCAL, %1, 11)").arg(n + 1);
    QString numbered = digits + QStringLiteral(" >= :kvoBajo AND ") + digits +
                       QStringLiteral(" <= :kvoAlto AND SUBSTR(FFISCAL, %1, 1) <> ''").arg(n + 11);
    if (n > 0)
        numbered = QStringLiteral("SUBSTR(FFISCAL, 1, %1) = :kvoPrefijo AND ").arg(n) + numbered;
    // Starts from the parameters already set, so the placeholders of the parent's filter keep
    // their values.
    QVariantMap params = header.filterParams();
    params.insert(QStringLiteral("kvoTemporal"), kTemporal);
    params.insert(QStringLiteral("kvoBajo"), QString(fiscal::kNumberDigits, QLatin1Char('0')));
    params.insert(QStringLiteral("kvoAlto"), QString(fiscal::kNumberDigits, QLatin1Char('9')));
    if (n > 0)
        params.insert(QStringLiteral("kvoPrefijo"), prefix);
    const QString condition = QStringLiteral("(FFISCAL = :kvoTemporal OR (") + numbered + QStringLiteral("))");
    const QString parent = header.filter().trimmed();
    // The parentheses keep an OR inside the parent's filter from escaping the AND.
    header.setFilter(parent.isEmpty() ? condition : QStringLiteral("(") + parent + QStringLiteral(") AND ") + condition,
                     params);
    header.setFiltered(true);
}

void FiscalInvoiceLink::WriteInUnit(data::Store& year, const QString& source, const QString& prefix,
                                    const QString& number, bool paidInCash)
{
    FiscalMemory* memory = m_engine ? m_engine->Memory() : nullptr;
    if (!memory) {
        // The save goes on without a fiscal number: the header stays
        // "TEMPORAL", as one saved before the fiscal memory opened.
        return;
    }
    // The record outlives this call because UnitEnded needs it; a second write before then reuses
    // it.
    if (!m_record)
        m_record = std::make_unique<FiscalInvoiceRecord>(*memory);
    const QString fiscalNumber = m_record->Write(source, prefix, number, paidInCash, QDateTime::currentDateTime());
    // Goes through the year's store inside the caller's unit, so a rollback there also takes the
    // number off the header.
    year.executeUpdate(QStringLiteral("UPDATE TBLFACCB SET FFISCAL = ? WHERE FNTEFAC = ? AND PREFFAC = ? AND "
                                      "CBTEFAC = ?"),
                       {fiscalNumber, source, prefix, number}, QStringLiteral("TBLFACCB"));
    m_source = source;
    m_prefix = prefix;
    m_number = number;
}

void FiscalInvoiceLink::UnitEnded(bool committed, data::Store& year)
{
    // Moved out before anything can return or throw, so the next save starts with a fresh record.
    std::unique_ptr<FiscalInvoiceRecord> record = std::move(m_record);
    if (!record || !record->pending())
        return;
    try {
        record->Finish(committed);
    } catch (const data::DataError& e) {
        // The invoice stands posted; its fiscal number did not reach the
        // fiscal memory, so the header goes back to waiting for one.
        try {
            // The save's unit is already over, so this update needs one of its own. If it fails
            // too, the error is dropped and the message below still reports the first failure.
            data::UnitOfWork::run(year, [&] {
                year.executeUpdate(QStringLiteral("UPDATE TBLFACCB SET FFISCAL = ? WHERE FNTEFAC = ? AND PREFFAC = ? "
                                                  "AND CBTEFAC = ?"),
                                   {kTemporal, m_source, m_prefix, m_number}, QStringLiteral("TBLFACCB"));
            });
        } catch (const data::DataError&) {
        }
        Dialogs::error(QString::fromUtf8("Error registrando la factura en la memoria fiscal\r") + e.message());
    }
}

} // namespace zav
