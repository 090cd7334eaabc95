#pragma once
// The sides of a band (or of the whole page) that are ruled. The draft look
// switches them off and back on, so each side is a flag of its own.

namespace zav::report {

struct BandFrame
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    double widthMm = 0.25;

    bool any() const { return top || bottom || left || right; }
};

} // namespace zav::report
