/*
 * Lets the user pick one open document of a customer or supplier and keeps its key, amounts and
 * reference text for the caller. SelectDocument clears the old results, chooses the columns for
 * the working month and party kind, narrows the caller's table to rows with a balance and runs the
 * dialog. okClicked or addClicked fills the F members before accepting, and the caller reads them
 * after a result of 1. The data sources and the table's filter are borrowed for one run and
 * released at its end, so the dialog can be used again with other tables.
 */
#include "frame/forms/TfmDocumentos.h"
#include "frame/core/DocumentCodes.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/TfmAddDocumento.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace zav {

namespace {

// The grid writes numbers plainly; the money columns take the session's
// currency mask instead.
class CurrencyColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Turns the cell's text back into a number and writes it with the mask in gParams.ValueFormat.
    // An empty cell, an empty mask or a text that is no number falls back to the plain display, so
    // nothing is shown as a false zero.
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        QString text = value.toString();
        if (text.isEmpty() || gParams.ValueFormat.isEmpty())
            return QStyledItemDelegate::displayText(value, locale);
        text.replace(os::SystemLocale::decimalSeparator(), QLatin1Char('.'));
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            return QStyledItemDelegate::displayText(value, locale);
        return report::DisplayFormat::formatFloat(number, gParams.ValueFormat);
    }
};

// The caller's filter on the document table, given back however the dialog
// ends.
class SavedFilter
{
public:
    // Takes down the filter text, its parameters and whether it was switched on; all three are
    // needed to give the table back as it was. A null table makes the object do nothing.
    explicit SavedFilter(data::Table* table) : m_table(table)
    {
        if (!table)
            return;
        m_filter = table->filter();
        m_params = table->filterParams();
        m_filtered = table->filtered();
    }
    // Runs on every way out of the scope, early return or exception. A DataError has to be caught
    // here, because an exception leaving a destructor ends the program.
    ~SavedFilter()
    {
        if (!m_table)
            return;
        try {
            m_table->setFilter(m_filter, m_params);
            m_table->setFiltered(m_filtered);
        } catch (const data::DataError&) {
            // The filter was the caller's own and took before; nothing to add.
        }
    }
    // Not copyable: a second copy would put the old filter back at the end of its own, shorter
    // life.
    SavedFilter(const SavedFilter&) = delete;
    SavedFilter& operator=(const SavedFilter&) = delete;

    QString filter() const { return m_filter; }
    QVariantMap params() const { return m_params; }

private:
    data::Table* m_table;
    QString m_filter;
    QVariantMap m_params;
    bool m_filtered = false;
};

// One grid column with its field name in the customer table and in the supplier table. A null name
// means that the column has no counterpart there or that its name is worked out for the month in
// prepareColumns.
struct ListedColumn
{
    const char* customer;
    const char* supplier;
    const char* title;
};

// The customer table's number field. Supplier lists carry NUDOMFP instead, so a click on their
// number title does not open the invoice search.
const char* const kNumberColumn = "NUDOMFC";

} // namespace

