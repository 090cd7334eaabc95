#pragma once
// The base of a grouped report: rows computed by a subsystem's rules, grouped
// by a party (a customer, a supplier; later an item or an account) or any
// other key, with a header block and a footer with sums per group, a summary,
// and the text twin for character printers laid from the same declarations.
//
// A report is a column list, a group list and a Load() over rule results:
//
//     TrptAlgo::TrptAlgo(...) : GroupedReport("Título", Style::receivables())
//     {
//         setColumns({Column("Documento", "NUDOMFC", Kind::Text, 18, 9),
//                     Column("Valor", "VALOMFC", Kind::Amount, 30, 14)});
//         Level& party = addGroup(kPartyCode);
//         const Bands head = party.header(22, 5);
//         partyBlock(head, PartyBlock::customer(true), 0, 0);
//         captions(head, 16, 4);
//         sumsUnder(party.footer(6, 1), {"VALOMFC"}, Under(0, 0));
//     }
//     bool TrptAlgo::Load()
//     {
//         for (const Figure& f : Rules(...))
//             addRow().party(f.party).set("NUDOMFC", f.number, "VALOMFC", f.value);
//         return true;
//     }
//
// Run(report, failure) brings forward an open preview of the same title, or
// loads the report and previews it; a report with nothing to print says
// "No hay información para imprimir" and makes no preview.
//
// A column is declared once: its heading, field and kind, its width in
// millimetres and in characters; each is placed right after the previous one
// unless it gives its own place. Before the first run the paper page is
// fitted: columns wider than the printable width narrow in proportion (and
// every other text of the bands with them), an amount column widens to its
// widest value at the cost of the text columns beside it, a heading or label
// too wide for its box prints in a smaller font, and a name too long for its
// box is cut where the box ends; texts are measured in the draft look's
// fixed pitch when the report prints in it. The text twin does the same in
// characters, printing condensed past 80 characters.
#include "frame/prints/TfmMaestroReporte.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportFont.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace zav::report {
class ReportBand;
class ReportGroup;
class ReportLabel;
class ReportText;
} // namespace zav::report

namespace zav {

class TfrmPreview;

// The party a group of rows belongs to, as its header block shows it.
struct ReportParty
{
    QString code, name;
    QString address[3];
    QString phones;
    QString idType, idNumber;
};

class GroupedReport : public TfmMaestroReporte
{
    Q_OBJECT
public:
    enum class Kind
    {
        Text,
        Amount,   // the session's value format; zero prints blank
        Quantity, // the session's quantity format
        Date,     // the report's date format
    };

    // How a report family prints: the font and height of its paper texts,
    // the format of its dates, where the twin aligns its amounts.
    struct Style
    {
        report::ReportFont font;       // column values and captions
        bool boldCaptions = false;     // column headings in bold
        double lineMm = 5;             // height of a text on paper
        double detailMm = 5;           // height of a row on paper
        QString dateMask;              // empty: the locale's short date
        bool textAmountsRight = false; // amounts (and their headings) right-aligned on the twin

        // The receivables' look: 10-point texts, short dates, amounts left on
        // the twin; the payables': 8-point texts under bold headings, dates
        // with four-digit years, amounts right on the twin.
        static Style receivables();
        static Style payables();
        // The ledger books' look: the payables' texts and twin.
        static Style ledger();
    };

    // A column: its heading and field, kind, width in millimetres (0: not on
    // paper) and in characters (0: not on the twin). The setters chain:
    //     Column("Td", "TIDOMFC", Kind::Text, 8, 2).twin("TD")
    struct Column
    {
        Column(const QString& caption, const QString& field, Kind kind, double widthMm, int chars)
            : caption(caption), field(field), kind(kind), widthMm(widthMm), chars(chars)
        {
        }
        // The twin's heading when it differs.
        Column& twin(const QString& heading)
        {
            textCaption = heading;
            return *this;
        }
        // A place of its own (-1 keeps the one after the previous column).
        Column& at(double x, int textColumn = -1)
        {
            xMm = x;
            textX = textColumn;
            return *this;
        }
        // The twin's format when it differs.
        Column& twinMasked(const QString& format)
        {
            textMask = format;
            return *this;
        }
        // Its lines' format on paper and on the twin, in place of the
        // kind's (an amount in another currency than the company's).
        Column& masked(const QString& format)
        {
            paperMask = format;
            textMask = format;
            return *this;
        }
        // On paper (the twin aligns by kind).
        Column& aligned(Qt::Alignment alignment)
        {
            align = alignment;
            return *this;
        }
        // On paper the column carries its heading and what is placed under
        // it (its sums), not its lines: those print on the twin only.
        Column& linesOnTwinOnly()
        {
            paperLines = false;
            return *this;
        }

