/*
 * Tells a proposed value from a typed one, per line: startLine resets the state, valueChanged
 * marks typing, and propose stops writing once typed.
 */
#include "inventory/documents/ProposedValue.h"

namespace zav {

void ProposedValue::startLine(double quantity, double value)
{
    m_typed = false;
    m_proposing = false;
    m_quantity = quantity;
    m_proposed = value;
}

void ProposedValue::valueChanged(double value)
{
    if (!m_proposing && value != m_proposed)
        m_typed = true;
}

bool ProposedValue::quantityChanged(double quantity)
{
    if (quantity == m_quantity)
        return false;
    m_quantity = quantity;
    return true;
}

void ProposedValue::propose(double value, const std::function<void(double)>& write)
{
    if (m_typed)
        return;
    m_proposing = true;
    // Stored before write runs; m_proposing keeps a change event raised inside write from counting
    // as typing, and is cleared on a throw too.
    m_proposed = value;
    try {
        write(value);
    } catch (...) {
        m_proposing = false;
        throw;
    }
    m_proposing = false;
}

} // namespace zav
