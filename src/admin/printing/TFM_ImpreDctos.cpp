/*
 * Prints a range of documents of one source, choosing the layout by the source's class. Create()
 * opens the source table behind the lookup, and the edits are then filtered by eventFilter(),
 * which also has checkSource() test the source when the focus leaves. Btn_ImprimirClick() collects
 * the edits into a Request, finds the source again and passes the request to one of five print
 * methods. Each of those settles the format and then prints through the report library or builds a
 * preview.
 */
#include "admin/printing/TFM_ImpreDctos.h"

#include "admin/rules/DocumentRangePrint.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/vouchers/TrptNotaEstandar.h"
#include "ledger/vouchers/VoucherPrints.h"
#include "partners/treasury/PaymentVoucherPrinting.h"
#include "partners/treasury/ReceiptPrinting.h"
#include "partners/treasury/TrptReciboCajaMnv.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"
#include "sales/prints/InvoiceRangePrint.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

using namespace DocumentRange;

namespace {

// The module codes go both to the format chooser and to the ReportLibrary call that prints the
// chosen format, so the two sides must keep using the same code.
const QString kChooserCaption = QStringLiteral("Seleccionar un formato");
const QString kPaymentModule = QStringLiteral("3");
const QString kReceiptModule = QStringLiteral("2");
const QString kInvoiceModule = QStringLiteral("5");

// The source and prefix edits keep letters and digits only; nothing else
// reaches them, not even the erasing key.
bool isCodeCharacter(QChar c)
{
    // Compares code units with the ASCII ranges, so accented letters and ñ are refused, which a
    // general letter test would let in.
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The first number keeps digits, the erasing key and the point.
bool isNumberCharacter(QChar c)
{
    // Backspace counts as valid here because eventFilter() passes it in as '\b'; without it a
    // mistyped first number could not be corrected with that key.
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || u == '.' || u == '\b';
}

// Shared by the print methods for an empty range. The numbers are trimmed here because the request
// holds them as typed.
void nothingInRange(const Request& request)
{
    Dialogs::info(QStringLiteral("No hay documentos de la fuente ") + request.source.trimmed() +
                  QStringLiteral(" con números entre ") + request.first.trimmed() + QStringLiteral(" y ") +
                  request.last.trimmed());
}

// Precondition: the data module exists and has a company-year connection, since neither pointer is
// tested here.
data::Connection& companyYear()
{
    return *dmGlobal->AdsLocal();
}

} // namespace

TFM_ImpreDctos::TFM_ImpreDctos(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("FM_ImpreDctos"));
    setWindowTitle(QString::fromUtf8("Impresión Documentos"));

