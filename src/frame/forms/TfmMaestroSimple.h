#pragma once
// Base of every window that maintains one table: navigation, access rights,
// required fields, unique key, foreign-key validation, protection of rows
// other tables refer to, record locking, a grid page with incremental search
// and a status line.
//
// A descendant, in its constructor, points tblMaestro at its table
// (setTableName, setIndexName, setTag(number of key fields: the first Tag
// fields of the table)), makes the other tables and data sources it shows
// with makeTable and makeSource (the form owns them: no destructor tears
// them down) and drops its controls on tbsDatos; the creator then
// calls Create(), which runs FormCreate (descendants override it, call the
// inherited one first, and then set their fields' labels, the "R" required
// mark in constraintErrorMessage and lookupDataSet/lookupKeyFields).
//
// Keyboard: the window opens with the keyboard on its first data control;
// the toolbar and search buttons and the page tabs take no keyboard focus
// (they are reached by the menu shortcuts, F4 and Ctrl+Tab), so Enter walks
// the data controls alone; the menu's shortcuts (Ctrl+Insert, Ctrl+G ...)
// work from inside an edit too.
//
// Virtual operations, in slot order: ValidarIntegridad, UpdateControlStates.
// The published handlers (FormCreate ... FormClose) are virtual too; a
// descendant that redefines one calls the inherited one. A handler refuses an
// operation by throwing data::OperationAborted after telling the user why.
#include "frame/forms/TfmOLM.h"

#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace zav::data {
class DataSource;
class Dataset;
class Field;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class FormTable;

class TfmMaestroSimple : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmMaestroSimple(QWidget* owner = nullptr);

    // Runs FormCreate. False when the window could not be set up (a table
    // that would not open: its message was already shown); the window should
    // then be deleted without showing it.
    bool Create();

    // --- Virtual operations (slot order) -------------------------------------
    // Foreign-key check of a field with a lookupDataSet (its onValidate).
    virtual void ValidarIntegridad(data::Field& sender);
    // Shows and enables the commands by rights and state.
    virtual void UpdateControlStates();

    // --- Checks descendants call -----------------------------------------------
    bool ValidarRequeridos(data::Dataset& dataset);
    bool ValidarLlave(data::Dataset& dataset);
    // True when no child row refers to the current row; its key fields are
    // then editable, otherwise (and when the check could not run) read-only.
    bool EditarLlave(data::Table& table);
    bool CheckMasterReferences();
    virtual void BeforeChangeHook() {}
    // Marks a row that has just been deleted with who and when (errors are
    // ignored: the stamp is a courtesy, the delete already happened).
    void StampDeletedRecord(const QString& tableName, const QString& userField, const QString& dateField,
                            qint64& bookmark);
    void AnnulVoucherHeader(const QString& source, const QString& prefix, const QString& number, data::Table& table);

    QChar accessLevel() const { return FAccessLevel; }
    bool canInsert() const;
    bool canModify() const;
    bool canDelete() const;
    // Text of the status panels (0: dataset state, 1: hint).
    QString statusText(int panel) const;

    // When the program is about to end with something typed and not
    // stored, the window comes forward and asks whether to store it, drop
    // it or stay: false when the user stays, or when what was typed could
    // not be stored (its refusal told), so nothing typed is lost unasked.
    bool CloseQuery() override;

    // --- Components (names are part of the interface) --------------------------
    data::Table* tblMaestro = nullptr;
    data::Table* tblValida = nullptr;
    data::Table* tblHijo = nullptr;
    data::Table* tblBorrados = nullptr;
    data::DataSource* dtsMaestro = nullptr;
    QToolBar* ToolBar1 = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* tbtBuscar = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;
    QTabWidget* pgcControl = nullptr;
    QWidget* tbsDatos = nullptr;
    QWidget* tbsGrid = nullptr;
    ui::DBGrid* dbgMaestro = nullptr;
    QWidget* pnlBuscar = nullptr;
    QLabel* lblBusqueda = nullptr;
    QLabel* lblBuscar = nullptr;
    QLineEdit* EdtBuscar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QMenu* PppMn = nullptr;
    QAction* mniPrimero = nullptr;
    QAction* mniAnterior = nullptr;
    QAction* mniSiguiente = nullptr;
    QAction* mniUltimo = nullptr;
    QAction* mniAdicionar = nullptr;
    QAction* mniBorrar = nullptr;
    QAction* mniModificar = nullptr;
    QAction* mniGrabar = nullptr;
    QAction* mniDeshacer = nullptr;
    QAction* mniRefrescar = nullptr;
    QAction* mniBuscar = nullptr;
    QAction* mniImprimir = nullptr;
    QAction* mniTerminar = nullptr;

protected:
    // --- Published handlers, in the order of a record's life --------------------
    virtual void FormCreate();
    virtual void FormShow();
    virtual void tblMaestroAfterOpen(data::Dataset& dataset);
    virtual void dtsMaestroDataChange();
    virtual void dbgMaestroTitleClick(int column);
    virtual void EdtBuscarKeyPress(const QString& text);
    virtual void tbtBuscarClick();
    virtual void tblMaestroBeforeInsert(data::Dataset& dataset);
    virtual void tblMaestroNewRecord(data::Dataset& dataset);
    virtual void mniModificarClick();
    virtual void tblMaestroBeforeEdit(data::Dataset& dataset);
    virtual void tblMaestroBeforePost(data::Dataset& dataset);
    virtual void tblMaestroAfterPost(data::Dataset& dataset);
    virtual void tblMaestroAfterCancel(data::Dataset& dataset);
    virtual void tblMaestroBeforeDelete(data::Dataset& dataset);
    virtual void tbtImprimirClick() {}
    virtual void tbtSalirClick();
    // False refuses the close.
    virtual bool FormClose();
    // Something typed and not stored: the record being inserted or edited.
    virtual bool TypingPending() const;
    // Stores what was typed; false, once its refusal was told, when it was
    // not stored.
    virtual bool SaveTyping();
    // Drops what was typed.
    virtual void DiscardTyping();
    virtual void LlaveChange(data::Field& sender);

    // Hooks ValidarIntegridad on every field of dataset: it acts on the
    // fields that carry a lookupDataSet when the value is validated, so the
    // lookups a descendant declares after opening are covered too.
    void hookLookupValidation(data::Dataset& dataset);
    // The key fields of a table (the first Tag fields).
    static QList<data::Field*> keyFields(data::Dataset& dataset);
    // The table component the base forms use (its writes can be wrapped).
    FormTable* formTable() const { return m_tblMaestro; }
    // The user is the built-in privileged one.
    static bool isPrivilegedUser();

    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

    QChar FAccessLevel;
    bool FKeyChanged = false;
    QString FSearchField;

private:
    void buildComponents();
    void keepCommandsOffTheKeyboardWalk();
    void giveTheKeyboardToTheFirstControl();
    void setKeyFieldsReadOnly(data::Table& table, bool readOnly);
    QAction* addMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                         const std::function<void()>& handler);
    QString columnTitle(int column) const;

    FormTable* m_tblMaestro = nullptr;
    QLabel* m_statusPanels[2] = {};
};

} // namespace zav
