/*
 * Builds a printable listing from one table, with the columns, order and title chosen in a dialog.
 * The constructor checks the folder, opens the store and lists its tables; picking one makes
 * tableChosen refill the columns and orders from its schema. On preview, render reads the current
 * choices, opens the table and lays it out in report bands, with TableRows feeding the rows to the
 * report, and PageViewer shows the result. One Connection serves all of this. Bad paths throw from
 * the constructor, while later problems appear in the message label.
 */
#include "zavrep/ReportGenerator.h"

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "zavrep/PageViewer.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace zavrep {

using zav::data::FieldDef;
using zav::data::FieldType;
using zav::report::BandKind;
using zav::report::PageList;

namespace {

// The rows of the chosen table as the report engine reads them, walked in
// the table's active order without loading the table.
class TableRows : public zav::report::ReportDataSource
{
public:
    // The table is borrowed, not owned, and must stay open for as long as the report reads rows.
    explicit TableRows(zav::data::Table* table) : m_table(table) {}
    void first() override { m_table->first(); }
    void next() override { m_table->next(); }
    // An empty table counts as finished from the start, so value never asks it for a field.
    bool eof() const override { return m_table->isEmpty() || m_table->eof(); }
    QVariant value(const QString& field) const override
    {
        // Past the last row, or for a field the table lacks, the result is an invalid QVariant
        // instead of an error.
        zav::data::Field* f = eof() ? nullptr : m_table->findField(field);
        return f ? f->value() : QVariant();
    }
    QStringList fieldNames() const override
    {
        QStringList names;
        for (zav::data::Field* f : m_table->fields())
            names << f->fieldName();
        return names;
    }

private:
    zav::data::Table* m_table;
};

// How many characters a column of this field shows, to share the page's
// width among the chosen columns.
int displayWidth(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Character:
    case FieldType::Numeric:
        // Declared lengths are kept between 2 and 40: a 1-character field gets 2 and a
        // 120-character one gets 40, so a long text cannot squeeze out the other columns.
        return qBound(2, f.length, 40);
    case FieldType::Date:
        return 10;
    case FieldType::Timestamp:
        return 19;
    case FieldType::Logical:
        return 2;
    case FieldType::Memo:
        return 40;
    // Integer, Short and Double fields also end up here, as only Numeric has a case of its own
    // above.
    default:
        return 12;
    }
}

bool numeric(FieldType type)
{
    return type == FieldType::Numeric || type == FieldType::Integer || type == FieldType::Short ||
           type == FieldType::Double;
}

const QString kNaturalOrder = QStringLiteral("(Orden natural)");

} // namespace

ReportGenerator::ReportGenerator(const QString& workPath, const QString& companyName, QWidget* parent)
    : QDialog(parent), m_connection(std::make_unique<zav::data::Connection>()), m_companyName(companyName)
{
    // Both checks run before any widget exists, and a blank path gets its own reason. The isDir
    // test also turns down a path that names a plain file.
    if (workPath.trimmed().isEmpty())
        throw std::runtime_error("La sesión no tiene una empresa y año abiertos");
    if (!QFileInfo(workPath).isDir())
        throw std::runtime_error(
            QStringLiteral("No existe la carpeta de la empresa y año: %1").arg(workPath).toStdString());
    m_connection->setConnectPath(workPath);
    // Opening the store raises DataError (a runtime_error) with the engine's
    // reason, which the caller shows.
    const QStringList tables = m_connection->store()->tableNames();

    setObjectName(QStringLiteral("fmGenerador"));
    setWindowTitle(QStringLiteral("Generador de Reportes"));

    m_tables = new QListWidget(this);
    m_tables->setObjectName(QStringLiteral("lstTablas"));
    m_tables->addItems(tables);
    m_columns = new QListWidget(this);
    m_columns->setObjectName(QStringLiteral("lstColumnas"));
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("cbxOrden"));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("edtTitulo"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMensaje"));
    m_message->setWordWrap(true);
    auto* preview = new QPushButton(QStringLiteral("Vista Previa"), this);
    preview->setObjectName(QStringLiteral("btnVistaPrevia"));
    auto* quit = new QPushButton(QStringLiteral("Salir"), this);
    quit->setObjectName(QStringLiteral("btnSalir"));

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Tablas"), this));
    left->addWidget(m_tables);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Columnas (a lo más %1)").arg(kMaxColumns), this));
    right->addWidget(m_columns);
    lists->addLayout(left);
    lists->addLayout(right);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Orden"), m_order);
    form->addRow(QStringLiteral("Título"), m_title);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(preview);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    resize(560, 480);

    // Connected after the list is filled, so adding the tables doesn't run tableChosen.
    connect(m_tables, &QListWidget::currentRowChanged, this, &ReportGenerator::tableChosen);
    connect(preview, &QPushButton::clicked, this, &ReportGenerator::preview);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    if (tables.isEmpty())
        showMessage(QStringLiteral("La carpeta de la empresa y año no tiene tablas"));
}

