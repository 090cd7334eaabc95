#include "platform/data/Transaction.h"

#include "platform/data/DataError.h"
#include "platform/data/Store.h"

namespace zav::data {

Transaction::Transaction(Store& store) : m_store(store)
{
    m_store.beginTransaction();
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_store.rollback();
    } catch (const DataError&) {
        // Nothing more can be done from a destructor; the engine discards an
        // unfinished transaction when the connection closes.
    }
}

void Transaction::commit()
{
    if (!m_open)
        throw DataError(QStringLiteral("La unidad de trabajo ya terminó"));
    m_open = false;
    m_store.commit();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_store.rollback();
}

} // namespace zav::data
