#pragma once
// The direct-delivery note on half a letter sheet: the invoice and its
// order, the customer's purchase order and when and to whom the goods were
// handed over. Titled "Entrega Directa de Mercancia", so a second print of
// the same note brings its open preview forward.
#include "frame/prints/GroupedReport.h"

namespace zav {

class TRptEntregaDtaCia : public GroupedReport
{
    Q_OBJECT
public:
    struct Note
    {
        QString source;   // FNTEFAC
        QString number;   // CBTEFAC
        QString order;    // PEDIPDC
        QString purchase; // NORDCLI
        QString date;     // FLLEFAC
        QString time;     // VIADPDC
        QString receiver; // CONT
    };
    explicit TRptEntregaDtaCia(const Note& note);
    bool Load() override;

    static const QString kTitle;

private:
    Note m_note;
};

} // namespace zav