// Needs the complete Connection type, which the header only declares.
ReportGenerator::~ReportGenerator() = default;

void ReportGenerator::showMessage(const QString& text)
{
    m_message->setText(text);
}

void ReportGenerator::tableChosen()
{
    // Cleared before anything can fail, so the columns and orders of the previous table never
    // remain beside a new selection.
    m_columns->clear();
    m_order->clear();
    showMessage(QString());
    QListWidgetItem* current = m_tables->currentItem();
    if (!current)
        return;
    try {
        const auto schema = m_connection->store()->schema(current->text());
        for (const FieldDef& f : schema->def.fields) {
            auto* item = new QListWidgetItem(f.name, m_columns);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item shows its check box only once it has a check state, so the flag alone would
            // not be enough.
            item->setCheckState(Qt::Unchecked);
        }
        m_order->addItem(kNaturalOrder, QString());
        // The visible text adds the key expression, but the item's data holds the bare index name,
        // which is what render passes to the table.
        for (const auto& index : schema->def.indexes)
            m_order->addItem(index.name + QStringLiteral(" (") + index.expression + QLatin1Char(')'), index.name);
        // Typing sets the modified flag and setText clears it, so a title filled in here is still
        // replaced when another table is picked.
        if (!m_title->isModified()) // a title the user typed stays
            m_title->setText(QStringLiteral("Listado de ") + current->text());
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("No se pudo abrir la tabla %1: %2").arg(current->text(), QString::fromUtf8(e.what())));
    }
}

