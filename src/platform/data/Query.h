#pragma once
// A dataset over the result of SQL text. Values go in as :name parameters
// (bind() or setParams()), never inside the text. Table names in the text
// name the live rows of the stored tables (deleted rows never appear), and
// INSERT, UPDATE and DELETE through execSql() act on them the way a dataset
// would (a DELETE marks rows deleted).
//
// The result is read-only; rows are fetched as navigation reaches them.
#include "platform/data/Dataset.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zav::data {

class Connection;
class Store;
struct SqlFragment;

class Query : public Dataset
{
public:
    explicit Query(Connection* connection = nullptr);
    ~Query() override;

    QString sql() const { return m_sql; }
    // Closes the query when open.
    void setSql(const QString& text);
    // A statement already in positional form ("?" placeholders and their
    // values, as a query template gives it); closes the query when open.
    void setStatement(const SqlFragment& statement);
    // Values of :name parameters (names compare case-insensitively).
    void bind(const QString& name, const QVariant& value);
    void setParams(const QVariantMap& params);
    QVariantMap params() const { return m_params; }
    void clearParams() { m_params.clear(); }

    // Runs a statement that returns no rows; returns the rows it changed.
    int execSql();

    bool canModify() const override { return false; }
    qint64 recordCount() override;

    // The text with every :name turned into a positional "?" and the values
    // in their order. Throws DataError for a parameter without a value.
    static QString positional(const QString& text, const QVariantMap& params, QVariantList* values);

protected:
    QList<FieldDef> openCursor() override;
    void closeCursor() override;
    OptRecord cursorFirst() override;
    OptRecord cursorLast() override;
    OptRecord cursorNext() override;
    OptRecord cursorPrior() override;
    OptRecord cursorResync(qint64 recNo, const QVariantList& keys) override;
    OptRecord cursorLocate(const QStringList& fields, const QVariantList& values, LocateOptions options) override;
    QVariantList cursorLookup(const QStringList& fields, const QVariantList& values,
                              const QStringList& resultFields) override;

private:
    struct Result;
    bool fetchMore();
    void fetchAll();
    int findRow(const QStringList& fields, const QVariantList& values, LocateOptions options);
    // The text to run with its values in order.
    QString prepared(QVariantList* values) const;

    QString m_sql;
    QVariantMap m_params;
    std::optional<QVariantList> m_statementValues; // set by setStatement
    std::shared_ptr<Store> m_store;
    std::unique_ptr<Result> m_result;
};

} // namespace zav::data
