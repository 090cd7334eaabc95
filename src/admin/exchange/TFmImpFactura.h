#pragma once
// "Importar Facturas": customer invoices of one month of another year of the
// session's company, shown with "Ver Datos", chosen one by one (a double
// click or the space bar ticks and clears the "Inc" box) and copied into the
// session's year by "Importar" (InvoiceImport), asking before an invoice the
// year already holds is overwritten. The ticks live in the window, so two
// users choosing invoices of one year never see each other's; the source
// year is only read.
#include "frame/forms/TfmOLM.h"

#include <QSet>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zav::data {
class Connection;
class DataSource;
class Query;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
}

namespace zav {

class TFmImpFactura : public TfmOLM
{
    Q_OBJECT
public:
    explicit TFmImpFactura(QWidget* owner = nullptr);
    ~TFmImpFactura() override;
    // False, after "Faltan Años Anteriores", when the company has no other
    // year to import from.
    bool Create();

    void sbtVerDatosClick();
    // The double click and the space bar on the grid: the current invoice
    // ticked or cleared.
    void dbgFacturasDblClick();
    void chbxVerClick();
    void sbtBuscarClick();
    void sbtImportarClick();
    void sbtSalirClick();

    int markedCount() const { return int(m_marks.size()); }

    QComboBox* cbxAnos = nullptr;
    QComboBox* cbxMeses = nullptr;
    QPushButton* sbtVerDatos = nullptr;
    QPushButton* sbtImportar = nullptr;
    QPushButton* sbtSalir = nullptr;
    QToolButton* sbtBuscar = nullptr;
    ui::DBGrid* dbgFacturas = nullptr;
    QLabel* lblNota = nullptr;
    QCheckBox* chbxVer = nullptr;
    QProgressBar* Gauge1 = nullptr;
    data::Query* QryFaccbOri = nullptr;
    data::DataSource* DtsFacOri = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadMonths();
    // Opens the source query on the period shown, all invoices or the
    // ticked ones alone, on the invoice it was on when it can.
    void reopen();
    QString currentKey() const;
    void updateButtons();

    struct YearEntry
    {
        int year;
        int firstMonth;
    };
    QList<YearEntry> m_years;
    // The source year shown (read only) and the month shown.
    std::unique_ptr<data::Connection> AdsOrigen;
    int m_shownYear = 0;
    QString m_shownMonth;
    // The ticked invoices of the data shown: source, prefix and number
    // joined by tabs (which no key field holds).
    QSet<QString> m_marks;
};

} // namespace zav
