#include "platform/report/TextRepagination.h"

namespace zav::report {

namespace {

const QString kHeaderMark = QStringLiteral("Impreso");
const QString kPageMark = QStringLiteral("Pag");

} // namespace

QByteArray TextRepagination::pages(const QStringList& lines, const Options& options)
{
    QByteArray out;
    int lineNo = 0; // lines on the printed page so far
    int page = 1;
    QStringList kept; // the header repeated at the top of the next page
    auto inRange = [&] { return page >= options.firstPage && page <= options.lastPage; };
    auto send = [&](const QString& text) {
        if (inRange()) {
            out += text.toLatin1();
            out += "\r\n";
        }
    };
    auto takeHeader = [&](qsizetype& i) {
        kept = QStringList{lines[i]};
        for (int n = 0; n < options.headerLines && i + 1 < lines.size(); ++n)
            kept.append(lines[++i]);
    };

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        ++lineNo;
        const bool header = line.contains(kHeaderMark);
        if (lineNo == pageLines + 1 || (header && lineNo >= pageLines)) {
            ++page;
            if (page > options.lastPage)
                break;
            lineNo = 0;
            if (inRange())
                out += '\f';
            // A header that itself starts the new page is that page's
            // header: printed once, renumbered, not after an older one.
            if (header)
                takeHeader(i);
            if (kept.isEmpty()) {
                send(QStringLiteral("Pag ") + QString::number(page) + QStringLiteral("     ") + options.title);
                send(QString());
                lineNo = 2;
            } else {
                // The page number is the last "Pag" of the line, at its right.
                const qsizetype at = kept.first().lastIndexOf(kPageMark);
                const QString head = at < 0 ? kept.first() + QLatin1Char(' ') : kept.first().left(at);
                send(head + QStringLiteral("Pag ") + QString::number(page));
                for (qsizetype k = 1; k < kept.size(); ++k)
                    send(kept[k]);
                lineNo += int(kept.size());
            }
            // The line that broke the page is printed but, as it always was,
            // not counted against the new page.
            if (!header)
                send(line);
            continue;
        }
        if (header) {
            if (page > 1 || lineNo > 1) {
                takeHeader(i);
            } else {
                // The report's very first line: printed, and kept alone.
                kept = QStringList{line};
                send(line);
            }
            continue;
        }
        send(line);
    }
    return out;
}

QByteArray TextRepagination::job(const QStringList& lines, const Options& options)
{
    QByteArray out;
    out += '\x12'; // DC2: cancel condensed
    out += '\x0f'; // SI: condensed print
    out += pages(lines, options);
    out += '\f';
    return out;
}

} // namespace zav::report
