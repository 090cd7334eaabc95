#pragma once
// The voucher header every document window starts from: a header row of
// TBLKONDC (source, prefix, number, date, concept, the debit and credit
// totals) whose lines are rows of TBLKONTR. It gives the window
//  - the header's controls on the header panel (the source with its search
//    button and its name, prefix, number, date, concept, the two totals),
//    the source navigator on the toolbar and the list's columns;
//  - the sources the window offers (FSourceFilter, set before Create) and
//    the headers it lists: those of the session's period of the source the
//    navigator shows (FPeriodFilter, ApplyPeriodFilter);
//  - a new header's defaults, its prefix from the source's numbering, the
//    number taken in the unit of work that writes the header and given back
//    in the one that deletes it, a source or a date the document cannot
//    take refused where it is typed, before anything is written;
//  - the header totals moved by each line written or deleted (FLineDebit,
//    FLineCredit), only ever on the line's own header;
//  - the user who deleted a header or a line stamped on its row.
//
// A window takes it by deriving from it beside its document base
//     class TfmNotaInv : public TfmMaestroDetalle, public VoucherHeader
// and constructing it with its form and a Style (what differs from window
// to window: captions and labels, the list's titles, the names of its
// controls, the default date and a few switches of the header's ways). The
// document base (LineDocumentForm) calls it at every step of the header's
// life, so the window writes no header handling of its own; the virtual
// operations below are for a window that narrows or widens a step, calling
// this one.
//
// The header piece of the opening of consignment stock, whose header is
// an order row, shares the source look-up and the numbering kind
// (HeaderNumberingKind, PickHeaderSource).
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

class QKeyEvent;
class QLabel;
class QToolButton;

namespace zav::data {
class DataSource;
class Dataset;
class Field;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBDateEdit;
class DBEdit;
class DBNavigator;
class DBNumEdit;
} // namespace zav::ui

namespace zav {

class LineDocumentForm;
enum class VoucherTable;

// Numbering kind ("0" manual, "1" monthly, "2" yearly) of the source the
// header names (FNTEDCT), read from sources; empty when there is none.
QString HeaderNumberingKind(const data::Table& header, data::Table& sources);
// The sources offered in the search dialog; the one chosen goes into the
// header's FNTEDCT. False when none was chosen.
bool PickHeaderSource(data::Table& header, data::DataSource* sourcesSource, data::Table& sources);

class VoucherHeader
{
public:
    // How a new header is dated.
    enum class NewDate
    {
        TodayInPeriod,   // today inside the session's period, else its first day
        SessionMonthDay, // today's day in the session's month (its last day when
                         // the month is shorter; the period's end in the closing period)
    };
    // What differs between the windows that carry the header.
    struct Style
    {
        // The captions before source, prefix, number, date and concept.
        QStringList captions;
        // The same fields' labels, as the messages name them.
        QStringList fieldLabels;
        // The list's columns: source, prefix, number, date, concept, user.
        QStringList listTitles;
        QString searchButtonName;
        QString navigatorName;
        QString debitsLabelName;
        QString creditsLabelName;
        // The header's required fields carry the forms' "R" mark (told by
        // the form before the save) rather than the table's own.
        bool requiredByMark = true;
        // The source's name is a stop of the Enter walk (read-only).
        bool sourceNameTakesFocus = true;
        NewDate newDate = NewDate::TodayInPeriod;
        // A new header takes the source the navigator shows, and its name as
        // the concept; the keyboard stays where it was.
        bool newHeaderOnShownSource = false;
        // The date can be changed only while the number can.
        bool dateFollowsNumber = false;
    };
    // The accounting vouchers' style (journal vouchers, receipts, notes).
    static Style VoucherStyle();
    // The stock documents' style.
    static Style StockStyle();

    VoucherHeader(const VoucherHeader&) = delete;
    VoucherHeader& operator=(const VoucherHeader&) = delete;