TfmDocumentos::TfmDocumentos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDocumentos"));
    setModal(true);
    resize(760, 420);

    auto* layout = new QVBoxLayout(this);
    auto* partyRow = new QHBoxLayout;
    lblParty = new QLabel(this);
    lblParty->setObjectName(QStringLiteral("lblParty"));
    dedCode = new ui::DBEdit(this);
    dedCode->setObjectName(QStringLiteral("dedCode"));
    // The party row is shown, not edited: typing here would edit the
    // customer or supplier record itself.
    dedCode->setControlReadOnly(true);
    sbSrchCust = new QToolButton(this);
    sbSrchCust->setObjectName(QStringLiteral("sbSrchCust"));
    sbSrchCust->setText(QStringLiteral("..."));
    dedName = new ui::DBEdit(this);
    dedName->setObjectName(QStringLiteral("dedName"));
    dedName->setControlReadOnly(true);
    partyRow->addWidget(lblParty);
    partyRow->addWidget(dedCode);
    partyRow->addWidget(sbSrchCust);
    partyRow->addWidget(dedName, 1);
    layout->addLayout(partyRow);

    pnlSearch = new QWidget(this);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    auto* searchRow = new QHBoxLayout(pnlSearch);
    searchRow->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("Factura a Buscar"), pnlSearch);
    edtSearch = new QLineEdit(pnlSearch);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    btnSearch = new QPushButton(QStringLiteral("..."), pnlSearch);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnSearch);
    layout->addWidget(pnlSearch);
    pnlSearch->hide();

    dbgEntries = new ui::DBGrid(this);
    dbgEntries->setObjectName(QStringLiteral("dbgEntries"));
    dbgEntries->setReadOnly(true);
    dbgEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgEntries->setSelectionMode(QAbstractItemView::SingleSelection);
    // Grid columns 5 to 8 are the balance, debits, credits and VAT value of prepareColumns. The
    // numbers hold because the five columns before them exist for both kinds of party and are
    // never skipped; a column inserted ahead of them means shifting this range and the indexes
    // there.
    auto* money = new CurrencyColumnDelegate(dbgEntries);
    for (int column = 5; column <= 8; ++column)
        dbgEntries->setItemDelegateForColumn(column, money);
    layout->addWidget(dbgEntries, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Adicionar  Documento"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter takes the selected document through this button; the other two buttons are kept out of
    // autoDefault so that focus does not hand Enter to them.
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnAdd);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TfmDocumentos::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfmDocumentos::addClicked);
    connect(sbSrchCust, &QToolButton::clicked, this, &TfmDocumentos::searchParty);
    connect(dbgEntries, &QAbstractItemView::doubleClicked, this, &TfmDocumentos::okClicked);
    // The title click gives only a position, so the column's field name is looked up after a range
    // check. The name decides, not the position, so the number column may move without breaking
    // the search.
    connect(dbgEntries, &ui::DBGrid::titleClicked, this, [this](int column) {
        if (column >= 0 && column < dbgEntries->columnCount() &&
            dbgEntries->column(column).fieldName.compare(QLatin1String(kNumberColumn), Qt::CaseInsensitive) == 0)
            showInvoiceSearch();
    });
    connect(btnSearch, &QPushButton::clicked, this, &TfmDocumentos::findInvoice);
    // Lets eventFilter see the edit's keys before the edit does.
    edtSearch->installEventFilter(this);
}

TfmDocumentos::~TfmDocumentos() = default;

void TfmDocumentos::setPartySearchVisible(bool visible)
{
    sbSrchCust->setVisible(visible);
}

