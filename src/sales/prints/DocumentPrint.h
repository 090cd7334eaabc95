#pragma once
// The base of the sales documents' own prints on plain paper (the standard
// invoice, remission and return): one document laid down the page in
// millimetres and, for the character printers, on the text twin's grid of
// 114 characters, from one declaration. Each text is placed once with its
// place on paper and on the twin (Place) and the twin's wording when it
// differs (Words); the lines are the standard item columns over a data
// source; blocks of text wrap to their width on each.
#include "frame/prints/TfmMaestroReporte.h"
#include "platform/report/ReportFont.h"

#include <QString>
#include <QStringList>

namespace zav::report {
class ReportBand;
class ReportDataSource;
} // namespace zav::report

namespace zav {

class DocumentPrint : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // The paper's line and the twin's width.
    static constexpr double kLineMm = 4.2;
    static constexpr int kTextChars = 114;

    // Where a text goes: on paper from x, w millimetres wide (none when w is
    // 0); on the twin from column, chars wide (none when chars is 0).
    struct Place
    {
        double x = 0;
        double w = 0;
        int column = 0;
        int chars = 0;
    };
    // A text, and the twin's wording of it (the paper's when none is given).
    struct Words
    {
        Words(const QString& text = QString()) : paper(text), twin(text) {}
        Words(const char* text) : Words(QString::fromUtf8(text)) {}
        Words(const QString& text, const QString& twinText) : paper(text), twin(twinText) {}
        Words(const char* text, const char* twinText) : Words(QString::fromUtf8(text), QString::fromUtf8(twinText)) {}
        QString paper;
        QString twin;
    };
    // One of the facts under the parties (a caption over its value).
    struct Fact
    {
        Words caption;
        QString value;
        QString name;
    };

    // Lays texts down a paper band and its twin at once, each from its own
    // running line, growing the bands as it goes.
    class Writer
    {
    public:
        // widthMm: the page's printable width.
        Writer(report::ReportBand* paper, report::ReportBand* twin, double widthMm)
            : m_paper(paper), m_twin(twin), m_width(widthMm)
        {
        }

        void put(const Place& at, const Words& text, const report::ReportFont& font,
                 Qt::Alignment alignment = Qt::AlignLeft, const QString& name = QString());
        // A field of the band's data source, shown in format.
        void field(const Place& at, const QString& name, const report::ReportFont& font,
                   Qt::Alignment alignment = Qt::AlignLeft, const QString& format = QString());
        // Rows one under the other (paper's and twin's), the line left under
        // the last; the first paper row takes firstName.
        void rows(const Place& at, const QStringList& paper, const QStringList& twin, const report::ReportFont& font,
                  Qt::Alignment alignment = Qt::AlignLeft, const QString& firstName = QString());
        // A text wrapped to the place's width on each.
        void wrapped(const Place& at, const QString& text, const report::ReportFont& font,
                     const QString& firstName = QString());
        // Left and right texts side by side, a pair a line, over the two
        // halves of the page (the first pair's named when names are given).
        void pairs(const QStringList& left, const QStringList& right, const QString& leftName = QString(),
                   const QString& rightName = QString());
        // The captions of facts over their values.
        void facts(const QList<Fact>& facts);
        // A rule across: a paper line of widthMm, the twin's fill across chars.
        void rule(double widthMm, int chars, QChar fill = u'-');
        // Down mm on paper and lines on the twin.
        void next(double mm, int lines);
        void newLine() { next(kLineMm, 1); }

    private:
        void grow();
        report::ReportBand* m_paper;
        report::ReportBand* m_twin;
        double m_width;
        double m_y = 0;
        int m_line = 0;
    };

protected:
    // name: the object's; title: the preview's caption.
    DocumentPrint(const QString& name, const QString& title, QObject* owner);

    // The printable width of the page, and its two halves' places.
    double paperWidth();
    Place leftHalf();
    Place rightHalf();
    Place fullWidth();
    // The document's heading bands (paper and twin), its summary bands, and
    // the bands of a data source under the heading (a row a line on the
    // twin unless twinLines says more).
    Writer heading();
    Writer summary();
    Writer underHeading(report::ReportDataSource* source, double paperHeightMm, int twinLines = 1,
                        const QString& name = QString());
    // The item columns' captions (code, description, reference, quantity,
    // unit value, total value), a rule, and the lines of source under them
    // (fields in that order).
    void itemColumns(Writer& heading, report::ReportDataSource* source, const QStringList& fields,
                     const Words& description, const QString& moneyFormat);

    static report::ReportFont plain(double points = 8);
    static report::ReportFont bold(double points = 8);
    static QString dateText(const QDate& date);

private:
    report::ReportBand* m_twinHeading = nullptr;
};

} // namespace zav
