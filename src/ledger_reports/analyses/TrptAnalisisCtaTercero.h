#pragma once
// "Movimiento Por Cuenta/Terceros entre ...": the lines of a period with a
// third party, by account and third party, with the third party's opening
// and new balance for the account; the transactions' layout under its own
// title.
#include "ledger_reports/analyses/TRptctasterc.h"

namespace zav {

class TrptAnalisisCtaTercero : public TRptctasterc
{
    Q_OBJECT
public:
    static QString TitleFor(const QDate& from, const QDate& to);

    TrptAnalisisCtaTercero(const QDate& from, const QDate& to);

    // One account and one third party when given (empty: all); no dates
    // (no period asked yet) or nothing in them: "No hay datos para generar
    // el Reporte". nullptr when nothing was previewed.
    static TfrmPreview* RunAnalysis(const QString& account, const QString& party, const QDate& from,
                                    const QDate& to);
};

} // namespace zav
