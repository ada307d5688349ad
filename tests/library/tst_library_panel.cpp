// Start-up reading into the application model and the library panel built from it; the catalogue
// changes made from tiles, with their reports to the user.

#include "library/CAppModel.h"
#include "library/CChildNode.h"
#include "library/CCustomTreeWidget.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNode.h"
#include "library/CRootNodeWidget.h"
#include "library/CSession.h"
#include "library/CTileColumn.h"
#include "library/CUtils.h"
#include "storage/CCatalogueReader.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "widgets/CLinkLable.h"

#include "FileSizeLimit.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {
// QVERIFY leaves only this helper when the file cannot be opened: the failure is recorded, but the
// calling test runs on. The file is closed as it goes out of scope, so the bytes are on disk when
// the caller starts a session.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a comparison with non-empty text also proves
// that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A library folder with its photo list; every photo gets a thumbnail unless its index is in `noThumbs`.
CLibraryEntry libraryOnDisk(const QString &name, int photos, const QList<int> &noThumbs = {})
{
    // The id is made of the first ten hex digits of the name, which are its first five UTF-8
    // bytes: "Trip" gives {id-54726970}. Names that agree in their first five bytes share an id,
    // so a test that finds libraries by id needs names that differ earlier.
    CLibraryEntry library;
    library.id = QStringLiteral("{id-%1}").arg(QString::fromLatin1(name.toUtf8().toHex().left(10)));
    library.name = name;
    library.description = QStringLiteral("%1 Photo(s)").arg(photos);
    library.date = QStringLiteral("01/02/2024");
    library.libDirPath = CLibraryFolders::createLibraryFolder(name);
    // The thumb folder has to exist before the loop, since saving an image does not create missing
    // folders.
    QDir().mkpath(library.libDirPath + QStringLiteral("/thumb"));
    QImage thumb(20, 20, QImage::Format_RGB32);
    thumb.fill(Qt::darkCyan);
    for (int i = 0; i < photos; ++i) {
        const QString file = QStringLiteral("photo %1.png").arg(i);
        CPhotoEntry photo{library.libDirPath + QLatin1Char('/') + file, false,
                          library.libDirPath + QStringLiteral("/thumb/") + file};
        // Only the thumbnail is ever written; the photo is just a path in the list. An index in
        // `noThumbs` still gets its entry and its thumbnail path, with no file behind that path.
        if (!noThumbs.contains(i))
            TestFixtures::writeImage(thumb, photo.thumbPath);
        library.photos << photo;
    }
    // The photos go into a list file inside the library's own folder. The catalogue holds nothing
    // but the library's texts and this folder's path, so a test has to write both for a start to
    // find the photos.
    CImageListFile::writeImageList(library.libDirPath, library.id, library.photos);
    return library;
}

// The name and the folder made from it may hold markup characters, so they are escaped: "Wien <ä>"
// is written as "Wien &lt;ä&gt;". The id, description and date go in as they are. All five values
// are filled in by one arg() call, so a "%1" inside a name is not replaced a second time.
QByteArray childElement(const CLibraryEntry &library)
{
    return QStringLiteral("   <child id=\"%1\" name=\"%2\" description=\"%3\" date=\"%4\" libDirPath=\"%5\"/>\n")
        .arg(library.id, library.name.toHtmlEscaped(), library.description, library.date,
             library.libDirPath.toHtmlEscaped())
        .toUtf8();
}

// Rows and libraries keep the order of the lists, which the index checks in the tests rely on. Row
// names are not escaped and must be free of markup. A row with an empty list still gets its
// element.
QByteArray catalogueText(const QList<QPair<QString, QList<CLibraryEntry>>> &rows)
{
    QByteArray text = "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n";
    for (const auto &row : rows) {
        text += "  <root name=\"" + row.first.toUtf8() + "\">\n";
        for (const CLibraryEntry &library : row.second)
            text += childElement(library);
        text += "  </root>\n";
    }
    return text + " </left_widget_list>\n</quirinelle_root>\n";
}

