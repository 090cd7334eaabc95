#pragma once
// The fiscal variant of an invoice window (Parent: any of the four on
// InvoiceWindow, TfmFactInv, TfmFactCons, TfmFactRemision, TfmFactServ): the
// same entry, core, posting and prints, with its own fiscal engine
// (FiscalInvoiceLink). What changes:
//  - the list shows the period's fiscal invoices only;
//  - a new invoice is refused while the fiscal memory is not open;
//  - a header saved shows "TEMPORAL" under "Factura Fiscal" until the
//    confirmed save gives it its fiscal number, in the save's own unit;
//  - the invoice is paid in cash for the register when its credit line is
//    of type "01" and the invoicing parameters apply cash sales.
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "sales_reports/fiscal/FiscalInvoiceLink.h"

#include <QGridLayout>
#include <QLabel>

namespace zav {

template <class Parent> class FiscalInvoiceWindow : public Parent
{
public:
    // closeWithoutEngine: the window does not open when the fiscal memory
    // cannot be opened (else it opens and refuses new invoices).
    FiscalInvoiceWindow(QWidget* owner, const QString& caption, bool closeWithoutEngine)
        : Parent(owner), m_closeWithoutEngine(closeWithoutEngine)
    {
        this->setWindowTitle(caption);
        auto* grid = qobject_cast<QGridLayout*>(this->pnlCabecera->layout());
        auto* label = new QLabel(QStringLiteral("Factura Fiscal"), this->pnlCabecera);
        label->setObjectName(QStringLiteral("lblFiscal"));
        dedFiscal = ui::bind<ui::DBEdit>(this->dtsMaestro, QStringLiteral("FFISCAL"), QStringLiteral("dedFiscal"),
                                         this->pnlCabecera);
        dedFiscal->setControlReadOnly(true);
        dedFiscal->setFocusPolicy(Qt::NoFocus);
        dedFiscal->setBackgroundRole(QPalette::ToolTipBase);
        dedFiscal->setAutoFillBackground(true);
        if (grid) {
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(dedFiscal, row, 1, 1, 2);
        }
    }

    void ApplyPeriodFilter() override
    {
        Parent::ApplyPeriodFilter();
        FiscalInvoiceLink::NarrowToFiscalInvoices(*this->tblMaestro);
    }

    FiscalInvoiceLink& fiscalLink() { return m_link; }
    ui::DBEdit* dedFiscal = nullptr;

protected:
    void FormCreate() override
    {
        Parent::FormCreate();
        if (m_link.Open() != 0 && m_closeWithoutEngine)
            throw data::OperationAborted();
    }

    void tblMaestroBeforeInsert(data::Dataset& dataset) override
    {
        if (m_link.RefusesNewInvoice())
            throw data::OperationAborted();
        Parent::tblMaestroBeforeInsert(dataset);
    }

    void tblMaestroNewRecord(data::Dataset& dataset) override
    {
        Parent::tblMaestroNewRecord(dataset);
        dataset.fieldByName(QStringLiteral("FFISCAL"))->setAsString(FiscalInvoiceLink::kTemporal);
    }

    void ConfirmedSaveWrites(const PostingContext& context) override
    {
        Parent::ConfirmedSaveWrites(context);
        data::Table& header = *this->tblMaestro;
        const auto text = [&header](const char* field) {
            return header.fieldByName(QString::fromLatin1(field))->asString().trimmed();
        };
        const bool paidInCash = text("TIPOLIN") == QLatin1String("01") && this->document().params.CashSales;
        m_link.WriteInUnit(*header.store(), text("FNTEFAC"), text("PREFFAC"), text("CBTEFAC"), paidInCash);
    }

    void ConfirmedSaveEnded(bool committed) override
    {
        m_link.UnitEnded(committed, *this->tblMaestro->store());
        Parent::ConfirmedSaveEnded(committed);
    }

private:
    FiscalInvoiceLink m_link;
    bool m_closeWithoutEngine = false;
};

} // namespace zav
