/*
 * Builds the libraries that tests work on: real folders with flat-coloured photos and thumbnails
 * on disk, recorded in the catalogue through the program's own storage classes. Failures are
 * reported to the running test, but do not stop the calling function.
 */
#include "LibraryFixtures.h"

#include "TestFixtures.h"
#include "storage/CCatalogueFile.h"
#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"

#include <QDir>
#include <QUuid>
#include <QtTest>

namespace LibraryFixtures {

// A failed QVERIFY returns from this function only: the folders are then not made again, and the
// caller runs on.
void resetDataFolder()
{
    QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
}

QString libraryFolderTemplate()
{
    QDir().mkpath(CDataFolder::getImportDirPath());
    return CDataFolder::getImportDirPath() + QStringLiteral("/library-XXXXXX");
}

QColor photoColour(int i)
{
    static const QList<QColor> colours = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                                          QColor(200, 200, 40), QColor(40, 200, 200), QColor(200, 40, 200)};
    // Past the six base colours the list repeats, 10 points darker each round: photo 7 gets colour
    // 1 with darker(110).
    return colours.at(i % colours.size()).darker(100 + 10 * (i / colours.size()));
}

CLibraryEntry addLibrary(const QString &name, const QList<QSize> &photoSizes, int kind)
{
    CLibraryEntry library;
    library.id = QUuid::createUuid().toString();
    library.name = name;
    library.description = QStringLiteral("%1 Photo(s)").arg(photoSizes.size());
    library.date = QStringLiteral("01/02/2024");
    library.libDirPath = CLibraryFolders::createLibraryFolder(name);
    if (library.libDirPath.isEmpty()) {
        // QVERIFY cannot be used in a function that returns a value, hence qFail; the caller gets
        // an entry with no folder and no photos, and nothing is recorded in the catalogue.
        QTest::qFail("the fixture library folder could not be made", __FILE__, __LINE__);
        return library;
    }
    QDir().mkpath(library.libDirPath + QStringLiteral("/thumb"));
    for (int i = 0; i < photoSizes.size(); ++i) {
        CPhotoEntry photo;
        photo.path = library.libDirPath + QStringLiteral("/photo %1.jpg").arg(i);
        photo.thumbPath = CLibraryFolders::thumbnailPathOf(photo.path);
        const QImage picture = TestFixtures::flatImage(photoSizes.at(i).width(), photoSizes.at(i).height(), photoColour(i));
        TestFixtures::writeImage(picture, photo.path);
        // Fits the picture into 200 by 200 without distortion: 400x300 becomes 200x150, and
        // smaller pictures are enlarged.
        TestFixtures::writeImage(picture.scaled(200, 200, Qt::KeepAspectRatio), photo.thumbPath);
        library.photos << photo;
    }
    const CFileChangeResult written = CCatalogueFile::addLibraryToCatalogue(library, kind);
    if (!written.ok)
        QTest::qFail(qPrintable(QStringLiteral("the fixture library was not recorded: %1").arg(written.error)),
                     __FILE__, __LINE__);
    return library;
}

} // namespace LibraryFixtures
