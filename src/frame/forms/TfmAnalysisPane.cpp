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

TfmAnalysisPane::TfmAnalysisPane(QWidget* owner, const Master& master) : TfmOLM(owner), m_master(master)
{
    m_masterTable = makeTable(master.component, master.table, master.key);
    m_masterTable->setReadOnly(true);
    m_masterSource = makeSource(m_masterTable, master.source);
    m_masterSource->setAutoEdit(false);
}

void TfmAnalysisPane::tellMissing() const
{
    Dialogs::message(m_master.missingIsError ? MsgIcon::Error : MsgIcon::None, m_master.missing);
}

bool TfmAnalysisPane::codeEditKeyDown(QKeyEvent* event, QLineEdit* code, const std::function<void()>& search,
                                      const std::function<bool()>& locate)
{
    if (QApplication::focusWidget() != code || event->modifiers() != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_F4) {
        runCommand(search);
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    bool found = false;
    runCommand([&] { found = locate(); });
    if (found)
        return false;
    code->selectAll();
    return true;
}

ui::DBNavigator* TfmAnalysisPane::browseNavigator(QToolBar* bar, const QString& objectName, data::DataSource* source)
{
    auto* navigator = new ui::DBNavigator(bar);
    navigator->setObjectName(objectName);
    navigator->setDataSource(source);
    navigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                 ui::DBNavigator::Last | ui::DBNavigator::Refresh);
    bar->addWidget(navigator);
    return navigator;
}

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
    layout->addWidget(pages, 1);
    return pages;
}

QLineEdit* TfmAnalysisPane::codeSearch(QBoxLayout* row, QWidget* parent, const QString& objectName, int maxLength,
                                       int width, QPushButton*& button, const std::function<void()>& search)
{
    auto* code = new QLineEdit(parent);
    code->setObjectName(objectName);
    code->setMaxLength(maxLength);
    code->setMaximumWidth(width);
    row->addWidget(code);
    button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("spbBuscar"));
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, search] { runCommand(search); });
    row->addWidget(button);
    return code;
}

QToolButton* TfmAnalysisPane::exitButton(QToolBar* bar)
{
    auto* exit = new QToolButton(bar);
    exit->setObjectName(QStringLiteral("tbtSalir"));
    exit->setText(QStringLiteral("Salir"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(exit, &QToolButton::clicked, this, [this] { closeForm(); });
    bar->addWidget(exit);
    return exit;
}

void TfmAnalysisPane::showAmounts(data::Dataset& dataset, const QStringList& money, const QStringList& quantities)
{
    for (const QString& name : money)
        if (data::Field* field = dataset.findField(name))
            field->setCurrency(true);
    const QString quantityMask =
        gParams.QuantityFormat.isEmpty() ? QStringLiteral("###,##0.00") : gParams.QuantityFormat;
    for (const QString& name : quantities)
        if (data::Field* field = dataset.findField(name))
            field->setDisplayFormat(quantityMask);
}

QString TfmAnalysisPane::valueText(double value)
{
    if (gParams.ValueFormat.isEmpty())
        return QString::number(value, 'f', 2);
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

QString TfmAnalysisPane::quantityText(double value)
{
    if (gParams.QuantityFormat.isEmpty())
        return QString::number(value, 'f', 2);
    return report::DisplayFormat::formatFloat(value, gParams.QuantityFormat);
}

ui::DBEdit* TfmAnalysisPane::masterEdit(QWidget* parent, const QString& objectName, const QString& field)
{
    auto* edit = ui::bind<ui::DBEdit>(m_masterSource, field, objectName, parent);
    edit->setControlReadOnly(true);
    return edit;
}

ui::DBGrid* TfmAnalysisPane::readOnlyGrid(QWidget* parent, const QString& objectName, data::DataSource* source)
{
    auto* grid = new ui::DBGrid(parent);
    grid->setObjectName(objectName);
    grid->setReadOnly(true);
    grid->setDataSource(source);
    return grid;
}

QLabel* TfmAnalysisPane::amountLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    return label;
}

QWidget* TfmAnalysisPane::balanceRow(QWidget* parent, const QString& suffix, QLabel*& previous, QLabel*& current)
{
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Saldo Anterior"), panel));
    previous = amountLabel(panel, QStringLiteral("lblSaldoAnterior") + suffix);
    row->addWidget(previous);
    row->addWidget(new QLabel(QStringLiteral("Saldo Actual"), panel));
    current = amountLabel(panel, QStringLiteral("lblSaldoActual") + suffix);
    row->addWidget(current);
    row->addStretch(1);
    return panel;
}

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
    journal.table->setMasterSource(m_masterSource);
    journal.table->setMasterFields(m_master.key);
    journal.table->addCalculatedField(QStringLiteral("Documento"), data::FieldType::Character, 9);
    journal.table->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double, 0, 2);
    journal.table->onCalcFields = [](data::Dataset& line) {
        line.fieldByName(QStringLiteral("Documento"))
            ->setValue(QString(line.fieldByName(QStringLiteral("FNTEMVK"))->asString() + QLatin1Char('-') +
                               line.fieldByName(QStringLiteral("CBTEMVK"))->asString()));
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
    for (const HeaderField& f : links.headerFields)
        lines->addLookupField(f.name, f.date ? data::FieldType::Date : data::FieldType::Character, f.size,
                              links.lineKeys, links.headers, links.headerKeys, f.field);
    const QString shipment = QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC");
    lines->addLookupField(QStringLiteral("FCHKBSK"), data::FieldType::Date, 0, links.shipmentKeys, links.shipments,
                          shipment, QStringLiteral("FCHKBSK"));
    lines->addLookupField(QStringLiteral("GUIABSK"), data::FieldType::Character, 12, links.shipmentKeys,
                          links.shipments, shipment, QStringLiteral("GUIABSK"));
}

QString TfmAnalysisPane::orderRateText(const QVariant& rate)
{
    if (!rate.isValid())
        return {};
    QString text = QString::number(rate.toDouble(), 'f', 2);
    text.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
    return text;
}

} // namespace zav
