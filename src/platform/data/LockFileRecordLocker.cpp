/*
 * Maps a table and record number to one byte offset and locks that byte exclusively the first time
 * it is asked for. Repeats only raise a count in m_counts, and the unlock that brings the count to
 * zero frees the byte.
 */
#include "platform/data/LockFileRecordLocker.h"

#include "platform/data/DataError.h"
#include "platform/data/LockFile.h"

#include <QDir>

namespace zav::data {

namespace {

constexpr int kRecNoBits = 38;
// The 24 hash bits above these 38 reach bit 61 at most, so an offset is never negative.
constexpr qint64 kRecNoMask = (qint64(1) << kRecNoBits) - 1;

// FNV-1a: stable across runs, builds and machines (unlike qHash, which is
// seeded per process), so every process finds a row on the same byte.
quint32 tableHash(const QString& table)
{
    quint32 h = 2166136261u;
    const QByteArray bytes = table.trimmed().toUpper().toUtf8();
    for (const char c : bytes) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return (h ^ (h >> 24)) & 0xFFFFFFu;
}

} // namespace

LockFileRecordLocker::LockFileRecordLocker(const QString& folder)
    : m_file(std::make_unique<LockFile>(QDir(folder).filePath(lockFileName())))
{
}

LockFileRecordLocker::~LockFileRecordLocker() = default;

QString LockFileRecordLocker::lockFileName()
{
    return QStringLiteral("zavrino.lck");
}

qint64 LockFileRecordLocker::recordOffset(const QString& table, qint64 recNo)
{
    // Hash 5 and record 7 give 5 * 2^38 + 7 = 1374389534727; a negative recNo is masked too, so it
    // cannot spill into the hash bits.
    qint64 offset = (qint64(tableHash(table)) << kRecNoBits) | (recNo & kRecNoMask);
    if (offset == useOffset())
        offset = 1; // a false conflict at worst, never the use lock
    return offset;
}

void LockFileRecordLocker::lockRecord(const QString& table, qint64 recNo)
{
    const qint64 offset = recordOffset(table, recNo);
    auto it = m_counts.find(offset);
    if (it != m_counts.end()) {
        ++*it;
        return;
    }
    // Counted only once tryLock succeeds, so a refused attempt leaves nothing to undo.
    if (!m_file->tryLock(offset, LockFile::Mode::Exclusive))
        throw LockError(QStringLiteral("El registro %1 de %2 está bloqueado por otro usuario").arg(recNo).arg(table));
    m_counts.insert(offset, 1);
}

void LockFileRecordLocker::unlockRecord(const QString& table, qint64 recNo)
{
    const qint64 offset = recordOffset(table, recNo);
    auto it = m_counts.find(offset);
    if (it == m_counts.end())
        return;
    if (--*it > 0)
        return;
    m_counts.erase(it);
    m_file->unlock(offset);
}

} // namespace zav::data
