/*
 * Reads a dBASE table from its fixed-length records. Opening turns the header and field
 * descriptors into a list of fields and a parallel list of byte offsets, and refuses a layout that
 * does not add up. Reading seeks straight to a row and cuts it at those offsets into typed values,
 * so rows can be fetched in any order. A memo cell holds just a block number, which is followed
 * into the companion memo file.
 */
#include "admin/rules/DbaseFile.h"

#include "admin/rules/DbaseCodePage_p.h"
#include "admin/rules/DbaseWriter.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

namespace zav {

namespace {

// Combines four bytes, lowest first: 2C 01 00 00 gives 300. They pass through unsigned char
// because a signed char from 0x80 up would spill ones into the higher bits. The caller makes sure
// that at + 3 lies inside the array.
quint32 le32(const QByteArray& b, int at)
{
    return static_cast<quint32>(static_cast<unsigned char>(b[at])) |
           (static_cast<quint32>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<quint32>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<quint32>(static_cast<unsigned char>(b[at + 3])) << 24);
}

quint16 le16(const QByteArray& b, int at)
{
    return static_cast<quint16>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

QString notDbase(const QString& path)
{
    return QStringLiteral("El archivo %1 no es una tabla dBASE").arg(QFileInfo(path).fileName());
}

} // namespace

QString dbaseMemoPath(const QString& tablePath)
{
    const QFileInfo info(tablePath);
    const QString suffix = info.suffix();
    const bool lower = !suffix.isEmpty() && suffix.at(0).isLower();
    const QString base = suffix.isEmpty() ? tablePath : tablePath.left(tablePath.size() - suffix.size() - 1);
    return base + (lower ? QStringLiteral(".dbt") : QStringLiteral(".DBT"));
}

DbaseFile::~DbaseFile() = default;

std::unique_ptr<DbaseFile> DbaseFile::open(const QString& path, QString* error)
{
    std::unique_ptr<DbaseFile> table(new DbaseFile);
    table->m_file = std::make_unique<QFile>(path);
    if (!table->m_file->open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se pudo abrir el archivo %1").arg(path);
        return nullptr;
    }
    const QByteArray head = table->m_file->read(32);
    if (head.size() < 32) {
        *error = notDbase(path);
        return nullptr;
    }
    const auto version = static_cast<unsigned char>(head[0]);
    table->m_count = le32(head, 4);
    table->m_headerLength = le16(head, 8);
    table->m_recordLength = le16(head, 10);
    // The low three bits must be 3, as in 0x03, 0x83 and 0x8B. A header has at least its 32 fixed
    // bytes and the terminator, hence 33, and a record at least its deletion mark.
    if ((version & 0x07) != 0x03 || table->m_headerLength < 33 || table->m_recordLength < 1) {
        *error = notDbase(path);
        return nullptr;
    }
    const QByteArray descriptors = table->m_file->read(table->m_headerLength - 32);
    int offset = 1; // the deletion mark comes first
    bool hasMemo = false;
    for (int at = 0; at + 32 <= descriptors.size() && descriptors[at] != '\r'; at += 32) {
        DbaseField f;
        const QByteArray raw = descriptors.mid(at, 11);
        f.name = QString::fromLatin1(raw.left(raw.indexOf('\0') < 0 ? 11 : raw.indexOf('\0'))).trimmed().toUpper();
        f.type = static_cast<char>(QChar::fromLatin1(descriptors[at + 11]).toUpper().toLatin1());
        f.length = static_cast<unsigned char>(descriptors[at + 16]);
        f.decimals = static_cast<unsigned char>(descriptors[at + 17]);
        // The high byte must be folded in before decimals is cleared below: length 44 with
        // decimals 1 means 44 + 256 = 300 characters.
        if (f.type == 'C')
            f.length += f.decimals * 256; // long character fields keep their high byte there
        if (f.type == 'C')
            f.decimals = 0;
        hasMemo = hasMemo || f.type == 'M';
        table->m_fields.append(f);
        table->m_offsets.append(offset);
        offset += f.length;
    }
    // offset now stands one past the last field, so fields of 10 and 5 bytes end at 16, the exact
    // record length. A longer record is accepted and its extra bytes are ignored; in a shorter
    // one, read would cut cells beyond the record.
    if (table->m_fields.isEmpty() || offset > table->m_recordLength) {
        *error = notDbase(path);
        return nullptr;
    }
    if (hasMemo) {
        table->m_memo = std::make_unique<QFile>(dbaseMemoPath(path));
        if (!table->m_memo->exists()) {
            // A memo file may carry the other case of the extension.
            const QString other = path.left(path.size() - 4) +
                                  (dbaseMemoPath(path).endsWith(QLatin1String(".DBT")) ? QStringLiteral(".dbt")
                                                                                     : QStringLiteral(".DBT"));
            table->m_memo = std::make_unique<QFile>(other);
        }
        if (!table->m_memo->open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Falta el archivo de memos de %1").arg(QFileInfo(path).fileName());
            return nullptr;
        }
        const QByteArray memoHead = table->m_memo->read(512);
        table->m_memoDbase4 = version == 0x8B || version == 0x8E;
        // This layout keeps its block size at byte 20 of the memo header; a zero there, or a
        // header too short to hold it, leaves 512.
        if (table->m_memoDbase4 && memoHead.size() >= 22) {
            const int block = le16(memoHead, 20);
            table->m_memoBlock = block > 0 ? block : 512;
        }
    }
    return table;
}

int DbaseFile::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DbaseFile::memoText(const QByteArray& blockField, QString* error)
{
    bool ok = false;
    // The cell holds the block number as digits padded with blanks; a blank, zero or non-numeric
    // cell means no memo and gives an empty string without an error.
    const qint64 block = blockField.trimmed().toLongLong(&ok);
    if (!ok || block <= 0)
        return {};
    if (!m_memo || !m_memo->seek(block * m_memoBlock)) {
        *error = QStringLiteral("Memo ilegible en el bloque %1").arg(block);
        return QStringLiteral("\x01"); // marks the failure for the caller
    }
    QByteArray text;
    if (m_memoDbase4) {
        const QByteArray head = m_memo->read(8);
        if (head.size() < 8) {
            *error = QStringLiteral("Memo ilegible en el bloque %1").arg(block);
            return QStringLiteral("\x01");
        }
        // The length at byte 4 also counts the 8 bytes of the block head, so a stored 108 means
        // 100 bytes of text.
        text = m_memo->read(qint64(le32(head, 4)) - 8);
    } else {
        // dBASE III: the text runs to the first end-of-file mark.
        while (!m_memo->atEnd()) {
            const QByteArray chunk = m_memo->read(512);
            // The mark is a single byte, so it cannot be split between chunks. A 700-byte text
            // takes the whole first chunk and 188 bytes of the second.
            const int end = chunk.indexOf('\x1A');
            if (end >= 0) {
                text += chunk.left(end);
                break;
            }
            text += chunk;
        }
    }
    return dbase_code_page::decode(text.constData(), text.size());
}

bool DbaseFile::read(qint64 row, QVariantList* values, bool* deleted, QString* error)
{
    // Rows start right after the header: with a header of 97 bytes and records of 16, row 2 begins
    // at 97 + 32 = 129. Messages count rows from 1.
    if (row < 0 || row >= m_count || !m_file->seek(m_headerLength + row * m_recordLength)) {
        *error = QStringLiteral("Registro %1 fuera de la tabla").arg(row + 1);
        return false;
    }
    const QByteArray rec = m_file->read(m_recordLength);
    if (rec.size() < m_recordLength) {
        *error = QStringLiteral("La tabla termina antes del registro %1").arg(row + 1);
        return false;
    }
    *deleted = rec[0] == '*';
    // A row marked deleted is decoded like any other, so the caller has to look at the flag. After
    // a later failure, values holds the fields decoded so far.
    values->clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        const DbaseField& f = m_fields[i];
        const QByteArray raw = rec.mid(m_offsets[i], f.length);
        const QByteArray trimmed = raw.trimmed();
        switch (f.type) {
        case 'C': {
            QByteArray text = raw;
            while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\0')))
                text.chop(1);
            values->append(text.isEmpty() ? QVariant() : QVariant(dbase_code_page::decode(text.constData(), text.size())));
            break;
        }
        case 'N':
        case 'F': {
            // Asterisks are how dBASE fills a number too wide for its field; the value is lost, so
            // it reads as null and not as an error.
            if (trimmed.isEmpty() || trimmed.startsWith('*')) {
                values->append(QVariant());
                break;
            }
            bool ok = false;
            const double v = trimmed.toDouble(&ok);
            if (!ok) {
                *error = QStringLiteral("Valor numérico ilegible en el campo %1 del registro %2").arg(f.name).arg(row + 1);
                return false;
            }
            values->append(v);
            break;
        }
        case 'D': {
            if (trimmed.isEmpty() || trimmed == "00000000") {
                values->append(QVariant());
                break;
            }
            const QDate d = QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
            if (!d.isValid()) {
                *error = QStringLiteral("Fecha ilegible en el campo %1 del registro %2").arg(f.name).arg(row + 1);
                return false;
            }
            values->append(d);
            break;
        }
        case 'L': {
            const char c = trimmed.isEmpty() ? '?' : trimmed[0];
            if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
                values->append(true);
            else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                values->append(false);
            else
                values->append(QVariant());
            break;
        }
        case 'M': {
            const QString text = memoText(raw, error);
            if (text == QStringLiteral("\x01"))
                return false;
            values->append(text.isEmpty() ? QVariant() : QVariant(text));
            break;
        }
        // A null is still appended so that values keeps one entry per field, in the order of the
        // field list.
        default:
            // Types this program never writes are read as absent.
            values->append(QVariant());
            break;
        }
    }
    return true;
}

} // namespace zav
