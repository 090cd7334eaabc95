#pragma once
// The prints of accounting vouchers, callable without a window: the journal
// voucher window prints the voucher it shows, and the document-range prints
// of other modules print a range of one source, through these.
//
//   PrintVoucherStandard(companyYear, source, prefix, number)
//       the standard layout ("NOTA CONTABILIDAD") of one voucher; the
//       voucher title is the source's name.
//   PrintVoucherPreprinted(companyYear, source, prefix, number)
//       the pre-printed layout ("NOTA CONTABLE") of one voucher.
//   PrintVoucherRange(companyYear, source, first, last)
//       the standard layout of the source's vouchers numbered first..last
//       dated in the session's period, each with its own key and date; asks
//       "Hacer un salto de página después de cada documento ?" (Yes: every
//       document after the first starts a page, graphic and twin).
//   PrintVoucherRangePreprinted(companyYear, source, first, last)
//       the pre-printed layout of the source's vouchers first..last, of
//       any date.
//
// Each first brings an open preview of its title forward and does nothing
// else when there is one. Otherwise the report runs into a new preview,
// which it lives as long as (so the preview's text print can run the text
// twin). Numbers shorter than six digits are zero-filled on the left; every
// value reaches the database as a bound parameter. Nothing to print is told
// to the user. Returns the new preview, or nullptr when none was made.
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

class TfrmPreview;

inline constexpr const char* kVoucherStandardTitle = "NOTA CONTABILIDAD";
inline constexpr const char* kVoucherPreprintedTitle = "NOTA CONTABLE";

TfrmPreview* PrintVoucherStandard(data::Connection& companyYear, const QString& source, const QString& prefix,
                                  const QString& number);
TfrmPreview* PrintVoucherPreprinted(data::Connection& companyYear, const QString& source, const QString& prefix,
                                    const QString& number);
TfrmPreview* PrintVoucherRange(data::Connection& companyYear, const QString& source, const QString& first,
                               const QString& last);
TfrmPreview* PrintVoucherRangePreprinted(data::Connection& companyYear, const QString& source, const QString& first,
                                         const QString& last);

// The name (DESCFTE) of a source of the company-year; empty when unknown.
QString VoucherSourceName(data::Connection& companyYear, const QString& source);

} // namespace zav
