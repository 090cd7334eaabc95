/*
 * Reads, writes and checks the purchasing parameters held in an INI file. One table pairs each
 * withholding group with its section, and one function maps the group to its field in the record;
 * reading, writing and switching all go through that mapping. A window would load the record,
 * switch groups, validate and then write, but writing does not validate by itself, so the caller
 * must do that first. Account checks query the chart of accounts through a filtered table.
 */
#include "purchasing/rules/PurchasingParameters.h"

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/os/IniFile.h"
#include "sales/rules/InvoicingSettings.h"

#include <QDir>
#include <QFileInfo>

namespace zav::PurchasingParameters {

namespace {

const QString kVatSection = QStringLiteral("IVA");

struct GroupKeys
{
    Group group;
    QString section;
};
// The file's order of the withholding sections.
const GroupKeys kFileOrder[] = {{Group::AtSource, QStringLiteral("RETEFUENTE")},
                                {Group::Ica, QStringLiteral("RETEICA")},
                                {Group::VatWithheld, QStringLiteral("RETEIVA")}};

} // namespace

// Returns a pointer to member rather than a reference, so the same mapping serves the record being
// filled in Read and the const one in Write. VatWithheld leaves the switch for the final return,
// which gives every path a value.
ParametrosOrdc::Withholding ParametrosOrdc::*FieldOf(Group group)
{
    switch (group) {
    case Group::AtSource:
        return &ParametrosOrdc::AtSource;
    case Group::Ica:
        return &ParametrosOrdc::IcaWithheld;
    case Group::VatWithheld:
        break;
    }
    return &ParametrosOrdc::VatWithheld;
}

QString FilePath(const QString& workFolder)
{
    return QDir(workFolder).filePath(kFileName);
}

ParametrosOrdc Read(const os::IniFile& ini)
{
    ParametrosOrdc p;
    p.VatAccount = ini.readString(kVatSection, QStringLiteral("CTA_IVA"));
    p.ReturnVatAccount = ini.readString(kVatSection, QStringLiteral("CTA_DEV_IVA"));
    for (const GroupKeys& g : kFileOrder) {
        // A reference into p: the assignments below fill the record that is returned.
        ParametrosOrdc::Withholding& w = p.*FieldOf(g.group);
        w.applies = ini.readBool(g.section, QStringLiteral("APLICA"), false);
        w.creditAccount = ini.readString(g.section, QStringLiteral("C_CR"));
        w.minimumBase = ini.readDouble(g.section, QStringLiteral("B_MINIMA"), 0);
        w.percentage = ini.readDouble(g.section, QStringLiteral("PORCENTAJE"), 0);
    }
    return p;
}

std::optional<ParametrosOrdc> ReadFile(const QString& workFolder, QString* error)
{
    const QString path = FilePath(workFolder);
    // Tested before opening, so that an absent file and an unreadable one give different messages.
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = kMissingFileMessage;
        return std::nullopt;
    }
    os::IniFile ini(path);
    if (!ini.isReadable()) {
        if (error)
            *error = kReadErrorMessage;
        return std::nullopt;
    }
    return Read(ini);
}

bool Write(os::IniFile& ini, const ParametrosOrdc& params)
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // Accounts are trimmed here, while Read returns them as stored.
    bool ok = ini.rewriteSection(kVatSection, {{QStringLiteral("CTA_IVA"), params.VatAccount.trimmed()},
                                               {QStringLiteral("CTA_DEV_IVA"), params.ReturnVatAccount.trimmed()}});
    for (const GroupKeys& g : kFileOrder) {
        const ParametrosOrdc::Withholding& w = params.*FieldOf(g.group);
        // Once a section is refused, ok stays false and the remaining sections are not touched.
        ok = ok && ini.rewriteSection(g.section,
                                      {{QStringLiteral("APLICA"), flag(w.applies)},
                                       {QStringLiteral("C_CR"), w.creditAccount.trimmed()},
                                       {QStringLiteral("B_MINIMA"), InvoicingSettings::NumberText(w.minimumBase)},
                                       {QStringLiteral("PORCENTAJE"), InvoicingSettings::NumberText(w.percentage)}});
    }
    // A value the file cannot hold leaves nothing half-written on disk.
    if (!ok) {
        // The object belongs to the caller and outlives this call; reloading drops sections
        // already changed in memory, which a later save would otherwise write.
        ini.load();
        return false;
    }
    return ini.save();
}

void Switch(ParametrosOrdc& params, Group group, bool applies)
{
    ParametrosOrdc::Withholding& w = params.*FieldOf(group);
    w.applies = applies;
    // ICA keeps what it holds: it may be switched back on as it was.
    if (applies || group == Group::Ica)
        return;
    // Write stores every group's values even when it does not apply, so what is not emptied here
    // would stay in the file.
    w.creditAccount.clear();
    w.minimumBase = 0;
    w.percentage = 0;
}

// The filter is on before the key search, so an account that exists but does not meet it counts as
// not found.
bool IsPurchasingAccount(data::Connection& connection, const QString& account)
{
    data::Table accounts(&connection);
    accounts.setTableName(QStringLiteral("TBLKONCB"));
    accounts.setIndexName(QStringLiteral("CDGOCTA"));
    accounts.setFilter(kAccountFilter);
    accounts.setFiltered(true);
    accounts.open();
    return accounts.findKey({account.trimmed()});
}

QString AccountError(data::Connection& connection, const QString& account)
{
    // A blank account is answered without opening the table.
    if (account.trimmed().isEmpty())
        return kAccountRequiredMessage;
    return IsPurchasingAccount(connection, account) ? QString() : kAccountNotFoundMessage;
}

// Stops at the first failure and names the page it belongs to. A withholding that is off may have
// a blank account; with AtSource on, its account blank and both VAT accounts given, the refusal
// carries Page::AtSource.
std::optional<Refusal> Validate(const ParametrosOrdc& p)
{
    if (p.VatAccount.trimmed().isEmpty())
        return Refusal{QStringLiteral("Cuenta Iva Requerida"), Page::Vat};
    if (p.ReturnVatAccount.trimmed().isEmpty())
        return Refusal{QStringLiteral("Cuenta Devoluciones Iva Requerida"), Page::Vat};
    if (p.AtSource.applies && p.AtSource.creditAccount.trimmed().isEmpty())
        return Refusal{QString::fromUtf8("Cuenta Crédito Retefuente Requerida"), Page::AtSource};
    if (p.IcaWithheld.applies && p.IcaWithheld.creditAccount.trimmed().isEmpty())
        return Refusal{QString::fromUtf8("Cuenta Crédito Rete-Ica Requerida"), Page::Ica};
    if (p.VatWithheld.applies && p.VatWithheld.creditAccount.trimmed().isEmpty())
        return Refusal{QString::fromUtf8("Cuenta Crédito Rete-Iva Requerida"), Page::VatWithheld};
    return std::nullopt;
}

} // namespace zav::PurchasingParameters
