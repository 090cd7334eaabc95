#pragma once
// The small modal dialog in which a detail row of a master window (a
// customer's contact, a credit line) is typed: the row's fields bound to the
// master's detail table and a navigator with only "Aceptar" and "Cancelar".
// It lives while the row is edited: once the row is posted or cancelled it
// closes by itself, and closing it while the row is still being edited is
// refused, so no half-typed row stays behind a closed dialog.
//
// Enter moves to the next field, as everywhere in the program.
#include <QDialog>

class QFormLayout;

namespace zav::data {
class DataSource;
class Dataset;
} // namespace zav::data

namespace zav::ui {
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class DetailRowDialog : public QDialog
{
    Q_OBJECT
public:
    DetailRowDialog(QWidget* owner, data::DataSource* source, const QString& caption);
    ~DetailRowDialog() override;

    data::Dataset* dataset() const;

    ui::DBNavigator* nvgDetalle = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    // A labelled edit of a field on the dialog's form.
    ui::DBEdit* addEdit(const QString& label, const QString& field, const QString& objectName);
    // A combo over a code list (listSource) storing its keyField in field.
    ui::DBLookupComboBox* addListCombo(const QString& label, data::DataSource* listSource, const QString& keyField,
                                       const QString& listField, const QString& field, const QString& objectName);
    // The notes, Tab leaving them for the next control.
    ui::DBMemo* addMemo(const QString& label, const QString& field, const QString& objectName);
    QFormLayout* form() const { return m_form; }
    data::DataSource* source() const { return m_source; }

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mayClose() const;
    void stateChanged();

    data::DataSource* m_source = nullptr;
    QFormLayout* m_form = nullptr;
};

} // namespace zav
