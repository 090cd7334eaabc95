#pragma once
// The "Cartera" page of a sales document: the instalment plan (stgCartera),
// its total ("Total Aplicado a Cartera"), the document's total ("Total
// Factura"), the number of instalments typed ("Total Cuotas") and the three
// buttons that add a series of instalments ("+ I"), cross an open document of
// the customer ("+ U") and delete the current row ("+ D"), also reached with
// Ctrl+I, Ctrl+U and Ctrl+D anywhere in the document's window (the window
// passes its keys to FormKeyDown).
//
// The plan is the document's (SalesDocument::instalments); the panel shows
// it and applies the plan's rules (sales/rules/Instalments.h) as it is typed.
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QKeyEvent;

namespace zav {

class SalesDocument;

class InstalmentPanel : public QWidget
{
    Q_OBJECT
public:
    explicit InstalmentPanel(QWidget* parent = nullptr);
    ~InstalmentPanel() override;

    // The document whose plan the panel shows; nullptr: none.
    void setDocument(SalesDocument* document);
    SalesDocument* document() const { return m_document; }
    // Shows the plan and the totals again (after the document changed).
    void refresh();

    // The window's key preview: Ctrl+I, Ctrl+U, Ctrl+D (either case); true
    // when the key was one of them.
    bool FormKeyDown(QKeyEvent* event);

    void sbAddQuotaClick();
    void sbJoinDocsClick();
    void sbDelQuotaClick();

    QTableWidget* stgCartera = nullptr;
    QLineEdit* edTotalCartera = nullptr;
    QLineEdit* edTotalFactura = nullptr;
    QLineEdit* EdTotalCuotas = nullptr;
    QToolButton* sbAddQuota = nullptr;
    QToolButton* sbJoinDocs = nullptr;
    QToolButton* sbDelQuota = nullptr;
    QLabel* lblCtrlAlt = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTotals();
    void valueTyped(const QString& text, bool released);
    int currentGridRow() const;

    SalesDocument* m_document = nullptr;
    QString m_previousValue;
    bool m_showing = false;
};

} // namespace zav
