#pragma once
// The hourglass for the life of the object; the normal cursor comes back on
// every exit, exceptions included. Without a GUI application (headless
// tools) it does nothing.

namespace zav {

class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace zav
