#pragma once
// The value of a stock line that the window proposes from the average cost
// and the user may type over. A value the user typed is his: no later
// proposal of the line writes over it, whatever he types or passes again
// (the item, the warehouse, the quantity). A proposal follows a change of
// the quantity, not the grid writing the same quantity back as the cursor
// passes through its cell, and the proposal written back the same way is
// not a typed value.
#include <functional>

namespace zav {

class ProposedValue
{
public:
    // A new line, with the quantity and value it starts with.
    void startLine(double quantity, double value);
    // The value field changed.
    void valueChanged(double value);
    // True, the quantity being kept, when it differs from the one the last
    // proposal followed.
    bool quantityChanged(double quantity);
    bool typed() const { return m_typed; }
    // True while a proposal is being written.
    bool proposing() const { return m_proposing; }
    // Writes the proposal through write, unless the user typed the value.
    void propose(double value, const std::function<void(double)>& write);

private:
    bool m_typed = false;
    bool m_proposing = false;
    double m_quantity = 0;
    double m_proposed = 0;
};

} // namespace zav
