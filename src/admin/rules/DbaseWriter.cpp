/*
 * Builds a dBASE table under a temporary name beside its destination and moves it into place at
 * the end. Creating checks the fields and writes a provisional header; each append adds one
 * fixed-length record, storing memo text in a second file first; publishing writes the final row
 * count and renames the files. Publishing comes once, after the last append, because it closes
 * them. A writer destroyed before publishing succeeds removes its temporary files.
 */
#include "admin/rules/DbaseWriter.h"

#include "admin/rules/DbaseCodePage_p.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace zav {

namespace {

// Must stay 512: tables with memos are written as version 0x83, for which DbaseFile takes blocks
// of that size.
constexpr int kMemoBlock = 512;
// Language driver of the Windows Latin code page, so that readers that honour
// it decode the text as it was written.
constexpr char kCodePage1252 = 0x03;

void putLe32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putLe16(QByteArray& b, int at, quint16 v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

bool anyMemo(const QList<DbaseField>& fields)
{
    for (const DbaseField& f : fields)
        if (f.type == 'M')
            return true;
    return false;
}

} // namespace

DbaseWriter::~DbaseWriter()
{
    // The flag is set as the last step of publish, so a failure before it, there or in create,
    // still leads to the cleanup below.
    if (m_published)
        return;
    if (m_file) {
        m_file->close();
        QFile::remove(m_tempPath);
    }
    if (m_memo) {
        m_memo->close();
        QFile::remove(m_tempMemoPath);
    }
}

std::unique_ptr<DbaseWriter> DbaseWriter::create(const QString& path, const QList<DbaseField>& fields,
                                                 QString* error)
{
    // At most 254 fields of at most 254 bytes keep both lengths within the header's 16 bits: a
    // record reaches 1 + 254 * 254 = 64517 bytes.
    if (fields.isEmpty() || fields.size() > 254) {
        *error = QStringLiteral("Una tabla dBASE lleva entre 1 y 254 campos");
        return nullptr;
    }
    for (const DbaseField& f : fields) {
        // Decimals need room for the point and a digit before it: a number of length 5 may have 3
        // decimals (9.999) but not 4. Dates, logicals and memos have one fixed length, the size of
        // the cell that append builds.
        const bool sized = (f.type == 'C' && f.length >= 1 && f.length <= 254) ||
                           ((f.type == 'N' || f.type == 'F') && f.length >= 1 && f.length <= 20 &&
                            f.decimals >= 0 && (f.decimals == 0 || f.decimals < f.length - 1)) ||
                           (f.type == 'D' && f.length == 8) || (f.type == 'L' && f.length == 1) ||
                           (f.type == 'M' && f.length == 10);
        if (f.name.isEmpty() || f.name.size() > 10 || !sized) {
            *error = QStringLiteral("El campo %1 no se puede escribir en una tabla dBASE").arg(f.name);
            return nullptr;
        }
    }
    std::unique_ptr<DbaseWriter> w(new DbaseWriter);
    w->m_path = path;
    w->m_fields = fields;
    const QFileInfo info(path);
    // Staying in the same folder keeps the later rename within one file system. ventas.dbf is
    // built as .ventas.partial.DBF, with .ventas.partial.DBT for its memos.
    w->m_tempPath = info.dir().filePath(QStringLiteral(".%1.partial.DBF").arg(info.completeBaseName()));
    w->m_tempMemoPath = dbaseMemoPath(w->m_tempPath);
    w->m_file = std::make_unique<QFile>(w->m_tempPath);
    if (!w->m_file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        *error = QStringLiteral("No se pudo crear el archivo %1").arg(path);
        w->m_file.reset();
        return nullptr;
    }
    if (anyMemo(fields)) {
        w->m_memo = std::make_unique<QFile>(w->m_tempMemoPath);
        if (!w->m_memo->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            *error = QStringLiteral("No se pudo crear el archivo %1").arg(dbaseMemoPath(path));
            w->m_memo.reset();
            return nullptr;
        }
        QByteArray head(kMemoBlock, '\0');
        // Block 0 is this header, so the first free block is 1.
        putLe32(head, 0, 1);
        head[16] = 0x03; // dBASE III memo file
        if (w->m_memo->write(head) != head.size()) {
            *error = QStringLiteral("No se pudo escribir el archivo %1").arg(dbaseMemoPath(path));
            return nullptr;
        }
    }
    if (!w->writeHeader(error))
        return nullptr;
    return w;
}

// Runs in create and again in publish with the final count. The fields do not change in between,
// so the second header has the same length and leaves the rows after it untouched.
bool DbaseWriter::writeHeader(QString* error)
{
    const int headerLength = 32 + 32 * int(m_fields.size()) + 1;
    int recordLength = 1;
    for (const DbaseField& f : m_fields)
        recordLength += f.length;
    QByteArray head(headerLength, '\0');
    head[0] = static_cast<char>(m_memo ? 0x83 : 0x03);
    const QDate today = QDate::currentDate();
    head[1] = static_cast<char>(today.year() - 1900);
    head[2] = static_cast<char>(today.month());
    head[3] = static_cast<char>(today.day());
    putLe32(head, 4, static_cast<quint32>(m_count));
    putLe16(head, 8, static_cast<quint16>(headerLength));
    putLe16(head, 10, static_cast<quint16>(recordLength));
    head[29] = kCodePage1252;
    int at = 32;
    for (const DbaseField& f : m_fields) {
        const QByteArray name = f.name.toUpper().toLatin1();
        for (int i = 0; i < name.size(); ++i)
            head[at + i] = name[i];
        head[at + 11] = f.type;
        head[at + 16] = static_cast<char>(f.length);
        head[at + 17] = static_cast<char>(f.type == 'N' || f.type == 'F' ? f.decimals : 0);
        at += 32;
    }
    head[at] = '\r';
    if (!m_file->seek(0) || m_file->write(head) != head.size()) {
        *error = QStringLiteral("No se pudo escribir el archivo %1").arg(m_path);
        return false;
    }
    return true;
}

bool DbaseWriter::append(const QVariantList& values, QString* error)
{
    QByteArray rec(" ");
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbaseField& f = m_fields[i];
        const QVariant v = i < values.size() ? values[i] : QVariant();
        const bool empty = !v.isValid() || v.isNull();
        QByteArray cell;
        switch (f.type) {
        case 'C':
            // Encoding gives one byte per character, so the cut at the field length never splits
            // one. Longer text is shortened silently, whereas a number that does not fit fails the
            // row.
            cell = empty ? QByteArray() : dbase_code_page::encode(v.toString()).left(f.length);
            cell = cell.leftJustified(f.length, ' ');
            break;
        case 'N':
        case 'F': {
            if (!empty) {
                const double d = v.toDouble();
                cell = std::isfinite(d) ? QByteArray::number(d, 'f', f.decimals) : QByteArray();
                // 1234.5 with 2 decimals becomes 1234.50, seven characters, and is refused by a
                // field of length 6. Infinite and NaN values arrive here as an empty cell and are
                // refused too.
                if (cell.isEmpty() || cell.size() > f.length) {
                    *error = QStringLiteral("El valor %1 no cabe en el campo %2").arg(v.toString(), f.name);
                    return false;
                }
            }
            cell = cell.rightJustified(f.length, ' ');
            break;
        }
        case 'D': {
            const QDate d = empty ? QDate() : v.toDate();
            cell = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray(8, ' ');
            break;
        }
        case 'L':
            cell = empty ? QByteArray("?") : QByteArray(v.toBool() ? "T" : "F");
            break;
        case 'M': {
            const QByteArray text = empty ? QByteArray() : dbase_code_page::encode(v.toString());
            if (text.isEmpty()) {
                cell = QByteArray(10, ' ');
                break;
            }
            QByteArray body = text + "\x1A\x1A";
            // Rounds up to whole blocks, the two end marks included: 510 bytes of text fill one
            // block, 511 take two.
            const int blocks = int((body.size() + kMemoBlock - 1) / kMemoBlock);
            body = body.leftJustified(blocks * kMemoBlock, '\0');
            if (!m_memo->seek(qint64(m_nextBlock) * kMemoBlock) || m_memo->write(body) != body.size()) {
                *error = QStringLiteral("No se pudo escribir el archivo %1").arg(dbaseMemoPath(m_path));
                return false;
            }
            cell = QByteArray::number(m_nextBlock).rightJustified(10, ' ');
            m_nextBlock += static_cast<quint32>(blocks);
            break;
        }
        }
        rec += cell;
    }
    const int headerLength = 32 + 32 * int(m_fields.size()) + 1;
    // The position follows from m_count, and each cell has exactly its field's length, so records
    // line up. The count rises only after a complete write, so the next append overwrites a partly
    // written record.
    if (!m_file->seek(headerLength + m_count * (rec.size())) || m_file->write(rec) != rec.size()) {
        *error = QStringLiteral("No se pudo escribir el archivo %1").arg(m_path);
        return false;
    }
    ++m_count;
    return true;
}

