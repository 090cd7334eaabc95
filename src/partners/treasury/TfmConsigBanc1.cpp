/*
 * Fills a deposit line from a picked pending instrument and leaves the bank's side to the user. It
 * reuses the base form's edit button flow, but with pairing off and nothing kept for an offset
 * line.
 */
#include "partners/treasury/TfmConsigBanc1.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

namespace zav {

TfmConsigBanc1::TfmConsigBanc1(QWidget* owner)
    : TfmConsigBanc(owner,
                    {"fmConsigBanc1", "Consignaciones Bancarias", 19, "19", "BANCO", false, "CONSIGNACION BANCARIA"})
{
    FOfferedStates = {BankVouchers::kPending};
    // Goes with the empty InsertOffsetLine of this class: with one line per instrument there is no
    // partner to pair.
    FPairsLines = false;
    FNumberAt = BankVouchers::NumberAt::AfterMeans;
}

void TfmConsigBanc1::dbgDetalleEditButtonClick()
{
    if (!tblDetalle->isEditing())
        return;
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    // Other columns, and accounts with a receivables or payables interface, go straight to
    // TfmNota's handling, passing over the base class's picker.
    if (column != QLatin1String("DESCMVK") || !descriptionPicksInstrument()) {
        TfmNota::dbgDetalleEditButtonClick();
        return;
    }
    if (pickInstrument(QString(), true))
        FillFromInstrument();
}

// Unlike the base version, this sets no pending value, offset account or party, and does not fill
// the third party.
void TfmConsigBanc1::FillFromInstrument()
{
    const BankVouchers::Instrument picked = BankVouchers::ReadInstrument(*tblPosfechados);
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    FDocumentValue = picked.value;
    set("CDGOCTA", tblFormaPago->lookup(QStringLiteral("CDGOPAG"), picked.means, QStringLiteral("CDGOCTA")).toString());
    set("DESCMVK", BankVouchers::DepositReference(picked));
    set("VRCRMVK", picked.value);
    set("VRDBMVK", 0.0);
    SetInstrumentColumnsReadOnly(true);
}

} // namespace zav