// Checks the choices first, then measures the columns, builds the bands and renders. Each refusal
// or caught exception leaves its reason in the label and returns an empty list, which preview
// takes as nothing to show.
PageList ReportGenerator::render()
{
    QListWidgetItem* current = m_tables->currentItem();
    if (!current) {
        showMessage(QStringLiteral("Elija la tabla del reporte"));
        return {};
    }
    // Collected from top to bottom, so the columns print in schema order, not in the order they
    // were ticked.
    QStringList chosen;
    for (int i = 0; i < m_columns->count(); ++i)
        if (m_columns->item(i)->checkState() == Qt::Checked)
            chosen << m_columns->item(i)->text();
    if (chosen.isEmpty()) {
        showMessage(QStringLiteral("Marque al menos una columna"));
        return {};
    }
    if (chosen.size() > kMaxColumns) {
        showMessage(QStringLiteral("Marque a lo más %1 columnas: no caben más en la página").arg(kMaxColumns));
        return {};
    }
    try {
        zav::data::Table table(m_connection.get());
        table.setTableName(current->text());
        table.setReadOnly(true);
        // Table, mode and order are all settled before open. The order comes from the combo's
        // data, never from its caption.
        table.setIndexName(m_order->currentData().toString());
        table.open();
        const QList<FieldDef> defs = table.fieldDefs();
        QList<FieldDef> columns;
        int totalWidth = 0;
        // The outer loop runs over the chosen names to keep their order; a name without a matching
        // definition in the opened table is left out.
        for (const QString& name : chosen)
            for (const FieldDef& f : defs)
                if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
                    columns << f;
                    // A column is as wide as its data or its heading, whichever is longer, plus
                    // one character of gap: a logical field named ACTIVO counts 6 + 1 = 7.
                    totalWidth += qMax(displayWidth(f), int(f.name.size())) + 1;
                }

        // The report keeps pointers to these rows and, through them, to the table, so both must
        // outlive report.render() below.
        TableRows rows(&table);
        zav::report::Report report;
        report.setTitle(m_title->text());
        report.setDataSource(&rows);
        const double width = report.pageSetup().printableRectMm().width();
        // Shares the whole printable width in proportion. Columns of 10 and 30 characters count 11
        // + 31 = 42; on 189 mm that is 4.5 mm per character, so they take 49.5 and 139.5 mm. The
        // qMax avoids dividing by zero when no column matched.
        const double mmPerChar = width / qMax(1, totalWidth);

        zav::report::ReportFont bold;
        bold.bold = true;
        auto* header = report.addBand(BandKind::PageHeader, 16);
        header->addLabel(QRectF(0, 0, width, 5), m_companyName)->setFont(bold);
        zav::report::ReportFont titleFont = bold;
        titleFont.pointSize = 12;
        auto* title = header->addLabel(QRectF(0, 6, width, 7), m_title->text());
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignHCenter);

        zav::report::ReportFont small;
        small.pointSize = 9;
        zav::report::ReportFont smallBold = small;
        smallBold.bold = true;
        auto* headings = report.addBand(BandKind::ColumnHeader, 6);
        auto* detail = report.addBand(BandKind::Detail, 5);
        double x = 0;
        for (const FieldDef& f : columns) {
            // Must stay the same formula as in the totalWidth sum, or the columns would overrun
            // the page or fall short of its edge. The boxes below are one character narrower than
            // w, which leaves the gap between neighbours.
            const double w = (qMax(displayWidth(f), int(f.name.size())) + 1) * mmPerChar;
            const Qt::Alignment align = numeric(f.type) ? Qt::AlignRight : Qt::AlignLeft;
            auto* heading = headings->addLabel(QRectF(x, 0, w - mmPerChar, 5), f.name);
            heading->setFont(smallBold);
            heading->setAlignment(align);
            // Bound by field name: the report gets the text through TableRows::value for each row.
            // Sharing x, width and alignment with the heading keeps the two in line.
            auto* value = detail->addDataText(QRectF(x, 0, w - mmPerChar, 4.5), f.name);
            value->setFont(small);
            value->setAlignment(align);
            x += w;
        }
        auto* footer = report.addBand(BandKind::PageFooter, 6);
        auto* page = footer->addSystemData(QRectF(0, 1, width, 5), zav::report::SystemDataKind::PageNumber,
                                           QStringLiteral("Página "));
        page->setFont(small);
        page->setAlignment(Qt::AlignRight);

        PageList pages = report.render();
        // PageViewer puts this title in its window caption.
        pages.setTitle(m_title->text());
        showMessage(QString());
        return pages;
    } catch (const std::exception& e) {
        // Also catches failures while the rows are being read, since rendering happens inside the
        // same try.
        showMessage(QStringLiteral("No se pudo abrir la tabla %1: %2").arg(current->text(), QString::fromUtf8(e.what())));
        return {};
    }
}

void ReportGenerator::preview()
{
    const PageList pages = render();
    // The reason is already in the label, so no second message is needed.
    if (pages.isEmpty())
        return;
    PageViewer viewer(pages, this);
    viewer.exec();
}

} // namespace zavrep
