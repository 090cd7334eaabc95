/*
 * Lists the customers' documents with an open balance in a grid, for all customers or for one, and
 * lets a user with the right to modify mark them. The constructor builds the tables and controls
 * without opening anything; Create must follow, since it works out the balance column, the user's
 * right and the filter before it opens the tables. In the one-customer view the documents are
 * linked to tblCliente as their master, so moving that table changes the list. For that reason the
 * actions that change the customer or the view, and the closing of the window, first go through
 * saveRow.
 */
#include "partners/customers/TfmAbDscto.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "partners/rules/DocumentMarks.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const char* const kNameField = "NOMBRECLI";

} // namespace

TfmAbDscto::TfmAbDscto(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmAbDscto"));
    setWindowTitle(QStringLiteral("Registro Abogado/Descuentos"));
    resize(860, 480);

    tblCliente = makeTable(QStringLiteral("tblCliente"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    tblCliente->setReadOnly(true);
    // This source feeds the name box, and it becomes the master of the documents when one customer
    // is chosen.
    dtsCliente = makeSource(tblCliente, QStringLiteral("dtsCliente"));

    tblDocumentos = makeTable(QStringLiteral("tblDocumentos"), QStringLiteral("TBLCLIFC"), QStringLiteral("CDGOCLI"));
    tblDocumentos->addCalculatedField(QLatin1String(kNameField), data::FieldType::Character, 35);
    tblDocumentos->onCalcFields = [this](data::Dataset& document) {
        // The name is looked up only while every customer's documents show;
        // for one customer its name is in the header already.
        if (Rbt_Cliente && Rbt_Cliente->isChecked())
            return;
        // The lookup reads the name by the document's customer code. A code with no customer row
        // gives a null value, and the fixed text for a missing customer is shown in its place.
        const QVariant name =
            tblCliente->lookup(QStringLiteral("CDGOCLI"), document.fieldByName(QStringLiteral("CDGOCLI"))->value(),
                               QStringLiteral("NOMBCLI"));
        document.fieldByName(QLatin1String(kNameField))
            ->setValue(name.isNull() ? DocumentMarks::MissingCustomerName() : name.toString());
    };
    // The register marks documents; it neither adds nor removes them.
    tblDocumentos->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    tblDocumentos->beforeDelete = [](data::Dataset&) { throw data::OperationAborted(); };
    // Throwing here stops the edit before it begins. It backs up the grid's read-only setting,
    // because the rule then holds at the table as well.
    tblDocumentos->beforeEdit = [this](data::Dataset&) {
        if (!m_mayModify)
            throw data::OperationAborted();
    };
    dtsDocumentos = makeSource(tblDocumentos, QStringLiteral("dtsDocumentos"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tlbAbDscto = new QToolBar(this);
    tlbAbDscto->setObjectName(QStringLiteral("tlbAbDscto"));
    tbtSalir = new QToolButton(tlbAbDscto);
    tbtSalir->setObjectName(QStringLiteral("tbtSalir"));
    tbtSalir->setToolTip(QStringLiteral("Salir"));
    tbtSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    tbtSalir->setFocusPolicy(Qt::NoFocus);
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });
    tlbAbDscto->addWidget(tbtSalir);
    tlbAbDscto->addSeparator();
    Rbt_Todos = new QRadioButton(QStringLiteral("Todos"), tlbAbDscto);
    Rbt_Todos->setObjectName(QStringLiteral("Rbt_Todos"));
    // Checked before the toggled signal is connected, so that building the window does not run
    // Rbt_TodosClick on tables that are still closed.
    Rbt_Todos->setChecked(true);
    tlbAbDscto->addWidget(Rbt_Todos);
    Rbt_Cliente = new QRadioButton(QStringLiteral("Cliente"), tlbAbDscto);
    Rbt_Cliente->setObjectName(QStringLiteral("Rbt_Cliente"));
    tlbAbDscto->addWidget(Rbt_Cliente);
    for (QRadioButton* button : {Rbt_Todos, Rbt_Cliente})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice makes both buttons emit toggled, one with false and one with
            // true. Acting on true alone runs the command once per change.
            if (on)
                runCommand([this] { Rbt_TodosClick(); });
        });
    layout->addWidget(tlbAbDscto);

    gbxCliente = new QGroupBox(this);
    gbxCliente->setObjectName(QStringLiteral("gbxCliente"));
    auto* row = new QHBoxLayout(gbxCliente);
    lblCliente = new QLabel(QStringLiteral("Cliente"), gbxCliente);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    row->addWidget(lblCliente);
    edtCliente = new QLineEdit(gbxCliente);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setMaxLength(10);
    edtCliente->setMaximumWidth(110);
    lblCliente->setBuddy(edtCliente);
    row->addWidget(edtCliente);
    spbBuscaCliente = new QPushButton(gbxCliente);
    spbBuscaCliente->setObjectName(QStringLiteral("spbBuscaCliente"));
    spbBuscaCliente->setToolTip(QStringLiteral("Buscar Cliente"));
    spbBuscaCliente->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    spbBuscaCliente->setFocusPolicy(Qt::NoFocus);
    connect(spbBuscaCliente, &QPushButton::clicked, this, [this] { runCommand([this] { spbBuscaClienteClick(); }); });
    row->addWidget(spbBuscaCliente);
    edtNombre = new ui::DBEdit(gbxCliente);
    edtNombre->setObjectName(QStringLiteral("edtNombre"));
    edtNombre->setDataSource(dtsCliente);
    edtNombre->setDataField(QStringLiteral("NOMBCLI"));
    edtNombre->setControlReadOnly(true);
    edtNombre->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edtNombre, 1);
    layout->addWidget(gbxCliente);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCliente, edtCliente, spbBuscaCliente, edtNombre})
        w->setEnabled(false);

    dbgDocumentos = new ui::DBGrid(this);
    dbgDocumentos->setObjectName(QStringLiteral("dbgDocumentos"));
    dbgDocumentos->setDataSource(dtsDocumentos);
    layout->addWidget(dbgDocumentos, 1);

    // Whenever the current customer changes, by a search or by a typed code, the code box follows
    // it.
    connect(dtsCliente, &data::DataSource::dataChanged, this, [this] { showCustomerCode(); });
}