bool DbaseWriter::publish(QString* error)
{
    const QString failed = QStringLiteral("No se pudo escribir el archivo %1").arg(m_path);
    if (!m_file->seek(m_file->size()) || m_file->write("\x1A", 1) != 1 || !writeHeader(error)) {
        *error = failed;
        return false;
    }
    if (m_memo) {
        QByteArray next(4, '\0');
        putLe32(next, 0, m_nextBlock);
        if (!m_memo->seek(0) || m_memo->write(next) != 4 || !m_memo->flush()) {
            *error = failed;
            return false;
        }
    }
    if (!m_file->flush()) {
        *error = failed;
        return false;
    }
    // Closed before the renames, since Windows refuses to rename a file that is still open here.
    m_file->close();
    if (m_memo)
        m_memo->close();
    // The memo file first: the table is what says the exchange file exists.
    const QString memoPath = dbaseMemoPath(m_path);
    if (m_memo) {
        // QFile::rename does not replace an existing file, so the old one has to go first.
        QFile::remove(memoPath);
        if (!QFile::rename(m_tempMemoPath, memoPath)) {
            *error = failed;
            return false;
        }
    }
    QFile::remove(m_path);
    if (!QFile::rename(m_tempPath, m_path)) {
        // Without its table the new memo file would be an orphan, so it is taken back.
        if (m_memo)
            QFile::remove(memoPath);
        *error = failed;
        return false;
    }
    m_published = true;
    return true;
}

} // namespace zav
