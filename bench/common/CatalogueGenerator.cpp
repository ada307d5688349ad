/*
 * Lays out a benchmark data folder on disk from numbered paths and ids. makeThumbnailPool writes
 * the pictures, and makeCatalogue writes photo lists that name them, then one root XML that names
 * the lists. The two meet only through poolThumb, so both need the same pool path, and the pool
 * needs at least as many pictures as a library has photos.
 */
#include "CatalogueGenerator.h"

#include "storage/CCatalogueFile.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "storage/CXmlDocumentFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

namespace CatalogueGenerator {

QString poolPhoto(const QString &pool, int i)
{
    // Photo 7 becomes IMG_00007.jpg. Five digits is a minimum width, so larger numbers grow longer
    // instead of being cut.
    return QStringLiteral("%1/IMG_%2.jpg").arg(pool).arg(i, 5, 10, QLatin1Char('0'));
}

QString poolThumb(const QString &pool, int i)
{
    return QStringLiteral("%1/thumb/IMG_%2.jpg").arg(pool).arg(i, 5, 10, QLatin1Char('0'));
}

void makeThumbnailPool(const QString &pool, int photos)
{
    QDir().mkpath(pool + QStringLiteral("/thumb"));
    for (int i = 0; i < photos; ++i) {
        QImage thumb(200, 133, QImage::Format_RGB32);
        // The hue steps by 7 degrees and wraps at 360: picture 52 gets 364 % 360 = 4. As 7 and 360
        // share no factor, a hue comes back only after 360 pictures, and the stripes below,
        // shifted by i, still differ then.
        thumb.fill(QColor::fromHsv((i * 7) % 360, 160, 200));
        for (int y = 0; y < thumb.height(); y += 9)
            for (int x = 0; x < thumb.width(); ++x)
                thumb.setPixel(x, y, qRgb((x * 3 + i) % 256, y, 90));
        thumb.save(poolThumb(pool, i), "JPEG", 85);
    }
}

void makeCatalogue(const QString &dataHome, const QString &pool, int libraries, int photosPerLibrary)
{
    // Set before the first CDataFolder call, so that the folders made next already lie under
    // dataHome.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    CXmlElement catalogue = CCatalogueFile::newCatalogue();
    // A reference into the catalogue tree, not a copy: rows appended to it are part of what is
    // saved at the end. It relies on newCatalogue giving a first child that has a child itself.
    CXmlElement &libraryRow = catalogue.children.front().children.front();
    libraryRow.children.reserve(libraries);
    QList<CPhotoEntry> photos;
    for (int i = 0; i < photosPerLibrary; ++i)
        photos.append({poolPhoto(pool, i), false, poolThumb(pool, i)});
    // The program writes the first photo list; the others are its copies with their own id, written
    // without the program's synced save, so that a catalogue of 100,000 libraries is made in seconds.
    QByteArray firstList;
    QByteArray firstId;
    for (int n = 0; n < libraries; ++n) {
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Library %1").arg(n, 5, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        // Library 12 gets an id ending in 000000000012. An int never needs more than ten digits,
        // so all ids have the same length and no two libraries share one.
        const QString id = QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
        QString listPath;
        if (n == 0) {
            listPath = CImageListFile::writeImageList(folder, id, photos);
            QFile written(listPath);
            if (written.open(QIODevice::ReadOnly))
                firstList = written.readAll();
            firstId = id.toUtf8();
        } else {
            listPath = CImageListFile::imageListPath(folder);
            QFile list(listPath);
            // replace works in place, so it runs on a copy; firstList keeps the first id for the
            // next library to swap out.
            if (list.open(QIODevice::WriteOnly | QIODevice::Truncate))
                list.write(QByteArray(firstList).replace(firstId, id.toUtf8()));
        }
        CXmlElement child(QStringLiteral("child"));
        child.setAttribute(QStringLiteral("id"), id);
        child.setAttribute(QStringLiteral("name"), QStringLiteral("Library %1").arg(n));
        child.setAttribute(QStringLiteral("description"), QStringLiteral("%1 Photo(s)").arg(photosPerLibrary));
        child.setAttribute(QStringLiteral("date"), QStringLiteral("01/01/2025"));
        child.setAttribute(QStringLiteral("libDirPath"), folder);
        child.setAttribute(QStringLiteral("libImageXMLPath"), listPath);
        libraryRow.appendChild(child);
    }
    // Saved once, after the loop, so the cost of this save is not paid per library.
    CXmlDocumentFile::save(CDataFolder::getRootXMLFilePath(), catalogue);
}

} // namespace CatalogueGenerator