// Reads the one application model that the whole program shares, so the answer reflects whatever
// filled it last, normally the session the test has just started.
QStringList rowNames()
{
    QStringList names;
    for (const CRootNode *root : CAppModel::getInstance()->getRootNodes())
        names << root->name();
    return names;
}

// The style sits on the row's inner widget, not on the row itself. The lookup result is used
// unchecked, so the row must have a child named pScrollChild.
QString styleOfTiles(CRootNodeWidget *row)
{
    return row->findChild<QWidget *>(QStringLiteral("pScrollChild"))->styleSheet();
}
} // namespace

// A test of the start-up path keeps a fixed order: write the catalogue, construct CSession, which
// reads it into the shared CAppModel, then construct CCustomTreeWidget, which builds rows and
// tiles from that model. The row widgets are then reached through the model rather than the panel.
// The tests share that model and the data folder on disk.
class TestLibraryPanel : public QObject
{
    Q_OBJECT

private slots:
    // Registers the image resources by hand. When they are linked in from a static library nothing
    // refers to their initialiser, and the linker may drop it.
    void initTestCase() { Q_INIT_RESOURCE(pelicanstone); }

    // Runs before each test and empties only the disk. The application model outlives a test, so
    // one that starts no session has to clear the model itself if it looks at rows.
    void init()
    {
        QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    }

    void panelShowsRowsAndTilesOfTheCatalogue()
    {
        // This name tests escaping, a space and a non-ASCII letter in both the catalogue and the
        // folder path. Index 1 is the photo without a thumbnail.
        const CLibraryEntry vienna = libraryOnDisk(QStringLiteral("Wien <ä>"), 3, {1});
        const CLibraryEntry empty = libraryOnDisk(QStringLiteral("Empty"), 0);
        const CLibraryEntry album = libraryOnDisk(QStringLiteral("Best of"), 1);
        const CLibraryEntry other = libraryOnDisk(QStringLiteral("Fav"), 0);
        writeBytes(CDataFolder::getRootXMLFilePath(),
                   catalogueText({{QStringLiteral("LIBRARY"), {vienna, empty}},
                                  {QStringLiteral("Album"), {album}},
                                  {QStringLiteral("Favourites"), {other}}}));
        CSession session;
        QVERIFY(session.getDamagedCopies().isEmpty());
        QCOMPARE(rowNames(), (QStringList{"LIBRARY", "Album", "Favourites"}));

        CCustomTreeWidget panel;
        CAppModel *model = CAppModel::getInstance();
        QCOMPARE(model->getRootNodeWidgetCount(), 3);
        // The row is spelled "LIBRARY" here and "Library" in other tests; it has to be recognised
        // as the library row either way.
        CRootNodeWidget *libraries = model->getRootNodeWidgetAtIndex(0);
        QCOMPARE(model->getLibraryRootNodeWidget(), libraries);
        QCOMPARE(model->getAlbumRootNodeWidget(), model->getRootNodeWidgetAtIndex(1));
        QCOMPARE(libraries->getTitle(), QStringLiteral("LIBRARY"));
        QCOMPARE(model->getRootNodeWidgetAtIndex(2)->getLibraryType(), 2);
        // Only the library row carries the drag-and-drop picture; the album and favourites rows
        // have a plain grey background.
        QVERIFY(styleOfTiles(libraries).contains(QStringLiteral("bg_dragdrop_01_250x500.png")));
        QVERIFY(styleOfTiles(model->getRootNodeWidgetAtIndex(1)).contains(QStringLiteral("rgb(100, 100, 100)")));
        QVERIFY(styleOfTiles(model->getRootNodeWidgetAtIndex(2)).contains(QStringLiteral("rgb(100, 100, 100)")));

        QCOMPARE(libraries->getLibraryThumbnailCount(), 2);
        CLibraryThumbnail *tile = libraries->getNthLibraryThumbnail(0);
        QCOMPARE(tile->getRootNodeWidget(), libraries);
        QCOMPARE(tile->getLibraryType(), 0);
        QCOMPARE(tile->getLibraryId(), vienna.id);
        QCOMPARE(tile->getLibDirPath(), vienna.libDirPath);
        QCOMPARE(tile->getNameLabel()->getLinkText(), vienna.name);
        QCOMPARE(tile->getDescriptionLabel()->getLinkText(), vienna.description);
        QCOMPARE(tile->getDateLabel()->text(), vienna.date);
        // The cover is named by the path of the library's first photo, not by its thumbnail.
        QCOMPARE(tile->getCoverImage(), vienna.photos[0].path);
        // The photo without a thumbnail file is left out; the others keep their order.
        const QList<CLibraryItemThumbnail *> photos = tile->getLibraryItemThumbnailList();
        QCOMPARE(photos.size(), 2);
        QCOMPARE(photos[0]->getImagePath(), vienna.photos[0].path);
        QCOMPARE(photos[1]->getImagePath(), vienna.photos[2].path);
        QCOMPARE(photos[1]->getThumbnailPath(), vienna.photos[2].thumbPath);

        CLibraryThumbnail *emptyTile = libraries->getNthLibraryThumbnail(1);
        QVERIFY(emptyTile->getCoverImage().isEmpty());
        QCOMPARE(emptyTile->getLibraryItemThumbnailCount(), 0);
        QCOMPARE(model->getRootNodeWidgetAtIndex(1)->getNthLibraryThumbnail(0)->getLibraryType(), 1);
        // An index outside the row gives null at both ends: with two tiles, 2 is the first one
        // past the end.
        QVERIFY(!libraries->getNthLibraryThumbnail(2));
        QVERIFY(!libraries->getNthLibraryThumbnail(-1));
    }

