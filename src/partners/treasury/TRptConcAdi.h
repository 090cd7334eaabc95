#pragma once
// Listing of the additional concepts of one kind of document (the rows the
// concept window shows): one block per concept with its code, description,
// account and the account's name, percentage, side, base and whether it
// applies per document, on paper and on the text twin for character
// printers. Its title is the caption of the window that prints it.
#include "frame/prints/MasterListing.h"

#include <memory>

namespace zav {

class TfrmPreview;

class TRptConcAdi : public MasterListing
{
    Q_OBJECT
public:
    // kind: the TIPOIMP of the rows listed; title: the window's caption.
    TRptConcAdi(const QString& kind, const QString& title);
    ~TRptConcAdi() override;

    // Opens the concepts and the accounts their names come from (a table
    // that would not open is told and aborts silently).
    void OpenDatasets();

    // The preview of the concepts of kind under title, or the open preview of
    // that title brought forward (nullptr then, and when nothing was made).
    static TfrmPreview* Preview(const QString& kind, const QString& title);

    // How a row's side and base print.
    static QString SideText(const QString& side);
    static QString BaseText(const QVariant& onVat);

    void ReporteBeforePrint(report::ReportContext& context) override;

private:
    QString accountName(const QVariant& code) const;

    std::unique_ptr<data::Table> m_accounts;
};

} // namespace zav
