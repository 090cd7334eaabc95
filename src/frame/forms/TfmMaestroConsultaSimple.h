#pragma once
// The base window of the ledger query screens (auxiliary books, statements,
// voucher movements): a selection area with the code being queried (F4 or
// its button search it, Enter locates it) and the period chooser, a tool
// bar with the navigator, the report and exit buttons, the queried
// entity's panel, the opening and closing balances over the query's
// read-only grid, and a status bar. It reads only.
//
// Each window keeps its own period: the four history columns of the
// session's working month, fixed when it is created (a descendant that
// lets the user choose another period sets them), and the date range of
// the period chosen in cmbMeses. A descendant names tblConsulta's table,
// fills rgrOpcionConsulta with its kinds of query, and calls the base's
// FormCreate and cmbMesesChange first from its own.
#include "frame/forms/TfmReadOnlyForm.h"
#include "frame/posting/QueryPeriod.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zav::ui {
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class TfmMaestroConsultaSimple : public TfmReadOnlyForm
{
    Q_OBJECT
public:
    explicit TfmMaestroConsultaSimple(QWidget* owner = nullptr);

    // Opens tblConsulta (a table that will not open is told, and the answer
    // is false), takes the session's period columns and offers the periods.
    virtual bool FormCreate();
    // The period chosen in cmbMeses: its date range and number.
    virtual void cmbMesesChange();

    // The lookup dialog over table: the code (the first field's text) of the
    // row the user accepts, which stays the table's current row; " " (one
    // blank) when the search is cancelled.
    QString Busqueda(data::DataSource* source, data::Table* table, const QString& caption, const QStringList& fields,
                     const QStringList& titles);
    // The grid's columns: one per caption, read-only, with the field and the
    // width (pixels) of the same place; an empty caption leaves its column
    // untitled.
    void SetGrilla(const QStringList& fields, const QList<int>& widths, const QStringList& captions);

    // The period's history columns: opening, closing, debits, credits.
    const QueryPeriodColumns& periodColumns() const { return m_columns; }
    // The chosen period: 0 the whole year, 1..12 a month, 13 the closing
    // period; -1 until one is chosen.
    int selectedPeriod() const { return m_selectedPeriod; }
    QDate FDateFrom;
    QDate FDateTo;

    // The opening and closing balances shown over the grid; blank when
    // cleared.
    void showBalances(double opening, double closing);
    void clearBalances();

    bool FormKeyDown(QKeyEvent* event) override;

    QFrame* pnlOpciones = nullptr;
    QLabel* lblCodigo = nullptr;
    QLineEdit* edtCodCta = nullptr;
    QPushButton* bbSrchFnte = nullptr; // "Buscar Código"
    QLabel* Label8 = nullptr;
    QComboBox* cmbMeses = nullptr;
    QToolBar* ToolBar1 = nullptr;
    ui::DBNavigator* dvnNavegador = nullptr;
    QToolButton* tbReport = nullptr;
    QToolButton* tbExit = nullptr;
    QGroupBox* rgrOpcionConsulta = nullptr;
    QFrame* pnlCliente = nullptr;
    QLabel* lblNombre = nullptr;
    ui::DBEdit* dbtNombre = nullptr;
    ui::DBEdit* dbtCodigo = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QList<ui::DBEdit*> accountTexts; // CdgoMayor, CdgoGral, CDGOCTA, CtaMayor, CtaGral, NOMBCTA
    QFrame* pnlContenido = nullptr;
    QLabel* lblSaldoAnterior = nullptr;
    QLabel* lblSaldoActual = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    data::Table* tblConsulta = nullptr;
    data::DataSource* DtsConsulta = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    // A descendant that reads another period's columns (the auxiliary
    // books) sets them here.
    void setPeriodColumns(const QueryPeriodColumns& columns) { m_columns = columns; }
    // F4 in the code edit and the search button: the descendant's lookup.
    virtual void searchCode() {}
    // Enter in the code edit: the descendant locates the typed code; false
    // (the user told why) leaves the code selected to be corrected.
    virtual bool locateCode() { return true; }
    // The window opens with the keyboard on the code (or where it was
    // left): the MDI frame alone would give it to the form itself, and
    // typed keys would go nowhere. A descendant whose first control is
    // another names it.
    virtual QWidget* firstControl() const;
    void showEvent(QShowEvent* event) override;

private:
    QueryPeriodColumns m_columns;
    int m_selectedPeriod = -1;
    bool m_shown = false;
};

} // namespace zav
