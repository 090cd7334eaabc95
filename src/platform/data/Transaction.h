#pragma once
// A unit of work on a store: the constructor begins it, commit() writes it,
// and the destructor rolls it back when commit() never ran (also while an
// exception passes through). Units nest: an inner unit joins the outer one,
// and a rolled-back inner unit dooms the outer one.
//
//     Transaction tx(store);
//     ... post the line and its history rows ...
//     tx.commit();
namespace zav::data {

class Store;

class Transaction
{
public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isOpen() const { return m_open; }

private:
    Store& m_store;
    bool m_open = false;
};

} // namespace zav::data