        QString caption;
        QString field;
        Kind kind = Kind::Text;
        double widthMm = 0;
        int chars = 0;
        QString textCaption;      // null: the caption
        double xMm = -1;          // -1: right after the previous paper column
        int textX = -1;           // -1: after the previous twin column and a blank
        QString textMask;         // the twin's format instead of the kind's
        QString paperMask;        // the paper's format of its lines instead of the kind's
        Qt::Alignment align = {}; // on paper; default: amounts and quantities right, the rest left
        bool paperLines = true;   // its lines print on paper
    };

    // Where a text under a column goes: at y of the paper band (negative:
    // not on paper) and at line of the twin's (negative: not on the twin).
    struct Under
    {
        explicit Under(double y, int line = -1) : y(y), line(line) {}
        static Under text(int line) { return Under(-1, line); }
        Under& bolded()
        {
            bold = true;
            return *this;
        }
        Under& sized(double pointSize)
        {
            points = pointSize;
            return *this;
        }
        // An amount of zero prints as such, not blank.
        Under& zeros()
        {
            blankZero = false;
            return *this;
        }
        Under& masked(const QString& format)
        {
            mask = format;
            return *this;
        }
        Under& aligned(Qt::Alignment alignment)
        {
            align = alignment;
            return *this;
        }

        double y = -1;
        int line = -1;
        bool bold = false;
        double points = 0; // the font's size; 0: the style's
        bool blankZero = true;
        QString mask;             // instead of the column's format
        Qt::Alignment align = {}; // instead of the column's alignment
    };

    // A band on paper and its twin on the text report (either may be none).
    struct Bands
    {
        report::ReportBand* paper = nullptr;
        report::ReportBand* text = nullptr;
    };

    // One level of grouping; its header and footer bands are made on first
    // asking (the heights apply then).
    class Level
    {
    public:
        Bands header(double paperMm, int textLines);
        Bands footer(double paperMm, int textLines);
        // Each group starts a new page, on paper and on the twin.
        void startPage();
        report::ReportGroup* paperGroup() const { return m_paper; }
        report::ReportGroup* textGroup() const { return m_text; }

    private:
        friend class GroupedReport;
        GroupedReport* m_report = nullptr;
        report::ReportGroup* m_paper = nullptr;
        report::ReportGroup* m_text = nullptr;
        int m_index = 0;
    };

    // The party block's captions and shape: the code and name on the first
    // line, the address on the second (one text of its three lines, or three
    // columns), the phones and the identification on the third.
    struct PartyBlock
    {
        QString party, address, phone;             // on paper
        QString textParty, textAddress, textPhone; // on the twin
        bool addressColumns = false;

        static PartyBlock customer(bool upperCaseText);
        static PartyBlock supplier(const QString& textParty, const QString& textAddress, const QString& textPhone);
    };

    // A row of the report being written; the rows print in the order they
    // are written.
    class Row
    {
    public:
        Row& set(const QString& field, const QVariant& value);
        // An invalid date is written as no date.
        Row& set(const QString& field, const QDate& date);
        Row& set(const QString& field, const QString& text) { return set(field, QVariant(text)); }
        Row& set(const QString& field, const char* text) { return set(field, QVariant(QString::fromUtf8(text))); }
        Row& set(const QString& field, double value) { return set(field, QVariant(value)); }
        Row& set(const QString& field, int value) { return set(field, QVariant(value)); }
        Row& set(const QString& field, bool value) { return set(field, QVariant(value)); }
        // Several fields at once: set("NUDOMFC", number, "VCTOMFC", due).
        template <class Value, class... More>
        Row& set(const QString& field, const Value& value, const QString& next, const More&... more)
        {
            set(field, value);
            return set(next, more...);
        }
        // The party's fields, as partyBlock prints them and the group keys
        // read them (kPartyCode).
        Row& party(const ReportParty& party);

    private:
        friend class GroupedReport;
        Row(GroupedReport* report, qsizetype index) : m_report(report), m_index(index) {}
        GroupedReport* m_report;
        qsizetype m_index;
    };

    // Which of the two prints a row: most print on both.
    enum class On
    {
        Both,
        Paper,
        Text,
    };

    // A line of the twin's page header. One that follows a paper label of
    // the page header or the title prints only while that label is enabled
    // (an official book leaves them out), with its caption or its own text.
    struct TextLine
    {
        explicit TextLine(const QString& text) : text(text) {}
        explicit TextLine(report::ReportLabel* follows, const QString& ownText = {}) : follows(follows), text(ownText)
        {
        }

