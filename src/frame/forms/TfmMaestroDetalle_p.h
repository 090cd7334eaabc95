#pragma once
// The units of work of the document forms (header and lines), shared by the
// master/detail form and the order-document form.
#include <functional>

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav {

class FormTable;

class DocumentUnits
{
public:
    struct Operations
    {
        std::function<void()> postLine;
        std::function<void()> unpostLine;
        std::function<void()> updateTotals;
        std::function<bool()> deletingAll;
        std::function<bool()> deleteAllLines;
    };

    // A line save: postLine, the write, updateTotals; a line delete:
    // unpostLine, the delete, updateTotals unless all lines are going; a
    // header delete: deleteAllLines (false refuses), the delete. Each is one
    // unit of work; a failed one leaves the header and the lines as stored.
    static void install(FormTable& header, FormTable& lines, data::DataSource& headerSource, Operations ops);

    // The walk of DeleteAllDetailLines: every line of the current header
    // deleted from the first; flags set meanwhile and put back.
    static bool deleteAllLines(data::Table& lines, bool& confirmDetailDelete, bool& deletingAllDetail);
};

} // namespace zav
