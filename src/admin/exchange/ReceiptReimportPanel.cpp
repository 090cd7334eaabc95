/*
 * Lets the user tick receipts of a source company-year and hands the ticked ones to
 * GoodsReceiptReimport. The import window drives the page through the hooks set by
 * HookIntoImportWindow: a change of source ends in BuildReceiptSelection or CloseSelection, and
 * the run hook in ReimportGoodsReceipts. The ticks live in the table model, while the page holds
 * the open source year; the two are filled and dropped together, so a list on show has its
 * connection behind it.
 */
#include "admin/exchange/ReceiptReimportPanel.h"

#include "admin/exchange/TfmImpData.h"
#include "admin/rules/GoodsReceiptReimport.h"
#include "admin/rules/ImportCatalogue.h"
#include "frame/core/HourglassCursor.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace zav {

namespace gr = GoodsReceiptReimport;

// The receipts of the source year and their ticks, as the grid shows them.
class ReceiptSelectionModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the list and drops the former ticks, even for receipts that appear in both lists.
    // The reset tells the view to forget its old indexes.
    void setReceipts(const QList<gr::ReceiptKey>& keys)
    {
        beginResetModel();
        m_keys = keys;
        m_marked = QList<bool>(keys.size(), false);
        endResetModel();
    }
    // Flips one tick. A row outside the list is ignored, which covers the -1 that ToggleCurrent
    // passes when the grid has no current row.
    void toggle(int row)
    {
        if (row < 0 || row >= m_keys.size())
            return;
        m_marked[row] = !m_marked[row];
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    // value() answers false for a row outside the list, so callers need no range check.
    bool marked(int row) const { return m_marked.value(row); }
    int markedCount() const { return int(m_marked.count(true)); }
    // Gives the ticked keys in list order, whatever the order in which they were ticked.
    QList<gr::ReceiptKey> chosen() const
    {
        QList<gr::ReceiptKey> keys;
        for (int i = 0; i < m_keys.size(); ++i)
            if (m_marked[i])
                keys << m_keys[i];
        return keys;
    }

    // Children are counted only for the invalid root index, as Qt asks of a flat table model.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_keys.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_keys.size())
            return {};
        const gr::ReceiptKey& key = m_keys[index.row()];
        if (index.column() == 0) {
            if (role == Qt::CheckStateRole)
                return m_marked[index.row()] ? Qt::Checked : Qt::Unchecked;
            // Column 0 gives no text, so the cell shows its box alone.
            return {};
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 1:
            return key.source;
        case 2:
            return key.prefix;
        // Stands for column 3, the last one that columnCount allows.
        default:
            return key.number;
        }
    }
    // The limit of 3 goes with the four titles and with columnCount; another column means changing
    // these together with the switch in data().
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const titles[] = {"Incluir", "Fuente", "Prefijo", "Comprobante"};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
            return {};
        return QString::fromLatin1(titles[section]);
    }
    // The tick changes only by the page's double click and space bar.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QList<gr::ReceiptKey> m_keys;
    // Runs parallel to m_keys: entry i is the tick of receipt i. setReceipts sizes both, and
    // toggle changes only a value, so the lengths stay equal.
    QList<bool> m_marked;
};

ReceiptReimportPanel::ReceiptReimportPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlImpEntOrdComp"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new ReceiptSelectionModel(this);
    dbgImpEntOrdComp = new QTableView(this);
    dbgImpEntOrdComp->setObjectName(QStringLiteral("dbgImpEntOrdComp"));
    dbgImpEntOrdComp->setModel(m_model);
    dbgImpEntOrdComp->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgImpEntOrdComp->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgImpEntOrdComp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking its cells.
    dbgImpEntOrdComp->setTabKeyNavigation(false);
    dbgImpEntOrdComp->verticalHeader()->setDefaultSectionSize(dbgImpEntOrdComp->fontMetrics().height() + 6);
    // Each column as wide as its title or its values, so none is cut in
    // the wizard's narrow panel.
    dbgImpEntOrdComp->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The space bar reaches the grid and not this page, so it has to be caught by a filter.
    dbgImpEntOrdComp->installEventFilter(this);
    connect(dbgImpEntOrdComp, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { ToggleCurrent(); });
    lblPie = new QLabel(QStringLiteral("Doble click o barra espaciadora"), this);
    lblPie->setObjectName(QStringLiteral("lblPie"));
    layout->addWidget(dbgImpEntOrdComp, 1);
    layout->addWidget(lblPie);
}

ReceiptReimportPanel::~ReceiptReimportPanel() = default;

