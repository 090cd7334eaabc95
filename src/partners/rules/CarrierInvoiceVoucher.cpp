/*
 * Ties a carrier invoice row in TBLFACTRA to a voucher key and unties it again. Stamping finds one
 * invoice and edits it in a unit of work of its own, while clearing is a single UPDATE that
 * matches on the key stamping wrote. Both trim the key's three parts, so a padded key still finds
 * its invoices.
 */
#include "partners/rules/CarrierInvoiceVoucher.h"

#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QVariantList>

namespace zav {

bool StampCarrierInvoiceVoucher(data::Connection& companyYear, const QString& carrier, const QString& invoice,
                                const VoucherKey& voucher, const PostingContext& context)
{
    data::Table invoices(&companyYear);
    invoices.setTableName(QStringLiteral("TBLFACTRA"));
    bool found = false;
    data::UnitOfWork::run(*companyYear.store(), [&] {
        // The runner may run this body again after a lock, so the result and the rows start fresh;
        // a true kept from a failed attempt would outlive an invoice deleted meanwhile.
        found = false;
        if (invoices.active())
            invoices.refresh();
        else
            invoices.open();
        if (!invoices.locate(QStringLiteral("CDGOTRA;FACTURA"), QVariantList{carrier.trimmed(), invoice.trimmed()}))
            return;
        found = true;
        EditRow(invoices, context, QStringLiteral("No se pudo actualizar la factura del transportador"), true, [&] {
            invoices.fieldByName(QStringLiteral("FNTEDCT"))->setAsString(voucher.source.trimmed());
            invoices.fieldByName(QStringLiteral("PREFDCT"))->setAsString(voucher.prefix.trimmed());
            invoices.fieldByName(QStringLiteral("CBTEDCT"))->setAsString(voucher.number.trimmed());
        });
    });
    return found;
}

void ClearCarrierInvoiceVoucher(data::Connection& companyYear, const VoucherKey& voucher)
{
    // Without a number the key names no voucher, and a wholly blank one would match invoices
    // already cleared.
    if (voucher.number.trimmed().isEmpty())
        return;
    data::Query q(&companyYear);
    q.setSql(QStringLiteral("UPDATE TBLFACTRA SET FNTEDCT = '', PREFDCT = '', CBTEDCT = '' WHERE FNTEDCT = :fuente "
                            "AND PREFDCT = :prefijo AND CBTEDCT = :numero"));
    q.bind(QStringLiteral("fuente"), voucher.source.trimmed());
    q.bind(QStringLiteral("prefijo"), voucher.prefix.trimmed());
    q.bind(QStringLiteral("numero"), voucher.number.trimmed());
    q.execSql();
}

} // namespace zav
