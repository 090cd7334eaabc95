#pragma once
// The item-code structure (TBLINVCOD, one row): the position, 1 to 4, of
// each of the four attribute segments of an item code. The row stores, in
// POSICION1 .. POSICION4, the segment placed at each position: "MAR" (brand
// or product line), "EMP" (packing or material), "MED" (size or measure),
// "COL" (colour).
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zav::data {
class Dataset;
}

namespace zav::ItemCodeStructure {

inline const QString kRepeatedPositionMessage = QString::fromUtf8("Existen una posición repetida");

// The segment codes in the order their positions are given.
QStringList SegmentCodes();

// The segment stored at each position for the positions of brand, packing,
// size and colour; none when two segments share a position or one lies
// outside 1 .. 4.
std::optional<std::array<QString, 4>> Layout(const std::array<int, 4>& positions);

// Writes the layout into the row's POSICION1 .. POSICION4; the refusal
// message when the positions do not make one, empty when written.
QString Apply(data::Dataset& structure, const std::array<int, 4>& positions);

} // namespace zav::ItemCodeStructure