// The order matters: m_balance is needed by both the filter and setColumns, and the right to
// modify is settled before the grid can be used. A failure leaves by one of the two handlers and
// ends in false.
bool TfmAbDscto::Create()
{
    HourglassCursor hourglass;
    try {
        m_balance = DocumentMarks::BalanceColumn(gParams.PeriodStart);
        // Marking documents is a change to them: only a user whose access to
        // the command lets him modify may type in the grid.
        m_mayModify = gParams.UserName.trimmed().compare(kOversee, Qt::CaseInsensitive) == 0 ||
                      (!gParams.OptionLevel.isNull() && gModifyAccessLevels.contains(gParams.OptionLevel));
        dbgDocumentos->setReadOnly(!m_mayModify);
        OpenTableOrAbort(*tblCliente);
        // The column is one of the table's own month columns, never user text.
        tblDocumentos->setFilter(DocumentMarks::OpenBalanceFilter(m_balance));
        // The filter is switched on before the table opens, so the first rows shown are already
        // those with an open balance. It stays set when Rbt_TodosClick closes and reopens the
        // table.
        tblDocumentos->setFiltered(true);
        OpenTableOrAbort(*tblDocumentos);
        setColumns(true);
        showCustomerCode();
        dbgDocumentos->setFocus();
        return true;
    } catch (const SilentAbort&) {
        // The table that would not open has told the user already.
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

// Rebuilds the grid's columns for the view shown. The columns passed with true are closed to
// typing, which leaves ABOGMFC and DESCMFC to be changed. The name column is put in for the list
// of all customers alone.
void TfmAbDscto::setColumns(bool allCustomers)
{
    using MasterFormKit::Column;
    QList<ui::GridColumn> columns{Column(QStringLiteral("CDGOCLI"), QStringLiteral("CODIGO"), true)};
    if (allCustomers)
        columns << Column(QLatin1String(kNameField), QStringLiteral("Nombre Cliente"), true);
    columns << Column(QStringLiteral("TIDOMFC"), QStringLiteral("TD"), true)
            << Column(QStringLiteral("PREFMFC"), QStringLiteral("PREF"), true)
            << Column(QStringLiteral("NUDOMFC"), QStringLiteral("# DOC"), true)
            << Column(QStringLiteral("VCTOMFC"), QStringLiteral("VENCE"), true)
            << Column(QStringLiteral("REFEMFC"), QStringLiteral("REFER"), true)
            << Column(QStringLiteral("VENDMFC"), QStringLiteral("RC"), true)
            << Column(QStringLiteral("ABOGMFC"), QStringLiteral("AB"))
            << Column(m_balance, QStringLiteral("VALOR"), true)
            << Column(QStringLiteral("DESCMFC"), QStringLiteral("DESCRIPCION"));
    // Makes the lawyer's code upper case. Counting from the end finds it in both views: with the
    // name there are 11 columns and 11 - 3 = 8 is ABOGMFC, and without it there are 10 and 10 - 3
    // = 7 is the same column. A column added after ABOGMFC would need another offset.
    columns[columns.size() - 3].upperCase = true;
    dbgDocumentos->setColumns(columns);
}

// By the time this runs the button has already changed, so the new choice is read from Rbt_Cliente
// and a refused cell means putting the old choice back.
void TfmAbDscto::Rbt_TodosClick()
{
    // A row being changed is written before the list changes under it.
    const bool one = Rbt_Cliente->isChecked();
    if (!saveRow()) {
        // The list stays as it was, and so does the choice that shows it.
        const QSignalBlocker todos(Rbt_Todos), cliente(Rbt_Cliente);
        (one ? Rbt_Todos : Rbt_Cliente)->setChecked(true);
        return;
    }
    // The documents are closed while their link to the customer changes, and reopened below under
    // the new link.
    tblDocumentos->close();
    for (QWidget* w : std::initializer_list<QWidget*>{lblCliente, edtCliente, spbBuscaCliente, edtNombre})
        w->setEnabled(one);
    if (one) {
        // With tblCliente as master on CDGOCLI, the grid holds the documents of the current
        // customer and follows it when it moves.
        tblDocumentos->setMasterSource(dtsCliente);
        tblDocumentos->setMasterFields(QStringLiteral("CDGOCLI"));
    } else {
        tblDocumentos->detachMaster();
    }
    OpenTableOrAbort(*tblDocumentos);
    setColumns(!one);
    showCustomerCode();
    if (one) {
        edtCliente->setFocus();
        edtCliente->selectAll();
    }
}

void TfmAbDscto::showCustomerCode()
{
    // With no customer row to read, the text in the box is left as it is.
    if (!tblCliente->active() || tblCliente->isEmpty())
        return;
    edtCliente->setText(tblCliente->fieldByName(QStringLiteral("CDGOCLI"))->asString());
}

// Moves tblCliente to the typed code. The document row is saved first, since moving the master
// changes the list under it. An empty code is answered like an unknown one, and a found code is
// written back to the box as it is stored.
bool TfmAbDscto::edtClienteLocate()
{
    if (!saveRow())
        return false;
    const QString code = edtCliente->text().trimmed();
    if (code.isEmpty() || !tblCliente->locate(QStringLiteral("CDGOCLI"), code)) {
        Dialogs::error(QStringLiteral("Cliente no Existe"));
        return false;
    }
    showCustomerCode();
    return true;
}

void TfmAbDscto::spbBuscaClienteClick()
{
    // F4 reaches this method through FormKeyDown without passing the button, so the choice is
    // tested here too.
    if (!Rbt_Cliente->isChecked())
        return;
    if (!saveRow())
        return;
    if (SearchDialog().SearchTable(dtsCliente, tblCliente, {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Cliente")) == TfmSrchDlg::mrOk)
        showCustomerCode();
    // The focus goes back to the code whether a customer was chosen or the dialog was cancelled.
    edtCliente->setFocus();
}

bool TfmAbDscto::FormKeyDown(QKeyEvent* event)
{
    if (QApplication::focusWidget() == edtCliente && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { spbBuscaClienteClick(); });
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // It starts false so that a command that ends early, without giving a result, is
            // treated as a code that was not found.
            bool found = false;
            runCommand([this, &found] { found = edtClienteLocate(); });
            if (!found) {
                // The code stays to be corrected.
                edtCliente->selectAll();
                return true;
            }
        }
    }
    // After a code that was found, Enter still goes on to the base form, as do the keys not
    // handled above.
    return TfmOLM::FormKeyDown(event);
}

// A refused cell gives false, while a row that cannot be written comes out as an exception.
// Callers have to allow for both, as closeEvent does.
bool TfmAbDscto::saveRow()
{
    // What is typed in the open cell goes into its field first; a value the
    // field refuses keeps the cell open, after its message.
    if (!dbgDocumentos->submitCell())
        return false;
    // The table can be closed, for instance when Create failed, and then there is no row to write.
    if (tblDocumentos->active())
        tblDocumentos->checkBrowseMode();
    return true;
}

void TfmAbDscto::closeEvent(QCloseEvent* event)
{
    // What was typed on the current row is written before the window goes;
    // a row that cannot be written keeps the window open with it.
    try {
        if (!saveRow()) {
            event->ignore();
            return;
        }
    } catch (const data::OperationAborted&) {
        event->ignore();
        return;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

} // namespace zav