    // The read-only table of sources, ordered by code, serves the lookup alone; the checks before
    // printing go through FindSource() on the company-year connection.
    tblFuente = makeTable(QStringLiteral("tblFuente"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblFuente->setReadOnly(true);
    dtsFuente = makeSource(tblFuente, QStringLiteral("dtsFuente"));
    // One description of the lookup, used by the search button and by F4 in the prefix, so both
    // offer the same list. The members are filled by position and must keep the order of the type.
    m_sources = {tblFuente,
                 dtsFuente,
                 QStringLiteral("CDGOFTE"),
                 QStringLiteral("DESCFTE"),
                 {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                 QStringLiteral("Seleccione un Tipo de Documento"),
                 false};

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QString::fromUtf8("Descripción Documentos "), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    layout->addWidget(group);
    auto* grid = new QGridLayout(group);

    Edt_TipoDoc = codeEdit(QStringLiteral("Edt_TipoDoc"), false);
    Edt_TipoDoc->setMaxLength(2);
    Sbt_TipoDcto = searchButton(Edt_TipoDoc, QStringLiteral("Sbt_TipoDcto"),
                                QStringLiteral("Buscar Tipo de Documento"), m_sources);
    Edt_prefijo = codeEdit(QStringLiteral("Edt_prefijo"), false);
    Edt_prefijo->setMaxLength(2);
    Edt_prefijo->setText(QStringLiteral("0"));
    // F4 in the prefix looks the source up too.
    MasterFormKit::OnF4(Edt_prefijo, [this] { runCommand([this] { lookUp(Edt_TipoDoc, m_sources); }); });
    // The spin box serves only as a pair of arrows beside the prefix: it is 18 pixels wide and
    // takes no focus. Its range of 0 to 12 without wrapping limits the stepping, not what can be
    // typed. It starts at 0, in step with the "0" placed in the edit.
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 12);
    UpDown1->setWrapping(false);
    UpDown1->setFocusPolicy(Qt::NoFocus);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    UpDown1->setFixedWidth(18);
    connect(UpDown1, &QSpinBox::valueChanged, this,
            [this](int value) { Edt_prefijo->setText(QString::number(value)); });
    // The spin control steps from the prefix typed.
    connect(Edt_prefijo, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The signal is held back because valueChanged would write the number over the text being
        // typed: "07" becomes the value 7 and would come back as "7". A prefix that is not a
        // number counts as 0, and 45 is held to 12 in the spin box while the edit keeps 45.
        // textEdited fires only for the user's own changes, so setText() from the spin box does
        // not come back here.
        const QSignalBlocker quiet(UpDown1);
        UpDown1->setValue(qBound(0, text.trimmed().toInt(), 12));
    });
    Edt_Inicial = codeEdit(QStringLiteral("Edt_Inicial"), false);
    Edt_Inicial->setMaxLength(6);
    Edt_Final = codeEdit(QStringLiteral("Edt_Final"), false);
    Edt_Final->setMaxLength(6);
    // Only these three edits pass through eventFilter(); Edt_Final is limited by its length alone.
    for (QLineEdit* edit : {Edt_TipoDoc, Edt_prefijo, Edt_Inicial})
        edit->installEventFilter(this);

    grid->addWidget(new QLabel(QStringLiteral("Tipo Documento :")), 0, 0);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(Edt_TipoDoc);
    sourceRow->addWidget(Sbt_TipoDcto);
    grid->addLayout(sourceRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Prefijo :")), 1, 0);
    auto* prefixRow = new QHBoxLayout;
    prefixRow->addWidget(Edt_prefijo);
    prefixRow->addWidget(UpDown1);
    grid->addLayout(prefixRow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Inicial :")), 2, 0);
    grid->addWidget(Edt_Inicial, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Final :")), 3, 0);
    grid->addWidget(Edt_Final, 3, 1);

    auto* buttons = new QHBoxLayout;
    Btn_Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Btn_Imprimir->setObjectName(QStringLiteral("Btn_Imprimir"));
    Btn_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Btn_Cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    buttons->addStretch(1);
    buttons->addWidget(Btn_Imprimir);
    buttons->addWidget(Btn_Cancelar);
    layout->addLayout(buttons);
    connect(Btn_Imprimir, &QPushButton::clicked, this, [this] { runCommand([this] { Btn_ImprimirClick(); }); });
    connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { closeForm(); });

    setTabOrder(Edt_TipoDoc, Edt_prefijo);
    setTabOrder(Edt_prefijo, Edt_Inicial);
    setTabOrder(Edt_Inicial, Edt_Final);
    setTabOrder(Edt_Final, Btn_Imprimir);
    setTabOrder(Btn_Imprimir, Btn_Cancelar);
    // Comes last because the size hint depends on the finished layout. The width is at least 320,
    // and the 0 leaves the height to the hint.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

// Opens the source table and tells the caller whether the window can be used. A SilentAbort ends
// it with no message from here, while a data error is shown with its text; both return false.
bool TFM_ImpreDctos::Create()
{
    try {
        OpenTableOrAbort(*tblFuente);
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError& error) {
        Dialogs::error(QStringLiteral("Error abriendo las tablas\n") + error.message());
        return false;
    }
    return true;
}

bool TFM_ImpreDctos::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the event, so the edit never sees the key; whatever is not swallowed
    // goes on to the base class. Combinations with Ctrl or Alt do not count as typing, which keeps
    // shortcuts working.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that type nothing (arrows, Delete, Enter, F4) pass.
        const bool typing = text.size() == 1 && (text.at(0).isPrint() || text.at(0) == u'\b') &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Backspace is told by its key code, as its text may be missing. The tests below read
        // text.at(0) only when the key is typing, and then the text has exactly one character.
        const bool erasing = key->key() == Qt::Key_Backspace;
        if (edit == Edt_Inicial) {
            if ((typing || erasing) && !isNumberCharacter(erasing ? QChar(u'\b') : text.at(0)))
                return true;
        } else {
            if (erasing || (typing && !isCodeCharacter(text.at(0))))
                return true;
            // The arrows step the prefix as its spin control does.
            if (edit == Edt_prefijo && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                // The spin box first takes the typed prefix and then steps, and its signal writes
                // the result back: "7" with the up arrow gives "8". At 12 the up arrow changes
                // nothing, nor does the down arrow at 0.
                UpDown1->setValue(qBound(0, Edt_prefijo->text().trimmed().toInt(), 12));
                UpDown1->stepBy(key->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
    }
    if (edit && (edit == Edt_TipoDoc || edit == Edt_prefijo) && event->type() == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        // Leaving for another window, or to close this one, checks nothing;
        // the print checks the source itself (one message, not two).
        const QWidget* next = QApplication::focusWidget();
        if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason &&
            next != Btn_Cancelar && next != Btn_Imprimir && isVisible())
            checkSource();
    }
    return TfmReportLauncher::eventFilter(watched, event);
}

void TFM_ImpreDctos::checkSource()
{
    // Putting the focus back on Edt_TipoDoc takes it from the edit the user had moved to. When
    // that is the prefix, its own FocusOut calls this method again while the first call is still
    // running; the flag stops a second message and a loop.
    if (m_checking)
        return;
    const QString code = Edt_TipoDoc->text().trimmed();
    // An empty source may be left; the print reports it as a missing field.
    if (code.isEmpty())
        return;
    m_checking = true;
    if (!FindSource(companyYear(), code)) {
        Dialogs::message(MsgIcon::Error, kUnknownSource, Ok, QStringLiteral("Error"));
        Edt_TipoDoc->setFocus(Qt::OtherFocusReason);
    }
    m_checking = false;
}

void TFM_ImpreDctos::Btn_ImprimirClick()
{
    // A single-character prefix is rewritten in the edit before the request is built, because the
    // request reads the edit. A prefix of two characters stays as typed.
    if (Edt_prefijo->text().trimmed().size() == 1)
        Edt_prefijo->setText(PrefixAsPrinted(Edt_prefijo->text()));
    const Request request{Edt_TipoDoc->text().trimmed(), Edt_prefijo->text().trimmed(), Edt_Inicial->text(),
                          Edt_Final->text()};
    // Completeness is tested before the source is looked up, so an empty field gets its own
    // message and costs no query.
    if (!IsComplete(request)) {
        Dialogs::message(MsgIcon::Error, kMissingFields, Ok, QStringLiteral("Error"));
        return;
    }
    // A source without its row prints nothing: no other kind's layout is
    // borrowed for it.
    const std::optional<Source> source = FindSource(companyYear(), request.source);
    if (!source) {
        Dialogs::message(MsgIcon::Error, kUnknownSource, Ok, QStringLiteral("Error"));
        Edt_TipoDoc->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The class stored with the source, not its code, selects the method. A new Route needs its
    // case here, or the button would do nothing for it.
    switch (RouteOfClass(source->sourceClass)) {
    case Route::PaymentVouchers:
        printPaymentVouchers(request);
        break;
    case Route::PartyNotes:
        printPartyNotes(*source, request);
        break;
    case Route::Invoices:
        printInvoices(request);
        break;
    case Route::CashReceipts:
        printCashReceipts(request);
        break;
    case Route::AccountingVouchers:
        printAccountingVouchers(request);
        break;
    }
}

void TFM_ImpreDctos::printPaymentVouchers(const Request& request)
{
    int choice = TfmDisenoFormato::Cancelled;
    QString name;
    {
        // The chooser lives only in this scope, so it is gone before any preview or print begins;
        // its answer and the format's name are copied out first.
        TfmDisenoFormato chooser(nullptr);
        choice = chooser.ChooseFormat(kPaymentModule, kChooserCaption);
        name = chooser.currentFormatName();
    }
    // Relies on the order of the choices: what lies below Zeravid, a cancelled dialog included,
    // prints nothing.
    if (choice < TfmDisenoFormato::Zeravid)
        return;
    if (choice == TfmDisenoFormato::Zeravid) {
        const int form =
            ShowMultiButtonDialog(QString::fromUtf8("Confirmación"), QStringLiteral("Tipo de Forma zeravid"),
                                  MsgIcon::Question, {QStringLiteral("20-07"), QStringLiteral("20-06")});
        // The answers count the buttons from 1, so 1 is "20-07" and 2 is "20-06". Any other answer
        // prints nothing and returns below.
        if (form == 1) {
            const QString title = PaymentVoucherPrinting::SupplierTitle();
            PreviewCommand(title, QStringLiteral("Error al imprimir el comprobante"),
                           [&]() -> std::unique_ptr<TrptRecPagoMnv> {
                               // The vouchers are read inside the callback, limited to the
                               // session's period, and copied by position into the report's own
                               // records; a change to the order of those members has to be
                               // followed here. LoadVouchers() returning 0 gives the message and
                               // no report.
                               QList<PaymentVoucherPrintData> vouchers;
                               for (const StationeryVoucher& v : PaymentVouchersOf(
                                        companyYear(), request, gParams.PeriodStart, gParams.PeriodEnd,
                                        gParams.ValueDecimals))
                                   vouchers << PaymentVoucherPrintData{v.key.source, v.key.prefix, v.key.number,
                                                                       v.netValue,   v.partyName,  v.conceptText};
                               auto report = std::make_unique<TrptRecPagoMnv>(&companyYear());
                               report->qrlTitulo->setCaption(title);
                               if (report->LoadVouchers(vouchers) == 0) {
                                   nothingInRange(request);
                                   return nullptr;
                               }
                               return report;
                           });
        } else if (form == 2) {
            try {
                HourglassCursor wait;
                ReportLibrary::ImprimirCmpte2006Rango(request.source, request.first, request.last);
            } catch (const ReportLibraryError& e) {
                // The library's own error is caught first because its text comes from message();
                // other exceptions give theirs through what(). Either way the window stays open
                // for another try.
                Dialogs::error(QString::fromUtf8("Error Generando Impresión\r") + e.message());
            } catch (const std::exception& e) {
                Dialogs::error(QString::fromUtf8("Error Generando Impresión\r") + QString::fromUtf8(e.what()));
            }
        }
        return;
    }
    // "Estándar" prints the library's range format of the payment vouchers.
    FormatLibraryPrint::Call(choice, name, [&](const QString& format, int folder) {
        HourglassCursor wait;
        // The standard choice brings its own format and folder, so the two arguments handed to the
        // callback are used only for the other formats.
        if (choice == TfmDisenoFormato::Standard)
            return ReportLibrary::ImprimirCompEgrRango(kPaymentModule, PaymentRangeFormat(), request.source,
                                                       request.first, request.last, kPaymentRangeFolder);
        return ReportLibrary::ImprimirCompEgrRango(kPaymentModule, format, request.source, request.first,
                                                   request.last, folder);
    });
}

void TFM_ImpreDctos::printPartyNotes(const Source& source, const Request& request)
{
    // A class without a note style prints nothing. Otherwise the style supplies the title, the
    // heading and the name field, while the voucher title comes from the source's own name, so one
    // report serves the different notes.
    const std::optional<NoteStyle> style = NoteStyleOfClass(source.sourceClass);
    if (!style)
        return;
    PreviewCommand(style->title, QStringLiteral("Error al imprimir el comprobante"),
                   [&]() -> std::unique_ptr<TrptNotaEstandar> {
                       auto report = std::make_unique<TrptNotaEstandar>(&companyYear());
                       report->qrlTitulo->setCaption(style->title);
                       report->qrlTitulo->setEnabled(false);
                       report->SetVoucherTitle(source.name);
                       report->SetHeading(style->heading);
                       report->SetFirstLineFields(QStringLiteral("CLPRDCT"), style->nameField);
                       // The filter is in place before OpenDatasets(), so the emptiness test below
                       // sees only the rows of the range and the session's period. Its values
                       // travel apart from its text.
                       const Filter filter = VoucherFilter(request, true, gParams.PeriodStart, gParams.PeriodEnd);
                       report->tblReport->setFilter(filter.text, filter.values);
                       report->tblReport->setFiltered(true);
                       // Each voucher shows its own source, prefix, number and date.
                       report->UseDetailKey(true);
                       report->OpenDatasets();
                       if (report->tblReport->isEmpty()) {
                           nothingInRange(request);
                           return nullptr;
                       }
                       // Asked only once there are rows, so the user gets no question about an
                       // empty print.
                       report->SetPageBreakPerDocument(Dialogs::confirm(
                           QString::fromUtf8("Hacer un salto de página después de cada documento ?"),
                           QStringLiteral("Confirmar")));
                       return report;
                   });
}

void TFM_ImpreDctos::printInvoices(const Request& request)
{
    const int choice = ShowMultiButtonDialog(
        QString::fromUtf8("Confirmación"), QString::fromUtf8("Formato de Impresión"), MsgIcon::Question,
        {QString::fromUtf8("Estándar"), QStringLiteral("PreImpreso"), QStringLiteral("Mva 25-03"),
         QStringLiteral("Mva 25-04"), QStringLiteral("Mva 25-12")});
    // Called only after a format is chosen and no preview of that title is open, so a cancelled
    // dialog costs no query. It keeps just the three key fields of each document; the print
    // routines get these keys and the connection.
    const auto keys = [&] {
        QList<InvoiceRangeKey> list;
        for (const DocumentKey& k : DocumentsOf(companyYear(), Layout::Invoice, request, {}, {}))
            list << InvoiceRangeKey{k.source, k.prefix, k.number};
        return list;
    };
    // The cases follow the order of the buttons above, counted from 1. A button added or moved
    // there changes the meaning of the numbers here and in the choice of the model below.
    switch (choice) {
    case 1: {
        // If a preview with this title is already open it is activated and nothing new is printed;
        // it has to be closed to see another range.
        if (ActivatePreviewIfOpen(InvoiceRangePrint::StandardTitle()))
            return;
        ParametrosFact params;
        // The standard layout needs the invoicing parameters, so they are read before the
        // documents and a failure ends the print with a message.
        if (!ReadInvoicingParameters(params, gParams.WorkPath)) {
            Dialogs::error(QString::fromUtf8("Verifique configuración módulo de facturación"));
            return;
        }
        const QList<InvoiceRangeKey> invoices = keys();
        if (invoices.isEmpty()) {
            nothingInRange(request);
            return;
        }
        InvoiceRangePrint::PrintStandard(&companyYear(), invoices, params);
        return;
    }
    case 2:
        FormatLibraryPrint::Run(kInvoiceModule, NoExtraButton, [&](const QString& format, int folder) {
            // The hourglass is inside the callback, so it covers the printing and not the time the
            // user takes to pick a format.
            HourglassCursor wait;
            return ReportLibrary::ImprimirFacturaRango(kInvoiceModule, format, request.source, request.first,
                                                       request.last, folder);
        });
        return;
    case 3:
    case 4:
    case 5: {
        const TrptFacMva::Model model = choice == 3   ? TrptFacMva::Model::Mva2503
                                        : choice == 4 ? TrptFacMva::Model::Mva2504
                                                      : TrptFacMva::Model::Mva2512;
        // Each model has a title of its own, so an open preview of one model does not stop another
        // from being printed.
        if (ActivatePreviewIfOpen(TrptFacMva::TitleOf(model)))
            return;
        const QList<InvoiceRangeKey> invoices = keys();
        if (invoices.isEmpty()) {
            nothingInRange(request);
            return;
        }
        InvoiceRangePrint::PrintPreprinted(&companyYear(), model, invoices);
        return;
    }
    default:
        return;
    }
}

void TFM_ImpreDctos::printCashReceipts(const Request& request)
{
    // Run() prints the library's formats through the callback and returns the choice. Only Zeravid
    // is left to this method, which builds that report itself; after any other answer, cancelling
    // included, there is nothing more to do.
    const int choice = FormatLibraryPrint::Run(
        kReceiptModule, StandardButton | ZeravidButton, [&](const QString& format, int folder) {
            HourglassCursor wait;
            return ReportLibrary::ImprimirRecCajaRango(kReceiptModule, format, request.source, request.first,
                                                       request.last, folder);
        });
    if (choice != TfmDisenoFormato::Zeravid)
        return;
    PreviewCommand(QStringLiteral("RECIBO DE CAJA"), QStringLiteral("Error al imprimir el recibo"),
                   [&]() -> std::unique_ptr<TrptReciboCajaMnv> {
                       // Works as for the payment vouchers, but each record also carries the date
                       // and the party's address. The fields are filled by position, so their
                       // order must match ReceiptPrintData. With no receipts loaded the user gets
                       // the message and no report is returned.
                       QList<ReceiptPrintData> receipts;
                       for (const StationeryVoucher& v : ReceiptsOf(companyYear(), request, gParams.ValueDecimals))
                           receipts << ReceiptPrintData{v.key.source,  v.key.prefix, v.key.number,
                                                        v.date,        v.netValue,   v.partyName,
                                                        v.partyAddress, v.conceptText};
                       auto report = std::make_unique<TrptReciboCajaMnv>(&companyYear());
                       if (report->LoadReceipts(receipts) == 0) {
                           nothingInRange(request);
                           return nullptr;
                       }
                       return report;
                   });
}

void TFM_ImpreDctos::printAccountingVouchers(const Request& request)
{
    const int choice =
        ShowMultiButtonDialog(QString::fromUtf8("Confirmación"), QString::fromUtf8("Formato de Impresión"),
                              MsgIcon::Question, {QString::fromUtf8("Estándar"), QStringLiteral("Zeravid")});
    // Both branches take the same range and differ only in the layout; closing the dialog matches
    // neither and prints nothing.
    if (choice == 1)
        PrintVoucherRange(companyYear(), request.source, request.first, request.last);
    else if (choice == 2)
        PrintVoucherRangePreprinted(companyYear(), request.source, request.first, request.last);
}

} // namespace zav
