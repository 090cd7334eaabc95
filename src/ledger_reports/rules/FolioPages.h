#pragma once
// The numbered folio pages the official books are later printed on: one
// page per number from the first to the last, each with the folio text
// (usually the book's name), "FOLIO No " and its number, the company's name
// and its tax number.
#include <QString>

namespace zav {

inline const QString kFolioTextMissing = QStringLiteral("Debe Digitar el Texto para los folios");
inline constexpr qint64 kLastFolioNumber = 999999999;

struct FolioRun
{
    QString text;
    qint64 first = 1;
    qint64 last = 1;

    qint64 pages() const { return last - first + 1; }
};

// Why the run cannot print (a blank text, numbers outside 1..999999999, the
// first above the last); empty when it can.
QString CheckFolioRun(const FolioRun& run);

// More folios than this are asked about before they are made: every page is
// built before the preview shows, and a last number typed with a digit too
// many would make a hundred thousand of them.
inline constexpr qint64 kFolioPagesToConfirm = 3000;
// The question put before a run of more than kFolioPagesToConfirm pages;
// empty when the run is asked nothing.
QString FolioRunQuestion(const FolioRun& run);

// "FOLIO No " and the number.
QString FolioCaption(qint64 number);

} // namespace zav