// Returns 1 when a document was picked or added and 0 in all other cases: a cancel, no usable
// table, a month out of range, a table that will not open or a data error. Documents must lead to
// a data::Table, since the filter is set on it; party and line may be null.
int TfmDocumentos::SelectDocument(const QString& kind, data::DataSource* documents, data::Table* returned,
                                  data::Table* party, data::DataSource* line, data::DataSource* returnedSource,
                                  data::DataSource* partySource)
{
    Q_UNUSED(returned);
    Q_UNUSED(returnedSource);
    // Results of an earlier run are cleared first, so a cancel or an early return cannot leave the
    // previous document's key or amounts behind.
    FReferenceText.clear();
    FPartyCode.clear();
    FDocumentBalance = FMonthDebits = FMonthCredits = FVatValue = FInitialValue = 0.0;
    FPickedType.clear();
    FPickedPrefix.clear();
    FPickedNumber.clear();
    FPickedOriginNumber.clear();

    if (line && line->dataSet() && line->dataSet()->active()) {
        data::Dataset* ds = line->dataSet();
        // The date is taken from FECHMVK; a line table without that field gives its first field of
        // type Date instead.
        data::Field* date = ds->findField(QStringLiteral("FECHMVK"));
        if (!date) {
            for (data::Field* f : ds->fields())
                if (f->dataType() == data::FieldType::Date) {
                    date = f;
                    break;
                }
        }
        if (date && !date->isNull())
            FLineDate = date->asDateTime().date();
    }

    m_documents = documents;
    // The cast gives null for a dataset that is no data::Table, and the null check below then ends
    // the call, as it does for a missing source.
    m_documentTable = documents ? dynamic_cast<data::Table*>(documents->dataSet()) : nullptr;
    m_party = party;
    m_partySource = partySource;
    if (!m_documentTable)
        return 0;

    // Text that is no number converts to 0 and is refused by the range check along with other bad
    // months. The check has to come first, because the month is built into column names below.
    const int month = gParams.Month.toInt();
    if (month < 1 || month > kClosingMonth) {
        Dialogs::error(QStringLiteral("El mes de trabajo no es válido para consultar documentos"));
        return 0;
    }
    m_balanceColumn = BalanceColumnForMonth(month);
    if (month == kClosingMonth) {
        m_debitColumn = QStringLiteral("MDBCLOSE");
        m_creditColumn = QStringLiteral("MCRCLOSE");
    } else {
        // The month is written with two digits, so March reads MDB03 and MCR03 and December MDB12
        // and MCR12. The closing month has names of its own and is handled above.
        m_debitColumn = QStringLiteral("MDB%1").arg(month, 2, 10, QLatin1Char('0'));
        m_creditColumn = QStringLiteral("MCR%1").arg(month, 2, 10, QLatin1Char('0'));
    }

    // Blanks and case do not matter in the kind, but any text other than CLIENTES means suppliers.
    // The flag set here later picks the field names in prepareColumns and okClicked.
    m_customers = kind.trimmed().toUpper() == QStringLiteral("CLIENTES");
    QString codeField;
    QString nameField;
    if (m_customers) {
        setWindowTitle(QStringLiteral("Cuentas por Cobrar"));
        lblParty->setText(QStringLiteral("Clientes"));
        sbSrchCust->setToolTip(QStringLiteral("Buscar Cliente"));
        codeField = QStringLiteral("CDGOCLI");
        nameField = QStringLiteral("NOMBCLI");
        m_searchCaption = QStringLiteral("Seleccione un Cliente");
        m_addCaption = QStringLiteral("Adicionar Documento Cliente");
    } else {
        setWindowTitle(QStringLiteral("Cuentas por Pagar"));
        lblParty->setText(QStringLiteral("Proveedor"));
        sbSrchCust->setToolTip(QStringLiteral("Buscar Proveedor"));
        codeField = QStringLiteral("CDGOPRV");
        nameField = QStringLiteral("NOMBPRV");
        m_searchCaption = QStringLiteral("Seleccione un Proveedor");
        m_addCaption = QStringLiteral("Adicionar Documento Proveedor");
    }
    m_searchFields = {codeField, nameField};
    pnlSearch->hide();

    // Tables the caller already opened are left as they are. A failed opening arrives as
    // SilentAbort and ends the call with 0 before the filter has been touched.
    try {
        if (!m_documentTable->active())
            OpenTableOrAbort(*m_documentTable);
        if (party && !party->active())
            OpenTableOrAbort(*party);
    } catch (const SilentAbort&) {
        return 0;
    }

    // Taken before the filter changes and alive until the function returns, so the caller's filter
    // comes back only after the grid and edits have let go of their sources.
    SavedFilter saved(m_documentTable);
    int result = 0;
    try {
        // The balance column is one of the table's own names, never typed
        // by the user; the caller's filter keeps its own parameters.
        const QString open = m_balanceColumn + QStringLiteral(" <> 0");
        // The parentheses keep the caller's filter whole: "A OR B" becomes "(A OR B) AND balance
        // <> 0", whereas without them the AND would bind to B alone and rows matching A would show
        // with no balance.
        if (saved.filter().trimmed().isEmpty())
            m_documentTable->setFilter(open);
        else
            m_documentTable->setFilter(QStringLiteral("(") + saved.filter() + QStringLiteral(") AND ") + open,
                                       saved.params());
        m_documentTable->setFiltered(true);

        dedCode->setDataSource(partySource);
        dedCode->setDataField(codeField);
        dedName->setDataSource(partySource);
        dedName->setDataField(nameField);
        dbgEntries->setDataSource(documents);
        prepareColumns();
        // The keyboard starts on the documents, where the arrows choose one
        // and Enter takes it, not on the party's code shown above them.
        dbgEntries->setFocus(Qt::OtherFocusReason);
        // The slots have filled the F members by the time exec() returns Accepted; here that only
        // becomes the 1 the caller tests.
        result = exec() == QDialog::Accepted ? 1 : 0;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        result = 0;
    }
    // The dialog may be shown again with other sources: let go of these.
    dbgEntries->setDataSource(nullptr);
    dedCode->setDataSource(nullptr);
    dedName->setDataSource(nullptr);
    return result;
}

