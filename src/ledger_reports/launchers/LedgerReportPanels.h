#pragma once
// The option panels of the ledger reports and the launches behind them,
// shared by the options dialog each report command opens (TfmOpcReporte)
// and the window that lists every ledger report (TfmAccReports): dates,
// folios, the annexes' choices, the legal books, the statements, a source
// range, the trial balance's choices, the chart's order, an account range,
// the third parties' choices with their range, the chart level and the
// journal's kind. Each window shows the panels of the report chosen;
// ranges reach the reports as plain values, bound there.
#include "frame/prints/TfmReportLauncher.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class LedgerReportPanels : public TfmReportLauncher
{
    Q_OBJECT
public:
    // Which window the panels serve: the differences of the reports window
    // (no third-party breakdown of the annex, no zero suppression of the
    // trial balance, the level at the foot of the legal books).
    enum class Variant
    {
        OptionsDialog,
        ReportsWindow,
    };

    // A set of exclusive choices under a caption.
    struct RadioGroup
    {
        QGroupBox* box = nullptr;
        QButtonGroup* buttons = nullptr;
        int index() const;
        void setIndex(int index) const;
    };

    // What a launch came to: a report (or window) shown, nothing shown (a
    // refusal or a failure already told, the window stays usable), or
    // nothing shown and the window is to close.
    enum class Outcome
    {
        Shown,
        Stayed,
        Close,
    };

    // --- Components ----------------------------------------------------------
    data::Table* tblFuente = nullptr;
    data::Table* tblCuenta = nullptr;
    data::Table* tblProveedor = nullptr;

    QWidget* pnlFecha = nullptr;
    ui::DateEdit* dtmFchaIni = nullptr;
    ui::DateEdit* dtmFchaFin = nullptr;
    QWidget* pnlFolio = nullptr;
    QSpinBox* spnFolioIni = nullptr;
    QSpinBox* spnFolioFin = nullptr;
    QLineEdit* edtTexto = nullptr;
    QWidget* pnlAnexo = nullptr;
    RadioGroup rgrAnexo;
    QComboBox* cmbMonth = nullptr;
    QWidget* pnlContable = nullptr;
    QCheckBox* chkClientes = nullptr;
    QCheckBox* chkProveedores = nullptr;
    QCheckBox* chkInventario = nullptr;
    QCheckBox* chkCuenta = nullptr;
    QCheckBox* chkAnalisis = nullptr;
    QCheckBox* chkCCosto = nullptr;
    QCheckBox* Chkterceros = nullptr; // the options dialog's only
    QWidget* pnlLibro = nullptr;
    RadioGroup rgrLibroLegal;
    QWidget* pnlEstadoFinanciero = nullptr;
    QCheckBox* chkConsolidado = nullptr;
    QWidget* pnlListaDocumentos = nullptr;
    CodeRange sources;
    QWidget* pnlBalanceComp = nullptr;
    RadioGroup rgrBalanceComp;
    QCheckBox* chckbxNoIncluirsaldoCero = nullptr; // the options dialog's only
    QWidget* pnlOrderby = nullptr;
    RadioGroup rgrOrderBy;
    QWidget* pnlCuenta = nullptr;
    CodeRange accounts;
    QWidget* pnlOpcTercero = nullptr;
    RadioGroup rgrTercero;
    QWidget* pnlTercero = nullptr;
    CodeRange parties;
    QWidget* pnlNivel = nullptr;
    QComboBox* cmbNivel = nullptr;
    QWidget* pnlLibroDiario = nullptr;
    RadioGroup rgrLibroDiario;

    // The panels in the options area's order, top to bottom, as they stand.
    QList<QWidget*> optionPanels() const;
    // The account edits' lookup offers only accounts that demand a third
    // party (while the third parties' options are shown).
    bool accountLookupDemandsThirdParty() const;

protected:
    LedgerReportPanels(Variant variant, QWidget* owner);

    // Builds every panel into area, hidden, in their order.
    void buildPanels(QWidget* area);
    // Opens the look-up tables; false (told) when one cannot be read.
    bool openTables();
    // Hides every panel and puts the moved ones back in place.
    void resetPanels();
    // The account range to the top of the options area; into the third
    // parties' panel; the level into the trial balance's or the books' panel.
    void accountRangeOnTop();
    void accountRangeInParties();
    void levelInto(QWidget* panel);
    // The account range starts on the chart's second account, ends on its
    // last.
    void accountRangeToChart();
    // The keyboard goes through the shown panels in the order they stand,
    // then through last (the window's buttons).
    void orderTabs(const QList<QWidget*>& last);
    // Shows what the radio groups choose, as each group's click does.
    virtual void choicesChanged();

    // --- Launches ------------------------------------------------------------
    Outcome runChart();
    Outcome runProcessedMovement(bool closingRule);
    // Asks official or test first.
    Outcome runAnnex();
    Outcome runPayments();
    Outcome runAuxiliaryBooks();
    Outcome runFolios();
    Outcome runLegalBooks();
    Outcome runTrialBalance();
    Outcome runDocumentList();

    Variant variant() const { return m_variant; }
    // The level chosen, 1 to 9.
    int level() const;
    // The annex's period: 1..12 a month, 13 the whole year, 14 the closing.
    int annexPeriod() const;
    // The first month of the session's year (1 when it names none).
    static int annexFirstMonth();
    static Outcome outcomeOf(const TfrmPreview* preview) { return preview ? Outcome::Shown : Outcome::Stayed; }

    QVBoxLayout* m_area = nullptr;

private:
    RadioGroup radioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items);

    Variant m_variant;
    data::DataSource* dtsFuente = nullptr;
    data::DataSource* dtsCuenta = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    QVBoxLayout* m_partiesLayout = nullptr;
    QVBoxLayout* m_booksLayout = nullptr;
    QVBoxLayout* m_balanceLayout = nullptr;
};

} // namespace zav
