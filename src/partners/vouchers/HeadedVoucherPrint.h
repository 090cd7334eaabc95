#pragma once
// The standard print of the vouchers whose header names a bank or a party
// (the bank vouchers, the customer and supplier notes): the window's title,
// the source's name as the voucher's, the header's first line under its
// heading with the code and name fields given, the beneficiary shown or not
// when the heading says (else as the layout has it).
// It reads the stored voucher by the key of the header's current row, since
// the preview may outlive the window; an open preview of the title comes
// forward instead. Nothing while the header is being inserted or is empty.
#include <QString>
#include <optional>

namespace zav {

namespace data {
class Table;
}

struct VoucherHeading
{
    QString caption;   // "Banco:", "Cliente:", "Proveedor:"
    QString codeField; // of the header: BANCDCT, CLPRDCT
    QString nameField; // its look-up name: NombBan, Cliente, Proveedor
    std::optional<bool> beneficiary;
};

void PrintHeadedVoucher(const QString& title, data::Table& header, const VoucherHeading& heading);

} // namespace zav
