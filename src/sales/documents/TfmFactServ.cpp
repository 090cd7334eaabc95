#include "sales/documents/TfmFactServ.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/ServiceInvoice.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace zav {

TfmFactServ::TfmFactServ(QWidget* owner) : InvoiceWindow(owner)
{
    setObjectName(QStringLiteral("fmFactServ"));
    setWindowTitle(QString::fromUtf8("Facturación de Servicios"));
    TblServicios = makeTable(QStringLiteral("TblServicios"), QStringLiteral("TBLCFAEF"), QStringLiteral("CONCCFE"));
    dtsServicios = makeSource(TblServicios, QStringLiteral("dtsServicios"));

    // The lines: the concept's income account and its description, the
    // order column kept as stored, quantity, value and discount, then the
    // concept's VAT class and percent, which the grid does not change.
    struct Column
    {
        const char* field;
        const char* title;
        bool readOnly;
    };
    for (const Column& c : {Column{"CDGOINV", "Cuenta", false}, Column{"DESCFAC", "Descripción", false},
                            Column{"ORDENPR", "O.P.", true}, Column{"CANSFAC", "Cantidad", false},
                            Column{"VUVTFAC", "Valor Unitario", false}, Column{"PDESFAC", "% Descto", false},
                            Column{"GRAVAME", "Tipo", true}, Column{"PIVAFAC", "% I.V.A.", true},
                            Column{"TOTAL", "Total", true}, Column{"NOTAS", "Notas", true}})
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 0, c.readOnly);
    {
        ui::GridColumn description = dbgDetalle->column(1);
        description.upperCase = true;
        dbgDetalle->setColumn(1, description);
        // The class shows as the entry of its list the code stands for.
        ui::GridColumn taxClass = dbgDetalle->column(6);
        taxClass.displayText = [](const QVariant& value) {
            const QString code = value.toString().trimmed();
            for (const char* entry : {"G - Gravado", "E - Exento", "X - Excluido"})
                if (!code.isEmpty() && QString::fromLatin1(entry).startsWith(code + QLatin1Char(' ')))
                    return QString::fromLatin1(entry);
            return code;
        };
        taxClass.width = dbgDetalle->fontMetrics().horizontalAdvance(QStringLiteral("X - Excluido")) + 16;
        dbgDetalle->setColumn(6, taxClass);
    }
    // The service picker and the notes editor open on a double click of
    // their column too.
    connect(dbgDetalle, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const QString field = dbgDetalle->columnFieldName(index.column());
        if (field == QLatin1String("NOTAS"))
            runCommand([this] { EditNotes(); });
        else if (field == QLatin1String("CDGOINV"))
            runCommand([this] { PickService(); });
    });
    for (const char* name : {"SubTotal", "VlrDcto", "VlrIVA", "TOTAL"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { LineCalcFields(d); };
    tblDetalle->onNewRecord = [this](data::Dataset& d) { LineNewRecord(d); };
    pgcDetalle->setTabText(pgcDetalle->indexOf(tbsArticulos), QStringLiteral("Detalle"));
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Detalle Factura"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Facturas"));
    // The header speaks of the invoice: its own captions in place of the
    // base's, which the other sales documents keep.
    RenameCaptions({{"Número", "Factura No."},
                    {"Orden Cliente", "O. Compra"},
                    {"Vendedor", "Rep. Venta"},
                    {"Fecha", "Fecha Factura"},
                    {"Forma Pago", "Forma de Pago"}});
    // A service has no cost: the panel shows no margin.
    for (QLabel* label : tbsArticulos->findChildren<QLabel*>())
        if (label == lblUtil || label->text() == QLatin1String("% Ut."))
            label->setVisible(false);
    // Services are not shipped.
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsEnvio), false);
    buildConceptsPage();
    afterCustomer = dblcbSRep;
}

TfmFactServ::~TfmFactServ() = default;

// ---------------------------------------------------------------------------
// Opening

std::unique_ptr<SalesDocument> TfmFactServ::MakeDocument(const SalesDocumentTables& tables)
{
    return std::make_unique<ServiceInvoiceDocument>(dmGlobal->AdsLocal(), tables);
}

