#pragma once
// The report page file: a rendered report saved as it is, to be loaded into
// the preview later and printed or exported without the data.
//
// Layout (QDataStream, big-endian, stream version Qt 6.0, doubles in double
// precision):
//   bytes "ZAVPAGES", quint16 format version (1)
//   title QString; paper quint8 (0 letter, 1 half letter, 2 custom); paper
//   width and height (double, mm); orientation quint8 (0 portrait,
//   1 landscape); margins left, top, right, bottom (double, mm)
//   quint32 page count; per page: quint32 item count; per item:
//     kind quint8 (0 text, 1 line, 2 box); x, y, width, height (double, mm);
//     text QString; font family QString; point size double; font flags quint8
//     (1 bold, 2 italic, 4 fixed pitch); alignment quint32 (Qt flags);
//     pen width double (mm)
// A reader refuses a newer version than its own.

#include <QString>

class QIODevice;

namespace zav::report {

class PageList;

class PageListFile
{
public:
    static constexpr quint16 formatVersion = 1;

    static bool save(const PageList& pages, const QString& path, QString* error = nullptr);
    static bool load(const QString& path, PageList& pages, QString* error = nullptr);
    static bool write(const PageList& pages, QIODevice& device);
    // False, leaving pages alone, on a file of another kind, a newer version
    // or a damaged one.
    static bool read(QIODevice& device, PageList& pages, QString* error = nullptr);
};

} // namespace zav::report