    // --- Operations -------------------------------------------------------------
    // Numbering kind of the header's source; empty when the source is unknown.
    QString numberingKind() const;
    // How many digits the number edit takes: the series digit alone (1) for
    // numbered sources, the whole number (6) for manual ones.
    void SetNumberEntryLength(int length);
    // The next number of the header's source and typed series digit, taken
    // inside the caller's unit of work.
    QString TakeNextDocumentNumber();
    // Gives the current header's number back when it is the last one issued
    // (inside the document delete's unit of work).
    void ReleaseDocumentNumber();
    // FPeriodFilter from the session period, and the header filter on it and
    // the current source. A window that narrows the headers it shows (the
    // customer receipts) adds its condition after this one.
    virtual void ApplyPeriodFilter();
    // Whether the document can be dated so: in the session's year and
    // month (December in the closing period).
    virtual bool TakesDate(const QDate& date) const;
    // A table of the voucher's (sources, third parties, histories ...) made
    // on the window, with its component name, stored table and index.
    data::Table* MakeVoucherTable(VoucherTable which);
    // A new line's stamps from the header and the session: the user, the
    // header's date, today, a new time key, no values yet and the window's
    // origin.
    void FillNewLine(data::Dataset& line) const;

    // --- Components (names are part of the interface) ---------------------------
    data::Table* tblFuente = nullptr;
    data::Table* tblConsecutivo = nullptr;
    data::DataSource* dtsFuente = nullptr;
    ui::DBEdit* edtTipo = nullptr;
    ui::DBEdit* edtNombreTipo = nullptr;
    ui::DBEdit* edtPrefijo = nullptr;
    ui::DBEdit* edtNumero = nullptr;
    ui::DBDateEdit* dteFecha = nullptr;
    ui::DBEdit* edtConcepto = nullptr;
    ui::DBNumEdit* nedDebitos = nullptr;
    ui::DBNumEdit* nedCreditos = nullptr;
    QLabel* lblDebitos = nullptr;
    QLabel* lblCreditos = nullptr;
    QToolButton* sourceSearch = nullptr;
    ui::DBNavigator* sourceNavigator = nullptr;

    // Class filter of the sources offered (engine filter text, its values
    // bound from FSourceFilterParams); set before Create(). Empty: every
    // source.
    QString FSourceFilter;
    QVariantMap FSourceFilterParams;
    // ORITMVK of the lines the window writes.
    QString FOriginCode;
    // The period part of the header filter.
    QString FPeriodFilter;
    // The debit and credit a line written (or, negative, deleted) adds to
    // its header's totals.
    double FLineDebit = 0;
    double FLineCredit = 0;

protected:
    VoucherHeader(LineDocumentForm& form, const Style& style);
    virtual ~VoucherHeader();

    // --- Handlers a window may widen, calling this one ---------------------------
    virtual void dtsFuenteDataChange();
    virtual void FNTEDCTChange(data::Field& sender);
    virtual void CBTEDCTChange(data::Field& sender);
    virtual void FECHDCTValidate(data::Field& sender);
    virtual void tblMaestroAfterDelete(data::Dataset& dataset);
    // The header filter again from FPeriodFilter and the current source.
    void rebuildHeaderFilter();
    // The source search button or F4 in the source edit.
    void searchSource();

private:
    friend class LineDocumentForm;
    void buildControls();
    void hookFields();
    void FNTEDCTValidate(data::Field& sender);
    QDate newDocumentDate() const;

    // --- Steps of the header's life, called by the document base ----------------
    void formCreating();
    void formCreated();
    void headerOpened(data::Dataset& dataset);
    void headerInserting();
    void headerNew(data::Dataset& dataset);
    void headerEditing();
    void headerPosting(data::Dataset& dataset);
    void headerPosted(data::Dataset& dataset);
    void headerCancelled();
    void headerShown();
    void takeNumber(QVariantList& values);
    void releaseNumber();
    void checkLineHeader() const;
    void addLineToTotals();
    void lineDeleting(qint64 row);
    void lineDeleted();
    bool keyDown(QKeyEvent* event);

    LineDocumentForm& m_form;
    Style m_style;
    // The connections of the piece go with it, not with the form.
    std::unique_ptr<QObject> m_context;
    qint64 m_deletedHeader = 0;
    qint64 m_deletedLine = 0;
};

} // namespace zav