void TfmFactServ::FormCreate()
{
    InvoiceWindow::FormCreate();
    OpenTableOrAbort(*TblServicios);
}

void TfmFactServ::ApplyPeriodFilter()
{
    // The session period's invoices that bill no customer order nor a
    // remission (each kind deletes and annuls by its own rules).
    tblMaestro->setFilter(QStringLiteral("FECHFAC >= :desde AND FECHFAC <= :hasta AND PEDIPDC = '' AND NUMREMI = ''"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    tblMaestro->setFiltered(true);
}

QDate TfmFactServ::NewInvoiceDate() const
{
    return ServiceInvoice::DefaultDate(QDate::currentDate(), gParams.PeriodStart, gParams.PeriodEnd);
}

QString TfmFactServ::PrintLead() const
{
    return ServiceInvoice::kPrintLead;
}

// ---------------------------------------------------------------------------
// Lines

void TfmFactServ::tblDetalleAfterOpen(data::Dataset& dataset)
{
    InvoiceWindow::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) { AccountValidate(f); };
    WatchLineFigures(dataset);
}

void TfmFactServ::AccountValidate(data::Field& field)
{
    if (field.asString().trimmed().isEmpty())
        return;
    const QString refusal = ServiceInvoice::LineAccountRefusal(*dmGlobal->AdsLocal(), field.asString());
    if (refusal.isEmpty())
        return;
    Dialogs::error(refusal);
    throw data::OperationAborted();
}

void TfmFactServ::LineCalcFields(data::Dataset& d)
{
    const ServiceInvoice::LineFigures f = LineFiguresOf(d);
    factSet(d, "SubTotal", f.subtotal);
    factSet(d, "VlrDcto", f.discount);
    factSet(d, "VlrIVA", f.vat);
    factSet(d, "TOTAL", f.total);
}

void TfmFactServ::LineNewRecord(data::Dataset& dataset)
{
    // The date and the key come from the header as the line is written.
    NewLineDefaults(dataset, {"CDGOCLI", "CDGORPV", "ZONAFAC", "FECHFAC"});
}

void TfmFactServ::PickService()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    TblServicios->refresh();
    if (SearchDialog().SearchTable(nullptr, TblServicios,
                                   {QStringLiteral("CONCCFE"), QStringLiteral("DESCCFE"), QStringLiteral("VALOR")},
                                   {QString::fromUtf8("Código"), QString::fromUtf8("Descripción"), QStringLiteral("Valor")},
                                   QStringLiteral("Seleccione un servicio")) != TfmSrchDlg::mrOk)
        return;
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(factText(*TblServicios, "CNTACFE"));
    factSet(*tblDetalle, "DESCFAC", factText(*TblServicios, "DESCCFE"));
    factSet(*tblDetalle, "GRAVAME", factText(*TblServicios, "TMERMIN"));
    const QString vatCode = factText(*TblServicios, "CDGOIVA");
    factSet(*tblDetalle, "CDGOIVA", vatCode);
    // The percent of the concept's VAT parameter: none for a concept that
    // names no parameter (exempt and excluded ones).
    factSet(*tblDetalle, "PIVAFAC",
            vatCode.isEmpty() ? 0.0
                              : tblPaiva->lookup(QStringLiteral("CDGOIVA"), vatCode, QStringLiteral("PORCIVA")).toDouble());
    tblDetalle->fieldByName(QStringLiteral("VUVTFAC"))->setAsFloat(factNumber(*TblServicios, "VALOR"));
}

void TfmFactServ::EditNotes()
{
    // A saved line is not changed singly; its notes went with it.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    dbgDetalle->submitCell();
    EditLineNotes();
}

bool TfmFactServ::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && dbgDetalle->hasFocus() &&
        tblDetalle->state() == data::DatasetState::Insert) {
        const QString field = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
        if (field == QLatin1String("NOTAS")) {
            runCommand([this] { EditNotes(); });
            return true;
        }
        if (field == QLatin1String("CDGOINV")) {
            runCommand([this] { PickService(); });
            return true;
        }
    }
    return InvoiceWindow::FormKeyDown(event);
}

} // namespace zav
