#pragma once
// The session start ("Inicio de Sesión"): the companies the logged-in user
// may open, the fiscal years of the chosen company whose folder exists, the
// periods of the chosen year ("Enero" .. "Diciembre", "Cierre" from the
// year's first month), the user's period restrictions; "Aceptar" enters the
// year (its shared use, refused while someone holds it exclusively), points
// the work connection at the year's folder and fills the session record.
//
// The operating system's locale and currency settings are never touched:
// the session's currency lives in the session record only.
#include <QDate>
#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace zav::data {
class Table;
}

namespace zav {

class TfmIniSesion : public QDialog
{
    Q_OBJECT
public:
    explicit TfmIniSesion(QWidget* parent = nullptr);
    ~TfmIniSesion() override;

    // Rebuilds the lists (the steps of each showing), then runs the dialog.
    int exec() override;
    void FormShow();

    void FillCompanyList();
    bool LocateCompany(const QString& code);
    void companyClick(int row);
    void LoadCompanyParameters(const QString& code);
    void yearChange();
    void BuildMonthList();
    // "Aceptar": true when the session started (the dialog then closes).
    bool StartSession();
    bool LoadYearParameters();
    void btnCreaEmpClick();

    // First and last day of a period: "01".."12" the calendar month, "13"
    // (the closing period) 31 December for both.
    static void PeriodDates(int year, const QString& month, QDate& start, QDate& end);
    // Whether the flags allow the period at position (1 = first listed).
    static bool PeriodAllowed(const QString& userName, const QString& flags, int position);

    QListWidget* lbEmpresa() const { return m_lbEmpresa; }
    QComboBox* cmbAnnos() const { return m_cmbAnnos; }
    QComboBox* cmbMes() const { return m_cmbMes; }
    QLabel* pnlPath() const { return m_pnlPath; }
    QPushButton* btnOk() const { return m_btnOk; }
    QPushButton* btnCreaEmp() const { return m_btnCreaEmp; }
    QString periodFlags() const { return m_periodFlags; }

private:
    void selectCompanyEntry(int row);
    void selectPeriodByName(const QString& name);
    void computeFormats();
    // Takes the session's shared use of the chosen year (heldBefore: the
    // open session was already in it); false, with the reason shown, when it
    // cannot.
    bool enterYear(const QString& folder, bool& heldBefore);
    QString globalFolder() const;

    QListWidget* m_lbEmpresa = nullptr;
    QStringList m_lbPaths;
    QComboBox* m_cmbAnnos = nullptr;
    QComboBox* m_cmbMes = nullptr;
    QLabel* m_pnlPath = nullptr;
    QLabel* m_lblSinEmpresas = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnCreaEmp = nullptr;
    std::unique_ptr<data::Table> m_tblPerfiles;
    QString m_profile;
    QList<int> m_firstMonths; // MESINI parallel to cmbAnnos
    QString m_periodFlags;
    QString m_defaultFlags;
    bool m_filling = false;
};

} // namespace zav
