/*
 * Stores a page list as one binary stream and rebuilds it, with save and load adding the file
 * handling around write and read. Both directions set the stream up identically and go through the
 * fields in the same sequence. No field carries a name or tag, so a change to the order or width
 * of one in write must be matched in read. Read fills a list of its own and hands it over only at
 * the end.
 */
#include "platform/report/PageListFile.h"
#include "platform/report/PageList.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace zav::report {

namespace {

const QByteArray kMagic = QByteArrayLiteral("ZAVPAGES");

// These bits are stored in the file, so renumbering them would change how existing files read.
// Bold with fixed pitch is 1 + 4 = 5.
enum FontFlag : quint8
{
    Bold = 1,
    Italic = 2,
    FixedPitch = 4,
};

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool PageListFile::write(const PageList& pages, QIODevice& device)
{
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_0);
    out.setByteOrder(QDataStream::BigEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Raw bytes carry no length prefix, unlike a QByteArray sent with <<, so the file begins with
    // the eight characters themselves.
    out.writeRawData(kMagic.constData(), int(kMagic.size()));
    out << formatVersion;

    const PageSetup setup = pages.pageSetup();
    // The size goes out as fed, before orientation. A landscape letter is stored as 215.9 x 279.4
    // plus its orientation, and pageSizeMm() swaps it after loading; storing the turned size would
    // swap a custom sheet twice.
    out << pages.title() << quint8(setup.paper()) << setup.paperSizeMm().width() << setup.paperSizeMm().height()
        << quint8(setup.orientation()) << setup.marginsMm().left() << setup.marginsMm().top()
        << setup.marginsMm().right() << setup.marginsMm().bottom();
    out << quint32(pages.pageCount());
    for (const ReportPage& page : pages.pages()) {
        // The cast fixes the count at four bytes, the width read expects, whatever the size type
        // of the container.
        out << quint32(page.items.size());
        for (const PagePrimitive& item : page.items) {
            quint8 flags = 0;
            if (item.font.bold)
                flags |= Bold;
            if (item.font.italic)
                flags |= Italic;
            if (item.font.fixedPitch)
                flags |= FixedPitch;
            out << quint8(item.kind) << item.rect.x() << item.rect.y() << item.rect.width() << item.rect.height()
                << item.text << item.font.family << item.font.pointSize << flags << quint32(item.alignment)
                << item.penWidthMm;
        }
    }
    // The stream keeps its first error, so this one check covers all the writes above.
    return out.status() == QDataStream::Ok;
}

bool PageListFile::read(QIODevice& device, PageList& pages, QString* error)
{
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_0);
    in.setByteOrder(QDataStream::BigEndian);
    in.setFloatingPointPrecision(QDataStream::DoublePrecision);
    QByteArray magic(kMagic.size(), '\0');
    // A file shorter than the magic fails the length test and is refused like one with other
    // content.
    if (in.readRawData(magic.data(), int(magic.size())) != magic.size() || magic != kMagic) {
        setError(error, QStringLiteral("PageListFile: not a report page file"));
        return false;
    }
    quint16 version = 0;
    in >> version;
    if (version == 0 || version > formatVersion) {
        setError(error, QStringLiteral("PageListFile: format version %1 is newer than this program's %2")
                            .arg(version)
                            .arg(formatVersion));
        return false;
    }

    PageList result;
    QString title;
    quint8 paper = 0, orientation = 0;
    double width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
    in >> title >> paper >> width >> height >> orientation >> left >> top >> right >> bottom;
    // The two named papers take their size from PageSetup and ignore the stored width and height.
    // Any other code becomes a custom sheet of the stored size.
    PageSetup setup = paper == quint8(PageSetup::Paper::Letter)       ? PageSetup::letter()
                      : paper == quint8(PageSetup::Paper::HalfLetter) ? PageSetup::halfLetter()
                                                                      : PageSetup::custom(width, height);
    setup.setOrientation(orientation ? PageSetup::Orientation::Landscape : PageSetup::Orientation::Portrait);
    setup.setMarginsMm(QMarginsF(left, top, right, bottom));
    result.setTitle(title);
    result.setPageSetup(setup);

    quint32 pageCount = 0;
    in >> pageCount;
    // Counts come from the file: read item by item rather than reserving
    // what a damaged count claims, and stop at the first short read.
    for (quint32 p = 0; p < pageCount && in.status() == QDataStream::Ok; ++p) {
        ReportPage page;
        quint32 itemCount = 0;
        in >> itemCount;
        for (quint32 i = 0; i < itemCount && in.status() == QDataStream::Ok; ++i) {
            PagePrimitive item;
            quint8 kind = 0, flags = 0;
            quint32 alignment = 0;
            double x = 0, y = 0, w = 0, h = 0;
            in >> kind >> x >> y >> w >> h >> item.text >> item.font.family >> item.font.pointSize >> flags >>
                alignment >> item.penWidthMm;
            // Checked before the cast, so no value outside the enum reaches the painter's switch.
            // A kind that could not be read is 0 and passes here; the stream status stops the
            // loops instead.
            if (kind > quint8(PagePrimitive::Kind::Rect)) {
                setError(error, QStringLiteral("PageListFile: unknown item kind %1 on page %2").arg(kind).arg(p + 1));
                return false;
            }
            item.kind = PagePrimitive::Kind(kind);
            item.rect = QRectF(x, y, w, h);
            item.font.bold = flags & Bold;
            item.font.italic = flags & Italic;
            item.font.fixedPitch = flags & FixedPitch;
            item.alignment = Qt::Alignment(int(alignment));
            page.items.append(item);
        }
        result.append(page);
    }
    // A short read may have left a half-filled item in result, which is dropped here with the
    // rest.
    if (in.status() != QDataStream::Ok) {
        setError(error, QStringLiteral("PageListFile: the file ends too soon or is damaged"));
        return false;
    }
    pages = result;
    return true;
}

bool PageListFile::save(const PageList& pages, const QString& path, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("PageListFile: %1: %2").arg(path, file.errorString()));
        return false;
    }
    // When write fails, commit is not called and the temporary file is discarded.
    if (!write(pages, file) || !file.commit()) {
        setError(error, QStringLiteral("PageListFile: %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool PageListFile::load(const QString& path, PageList& pages, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("PageListFile: %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (!read(file, pages, error)) {
        // read knows only the device, so the path is put in front of its message here.
        if (error)
            *error = path + QStringLiteral(": ") + *error;
        return false;
    }
    return true;
}

} // namespace zav::report
