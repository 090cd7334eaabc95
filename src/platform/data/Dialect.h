#pragma once
// Every difference between the two storage engines sits here: SQLite, the
// embedded default (one database file per folder), and PostgreSQL, the server
// engine (one schema per folder). Code outside this class never asks which
// engine it talks to; it asks the dialect for the SQL or the value it needs.
//
// Both engines compare text byte by byte (SQLite's BINARY, PostgreSQL's
// COLLATE "C"), store dates so that they sort as dates, and hand a dataset the
// same QVariant types through toBindValue()/fromStoredValue().
#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace zav::data {

class Dialect
{
public:
    enum class Engine
    {
        Sqlite,
        Postgres,
    };

    // The dialect of a Qt SQL driver ("QSQLITE", "QPSQL"). Throws DataError
    // for any other driver.
    static const Dialect& forDriver(const QString& qtDriverName);
    static const Dialect& sqlite();
    static const Dialect& postgres();

    Engine engine() const { return m_engine; }
    QString driverName() const;

    // "NAME" with embedded quotes doubled. Throws DataError on an empty name
    // or one holding a NUL character. PostgreSQL's names are lower case
    // ("tblkonhi"), the name an unquoted TBLKONHI folds to there, so the same
    // program SQL, quoted or not, finds the same table on both engines.
    QString quoteIdentifier(const QString& name) const;
    // A name with its ASCII letters in lower case: what PostgreSQL makes of
    // an unquoted name.
    static QString foldedIdentifier(const QString& name);

    // Column type of a dictionary field.
    QString sqlType(const FieldDef& field) const;

    // The hidden columns every table carries: the record number (insertion
    // order, which is the natural order) and the deleted flag.
    static QString recnoColumn();
    static QString deletedColumn();
    QString recnoColumnDefinition() const;
    QString deletedColumnDefinition() const;
    // SQL condition true for rows that are not deleted.
    QString liveRowCondition() const;
    // The same for the rows of a table named by alias in the statement.
    QString liveRowCondition(const QString& alias) const;
    // SQL condition true when the two values differ, NULL counting as a
    // value of its own.
    QString differs(const QString& left, const QString& right) const;

    // SQL spellings of the engine functions the expression language needs.
    // Arguments are SQL expressions; integer arguments are written as numbers.
    QString concat(const QString& left, const QString& right) const;
    // Upper case of ASCII letters and of upperCaseLetters(), the same on
    // both engines and the same as engineUpper() (Expression.h), so values
    // sought through an UPPER() key are converted exactly as the stored keys
    // were.
    QString upper(const QString& expr) const;
    // The letters besides ASCII that upper() converts, and their partners.
    static std::pair<QString, QString> upperCaseLetters();
    QString substring(const QString& expr, int start, int length) const;
    QString rtrim(const QString& expr) const;
    QString length(const QString& expr) const;
    // True when needle occurs in haystack (case-sensitive).
    QString contains(const QString& needle, const QString& haystack) const;
    // A date as yyyyMMdd text; NULL for an empty date.
    QString dtos(const QString& dateExpr) const;
    // A number rounded to dec decimals, right-aligned in len characters;
    // when it does not fit, len asterisks on SQLite but its first len
    // characters on PostgreSQL (a difference still to mend: see strOnce() in
    // Dialect.cpp). NULL stays NULL.
    // str() writes its argument twice and is meant for a column: it is the
    // text of an index key's STR(), which every store's catalog keeps, so it
    // never changes. strOnce() gives the same value and writes its argument
    // once, for any expression: nested in each other, their SQL grows by a
    // fixed amount per level.
    QString str(const QString& numberExpr, int len, int dec) const;
    QString strOnce(const QString& numberExpr, int len, int dec) const;
    QString year(const QString& dateExpr) const;
    QString month(const QString& dateExpr) const;
    // An integer expression compared with a fractional number.
    QString toDouble(const QString& expr) const;
    // A floating-point number rounded to dec decimals exactly as the program
    // rounds money before a post: the fraction alone is scaled and rounded,
    // an exact half to the even neighbour; the same double on both engines.
    // numberExpr is written several times: pass a column or a short term.
    QString round(const QString& numberExpr, int dec) const;
    // The date spelled by a text expression "yyyy-MM-dd" that the caller
    // has checked is a real date.
    QString dateFromIsoText(const QString& textExpr) const;

    // " LIMIT n OFFSET m"; limit < 0 means no limit, offset <= 0 no offset.
    QString limitOffset(qint64 limit, qint64 offset = 0) const;
    QString booleanLiteral(bool value) const;
    // The empty value of a type as a SQL literal, lowest in sort order: what
    // a NULL stands for when two columns are compared.
    QString emptyValueLiteral(FieldType type) const;

    // A list of values of one type bound as one value, and the condition
    // that an expression is one of them: however many values the list
    // holds, the statement is as short and binds one value (SQLite reads a
    // JSON array, PostgreSQL an array). Takes bind values (toBindValue());
    // integral says the expression is an integer column and the values whole
    // numbers.
    QString inBoundList(const QString& expr, FieldType type, bool integral) const;
    QVariant boundList(const QVariantList& bindValues, FieldType type, bool integral) const;

    // A value written into SQL text, escaped for the engine. Only for DDL
    // (index FOR conditions), where neither engine accepts parameters; every
    // other statement binds its values. Takes bind values (toBindValue()).
    // Throws DataError for values that have no safe literal form.
    QString literal(const QVariant& bindValue) const;

    // Index names are unique per database (SQLite) or per schema
    // (PostgreSQL), not per table, so the tag name alone would collide.
    QString indexName(const QString& table, const QString& tag) const;
    // A read of the names of the indexes the engine holds for the folder's
    // tables (one column, INDEX_NAME): the whole database on SQLite, the
    // folder's schema on PostgreSQL, which gives them in lower case.
    QString indexNamesSql() const;
    // A read of a number the engine moves at every change of the folder's
    // tables and indexes, made by anyone (SQLite's schema version); empty
    // where the engine keeps none.
    QString schemaVersionSql() const;
    // CREATE [UNIQUE] INDEX over the key parts' SQL, in the order of
    // orderByTerm(). A unique index only covers live rows: deleted rows never
    // collide with live ones. whereSql is the tag's FOR condition, already in
    // SQL, or empty.
    QString createIndexSql(const QString& table, const QString& tag, const QStringList& keyParts, bool unique,
                           const QString& whereSql = {}) const;
    // One ORDER BY term. Empty values (NULL) sort first, as they do in the
    // engine's indexes: SQLite's default, PostgreSQL's only when asked.
    QString orderByTerm(const QString& expr, bool descending = false) const;
    // INSERT that silently does nothing when a unique index already holds
    // the row's key; one "?" per column.
    QString insertIfAbsentSql(const QString& table, const QStringList& columns) const;

    // The value to bind for a dataset value (QDate, bool, QDateTime are
    // converted to the engine's storage form; a null value binds NULL).
    QVariant toBindValue(const QVariant& value) const;
    // The dataset value of what the engine returned for a column of the
    // type: the same QVariant type on both engines (QString, double, int,
    // QDate, bool, QDateTime); NULL gives a null QVariant of that type.
    QVariant fromStoredValue(const QVariant& stored, FieldType type) const;

private:
    explicit Dialect(Engine engine) : m_engine(engine) {}
    bool isSqlite() const { return m_engine == Engine::Sqlite; }

    Engine m_engine;
};

} // namespace zav::data