        report::ReportLabel* follows = nullptr;
        QString text; // null: the followed label's caption
    };

    // The field of the party's code, a group key.
    static const QString kPartyCode;

    // The question before an official book: "Oficial" (1), "de Prueba" (2),
    // or 0 when it was closed; closing it counts as official.
    static int AskReportKind();
    static bool IsOfficialKind(int answer) { return answer != 2; }

    GroupedReport(const QString& title, const Style& style);
    ~GroupedReport() override;

    // Reads the report's rows through addRow. False after telling the user
    // why nothing is shown (a refusal, a table in use).
    virtual bool Load() = 0;

    // The one way a grouped report is run: an open preview of the same title
    // comes forward and nothing else happens; otherwise the report loads, and
    // previews when it has rows. Nothing to print says "No hay información
    // para imprimir"; a failure is told under failure. nullptr when no new
    // preview was made. A report whose window asks it anew each time (new
    // dates, a new level) passes bringOpenForward false: it always runs.
    static TfrmPreview* Run(std::unique_ptr<GroupedReport> report, const QString& failure,
                            bool bringOpenForward = true);

    // True when no row was written for either printout.
    bool isEmpty() const;
    QString title() const;
    // The line under the company in the page header (the cut-off, the range).
    QString cutOffLine() const;
    void setCutOffLine(const QString& line);

    // An official book prints on pre-numbered folio pages that carry the
    // company's name, its tax number and the book's title already: they are
    // left out of the page header, the title band and the twin.
    void setOfficial(bool official);
    bool isOfficial() const { return m_official; }

    // The company's tax number ("Nit: " and the number) under the cut-off
    // line of the page header; nullptr until addTaxNumberLine.
    report::ReportLabel* qrlNit = nullptr;

    void ReporteBeforePrint(report::ReportContext& context) override;

protected:
    Row addRow(On on = On::Both);

    // ---- Declaring -----------------------------------------------------
    void setColumns(const QList<Column>& columns);
    // A group level on a row field, outermost first.
    Level& addGroup(const QString& field);

    // The column headings, on paper at y of band.paper and on the twin at
    // line of band.text. twoLines: on paper a heading wider than its
    // column takes a second line (the band leaves room for it).
    void captions(const Bands& band, double y, int line, bool twoLines = false);
    // The party block from y on paper and from line on the twin.
    void partyBlock(const Bands& band, const PartyBlock& block, double y, int line);

    // Under the columns of fields: the sum of the column over the rows of
    // the group whose footer band is (over every row in the summary).
    void sumsUnder(const Bands& band, const QStringList& fields, const Under& at);
    // Under a column: a field of the row the band prints for, or a value of
    // the report's own (read when it prints), in the column's format.
    void fieldUnder(const Bands& band, const QString& column, const QString& field, const Under& at);
    void valueUnder(const Bands& band, const QString& column, const Under& at, const std::function<QVariant()>& value);

    // The same caption on paper in at and on the twin at (line, column), as
    // long as it is (textCaption when it differs); a side whose band is none
    // is left out.
    void label(const Bands& band, const QRectF& at, int line, int column, const QString& caption,
               const QString& textCaption = {}, bool bold = false, Qt::Alignment alignment = Qt::AlignLeft);
    // Free texts of a band, where no column is.
    report::ReportText* paperLabel(report::ReportBand* band, const QRectF& at, const QString& caption,
                                   bool bold = false, Qt::Alignment alignment = Qt::AlignLeft);
    report::ReportText* paperField(report::ReportBand* band, const QRectF& at, const QString& field,
                                   Kind kind = Kind::Text, bool bold = false);
    report::ReportText* textLabel(report::ReportBand* band, int line, int column, int width, const QString& caption,
                                  Qt::Alignment alignment = Qt::AlignLeft);
    report::ReportText* textField(report::ReportBand* band, int line, int column, int width, const QString& field,
                                  Kind kind = Kind::Text, const QString& mask = {});
    // A text computed from the row or the report where a field will not do.
    report::ReportText* paperValue(report::ReportBand* band, const QRectF& at, report::ReportValueFn value,
                                   bool bold = false, Qt::Alignment alignment = Qt::AlignLeft);
    report::ReportText* textValue(report::ReportBand* band, int line, int column, int width,
                                  report::ReportValueFn value, Qt::Alignment alignment = Qt::AlignLeft);