    void tileCaptionsAreReadableAfterARestart()
    {
        CLibraryEntry photos = libraryOnDisk(QStringLiteral("photos"), 1);
        CLibraryEntry cancelled = libraryOnDisk(QStringLiteral("png-cancel"), 1);
        // The descriptions are changed after the folders were made, which is early enough because
        // only the catalogue text written below takes them.
        photos.description = QStringLiteral("photos");
        cancelled.description = QStringLiteral("png-cancel");
        writeBytes(CDataFolder::getRootXMLFilePath(),
                   catalogueText({{QStringLiteral("LIBRARY"), {photos}}, {QStringLiteral("Album"), {cancelled}}}));
        // The second start builds the tiles from the catalogue.
        CSession session;
        CCustomTreeWidget panel;
        panel.resize(260, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CAppModel *model = CAppModel::getInstance();
        for (CRootNodeWidget *row : {model->getRootNodeWidgetAtIndex(0), model->getRootNodeWidgetAtIndex(1)}) {
            CLibraryThumbnail *tile = row->getNthLibraryThumbnail(0);
            QVERIFY(tile);
            // The grabbed image is read below with widget coordinates, which match its pixels at a
            // device pixel ratio of 1.
            const QImage shot = tile->grab().toImage();
            for (CLinkLable *link : {tile->getNameLabel(), tile->getDescriptionLabel()}) {
                // The link is a container; the text is drawn by a label inside it. The font and
                // width that count are therefore the inner label's.
                const QLabel *caption = link->findChild<QLabel *>();
                const QString where = link->getLinkText();
                // The whole text fits in the font it is drawn in.
                QVERIFY2(QFontMetrics(caption->font()).horizontalAdvance(where) <= caption->width(), qPrintable(where));
                // A caption wide enough for its text would still be cut off if the link around it
                // were narrower.
                QVERIFY2(link->width() >= caption->width(), qPrintable(where));
                // Light text on the dark tile: the caption's pixels span a wide range of brightness.
                const QRect area(link->mapTo(tile, QPoint(0, 0)), link->size());
                // The two start at opposite ends of the scale, so the first pixel sets both. The
                // loops run up to and including bottom() and right(), which are the last pixels
                // inside a QRect.
                int darkest = 255, lightest = 0;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const int lightness = shot.pixelColor(x, y).lightness();
                        darkest = qMin(darkest, lightness);
                        lightest = qMax(lightest, lightness);
                    }
                }
                // Lightness runs from 0 to 255. Text at 230 on a tile at 40 spans 190 and passes;
                // text in nearly the tile's own shade spans close to 0 and fails.
                QVERIFY2(lightest - darkest >= 100, qPrintable(QStringLiteral("%1: %2 to %3").arg(where).arg(darkest).arg(lightest)));
            }
        }
    }

    void collapsingARowHidesItsTilesAndShrinksThePanel()
    {
        QList<CLibraryEntry> four;
        for (int i = 0; i < 4; ++i)
            four << libraryOnDisk(QStringLiteral("L%1").arg(i), 0);
        writeBytes(CDataFolder::getRootXMLFilePath(), catalogueText({{QStringLiteral("Library"), four}}));
        CSession session;
        // The album row a catalogue lost is offered again.
        QCOMPARE(rowNames(), (QStringList{"Library", "Album"}));
        CCustomTreeWidget panel;
        CRootNodeWidget *row = CAppModel::getInstance()->getLibraryRootNodeWidget();
        QCOMPARE(CAppModel::getInstance()->getAlbumRootNodeWidget()->getLibraryThumbnailCount(), 0);
        // The height is set by hand so that the changes can be read as plain differences:
        // collapsing takes 700 to 500, expanding gives the 200 back, and shrinkScrollChild() takes
        // 50, to 650.
        panel.getScrollChild()->resize(250, 700);

        row->getExpanderButton()->click();
        QVERIFY(!row->isExpanded());
        QCOMPARE(panel.getScrollChild()->height(), 500);
        // The panel is never shown in this test, so isVisible() would be false for every tile in
        // either state. isHidden() tells whether the tile itself was hidden.
        for (int i = 0; i < 4; ++i)
            QVERIFY(row->getNthLibraryThumbnail(i)->isHidden());
        QVERIFY(row->getExpanderButton()->styleSheet().contains(QStringLiteral("expander_shrink.png")));

        row->getExpanderButton()->click();
        QCOMPARE(panel.getScrollChild()->height(), 700);
        QVERIFY(!row->getNthLibraryThumbnail(3)->isHidden());
        QVERIFY(row->getExpanderButton()->styleSheet().contains(QStringLiteral("arrow-3.png")));
        panel.shrinkScrollChild();
        QCOMPARE(panel.getScrollChild()->height(), 650);
    }

    void aLongRowShowsOnlyTheTilesInView()
    {
        // The tree is built in memory: a catalogue this long on disk would only slow the test down.
        constexpr int Libraries = 5000;
        CAppModel *model = CAppModel::getInstance();
        // This takes the place of a session: the rows an earlier test left in the shared model
        // must go before the two new ones are added.
        model->clearRootNodes();
        for (const char *name : {"Library", "Album"}) {
            auto *root = new CRootNode();
            root->setName(QLatin1String(name));
            model->addRootNode(root);
        }
        CRootNode *libraries = model->getRootNodes().first();
        for (int i = 0; i < Libraries; ++i) {
            auto *child = new CChildNode();
            child->setName(QStringLiteral("Lib %1").arg(i));
            child->setId(QStringLiteral("{id-%1}").arg(i));
            // The link is made from both ends: the child is told its parent, and the parent takes
            // the child into its list.
            child->setParent(libraries);
            libraries->addChild(child);
        }
        CCustomTreeWidget panel;
        panel.resize(270, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CRootNodeWidget *row = model->getLibraryRootNodeWidget();
        // Every library has a tile object, shown or not, so counts and indexes cover the whole
        // row; what is saved is the labels inside tiles that were never shown.
        QCOMPARE(row->getLibraryThumbnailCount(), Libraries);
        // isVisible() stays true for a widget that is merely scrolled out of sight. The list
        // therefore holds the tiles the row has chosen to show, which is what the test is about.
        auto shownTiles = [row]() {
            QList<int> shown;
            for (int i = 0; i < row->getLibraryThumbnailCount(); ++i) {
                if (row->getNthLibraryThumbnail(i)->isVisible())
                    shown << i;
            }
            return shown;
        };
        // The row may settle its tiles only once events are handled, so the check is repeated for
        // a while instead of made once.
        QTRY_VERIFY(!shownTiles().isEmpty());
        const QList<int> shown = shownTiles();
        QCOMPARE(shown.first(), 0);
        // The bound is loose on purpose of layout: a panel 600 high needs far fewer than 40 tiles,
        // while a row that showed everything would give 5000.
        QVERIFY2(shown.size() < 40, qPrintable(QString::number(shown.size())));
        // A tile never shown holds its texts but no labels.
        CLibraryThumbnail *last = row->getNthLibraryThumbnail(Libraries - 1);
        QVERIFY(last->findChildren<QWidget *>().isEmpty());
        QCOMPARE(last->getName(), QStringLiteral("Lib 4999"));

        // Scrolling the row brings the last tiles into view, one under the other as before.
        auto *area = row->findChild<QScrollArea *>();
        // Scrolls to the top of tile 4997, so that the last tile, 4999, lies two places below it.
        area->verticalScrollBar()->setValue(CTileColumn::tileRect(Libraries - 3).top());
        QTRY_VERIFY(last->isVisible());
        QVERIFY(!row->getNthLibraryThumbnail(0)->isVisible());
        // A tile's place follows from its index alone, so it can be checked without knowing which
        // neighbours are shown.
        QCOMPARE(last->geometry(), CTileColumn::tileRect(Libraries - 1));
        QVERIFY(last->getNameLabel()->isVisible());
        QCOMPARE(last->getNameLabel()->getLinkText(), QStringLiteral("Lib 4999"));

        // A tile deleted the way the workspace does it leaves no gap.
        CLibraryThumbnail *doomed = row->getNthLibraryThumbnail(Libraries - 2);
        // The tile leaves the row's list before it is hidden and deleted, so the row does not keep
        // a pointer to a deleted tile. Tile 4999 then moves up to index 4998 and has to take that
        // index's place.
        row->removeNthLibraryThumbnail(Libraries - 2);
        doomed->hide();
        doomed->deleteLater();
        QTRY_COMPARE(last->geometry(), CTileColumn::tileRect(Libraries - 2));
        QCOMPARE(row->getNthLibraryThumbnail(Libraries - 2), last);
    }

    void droppedFilesArriveAsLocalPathsAtMost32()
    {
        CSession session;
        // The panel does not take drops itself (the main window does); its handler is driven directly.
        struct DropTarget : CCustomTreeWidget
        {
            using CCustomTreeWidget::dropEvent;
        } panel;
        // The spy has to be connected before the drop, as it records only what is emitted
        // afterwards.
        QSignalSpy dropped(&panel, &CCustomTreeWidget::setDroppedPath);
        QMimeData data;
        QList<QUrl> urls;
        for (int i = 0; i < 40; ++i)
            urls << QUrl::fromLocalFile(QStringLiteral("/photos/Ä %1.jpg").arg(i));
        // This makes 41 addresses with the web address second. The first 32 are photo 0, the web
        // address and photos 1 to 30, which leaves 31 paths: a skipped address still counts
        // towards the limit.
        urls.insert(1, QUrl(QStringLiteral("https://example.org/a.jpg")));
        data.setUrls(urls);
        // The event only points to the mime data and does not own it, so `data` must live until
        // the handler has returned.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        panel.dropEvent(&drop);
        QCOMPARE(dropped.count(), 1);
        const QStringList paths = dropped.first().at(0).toStringList();
        QCOMPARE(paths.size(), 31); // 32 addresses considered, the web address among them skipped
        QCOMPARE(paths.first(), QStringLiteral("/photos/Ä 0.jpg"));
        QCOMPARE(paths.last(), QStringLiteral("/photos/Ä 30.jpg"));
        QCOMPARE(dropped.first().at(1).toBool(), false);
    }

    void onlyCoversOnScreenAreDecoded()
    {
        QList<CLibraryEntry> many;
        for (int i = 0; i < 40; ++i)
            many << libraryOnDisk(QStringLiteral("Lib %1").arg(i), 1);
        writeBytes(CDataFolder::getRootXMLFilePath(), catalogueText({{QStringLiteral("Library"), many}}));
        CSession session;
        CCustomTreeWidget panel;
        CRootNodeWidget *row = CAppModel::getInstance()->getLibraryRootNodeWidget();
        // A cover label without a pixmap counts as not decoded, so the tiles can be asked without
        // causing a cover to load.
        auto decodedCovers = [row]() {
            int decoded = 0;
            for (int i = 0; i < row->getLibraryThumbnailCount(); ++i)
                decoded += row->getNthLibraryThumbnail(i)->getCoverLabel()->pixmap().isNull() ? 0 : 1;
            return decoded;
        };
        // Building the panel alone must decode nothing; the covers come once it is on screen.
        QCOMPARE(decodedCovers(), 0);
        panel.resize(270, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(decodedCovers() > 0);
        QVERIFY2(decodedCovers() < 12, qPrintable(QString::number(decodedCovers())));
        // The thumbnail is 20 by 20, so its last pixel is (19, 19); a pixel at (20, 20) exists
        // only in a cover drawn larger. The photo file was never written, so the colour can come
        // only from the thumbnail.
        QVERIFY(row->getNthLibraryThumbnail(0)->getCoverLabel()->pixmap().toImage().pixelColor(20, 20) == QColor(Qt::darkCyan));
    }

    void damagedCatalogueLoadsWhatItCanAndTellsTheUserOnce()
    {
        const CLibraryEntry first = libraryOnDisk(QStringLiteral("First"), 2);
        const CLibraryEntry second = libraryOnDisk(QStringLiteral("Second"), 1);
        QByteArray text = catalogueText({{QStringLiteral("Library"), {first, second}}, {QStringLiteral("Album"), {}}});
        // Cuts inside the second library's tag, just before its folder attribute. The first
        // library is complete, the second is unusable, and the album row is lost with the rest of
        // the text.
        text.truncate(text.indexOf("libDirPath", text.indexOf("Second")));
        writeBytes(CDataFolder::getRootXMLFilePath(), text);

        // Held by pointer because the session reports damage while it is being constructed, so
        // construction has to happen inside the lambda. At the second start the new session is
        // built before the old one is destroyed.
        std::unique_ptr<CSession> session;
        const QStringList told = ModalDialogs::closeModalsDuring([&]() { session = std::make_unique<CSession>(); });
        QCOMPARE(told.size(), 1);
        const QString copy = CDataFolder::getRootXMLFilePath() + QStringLiteral(".damaged");
        QVERIFY(told.first().contains(copy));
        // The copy must hold the damaged text byte for byte, as the catalogue itself is rewritten
        // later from what could be read.
        QCOMPARE(readBytes(copy), text);
        QCOMPARE(rowNames(), (QStringList{"Library", "Album"}));
        QCOMPARE(CAppModel::getInstance()->getRootNodes().first()->getChildren().size(), 1);
        CCustomTreeWidget panel;
        CLibraryThumbnail *tile = CAppModel::getInstance()->getLibraryRootNodeWidget()->getNthLibraryThumbnail(0);
        QCOMPARE(tile->getNameLabel()->getLinkText(), QStringLiteral("First"));
        // The photos come from the library's own list file, which the damage to the catalogue did
        // not touch.
        QCOMPARE(tile->getLibraryItemThumbnailCount(), 2);

        // The next start finds the same damage: the copy is there already, nobody is told again.
        QStringList toldAgain = ModalDialogs::closeModalsDuring([&]() { session = std::make_unique<CSession>(); });
        QVERIFY(toldAgain.isEmpty());
        QCOMPARE(session->getDamagedCopies(), QStringList{copy});
        // Nor by the first change, which rewrites the catalogue from what was read.
        toldAgain = ModalDialogs::closeModalsDuring([&]() {
            // A QVERIFY inside a lambda leaves only the lambda; the failure is still recorded
            // against the test.
            QVERIFY(CUtils::updateLibTextInXML(QString(), QStringLiteral("Erste"), first.id, 0));
        });
        QVERIFY(toldAgain.isEmpty());
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath());
        QVERIFY(!read.damaged);
        QCOMPARE(read.rows.first().libraries.first().name, QStringLiteral("Erste"));
    }

    void tilesRoundTripThroughTheCatalogue()
    {
        // A library made the way the import does it: a tile with photo tiles, then recorded.
        const CLibraryEntry disk = libraryOnDisk(QStringLiteral("Île ✓ 東京"), 2);
        CLibraryThumbnail tile;
        tile.setLibraryId(disk.id);
        tile.setLibDirPath(disk.libDirPath);
        for (int i = 0; i < 2; ++i) {
            auto *photo = new CLibraryItemThumbnail(); // the library owns it from here
            photo->setImagePath(disk.photos[i].path);
            photo->setThumbnailPath(disk.photos[i].thumbPath);
            tile.addLibraryItemThumbnail(photo);
        }
        // The id is not in the catalogue yet, so this call adds the library instead of changing
        // one. The last argument picks the row: 0 for libraries, 1 for albums.
        QVERIFY(CUtils::updateLibInfoInXML(QStringLiteral("2 Photo(s)"), disk.name, QStringLiteral("03/04/2025"), &tile, 0));
        const CLibraryEntry albumDisk = libraryOnDisk(QStringLiteral("Album ß"), 0);
        CLibraryThumbnail albumTile;
        albumTile.setLibraryId(albumDisk.id);
        albumTile.setLibDirPath(albumDisk.libDirPath);
        QVERIFY(CUtils::updateLibInfoInXML(QStringLiteral("0 Photo(s)"), albumDisk.name, QStringLiteral("04/04/2025"), &albumTile, 1));
        // Photos are added to and removed from the list found by the library's folder. The second
        // photo goes into the album and the first leaves the library, so both end up with that
        // same second photo.
        QVERIFY(CUtils::addLibItemToXML(disk.photos[1].path, disk.photos[1].thumbPath, albumDisk.libDirPath));
        QVERIFY(CUtils::deleteLibItemFromXML(tile.getNthLibraryItemThumbnail(0), disk.libDirPath));

        // Started only after all the changes, so everything checked below has been through the
        // files.
        CSession session;
        CCustomTreeWidget panel;
        CLibraryThumbnail *back = CAppModel::getInstance()->getLibraryRootNodeWidget()->getNthLibraryThumbnail(0);
        QCOMPARE(back->getNameLabel()->getLinkText(), disk.name);
        QCOMPARE(back->getDateLabel()->text(), QStringLiteral("03/04/2025"));
        QCOMPARE(back->getLibraryItemThumbnailCount(), 1);
        QCOMPARE(back->getNthLibraryItemThumbnail(0)->getImagePath(), disk.photos[1].path);
        CLibraryThumbnail *albumBack = CAppModel::getInstance()->getAlbumRootNodeWidget()->getNthLibraryThumbnail(0);
        QCOMPARE(albumBack->getNameLabel()->getLinkText(), albumDisk.name);
        QCOMPARE(albumBack->getNthLibraryItemThumbnail(0)->getImagePath(), disk.photos[1].path);

        // Deleting a library removes its folder as well. The album's folder stays, although the
        // album's one photo path points into the deleted one.
        QVERIFY(CUtils::deleteLibFromXML(&tile, 0));
        QVERIFY(!QFileInfo::exists(disk.libDirPath));
        QVERIFY(QFileInfo::exists(albumDisk.libDirPath));
        QCOMPARE(CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows.first().libraries.size(), 0);
    }

    void failedChangesAreReportedToTheUser()
    {
        // No library has this id, so the change returns false and the user gets one message.
        QStringList told = ModalDialogs::closeModalsDuring([]() {
            QVERIFY(!CUtils::updateLibTextInXML(QString(), QStringLiteral("Nobody"), QStringLiteral("{none}"), 0));
        });
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().startsWith(QStringLiteral("The library change could not be saved.")));

        // A catalogue damaged while the program runs is copied, reported once, and the change still lands.
        const CLibraryEntry late = libraryOnDisk(QStringLiteral("Late"), 0);
        // Three elements are opened and none is closed. The row's name can still be read, and the
        // new library lands in the first row.
        writeBytes(CDataFolder::getRootXMLFilePath(), "<quirinelle_root><left_widget_list><root name=\"Library\">");
        CLibraryThumbnail tile;
        tile.setLibraryId(late.id);
        tile.setLibDirPath(late.libDirPath);
        told = ModalDialogs::closeModalsDuring([&]() {
            QVERIFY(CUtils::updateLibInfoInXML(QString(), late.name, QString(), &tile, 0));
        });
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(QStringLiteral("Pelicanstone.xml.damaged")));
        QCOMPARE(CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows.first().libraries.first().name,
                 QStringLiteral("Late"));
    }

    // The tile shows a new name only once the catalogue holds it: one that could not be saved would be gone
    // at the next start.
    void aRenameShowsOnlyOnceSaved()
    {
        const CLibraryEntry trip = libraryOnDisk(QStringLiteral("Trip"), 0);
        writeBytes(CDataFolder::getRootXMLFilePath(), catalogueText({{QStringLiteral("Library"), {trip}}}));
        CLibraryThumbnail tile;
        tile.setLibraryId(trip.id);
        tile.setLibDirPath(trip.libDirPath);
        // This tile is not built from the catalogue by a panel, so its label needs the starting
        // name by hand.
        tile.getNameLabel()->setLinkText(trip.name);
        // Drives a rename as the user would and returns the text of the message box, or an empty
        // string if none was expected. The action is registered before the click because the
        // dialog holds up mouseClick() until it is closed, and it writes to `told` by reference,
        // so it must be done before the lambda returns.
        const auto renameTo = [&tile](const QString &name, bool refused) {
            QString told;
            ModalDialogs::whenShown("CLibraryEditDialog", [&told, name, refused](QWidget *dialog) {
                dialog->findChild<QLineEdit *>(QStringLiteral("txtLibName"))->setText(name);
                if (refused)
                    ModalDialogs::closeNextMessageBox(&told);
                // With a refusal expected, the message box appears during this click, so its
                // closing has to be arranged beforehand.
                dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            });
            QTest::mouseClick(tile.getNameLabel(), Qt::LeftButton);
            return told;
        };
        // Reads the file afresh on each call, so it tells what the next start would find, whatever
        // the tile shows.
        const auto savedName = []() {
            return CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows.first().libraries.first().name;
        };

        QString told;
        {
            // The catalogue is far longer than this limit, so saving it fails. The limit ends with
            // the block, before the second rename, which has to succeed.
            FileSizeLimit limit(16);
            told = renameTo(QStringLiteral("Journey"), true);
        }
        QVERIFY2(told.startsWith(QStringLiteral("The library change could not be saved.")), qPrintable(told));
        QCOMPARE(tile.getName(), QStringLiteral("Trip"));
        QCOMPARE(savedName(), QStringLiteral("Trip"));

        // The same name as in the refused attempt now goes through without a message, so the
        // refusal was due to the saving and has left nothing behind that blocks a retry.
        QCOMPARE(renameTo(QStringLiteral("Journey"), false), QString());
        QCOMPARE(tile.getName(), QStringLiteral("Journey"));
        QCOMPARE(savedName(), QStringLiteral("Journey"));
    }
};

// The tests create widgets, which need the QApplication that this macro sets up.
QTEST_MAIN(TestLibraryPanel)
#include "tst_library_panel.moc"
