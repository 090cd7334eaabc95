#pragma once
// "CENTROS DE COSTO": the cost-centre picker other windows use. A tree of
// the centres (parent DEPENDE), read only; the chosen centre stays the
// current row of tblCentros.
#include <QDialog>
#include <memory>

class QPushButton;
class QTreeWidget;

namespace zav::data {
class Table;
}

namespace zav {

class TFmSelCentro : public QDialog
{
    Q_OBJECT
public:
    explicit TFmSelCentro(QWidget* parent = nullptr);
    ~TFmSelCentro() override;

    // Mode "S" accepts only sub-centres ("D"), "C" only centres ("G"), any
    // other mode any row. Shows the picker modally; QDialog::Accepted when a
    // centre was chosen.
    int SelectCostCentre(const QString& mode);
    // The refusal of choosing a centre of that type in that mode; empty when
    // it may be chosen.
    static QString Refusal(const QString& mode, const QString& type);
    // The chosen centre's code.
    QString selectedCode() const;

    QTreeWidget* tvCentros = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    data::Table* tblCentros = nullptr;

public Q_SLOTS:
    void accept() override;

private:
    void load();

    std::unique_ptr<data::Table> m_table;
    QString m_mode;
};

} // namespace zav
