#pragma once
// The third party named by its NIT in the header of the vouchers that receive
// from or pay to somebody handled neither as customer nor as supplier: the
// NIT (BENEDCT), the third party's name shown beside it, and the search
// "Seleccione un Tercero" (F4 on the NIT or its button), offered only while a
// new header is typed. A header is not saved with a NIT that is not one of
// the third parties.
#include <QObject>
#include <QString>
#include <functional>

class QGridLayout;
class QKeyEvent;
class QToolButton;
class QWidget;

namespace zav {

namespace data {
class Dataset;
class DataSource;
class Field;
class Table;
} // namespace data

namespace ui {
class DBEdit;
}

class ThirdPartyEntry : public QObject
{
    Q_OBJECT
public:
    // header/headerSource: the voucher's header, with its "Tercero" look-up
    // field; parties/partiesSource: the third parties searched; run: the
    // window's way of running a command (its errors told); codeCaption: the
    // search's caption over the NIT column.
    ThirdPartyEntry(QWidget* panel, data::Table* header, data::DataSource* headerSource, data::Table* parties,
                    data::DataSource* partiesSource, std::function<void(std::function<void()>)> run,
                    QString codeCaption);

    // Puts the label, the NIT, its button and the name on a row of the
    // header's grid.
    void addToGrid(QGridLayout* grid, int row);
    // The search button shows only while a new header takes a NIT.
    void updateButton();
    // When the header opens, before the form hooks its look-up checks: the
    // NIT's caption "Tercero", its required mark, and the third parties as
    // the table its value must exist in, so an unknown NIT is refused where
    // it is typed, "Tercero No Existe", as every field naming a master row.
    void prepareHeader(data::Dataset& header);
    // Before the header is saved: a NIT set another way must be one of the
    // third parties too, else the same message and the save is aborted.
    void checkBeforePost(data::Dataset& header);
    // The search "Seleccione un Tercero".
    void search();
    // F4 on the NIT while the search is offered. True when the key was taken.
    bool handleFormKey(QKeyEvent* event);

    ui::DBEdit* edit = nullptr;    // DBEdit3, the NIT
    QToolButton* button = nullptr; // spbTercero
    ui::DBEdit* name = nullptr;    // edtNombreTercero

private:
    // The NIT field while a new header may take one; null otherwise.
    data::Field* editableNit() const;

    data::Table* m_header;
    data::Table* m_parties;
    data::DataSource* m_partiesSource;
    std::function<void(std::function<void()>)> m_run;
    QString m_codeCaption;
};

} // namespace zav