// Builds the column list anew for each run, since the field names depend on the party kind and the
// month. The index of a row in specs is also its meaning in the switch and the range tests below,
// so rows cannot be reordered without changing those.
void TfmDocumentos::prepareColumns()
{
    static const ListedColumn specs[] = {
        {"TIDOMFC", "TIDOMFP", "Td"},
        {"PREFMFC", "PREFMFP", "Prefijo"},
        {"NUDOMFC", "NUDOMFP", "Documento"},
        {"VCTOMFC", "VCTOMFP", "Vence"},
        {"REFEMFC", "REFEMFP", "Referencia"},
        {nullptr, nullptr, nullptr}, // balance
        {nullptr, nullptr, "    Débitos    "},
        {nullptr, nullptr, "    Créditos    "},
        {"VIVAMFC", "VIVAMFP", "    Vr. Iva    "},
        {"ORFTMFC", "ORFTMFP", "Ft. Orig"},
        {"ORPRMFC", "ORPRMFP", "Pref. Orig."},
        {"ORDCMFC", "ORDCMFP", "Doc. Orig."},
        {"ORFCMFC", "ORFCMFP", "Fecha Orig"},
        {"NUPDMFC", "NUPDMFP", "Orden No."},
        {"DESCMFC", "DESCMFP", "Descripción"},
        {"VALOINI", "VALOINI", "VR INICIAL"},
        {"CREDLINE", nullptr, "CL"},
        {"ENTILIN", nullptr, "Entidad"},
        {"TYPELIN", nullptr, "LT"},
    };
    QList<ui::GridColumn> columns;
    for (int i = 0; i < int(std::size(specs)); ++i) {
        ui::GridColumn c;
        // Rows 5 to 7 take the month's names found by SelectDocument. Row 5 must set its title
        // here as well, because its entry in specs has none to fall back on.
        switch (i) {
        case 5:
            c.fieldName = m_balanceColumn;
            c.title = m_customers ? QStringLiteral("   Total   ") : QStringLiteral("    Total    ");
            break;
        case 6:
            c.fieldName = m_debitColumn;
            break;
        case 7:
            c.fieldName = m_creditColumn;
            break;
        default:
            // A null name turns into an empty string, which drops the column further down; that is
            // how CREDLINE, ENTILIN and TYPELIN disappear for suppliers.
            c.fieldName = QString::fromLatin1(m_customers ? specs[i].customer : specs[i].supplier);
            break;
        }
        if (c.title.isEmpty())
            c.title = QString::fromUtf8(specs[i].title);
        if (i >= 5 && i <= 8)
            c.width = 100;
        if (c.fieldName.isEmpty())
            continue;
        // The credit-line columns are no fields of the open-document table;
        // they show only where a table carries them.
        if (i >= 16 && !m_documentTable->findField(c.fieldName))
            continue;
        columns << c;
    }
    dbgEntries->setColumns(columns);
}

// Copies everything the caller needs out of the current row while the table is still bound and
// filtered. Nothing is stored until the checks have passed, so after a refusal the dialog stays
// open with the results untouched.
void TfmDocumentos::okClicked()
{
    const QString code = dedCode->text().trimmed();
    data::Dataset* ds = m_documents ? m_documents->dataSet() : nullptr;
    // Both lambdas below use ds without a null check, so they may be called only once this is
    // true.
    const bool hasRow = ds && ds->active() && !ds->isEmpty();
    auto text = [&](const char* customer, const char* supplier) {
        return ds->fieldByName(QString::fromLatin1(m_customers ? customer : supplier))->asString().trimmed();
    };
    auto number = [&](const QString& name) { return ds->fieldByName(name)->asFloat(); };

    DocumentReference doc;
    if (hasRow) {
        doc.type = text("TIDOMFC", "TIDOMFP");
        doc.prefix = text("PREFMFC", "PREFMFP");
        doc.number = text("NUDOMFC", "NUDOMFP");
        doc.reference = text("REFEMFC", "REFEMFP");
        data::Field* due = ds->fieldByName(m_customers ? QStringLiteral("VCTOMFC") : QStringLiteral("VCTOMFP"));
        // A null date leaves doc.dueDate as it was, and the validity check below refuses the row.
        if (!due->isNull())
            doc.dueDate = due->asDateTime().date();
    }
    // Without a due date the text would name no document: the posting reads
    // the document's key back from it.
    if (!hasRow || code.isEmpty() || doc.type.isEmpty() || doc.prefix.isEmpty() || doc.number.isEmpty() ||
        !doc.dueDate.isValid()) {
        Dialogs::warning(QStringLiteral("Datos Incorrectos"));
        return;
    }
    FPartyCode = code;
    FReferenceText = BuildDocumentReference(doc);
    // The amounts come from the month's columns chosen in SelectDocument, so the balance is the
    // one the list was filtered on.
    FDocumentBalance = number(m_balanceColumn);
    FMonthDebits = number(m_debitColumn);
    FMonthCredits = number(m_creditColumn);
    FVatValue = number(m_customers ? QStringLiteral("VIVAMFC") : QStringLiteral("VIVAMFP"));
    FInitialValue = number(QStringLiteral("VALOINI"));
    FPickedType = doc.type;
    FPickedPrefix = doc.prefix;
    FPickedNumber = doc.number;
    FPickedOriginNumber = text("ORDCMFC", "ORDCMFP");
    accept();
}

