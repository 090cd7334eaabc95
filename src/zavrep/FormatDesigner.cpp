/*
 * Edits a print format as a table with one row per item and hands the rows back as a FormatLayout.
 * The constructor fills the table from the given layout through addRow, which the add button uses
 * too. From then on the table cells hold the edits, and layout() reads them afresh on each call,
 * so the layout passed in is left untouched. Accepting only closes the dialog; the caller has to
 * ask for layout() afterwards.
 */
#include "zavrep/FormatDesigner.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zavrep {

namespace {
// The order must match the header labels set in the constructor; ColumnCount stays last so that it
// equals the number of columns, seven.
enum Column
{
    KindColumn,
    ValueColumn,
    XColumn,
    YColumn,
    WidthColumn,
    PointsColumn,
    BoldColumn,
    ColumnCount,
};
// Positions here stand for the numeric values of FormatLayout::Kind: addRow casts a kind to an
// index and layout() casts the index back, so both orders have to change together.
const QStringList kKinds = {QStringLiteral("Texto"), QStringLiteral("Campo encabezado"),
                            QStringLiteral("Campo detalle")};
} // namespace

FormatDesigner::FormatDesigner(const QString& caption, const QStringList& headerFields,
                               const QStringList& lineFields, const FormatLayout& layout, QWidget* parent)
    : QDialog(parent), m_headerFields(headerFields), m_lineFields(lineFields)
{
    setObjectName(QStringLiteral("FormatDesigner"));
    setWindowTitle(caption);
    m_items = new QTableWidget(0, ColumnCount, this);
    m_items->setObjectName(QStringLiteral("tblItems"));
    m_items->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Texto o campo"),
                                        QStringLiteral("X (mm)"), QStringLiteral("Y (mm)"),
                                        QStringLiteral("Ancho (mm)"), QStringLiteral("Tamaño"),
                                        QStringLiteral("Negrita")});
    m_items->horizontalHeader()->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);
    for (const FormatLayout::Item& item : layout.items)
        addRow(item);

    auto* add = new QPushButton(QStringLiteral("Agregar"), this);
    add->setObjectName(QStringLiteral("btnAgregar"));
    auto* remove = new QPushButton(QStringLiteral("Quitar"), this);
    remove->setObjectName(QStringLiteral("btnQuitar"));
    // The new row goes to the end of the table; layout() leaves it out for as long as its value is
    // blank.
    connect(add, &QPushButton::clicked, this, [this] { addRow({}); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, and then there is nothing to remove.
        if (m_items->currentRow() >= 0)
            m_items->removeRow(m_items->currentRow());
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* edit = new QHBoxLayout;
    edit->addWidget(add);
    edit->addWidget(remove);
    edit->addStretch();
    auto* fields = new QLabel(QStringLiteral("Campos del encabezado: ") + headerFields.join(QStringLiteral(", ")) +
                                  QStringLiteral("\nCampos del detalle: ") + lineFields.join(QStringLiteral(", ")),
                              this);
    fields->setWordWrap(true);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_items, 1);
    main->addWidget(fields);
    main->addLayout(edit);
    main->addWidget(buttons);
    resize(720, 480);
}

void FormatDesigner::addRow(const FormatLayout::Item& item)
{
    const int row = m_items->rowCount();
    m_items->insertRow(row);
    auto* kind = new QComboBox(m_items);
    kind->addItems(kKinds);
    kind->setCurrentIndex(int(item.kind));
    // The table takes ownership of the combo box and of the items set below, so removing the row
    // also deletes them.
    m_items->setCellWidget(row, KindColumn, kind);
    m_items->setItem(row, ValueColumn, new QTableWidgetItem(item.value));
    m_items->setItem(row, XColumn, new QTableWidgetItem(QString::number(item.x)));
    m_items->setItem(row, YColumn, new QTableWidgetItem(QString::number(item.y)));
    m_items->setItem(row, WidthColumn, new QTableWidgetItem(QString::number(item.width)));
    m_items->setItem(row, PointsColumn, new QTableWidgetItem(QString::number(item.points)));
    auto* bold = new QTableWidgetItem;
    bold->setCheckState(item.bold ? Qt::Checked : Qt::Unchecked);
    m_items->setItem(row, BoldColumn, bold);
}

FormatLayout FormatDesigner::layout() const
{
    FormatLayout layout;
    // Takes a comma or a point as the decimal mark whatever the user's locale, so "12,5" gives
    // 12.5. With both marks, "1,234.5" turns into "1.234.5" and does not parse. A missing,
    // unreadable or negative cell gives the fallback, while zero is kept.
    auto number = [&](int row, int column, double fallback) {
        bool ok = false;
        const QTableWidgetItem* cell = m_items->item(row, column);
        const double value = cell ? QLocale::c().toDouble(cell->text().replace(u',', u'.'), &ok) : 0;
        return ok && value >= 0 ? value : fallback;
    };
    for (int row = 0; row < m_items->rowCount(); ++row) {
        FormatLayout::Item item;
        // An index of -1, meaning no choice, is raised to 0 so that the cast yields the first
        // kind.
        if (auto* kind = qobject_cast<QComboBox*>(m_items->cellWidget(row, KindColumn)))
            item.kind = FormatLayout::Kind(qMax(0, kind->currentIndex()));
        item.value = m_items->item(row, ValueColumn) ? m_items->item(row, ValueColumn)->text() : QString();
        item.x = number(row, XColumn, 0);
        item.y = number(row, YColumn, 0);
        item.width = number(row, WidthColumn, 40);
        // A size of 2 becomes 4 and 100 becomes 72; an unreadable one becomes 10.
        item.points = qBound(4.0, number(row, PointsColumn, 10), 72.0);
        item.bold = m_items->item(row, BoldColumn) && m_items->item(row, BoldColumn)->checkState() == Qt::Checked;
        // Trimming serves this test only: a kept value retains its outer spaces.
        if (!item.value.trimmed().isEmpty())
            layout.items.append(item);
    }
    return layout;
}

} // namespace zavrep
