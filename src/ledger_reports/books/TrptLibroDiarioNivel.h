#pragma once
// The journal between two dates at a chart level ("Libro Diario X Nivel
// Cuenta"): each account of the level that moved, its debits and credits by
// source and its total, the group and class totals as the next account
// arrives, and "SUMAS IGUALES". Every line of the dates counts, closing
// entries included. It has no text twin: printed as text, the preview
// prints the page itself in the printer's fonts.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/JournalByLevel.h"

#include <QDate>

namespace zav {

class TfrmPreview;

class TrptLibroDiarioNivel : public GroupedReport
{
    Q_OBJECT
public:
    // The preview's title; the page's is "Libro Diario".
    static const QString kTitle;

    TrptLibroDiarioNivel(int level, const QDate& first, const QDate& last, int decimals);

    // A level without accounts: "No hay datos para generar el Reporte".
    bool Load() override;
    const LevelJournal& figures() const { return m_figures; }

    // Always a new preview: the window asks it with new dates or level.
    static TfrmPreview* RunJournalByLevel(const QString& level, const QDate& first, const QDate& last);

private:
    int m_level;
    QDate m_first, m_last;
    int m_decimals;
    LevelJournal m_figures;
};

} // namespace zav
