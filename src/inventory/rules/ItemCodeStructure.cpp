/*
 * Turns the positions chosen for the four code segments into the segment stored at each position,
 * and writes that to the structure row only when the positions form a complete arrangement.
 */
#include "inventory/rules/ItemCodeStructure.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace zav::ItemCodeStructure {

QStringList SegmentCodes()
{
    return {QStringLiteral("MAR"), QStringLiteral("EMP"), QStringLiteral("MED"), QStringLiteral("COL")};
}

// Positions {2, 1, 4, 3} give EMP, MAR, COL, MED.
std::optional<std::array<QString, 4>> Layout(const std::array<int, 4>& positions)
{
    std::array<QString, 4> layout;
    const QStringList codes = SegmentCodes();
    for (int segment = 0; segment < 4; ++segment) {
        const int position = positions.at(segment);
        // An empty slot means the position is still free. The range tests must come first, since
        // they keep the index valid; four segments that pass fill all four slots.
        if (position < 1 || position > 4 || !layout.at(position - 1).isEmpty())
            return std::nullopt;
        layout.at(position - 1) = codes.at(segment);
    }
    return layout;
}

// Only sets the fields: putting the row in edit mode and posting it are left to the caller. On
// refusal no field has been touched.
QString Apply(data::Dataset& structure, const std::array<int, 4>& positions)
{
    const auto layout = Layout(positions);
    if (!layout)
        return kRepeatedPositionMessage;
    for (int p = 0; p < 4; ++p)
        structure.fieldByName(QStringLiteral("POSICION%1").arg(p + 1))->setAsString(layout->at(p));
    return {};
}

} // namespace zav::ItemCodeStructure