    // The paper's margins, in millimetres (left, top, right, bottom).
    void setMargins(const QMarginsF& margins);
    void setLandscape();
    // The page header's and the title band's texts spread over the page as
    // setLandscape and setMargins left it: centred lines as wide as the
    // printable width, the page number at its right end.
    void fitPageHeader();
    // A summary band of its own on both printouts.
    Bands summary(double paperMm, int textLines);
    // The twin's detail band (its rows).
    report::ReportBand* textDetail() const { return m_textDetail; }
    // Columns headings on the twin's own column header band (made on first
    // asking, lines high).
    report::ReportBand* textColumnHeader(int lines);

    // The twin's paper and its page header: the print date, the page number
    // at pageColumn (-1: 12 from the right end), and the lines under them.
    // Past 80 columns it prints condensed.
    void setTextPage(int columns, const QStringList& lines, int pageColumn = -1, int copies = 1);
    void setTextPage(int columns, const QList<TextLine>& lines, int pageColumn = -1, int copies = 1);
    // The tax number line in the paper's page header (qrlNit).
    void addTaxNumberLine();
    // Each run in the look the preview asks (draft fonts for dot-matrix
    // printers).
    void setDraftLook(bool draft) { m_draftLook = draft; }

    // The text of a value as a column of that kind prints it.
    QString formatted(Kind kind, const QVariant& value, const QString& mask = {}, bool blankZero = true) const;
    const Style& style() const { return m_style; }
    double pageWidthMm() const;

private:
    struct RowData
    {
        QList<QVariant> values; // by the field's slot (slotFor)
        bool paper = true;
        bool text = true;
    };
    // A text placed under a column: it moves and widens with it.
    struct Placed
    {
        int column = -1;
        report::ReportText* element = nullptr;
        bool paper = true;
        std::function<QStringList()> texts; // everything it may print, for the widest
        // texts are the very values it prints, row by row (not a guess at
        // them), so a text box none of them overflows needs no cutting.
        bool exact = false;
    };
    class Source;
    friend class Level;
    friend class Row;

    int columnIndex(const QString& field) const;
    // The place of a field's value in every row, whatever case it is named
    // in; slotFor gives a field first set a new one, slotOf answers -1 for a
    // field no row has. Rows and the bands ask for the same names over and
    // over: a name is matched by where its text lies before it is hashed.
    int slotFor(const QString& field);
    int slotOf(const QString& field) const;
    static const QVariant& valueAt(const RowData& row, int slot);
    Qt::Alignment alignmentOf(const Column& column, bool paper) const;
    void place(const Bands& band, int column, const Under& at,
               const std::function<QString(const report::ReportContext&, bool paper)>& text,
               const std::function<QStringList(bool paper)>& texts, bool exact = false);
    double sumOf(bool paper, int level, int column, int row);
    void computeSums(bool paper);
    int levelOfFooter(const report::ReportBand* band) const;
    void fitPaper();
    void fitText();
    // The font a text is measured in: in the draft look, the printer's
    // fixed pitch, wider than the graphic font, so the page fits either.
    report::ReportFont measured(const report::ReportFont& font) const;

    Style m_style;
    QList<Column> m_columns;
    std::vector<RowData> m_rows;
    QHash<QString, int> m_slots; // upper-case field -> slot
    QStringList m_slotNames;     // upper-case, by slot
    mutable QHash<const void*, QPair<int, QString>> m_slotsByText; // literal names by where they lie
    mutable QHash<QString, int> m_slotsBySpelling;
    std::unique_ptr<Source> m_paperSource;
    std::unique_ptr<Source> m_textSource;
    std::vector<std::unique_ptr<Level>> m_levels;
    QStringList m_levelFields;
    report::ReportBand* m_textDetail = nullptr;
    report::ReportBand* m_textColumns = nullptr;
    QList<Placed> m_placed;
    // Texts of fields placed where no column is, with what they may print.
    QList<Placed> m_free;
    // Per printout: the run of each row at each level, and the sums of each
    // run (level, run) -> column -> sum; level -1 is the whole report.
    struct Sums
    {
        bool done = false;
        std::vector<std::vector<int>> runOfRow;          // [level][row] -> run
        QHash<QPair<int, int>, QHash<int, double>> sums; // (level, run) -> column -> sum
    };
    Sums m_paperSums, m_textSums;
    bool m_paperFitted = false;
    bool m_textFitted = false;
    bool m_draftLook = false;
    bool m_official = false;
    // The twin's header lines that follow a paper label.
    struct Following
    {
        report::ReportLabel* twin = nullptr;
        report::ReportLabel* paper = nullptr;
        QString text;
    };
    QList<Following> m_following;
    void followPaperLabels();
};

} // namespace zav
