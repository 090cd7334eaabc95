#include "platform/ui/CursorTrip.h"

#include "platform/data/DataError.h"
#include "platform/data/Table.h"

#include <QtGlobal>
#include <utility>

namespace zav::ui {

int CursorTrip::s_depth = 0;

CursorTrip::CursorTrip(data::Dataset& dataset)
    : m_dataset(dataset), m_mark(dataset.recNo()), m_bof(dataset.bof()), m_eof(dataset.eof())
{
    ++s_depth;
    m_dataset.disableControls();
    m_afterScroll = std::exchange(m_dataset.afterScroll, {});
}

CursorTrip::~CursorTrip()
{
    try {
        if (m_mark > 0 && seek(m_dataset, m_mark)) {
            // Bof and Eof are part of what the forms read (Enter on the last
            // grid row, the navigator's buttons): a failed step puts them back.
            if (m_eof && !m_dataset.eof()) {
                m_dataset.next();
                if (m_dataset.recNo() != m_mark)
                    seek(m_dataset, m_mark);
            }
            if (m_bof && !m_dataset.bof()) {
                m_dataset.prior();
                if (m_dataset.recNo() != m_mark)
                    seek(m_dataset, m_mark);
            }
        }
    } catch (const data::DataError& e) {
        qWarning("CursorTrip: no se pudo volver al registro %lld: %s", m_mark, qPrintable(e.message()));
    } catch (...) {
        // A silent abort (the user was already told) or anything else:
        // nothing may leave a destructor, it would end the program.
    }
    m_dataset.afterScroll = std::move(m_afterScroll);
    try {
        m_dataset.enableControls();
    } catch (const data::DataError& e) {
        // What a control or a detail does when told of the data cannot leave
        // a destructor: it would end the program.
        qWarning("CursorTrip: %s", qPrintable(e.message()));
    } catch (...) {
        // A silent abort from a detail's posting (its message was shown).
    }
    --s_depth;
}

bool CursorTrip::seek(data::Dataset& dataset, qint64 bookmark)
{
    if (dataset.recNo() == bookmark && !dataset.isEmpty())
        return true;
    if (auto* table = dynamic_cast<data::Table*>(&dataset))
        return table->gotoBookmark(bookmark);
    // A query's record number is its position.
    dataset.moveBy(int(bookmark - dataset.recNo()));
    return dataset.recNo() == bookmark;
}

} // namespace zav::ui
