/*
 * Gives TfmNota its form and dataset handlers, which fall into two groups. One group hands the
 * event on unchanged to the TfmMaestroDetalle handler of the same name. The other does nothing or
 * returns a fixed answer, and does not call the base class. When changing a handler, check which
 * group it is in, because the base behaviour runs only where it is called by name.
 */
#include "frame/TfmNota.h"

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

namespace zav {

// Completed here, ahead of the constructor and destructor, because make_unique and the
// unique_ptr's deleter both need the full type.
struct TfmNota::Components
{
};

TfmNota::TfmNota(QWidget* owner) : TfmMaestroDetalle(owner), m_components(std::make_unique<Components>()) {}

TfmNota::~TfmNota() = default;

void TfmNota::UpdateHeaderTotals() {}
void TfmNota::UnpostDetailLine() {}
void TfmNota::PostDetailLine() {}
void TfmNota::PostCustomerSupplierDocument(data::Table&, QChar, QChar) {}
// Accepts the line without looking at any field.
bool TfmNota::ValidateDetailLine() { return true; }
// Gives the text "0" at each call and reserves nothing, so ReleaseDocumentNumber has nothing to
// give back.
QString TfmNota::TakeNextDocumentNumber() { return QStringLiteral("0"); }
void TfmNota::ReleaseDocumentNumber() {}
void TfmNota::ApplyPeriodFilter() {}
void TfmNota::RecalcHeaderTotals() {}
bool TfmNota::EnsureThirdParty(const QString&, const QString&) { return false; }
QString TfmNota::numberingKind() const { return {}; }
void TfmNota::FormCreate() { TfmMaestroDetalle::FormCreate(); }
void TfmNota::tblMaestroAfterOpen(data::Dataset& d) { TfmMaestroDetalle::tblMaestroAfterOpen(d); }
void TfmNota::tblDetalleAfterOpen(data::Dataset& d) { TfmMaestroDetalle::tblDetalleAfterOpen(d); }
void TfmNota::tblMaestroBeforeInsert(data::Dataset& d) { TfmMaestroDetalle::tblMaestroBeforeInsert(d); }
void TfmNota::tblMaestroNewRecord(data::Dataset& d) { TfmMaestroDetalle::tblMaestroNewRecord(d); }
void TfmNota::tblMaestroBeforePost(data::Dataset& d) { TfmMaestroDetalle::tblMaestroBeforePost(d); }
void TfmNota::tblMaestroAfterPost(data::Dataset& d) { TfmMaestroDetalle::tblMaestroAfterPost(d); }
void TfmNota::tblMaestroAfterCancel(data::Dataset& d) { TfmMaestroDetalle::tblMaestroAfterCancel(d); }
void TfmNota::tblMaestroBeforeDelete(data::Dataset& d) { TfmMaestroDetalle::tblMaestroBeforeDelete(d); }
// Unlike the master handlers above, this one and tblMaestroCalcFields stop here: nothing is passed
// to TfmMaestroDetalle.
void TfmNota::tblMaestroAfterDelete(data::Dataset&) {}
void TfmNota::tblMaestroCalcFields(data::Dataset&) {}
void TfmNota::dtsMaestroDataChange() { TfmMaestroDetalle::dtsMaestroDataChange(); }
void TfmNota::dtsFuenteDataChange() {}
void TfmNota::FNTEDCTChange(data::Field&) {}
void TfmNota::CBTEDCTChange(data::Field&) {}
void TfmNota::FECHDCTValidate(data::Field&) {}
void TfmNota::sbtTipoClick() {}
void TfmNota::tbtRefrescarClick() {}
void TfmNota::tblDetalleBeforeInsert(data::Dataset& d) { TfmMaestroDetalle::tblDetalleBeforeInsert(d); }
void TfmNota::tblDetalleNewRecord(data::Dataset&) {}
void TfmNota::tblDetalleBeforePost(data::Dataset& d) { TfmMaestroDetalle::tblDetalleBeforePost(d); }
void TfmNota::tblDetalleBeforeDelete(data::Dataset& d) { TfmMaestroDetalle::tblDetalleBeforeDelete(d); }
void TfmNota::tblDetalleAfterDelete(data::Dataset& d) { TfmMaestroDetalle::tblDetalleAfterDelete(d); }
void TfmNota::VRDBMVKChange(data::Field&) {}
void TfmNota::VRCRMVKChange(data::Field&) {}
void TfmNota::CDGOCTAValidate(data::Field&) {}
void TfmNota::CDGOCTAChange(data::Field&) {}
void TfmNota::dbgDetalleColExit(int) {}
void TfmNota::dbgDetalleEditButtonClick() {}
// The answer is false for any key, and the event is not examined.
bool TfmNota::dbgDetalleKeyDown(QKeyEvent*) { return false; }
bool TfmNota::eventFilter(QObject* w, QEvent* e) { return TfmMaestroDetalle::eventFilter(w, e); }
// False here goes with the three accountTakes answers below, which are false whatever the account
// is.
bool TfmNota::locateLineAccount() { return false; }
bool TfmNota::accountTakesThirdParty() const { return false; }
bool TfmNota::accountTakesAnalysis() const { return false; }
bool TfmNota::accountTakesCostCentre() const { return false; }
QString TfmNota::accountInterface() const { return QStringLiteral("0"); }
void TfmNota::applyAccountColumns() {}
void TfmNota::pickOpenDocument(bool) {}
void TfmNota::buildHeaderPanel() {}
void TfmNota::postLine(QChar) {}
void TfmNota::rebuildHeaderFilter() {}
// The list is left as the caller passed it.
void TfmNota::takeNumberInto(QVariantList&) {}

} // namespace zav
