/*
 * Prints the item departments as one flat set of rows, grouped by department, for paper and for
 * text. Load repeats the department's code and name on the row of each item, and the group heading
 * reads them from there.
 */
#include "inventory/items/TrptAgrupDepto.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "inventory/rules/ItemDepartments.h"

#include <QLocale>

namespace zav {

namespace {

const QString kDepartment = QStringLiteral("CDGODPT");
const QString kDepartmentName = QStringLiteral("DESCDPT");

} // namespace

QString TrptAgrupDepto::Title()
{
    return QString::fromUtf8("Agrupación por Departamentos");
}

TrptAgrupDepto::TrptAgrupDepto() : GroupedReport(Title(), Style::receivables())
{
    setObjectName(QStringLiteral("rptAgrupDepto"));
    setCutOffLine(QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat));
    setColumns({Column(QString::fromUtf8("Código"), QStringLiteral("CDGOINV"), Kind::Text, 45, 20),
                Column(QString::fromUtf8("Descripción"), QStringLiteral("DESCMIN"), Kind::Text, 110, 50)});

    // The group breaks when CDGODPT changes, so Load has to add a department's rows together.
    Level& department = addGroup(kDepartment);
    const Bands head = department.header(13, 3);
    label(head, QRectF(0, 0, 20, 5), 0, 0, QString::fromUtf8("Código"));
    paperField(head.paper, QRectF(20, 0, 15, 5), kDepartment);
    textField(head.text, 0, 8, 2, kDepartment);
    label(head, QRectF(45, 0, 25, 5), 0, 12, QString::fromUtf8("Descripción"));
    paperField(head.paper, QRectF(70, 0, 90, 5), kDepartmentName);
    textField(head.text, 0, 25, 32, kDepartmentName);
    captions(head, 7, 2);

    setTextPage(80, {gParams.CompanyName, title(), cutOffLine()});
}

bool TrptAgrupDepto::Load()
{
    for (const ItemDepartments::Department& d : ItemDepartments::DepartmentsWithItems(*dmGlobal->AdsLocal())) {
        if (d.items.isEmpty()) {
            // A row with the department's fields alone still opens a group, which is what gets the
            // heading printed.
            addRow().set(kDepartment, d.code, kDepartmentName, d.name);
            continue;
        }
        // A department with three items gives three rows, all with the same CDGODPT and DESCDPT.
        for (const ItemDepartments::ListedItem& item : d.items)
            addRow().set(kDepartment, d.code, kDepartmentName, d.name, QStringLiteral("CDGOINV"), item.code,
                         QStringLiteral("DESCMIN"), item.description);
    }
    // True even when no department was found, so an empty listing is not told apart here.
    return true;
}

TfrmPreview* TrptAgrupDepto::Print()
{
    return Run(std::make_unique<TrptAgrupDepto>(), QStringLiteral("Error al imprimir los departamentos"));
}

} // namespace zav
