/*
 * Shows the cost centres as a tree and lets the user pick one, within the limits of the caller's
 * mode. SelectCostCentre stores the mode, reopens the table, has load build the tree and runs the
 * dialog. Tree and table are kept in step: a change of the current item moves tblCentros to the
 * same code, and accept and selectedCode then read that row, not the tree.
 */
#include "ledger/masters/TFmSelCentro.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

TFmSelCentro::TFmSelCentro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmSelCentro"));
    setWindowTitle(QStringLiteral("CENTROS DE COSTO"));
    m_table = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
    // tblCentros is only a shortcut for callers; m_table owns the table and frees it.
    tblCentros = m_table.get();
    tblCentros->setTableName(QStringLiteral("TBLCTOCB"));
    tblCentros->setIndexName(QStringLiteral("CDGOCCTO"));
    tblCentros->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    tvCentros = new QTreeWidget(this);
    tvCentros->setObjectName(QStringLiteral("tvCentros"));
    tvCentros->setHeaderLabels({QStringLiteral("CENTRO"), QStringLiteral("NOMBRE")});
    tvCentros->setSortingEnabled(true);
    tvCentros->sortByColumn(0, Qt::AscendingOrder);
    layout->addWidget(tvCentros, 1);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    layout->addLayout(ButtonRow({btnAceptar, btnCancelar}));
    connect(btnAceptar, &QPushButton::clicked, this, &TFmSelCentro::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &TFmSelCentro::reject);
    // The item is null when the tree loses its current one, for instance on being cleared; the
    // table then stays where it was.
    connect(tvCentros, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            tblCentros->locate(QStringLiteral("CDGOCCTO"), item->text(0));
    });
}

TFmSelCentro::~TFmSelCentro() = default;

// In mode "S" a row of type "G" is refused, in mode "C" it passes. Both tests are exact, so a
// lower-case mode or type does not match.
QString TFmSelCentro::Refusal(const QString& mode, const QString& type)
{
    if (mode == QLatin1String("S") && type != QLatin1String("D"))
        return QStringLiteral("Tiene que seleccionar un Centro de Costo");
    if (mode == QLatin1String("C") && type != QLatin1String("G"))
        return QStringLiteral("Tiene que seleccionar un Centro");
    return {};
}

// The table is not closed with the dialog, so the code can be read after exec returns. A closed or
// empty table gives an empty string.
QString TFmSelCentro::selectedCode() const
{
    return tblCentros->active() && !tblCentros->isEmpty()
               ? tblCentros->fieldByName(QStringLiteral("CDGOCCTO"))->asString()
               : QString();
}

void TFmSelCentro::load()
{
    tvCentros->clear();
    QMap<QString, QTreeWidgetItem*> byCode;
    // Attaching waits for a second pass because a centre can come before its parent in the table;
    // by then every code has its item in byCode.
    QList<std::pair<QString, QTreeWidgetItem*>> pending;
    for (tblCentros->first(); !tblCentros->eof(); tblCentros->next()) {
        auto* item = new QTreeWidgetItem({tblCentros->fieldByName(QStringLiteral("CDGOCCTO"))->asString(),
                                          tblCentros->fieldByName(QStringLiteral("NOMBCCTO"))->asString()});
        byCode.insert(item->text(0), item);
        pending.append({tblCentros->fieldByName(QStringLiteral("DEPENDE"))->asString(), item});
    }
    for (auto& [parent, item] : pending) {
        // A centre goes to the top level when it has no parent, names itself or names a code that
        // is not in the table.
        QTreeWidgetItem* up = parent.isEmpty() || parent == item->text(0) ? nullptr : byCode.value(parent);
        if (up)
            up->addChild(item);
        else
            tvCentros->addTopLevelItem(item);
    }
    tvCentros->expandAll();
    // The loop left the table past its last row. Selecting the first top-level item below then
    // moves it, through the change handler, to the row shown as current.
    tblCentros->first();
    if (tvCentros->topLevelItemCount() > 0)
        tvCentros->setCurrentItem(tvCentros->topLevelItem(0));
}

int TFmSelCentro::SelectCostCentre(const QString& mode)
{
    m_mode = mode;
    // Closed before the connection is replaced and opened again on each call, so the tree shows
    // the rows as they are now. If opening throws, the dialog is not shown.
    tblCentros->close();
    if (dmGlobal)
        tblCentros->setConnection(dmGlobal->AdsLocal());
    OpenTableOrAbort(*tblCentros);
    load();
    return exec();
}

void TFmSelCentro::accept()
{
    if (tblCentros->active() && !tblCentros->isEmpty()) {
        const QString refusal = Refusal(m_mode, tblCentros->fieldByName(QStringLiteral("TIPO"))->asString());
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            return;
        }
    } else if (m_mode == QLatin1String("S") || m_mode == QLatin1String("C")) {
        // With no row to choose, modes "S" and "C" keep the dialog open; another mode lets it
        // close as accepted, with an empty selectedCode.
        return;
    }
    QDialog::accept();
}

} // namespace zav