// Takes a document that is not in the list. It needs no row, only a party code; the reference text
// comes from the second dialog, and the picked type, prefix and numbers stay empty as
// SelectDocument left them.
void TfmDocumentos::addClicked()
{
    const QString code = dedCode->text().trimmed();
    if (code.isEmpty()) {
        Dialogs::warning(QStringLiteral("Código del Cliente Requerido"));
        return;
    }
    FPartyCode = code;
    TfmAddDocumento add(this);
    add.setWindowTitle(m_addCaption);
    // When the representative or zone list will not open, the user has already seen the message,
    // so the add dialog is not shown and this one stays open.
    if (FShowSalesFields && !add.setSalesFieldsVisible(true))
        return;
    if (add.exec() != QDialog::Accepted)
        return;
    FReferenceText = add.referenceText();
    // A document typed in by hand has no row to read a balance from, so it counts as zero.
    FDocumentBalance = 0.0;
    accept();
}

// Searches the party table by the code and name fields set in SelectDocument. The search gets the
// same source the party edits are bound to, so they show the row that source stands on.
void TfmDocumentos::searchParty()
{
    if (!m_party)
        return;
    SearchDialog().SearchTable(m_partySource, m_party, m_searchFields,
                               {QStringLiteral("Código"), QStringLiteral("Nombre")}, m_searchCaption);
}

// The edit is emptied each time, so a search starts without the number of the last one; the panel
// must be visible before the edit can take the keyboard.
void TfmDocumentos::showInvoiceSearch()
{
    edtSearch->clear();
    pnlSearch->show();
    edtSearch->setFocus();
}

// Looks the number up among the rows the filter lets through and moves the grid's row to it. An
// empty entry is not looked up and ends in the same message as a number that is absent.
void TfmDocumentos::findInvoice()
{
    const QString wanted = edtSearch->text().trimmed();
    data::Dataset* ds = m_documents ? m_documents->dataSet() : nullptr;
    bool found = false;
    if (ds && ds->active() && !wanted.isEmpty()) {
        try {
            // locate works on the dataset the grid shows, so a hit becomes the row that okClicked
            // reads.
            found = ds->locate(QLatin1String(kNumberColumn), wanted);
        } catch (const data::DataError& e) {
            Dialogs::error(e.message());
            pnlSearch->hide();
            return;
        }
    }
    if (!found)
        Dialogs::warning(QStringLiteral("Factura No encontrada"));
    pnlSearch->hide();
    // Found or not, the keyboard returns to the list, where the arrows and Enter work on documents
    // again.
    dbgEntries->setFocus();
}

// Enter in the invoice search edit searches instead of reaching the dialog,
// where it would confirm through the default button.
bool TfmDocumentos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            findInvoice();
            // Returning true marks the key as used up, so neither the edit nor the dialog gets it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Ctrl+T (Ctrl alone) closes as a cancel.
void TfmDocumentos::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_T && event->modifiers() == Qt::ControlModifier) {
        reject();
        return;
    }
    // The other keys need the base class: QDialog closes on Escape and presses the default button
    // on Enter.
    QDialog::keyPressEvent(event);
}

} // namespace zav
