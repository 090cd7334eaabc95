/*
 * Holds the process-wide session state and collects repair notes in it.
 */
#include "frame/core/Parametros.h"

namespace zav {

Parametros gParams;
bool gFirstActivation = true;
QString gComparativeKind;

void NoteYearRecordRepairs(const QStringList& repairs)
{
    for (const QString& repair : repairs) {
        // Appended without clearing or comparing, so repeated calls accumulate.
        gParams.YearRecordRepairs << repair;
        qWarning("Sesión: registro de la instalación puesto de acuerdo con el año: %s", qUtf8Printable(repair));
    }
}

} // namespace zav
