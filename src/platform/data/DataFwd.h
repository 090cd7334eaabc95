#pragma once
// The data engine's classes by name only, for the headers that pass them by
// pointer or reference: one place instead of a forward block in every header.
namespace zav::data {
class Connection;
class DataSource;
class Dataset;
class Dialect;
class Field;
class Query;
class RecordLocker;
class Store;
class Table;
class UseLock;
} // namespace zav::data
