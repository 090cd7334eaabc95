#pragma once
// The base window of the ledger query screens (auxiliary books, statements,
// voucher movements): a selection area with the code being queried and the
// period chooser, a tool bar with the navigator, the report and exit
// buttons, the queried entity's panel, the opening and closing balances over
// the query's grid, and a status bar. It reads only.
//
// Each window keeps its own period: the four history columns of the
// session's working month, fixed when it is created, and the date range of
// the period chosen in cmbMeses. A descendant names tblConsulta's table,
// fills rgrOpcionConsulta with its kinds of query, and calls the base's
// FormCreate and cmbMesesChange first from its own.
#include "frame/forms/TfmOLM.h"
#include "ledger_reports/rules/QueryPeriod.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zav::ui {
class DBEdit;
class DBGrid;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class TfmMaestroConsultaSimple : public TfmOLM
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
    // width (pixels) of the same place.
    void SetGrilla(const QStringList& fields, const QList<int>& widths, const QStringList& captions);

    // The period's history columns: opening, closing, debits, credits.
    const QueryPeriodColumns& periodColumns() const { return m_columns; }
    // The chosen period: 0 the whole year, 1..12 a month, 13 the closing
    // period; -1 until one is chosen.
    int selectedPeriod() const { return m_selectedPeriod; }
    QDate FDateFrom;
    QDate FDateTo;

    QFrame* pnlOpciones = nullptr;
    QLabel* lblCodigo = nullptr;
    QLineEdit* edtCodCta = nullptr;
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
    QLabel* Label1 = nullptr;
    ui::DBEdit* dbtSaldoAnt = nullptr;
    QLabel* Label3 = nullptr;
    ui::DBEdit* dbtSaldoAct = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    data::Table* tblConsulta = nullptr;
    data::DataSource* DtsConsulta = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    QueryPeriodColumns m_columns;
    int m_selectedPeriod = -1;
};

} // namespace zav
