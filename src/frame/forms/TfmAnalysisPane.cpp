/*
 * Supplies the building blocks of windows that show one master row without changing it. The
 * constructor makes the master table and its data source, and the later blocks hang on that
 * source: the edits show fields of its current row, while the journal and the order lines are
 * linked to it as detail tables through the master's key. A derived window calls layOutColumn for
 * its frame and places the other blocks in the header and pages.
 */
#include "frame/forms/TfmAnalysisPane.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QToolButton>

namespace zav {

// The description is copied into m_master, so the caller may pass a temporary; the later blocks
// take the link key from that copy.
TfmAnalysisPane::TfmAnalysisPane(QWidget* owner, const Master& master) : TfmReadOnlyForm(owner), m_master(master)
{
    m_masterTable = makeTable(master.component, master.table, master.key);
    // Editing is turned off at the table and again at the source, so it does not rest on each
    // bound control alone.
    m_masterTable->setReadOnly(true);
    m_masterSource = makeSource(m_masterTable, master.source);
    m_masterSource->setAutoEdit(false);
}

void TfmAnalysisPane::tellMissing() const
{
    Dialogs::message(m_master.missingIsError ? MsgIcon::Error : MsgIcon::None, m_master.missing);
}

// Installs the layout on this window, so it is to be called once: a widget takes only one layout.
// The bar is handed out through the reference before buildHeader runs, so the builder may already
// add its tools to it.
QTabWidget* TfmAnalysisPane::layOutColumn(QToolBar*& bar, const std::function<QWidget*()>& buildHeader,
                                          bool documentMode)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbAnalisis"));
    layout->addWidget(bar);
    layout->addWidget(buildHeader());
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcAnalisis"));
    pages->setDocumentMode(documentMode);
    // The stretch of 1 gives the pages the spare height; the bar and the header have none.
    layout->addWidget(pages, 1);
    return pages;
}

// The edit is bound to the source and not filled with a value, so it follows the master row when
// that changes.
ui::DBEdit* TfmAnalysisPane::masterEdit(QWidget* parent, const QString& objectName, const QString& field)
{
    auto* edit = ui::bind<ui::DBEdit>(m_masterSource, field, objectName, parent);
    edit->setControlReadOnly(true);
    return edit;
}

// One grid row for each move: label, date and value in columns 0 to 2. The caller names the
// fields, so the block serves masters whose columns are named differently.
QWidget* TfmAnalysisPane::lastMovesBlock(QWidget* parent, const LastMoves& fields)
{
    auto* block = new QGroupBox(parent);
    block->setObjectName(QStringLiteral("gbxUltimos"));
    auto* grid = new QGridLayout(block);
    grid->addWidget(new QLabel(QStringLiteral("Ultima Compra"), block), 0, 0);
    grid->addWidget(masterEdit(block, QStringLiteral("dbeUltCompra"), fields.purchaseDate), 0, 1);
    grid->addWidget(masterEdit(block, QStringLiteral("dbeVlrCompra"), fields.purchaseValue), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ultimo Pago"), block), 1, 0);
    grid->addWidget(masterEdit(block, QStringLiteral("dbeUltPago"), fields.paymentDate), 1, 1);
    grid->addWidget(masterEdit(block, QStringLiteral("dbeVlrPago"), fields.paymentValue), 1, 2);
    return block;
}

TfmAnalysisPane::Journal TfmAnalysisPane::journalGrid(QWidget* parent)
{
    Journal journal;
    journal.table = makeTable(QStringLiteral("tblMovimientos"), QStringLiteral("TBLKONTR"), QStringLiteral("CDGOINT"));
    journal.table->setReadOnly(true);
    // Ties the journal to the current master row: the value of the master's key field is matched
    // against CDGOINT, the key named when the table was made.
    journal.table->setMasterSource(m_masterSource);
    journal.table->setMasterFields(m_master.key);
    // Nine characters hold both codes and the hyphen, so source and voucher together may take
    // eight.
    journal.table->addCalculatedField(QStringLiteral("Documento"), data::FieldType::Character, 9);
    journal.table->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double, 0, 2);
    journal.table->onCalcFields = [](data::Dataset& line) {
        line.fieldByName(QStringLiteral("Documento"))
            ->setValue(QString(line.fieldByName(QStringLiteral("FNTEMVK"))->asString() + QLatin1Char('-') +
                               line.fieldByName(QStringLiteral("CBTEMVK"))->asString()));
        // Debit less credit gives one signed column: a debit of 100.00 shows as 100.00, a credit
        // of 30.00 as -30.00.
        line.fieldByName(QStringLiteral("Valor"))
            ->setValue(line.fieldByName(QStringLiteral("VRDBMVK"))->asFloat() -
                       line.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
    };
    journal.source = makeSource(journal.table, QStringLiteral("dtsMovimientos"));
    journal.grid = readOnlyGrid(parent, QStringLiteral("dbgMovimientos"), journal.source);
    journal.grid->setColumns({MasterFormKit::Column(QStringLiteral("FECHMVK"), QStringLiteral("Fecha")),
                              MasterFormKit::Column(QStringLiteral("Documento"), QStringLiteral("Documento")),
                              MasterFormKit::Column(QStringLiteral("DESCMVK"), QStringLiteral("Descripción")),
                              MasterFormKit::Column(QStringLiteral("Valor"), QStringLiteral("Valor")),
                              MasterFormKit::Column(QStringLiteral("NITBMVK"), QStringLiteral("Tercero")),
                              MasterFormKit::Column(QStringLiteral("BENEMVK"), QStringLiteral("Beneficiario")),
                              MasterFormKit::Column(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta"))});
    return journal;
}

void TfmAnalysisPane::linkOrderLines(data::Table* lines, const OrderLinks& links)
{
    lines->setReadOnly(true);
    lines->setMasterSource(m_masterSource);
    lines->setMasterFields(m_master.key);
    // Each field is fetched by matching lineKeys with headerKeys in the header table. The type is
    // either date or character, so a header number shown this way is carried as text.
    for (const HeaderField& f : links.headerFields)
        lines->addLookupField(f.name, f.date ? data::FieldType::Date : data::FieldType::Character, f.size,
                              links.lineKeys, links.headers, links.headerKeys, f.field);
    // The shipment key has three parts, so links.shipmentKeys must name three line fields in this
    // same order.
    const QString shipment = QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC");
    lines->addLookupField(QStringLiteral("FCHKBSK"), data::FieldType::Date, 0, links.shipmentKeys, links.shipments,
                          shipment, QStringLiteral("FCHKBSK"));
    lines->addLookupField(QStringLiteral("GUIABSK"), data::FieldType::Character, 12, links.shipmentKeys,
                          links.shipments, shipment, QStringLiteral("GUIABSK"));
}

QString TfmAnalysisPane::orderRateText(const QVariant& rate)
{
    // Only an invalid variant counts as no rate; a real zero is still written out with two
    // decimals.
    if (!rate.isValid())
        return {};
    // QString::number writes a point whatever the locale, so the system's separator is put in
    // afterwards: 16.5 becomes "16.50", then "16,50" where the separator is a comma.
    QString text = QString::number(rate.toDouble(), 'f', 2);
    text.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
    return text;
}

} // namespace zav
