#pragma once
// A walk of a dataset's cursor that nobody should see: while it lasts the
// dataset's controls are disabled and its afterScroll event is held, and at
// the end the dataset is put back on the record (and Bof/Eof flags) it had.
//
// Enabling the controls again tells every data source once; grids and
// lookup lists ignore notifications while any trip is under way
// (CursorTrip::running()), so two of them on one dataset do not set each
// other off.
#include "platform/data/Dataset.h"

namespace zav::ui {

class CursorTrip
{
public:
    explicit CursorTrip(data::Dataset& dataset);
    ~CursorTrip();
    CursorTrip(const CursorTrip&) = delete;
    CursorTrip& operator=(const CursorTrip&) = delete;

    static bool running() { return s_depth > 0; }
    // Moves the dataset to a record by its bookmark (record number); false
    // when it no longer shows.
    static bool seek(data::Dataset& dataset, qint64 bookmark);

private:
    data::Dataset& m_dataset;
    data::Dataset::Event m_afterScroll;
    qint64 m_mark = 0;
    bool m_bof = false;
    bool m_eof = false;
    static int s_depth;
};

} // namespace zav::ui
