#pragma once
// The page of the data-import wizard that re-imports goods receipts from
// another company-year ("Entradas Ordenes de Compra"): the receipts of the
// source year listed in dbgImpEntOrdComp, each with its "Incluir" box, ticked
// or cleared by a double click or the space bar, and the copy of the ticked
// ones into the session's year (GoodsReceiptReimport). The ticks live in the
// page: nothing is written into the source year, which other users share.
// The wizard builds the list when a source year is chosen and runs the copy
// from its "Importar Datos".
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QTableView;

namespace zav::data {
class Connection;
}

namespace zav {

class CompanyYearLocator;
class ReceiptSelectionModel;

class ReceiptReimportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ReceiptReimportPanel(QWidget* parent = nullptr);
    ~ReceiptReimportPanel() override;

    // Gives the data-import window's "Entradas Ordenes de Compra" this
    // page: built in its panel, the list made again whenever the source
    // year or company changes, and the copy run by "Importar Datos".
    static void HookIntoImportWindow();

    // Lists the receipts of the company's year (global: the installation's
    // connection), none ticked; false, with the reason told, when the year
    // cannot be read.
    bool BuildReceiptSelection(data::Connection& global, const QString& companyCode, int year);
    // Forgets the list (another source kind was chosen).
    void CloseSelection();
    // Copies the ticked receipts into target (the session's year). A
    // failure is told; the receipts copied before it stay whole.
    bool ReimportGoodsReceipts(data::Connection& target);

    // The space bar or a double click on the current receipt.
    void ToggleCurrent();
    int receiptCount() const;
    int markedCount() const;
    bool isMarked(int row) const;
    // A source year was read and its receipts are listed.
    bool hasSelection() const { return m_source != nullptr; }

    QTableView* dbgImpEntOrdComp = nullptr;
    QLabel* lblPie = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReceiptSelectionModel* m_model = nullptr;
    std::unique_ptr<CompanyYearLocator> m_source;
    int m_year = 0;
};

} // namespace zav