namespace {

// Finds the page by its type inside the window's panel, so the hooks need not keep a pointer. It
// is null when the panel or the page is absent, and the callers test for that.
ReceiptReimportPanel* pageOf(TfmImpData& form)
{
    return form.PnlImpEntOrdComp ? form.PnlImpEntOrdComp->findChild<ReceiptReimportPanel*>() : nullptr;
}

bool receiptsChosen(const TfmImpData& form)
{
    const ImportOption* option = form.chosenOption();
    return option && option->action == ImportAction::ReceiptReimport;
}

// The list follows the source chosen: made again for a year (of the
// company or of another one), forgotten while none is chosen.
void followSource(TfmImpData& form)
{
    ReceiptReimportPanel* page = pageOf(form);
    if (!page || !receiptsChosen(form))
        return;
    const TfmImpData::SourceChoice choice = form.sourceChoice();
    // Year 0 or an empty company means that no source is chosen yet; the old list goes, so that
    // receipts of the former source cannot be copied.
    if (choice.year == 0 || choice.company.isEmpty() || !dmGlobal)
        page->CloseSelection();
    else
        page->BuildReceiptSelection(*dmGlobal->AdsGlobal(), choice.company, choice.year);
}

} // namespace

// Registers the three callbacks under the ReceiptReimport action. They capture no page: each gets
// the window as argument, and build creates the page in that window's panel.
void ReceiptReimportPanel::HookIntoImportWindow()
{
    TfmImpData::ImportHook hook;
    hook.build = [](TfmImpData& form, QWidget* panel) {
        auto* page = new ReceiptReimportPanel(panel);
        if (panel->layout())
            panel->layout()->addWidget(page);
        // Choosing a year builds the list, as choosing it did.
        for (QComboBox* years : {form.cmbAnnos, form.cmbAnnoEmp})
            if (years)
                QObject::connect(years, &QComboBox::activated, page, [&form] { followSource(form); });
    };
    hook.sourceChanged = [](TfmImpData& form) { followSource(form); };
    hook.run = [](TfmImpData& form) {
        ReceiptReimportPanel* page = pageOf(form);
        if (!page || !dmGlobal)
            return;
        // Without a list this press only tries to build one and returns; the copy needs another
        // press, after the user has ticked receipts.
        if (!page->hasSelection()) {
            // Tells why there is no source (no year, no company, no folder).
            if (!form.chosenSource())
                return;
            followSource(form);
            return;
        }
        page->ReimportGoodsReceipts(*dmGlobal->AdsLocal());
    };
    TfmImpData::setImportHook(ImportAction::ReceiptReimport, std::move(hook));
}

bool ReceiptReimportPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgImpEntOrdComp && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleCurrent();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Drops the former list first, so that a failure leaves the page empty instead of showing another
// year's receipts.
bool ReceiptReimportPanel::BuildReceiptSelection(data::Connection& global, const QString& companyCode, int year)
{
    CloseSelection();
    try {
        HourglassCursor wait;
        // The source stays in a local until its receipts have been read. If the reading throws,
        // m_source is still null and hasSelection() answers false.
        auto source = std::make_unique<CompanyYearLocator>(global, companyCode.trimmed(), year);
        if (!source->exists()) {
            Dialogs::showMessage(source->folder() + QStringLiteral("\rNo existe"));
            return false;
        }
        m_model->setReceipts(gr::BuildReceiptSelection(source->connection()));
        m_source = std::move(source);
        m_year = year;
    } catch (const data::DataError& e) {
        Dialogs::error(gr::kImportError + e.message());
        return false;
    }
    // Makes the first receipt current, so that the space bar works without a click first.
    if (m_model->rowCount() > 0)
        dbgImpEntOrdComp->setCurrentIndex(m_model->index(0, 0));
    return true;
}

// Year 0 goes with a null source and marks the page as having no selection.
void ReceiptReimportPanel::CloseSelection()
{
    m_model->setReceipts({});
    m_source.reset();
    m_year = 0;
}

// Without a source it returns false and says nothing; a failed run returns false after showing its
// message.
bool ReceiptReimportPanel::ReimportGoodsReceipts(data::Connection& target)
{
    if (!m_source)
        return false;
    gr::Run run;
    // The run borrows this connection from m_source, which must therefore stay open until the copy
    // ends.
    run.source = &m_source->connection();
    run.target = &target;
    run.sourceYear = m_year;
    run.receipts = m_model->chosen();
    gr::Outcome outcome;
    {
        HourglassCursor wait;
        outcome = gr::ReimportGoodsReceipts(run);
    }
    if (!outcome.done)
        Dialogs::error(outcome.message);
    return outcome.done;
}

void ReceiptReimportPanel::ToggleCurrent()
{
    m_model->toggle(dbgImpEntOrdComp->currentIndex().row());
}

int ReceiptReimportPanel::receiptCount() const
{
    return m_model->rowCount();
}

int ReceiptReimportPanel::markedCount() const
{
    return m_model->markedCount();
}

bool ReceiptReimportPanel::isMarked(int row) const
{
    return m_model->marked(row);
}

} // namespace zav
