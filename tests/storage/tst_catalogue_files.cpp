// The catalogue "Pelicanstone.xml" and the photo lists "images.xml": their exact form, reading with partial
// loads, every change, and the protections against damaged files, failed writes and hostile names.

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include "storage/CCatalogueFile.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// All tests share this one path in the data folder, so a test starts from a known catalogue only
// because init() empties that folder before it runs.
QString catalogue() { return CDataFolder::getRootXMLFilePath(); }

// A catalogue in the program's own form: two rows, four libraries ("Harbour" on line 6).
QByteArray soundCatalogue()
{
    return "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n  <root name=\"Library\">\n"
           "   <child id=\"{1}\" name=\"First\" date=\"24/12/2024\"/>\n"
           "   <child id=\"{2}\" name=\"Harbour\" date=\"24/12/2024\"/>\n"
           "   <child id=\"{3}\" name=\"Last\" date=\"24/12/2024\"/>\n"
           "  </root>\n  <root name=\"Album\">\n"
           "   <child id=\"{4}\" name=\"Trip\" date=\"24/12/2024\"/>\n"
           "  </root>\n </left_widget_list>\n</quirinelle_root>\n";
}

// A photo list in the program's own form: three photos ("/p/b.jpg" on line 4).
QByteArray soundPhotoList()
{
    QByteArray list = "<!DOCTYPE QuirinelleXML>\n<Library id=\"{h}\">\n";
    for (const char *name : {"a", "b", "c"})
        list += QByteArray(" <image path=\"/p/") + name + ".jpg\" selected=\"false\" libThumbImage=\"/p/thumb/" + name + ".jpg\"/>\n";
    return list + "</Library>\n";
}

// Lets the data tables build both files in one loop. The parameter hides the function catalogue()
// here, and the tests that keep their file in a local variable "sound" hide this function in turn.
QByteArray sound(bool catalogue) { return catalogue ? soundCatalogue() : soundPhotoList(); }

// Gives the file as it would be without one entry, which works because the writer puts each entry
// on a line of its own. Splitting and joining at the line feed keeps the final one: "a\nb\n"
// becomes "a", "b" and an empty piece, and without "b" it joins to "a\n".
QByteArray withoutLinesHolding(const QByteArray &content, const QByteArray &text)
{
    QList<QByteArray> lines = content.split('\n');
    lines.removeIf([&](const QByteArray &line) { return line.contains(text); });
    return lines.join('\n');
}

// "Row[lib(photos),...] Row2[...]": what the reader made of the catalogue, compact enough for a table.
QString summary(const QList<CCatalogueRow> &rows)
{
    // Keeps the order of rows and libraries, so comparing the text also checks the order. A row
    // without libraries still shows its brackets: a Library row with First and its two photos,
    // then an empty Album row, give "Library[First(2)] Album[]".
    QStringList parts;
    for (const CCatalogueRow &row : rows) {
        QStringList libraries;
        for (const CLibraryEntry &library : row.libraries)
            libraries << QStringLiteral("%1(%2)").arg(library.name).arg(library.photos.size());
        parts << row.name + QLatin1Char('[') + libraries.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

// Makes the library's folder on disk, but writes neither its photo list nor the photos themselves.
// The list appears once a test adds the library to the catalogue or calls writeImageList, and a
// test that needs real photo files has to write them.
CLibraryEntry makeLibrary(const QString &name, int photoCount)
{
    CLibraryEntry library;
    // Derived from the first four UTF-8 bytes of the name: "Summer" starts with 53 75 6d 6d and
    // gives "{53756d6d-0000}". Names that share their first four bytes get the same id, so
    // libraries that one test must tell apart by id need different beginnings.
    library.id = QStringLiteral("{%1-0000}").arg(name.toUtf8().toHex().left(8).constData());
    library.name = name;
    library.description = QStringLiteral("%1 Photo(s)").arg(photoCount);
    library.date = QStringLiteral("24/12/2024");
    QString error;
    // The error is not looked at, so callers pass names that can serve as folders; an unusable
    // name would leave libDirPath empty. A second call with the same name in one test gets a new
    // folder with a number added, as newLibrariesGetFoldersOfTheirOwn shows.
    library.libDirPath = CLibraryFolders::createLibraryFolder(name, &error);
    for (int i = 0; i < photoCount; ++i) {
        CPhotoEntry photo;
        // The space and the "ä" make each path go through the file as text of more than plain
        // ASCII, so a wrong encoding on writing or reading shows up in the comparisons.
        photo.path = library.libDirPath + QStringLiteral("/Bild ä%1.jpg").arg(i);
        photo.thumbPath = library.libDirPath + QStringLiteral("/thumb/Bild ä%1.jpg").arg(i);
        library.photos << photo;
    }
    return library;
}

} // namespace

// Qt Test runs the private slots one after the other; a slot ending in "_data" fills the table for
// the slot of the same name, which then runs once for each row. The usual pattern is to write a
// file's bytes directly, read it through the readers, change it through the writers, and compare
// both the result and the bytes on disk.
class TestCatalogueFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each row of a table, so no row
    // sees the files of the one before. It deletes the data folder and "outside" in the home
    // folder with everything in them, so the tests need a home folder of their own.
    void init()
    {
        // Only two tests make this folder, so the removal has to report success for a folder that
        // does not exist as well.
        QVERIFY(CDataFolder::removeDirRecursively(QDir::homePath() + QStringLiteral("/outside")));
        QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
        // Has to come after the removal: an existing catalogue is left as it is, so without the
        // deletion the next test would start with the libraries of the last one.
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    }

    void firstStartWritesTheNewCatalogueExactly()
    {
        // Rows without libraries are written as self-closing tags. Library comes first and Album
        // second, which matches the row numbers 0 and 1 that the tests pass to the functions
        // changing the catalogue.
        QCOMPARE(FileBytes::read(catalogue()),
                 QByteArray("<!DOCTYPE QuirinelleXML>\n"
                            "<quirinelle_root>\n"
                            " <left_widget_list>\n"
                            "  <root name=\"Library\"/>\n"
                            "  <root name=\"Album\"/>\n"
                            " </left_widget_list>\n"
                            "</quirinelle_root>\n"));
        // An existing catalogue is never replaced at start, whatever it holds.
        FileBytes::write(catalogue(), "not xml at all");
        // This second call finds a file that is not even XML and must leave it alone, because a
        // damaged catalogue may still hold entries that the next change can rescue and keep a copy
        // of.
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
        QCOMPARE(FileBytes::read(catalogue()), QByteArray("not xml at all"));
    }

    void librariesAlbumsAndPhotosSurviveWriteAndReload()
    {
        // The name holds the five characters XML has to escape in markup or attribute values, plus
        // text outside ASCII, and must come back letter for letter.
        const CLibraryEntry holiday = makeLibrary(QStringLiteral("Ferien Größe 日本 <&\"'>"), 3);
        const CLibraryEntry empty = makeLibrary(QStringLiteral("Empty"), 0);
        const CLibraryEntry album = makeLibrary(QStringLiteral("Ålbum ✓"), 1);
        // The second argument chooses the row: 0 for Library, 1 for Album. New entries go to the
        // end of their row, so the order of these calls is the order expected in the summary
        // below.
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(holiday, 0).ok);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(empty, 0).ok);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(album, 1).ok);

        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        // Three separate answers: "opened" tells whether the file could be read at all, "damaged"
        // whether something in it was broken or did not belong, and "foreign" whether the document
        // element is another one.
        QVERIFY(read.opened && !read.damaged && !read.foreign);
        QCOMPARE(summary(read.rows), QStringLiteral("Library[Ferien Größe 日本 <&\"'>(3),Empty(0)] Album[Ålbum ✓(1)]"));
        // A reference into the result, so "read" has to outlive it. The change functions work on
        // the file and leave this result as it was read.
        const CLibraryEntry &back = read.rows[0].libraries[0];
        QCOMPARE(back.id, holiday.id);
        QCOMPARE(back.description, holiday.description);
        QCOMPARE(back.date, holiday.date);
        QCOMPARE(back.libDirPath, holiday.libDirPath);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(back.photos[i].path, holiday.photos[i].path);
            QCOMPARE(back.photos[i].thumbPath, holiday.photos[i].thumbPath);
            QVERIFY(!back.photos[i].selected);
        }
        // The entry points at its photo list, which names the library by id.
        const CXmlDocumentFile::Parsed parsed = CXmlDocumentFile::parse(FileBytes::read(catalogue()));
        // Walks by position: the list inside the document element, its first row, and that row's
        // first library. The reader's result does not show this attribute in the tests, so the
        // parsed document is asked for it.
        QCOMPARE(parsed.documentElement.children[0].children[0].children[0].attribute(QStringLiteral("libImageXMLPath")),
                 CImageListFile::imageListPath(holiday.libDirPath));
        QCOMPARE(CImageListFile::readImageList(holiday.libDirPath).libraryId, holiday.id);
        // A library without photos gets a list file too, written as a single self-closing element
        // that carries its id.
        QCOMPARE(FileBytes::read(CImageListFile::imageListPath(empty.libDirPath)),
                 "<!DOCTYPE QuirinelleXML>\n<Library id=\"" + empty.id.toUtf8() + "\"/>\n");
    }

    void readerEdgeCases_data()
    {
        // The text "@FIRST@" in a row stands for a folder that is known only when the test runs;
        // readerEdgeCases() puts the real path in its place.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("foreign");

        const QByteArray head = "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n";
        QTest::newRow("row names kept as written") << head + "  <root name=\"LIBRARY\"/>\n  <root name=\"Favourites\"/>\n </left_widget_list>\n</quirinelle_root>\n"
                                                   << "LIBRARY[] Favourites[]" << false << false;
        // A row outside the list is read in a list put back; an entry outside any row is left out (and named).
        QTest::newRow("entries outside a row or the list damage the file")
            << QByteArray("<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <root name=\"Stray\"><child name=\"A\"/></root>\n"
                          " <left_widget_list>\n  <child name=\"B\"/>\n  <root name=\"Library\"><child name=\"C\"/></root>\n"
                          " </left_widget_list>\n <child name=\"D\"/>\n</quirinelle_root>\n")
            << "Stray[A(0)] Library[C(0)]" << true << false;
        // The second entry breaks off inside an attribute name and is lost. The first is complete
        // and its photo list is a sound file of its own, so both its photos are expected although
        // the catalogue counts as damaged.
        QTest::newRow("truncated in the second library keeps the first with its photos")
            << head + "  <root name=\"Library\">\n   <child id=\"{1}\" name=\"First\" libDirPath=\"@FIRST@\"/>\n   <child id=\"{2}\" na"
            << "Library[First(2)]" << true << false;
        QTest::newRow("a mismatched end tag costs nothing after it")
            << head + "  <root name=\"Library\">\n   <child name=\"One\"/>\n  </wrong>\n  <root name=\"Album\"/>\n"
            << "Library[One(0)] Album[]" << true << false;
        // The bad byte stands in the name of the row, not of a library. It is read as one
        // replacement character, U+FFFD, and library A stays in its row.
        QTest::newRow("a byte that is not UTF-8 outside any library costs none of them")
            << head + "  <root name=\"Libr\xFFry\"><child name=\"A\"/></root>\n </left_widget_list>\n</quirinelle_root>\n"
            << QString::fromUtf8("Libr\uFFFDry[A(0)]") << true << false;
        // An empty file can be opened, so it counts as damaged; a file that does not exist gives
        // "opened" false instead, as missingCatalogueGivesNoRows checks.
        QTest::newRow("empty file") << QByteArray() << "" << true << false;
        // Well-formed XML under another document element is reported as foreign, not as damaged,
        // and its rows are still read.
        QTest::newRow("foreign document element still loads")
            << QByteArray("<other><left_widget_list><root name=\"Album\"><child name=\"X\"/></root></left_widget_list></other>")
            << "Album[X(0)]" << false << true;
    }

    void readerEdgeCases()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, rows);
        QFETCH(bool, damaged);
        QFETCH(bool, foreign);
        // Made for every row of the table, although only the truncated catalogue refers to it. The
        // next line writes its photo list, since makeLibrary does not.
        const CLibraryEntry first = makeLibrary(QStringLiteral("First"), 2);
        CImageListFile::writeImageList(first.libDirPath, first.id, first.photos);
        // QFETCH gives the test a copy of its own, so putting in the path changes nothing in the
        // table.
        content.replace("@FIRST@", first.libDirPath.toUtf8());
        FileBytes::write(catalogue(), content);

        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(read.opened);
        QCOMPARE(summary(read.rows), rows);
        QCOMPARE(read.damaged, damaged);
        QCOMPARE(read.foreign, foreign);
    }

    void missingCatalogueGivesNoRows()
    {
        // init() has just made a new catalogue, so it has to be removed first for this case.
        QFile::remove(catalogue());
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(!read.opened);
        QVERIFY(read.rows.isEmpty());
    }

    void photoListReading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("paths");
        // Runs parallel to "paths", one value per photo. Only "true" in small letters reads as
        // selected: in the nested row, photo b with "TRUE" and photo d without the attribute are
        // both expected as false.
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<bool>("damaged");

        // Elements a list never holds damage it, and the photos in them are read all the same.
        QTest::newRow("nested at any depth, in document order")
            << QByteArray("<Library id=\"{x}\"><image path=\"a\" selected=\"true\"/><group><image path=\"b\" selected=\"TRUE\"/>"
                          "<deeper><image path=\"c\" selected=\"false\"/></deeper></group><image path=\"d\"/></Library>")
            << QStringList{"a", "b", "c", "d"} << QList<bool>{true, false, false, false} << true;
        // Photo b breaks off in the middle of an attribute name and is dropped whole; a photo that
        // is only half there is not passed on with the path it had so far.
        QTest::newRow("truncated keeps the photos before the break")
            << QByteArray("<Library id=\"{x}\">\n <image path=\"a\" selected=\"false\"/>\n <image path=\"b\" sel")
            << QStringList{"a"} << QList<bool>{false} << true;
        // The byte is in the library's id, so no photo is touched, but the list as a whole counts
        // as damaged.
        QTest::newRow("a byte that is not UTF-8 outside any photo costs none of them")
            << QByteArray("<Library id=\"{\xFF}\"><image path=\"a\"/></Library>") << QStringList{"a"} << QList<bool>{false} << true;
        // The byte 0xE9 alone is not valid UTF-8 but is "é" in ISO-8859-1. Since the file declares
        // that encoding, the byte is sound and the list is not damaged.
        QTest::newRow("a file edited to declare another encoding reads in it")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Library id=\"{x}\"><image path=\"caf\xE9\"/></Library>")
            << QStringList{QString::fromUtf8("café")} << QList<bool>{false} << false;
        // A photo list under another document element is expected as damaged, while the catalogue
        // reader has a flag of its own for that case.
        QTest::newRow("foreign content has no photos") << QByteArray("<html><body/></html>") << QStringList() << QList<bool>() << true;
    }

    void photoListReading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, paths);
        QFETCH(QList<bool>, selected);
        QFETCH(bool, damaged);
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/L");
        FileBytes::write(CImageListFile::imageListPath(folder), content);
        const CImageListFile::ReadResult read = CImageListFile::readImageList(folder);
        QStringList gotPaths;
        QList<bool> gotSelected;
        for (const CPhotoEntry &photo : read.photos) {
            gotPaths << photo.path;
            gotSelected << photo.selected;
        }
        QCOMPARE(gotPaths, paths);
        QCOMPARE(gotSelected, selected);
        QCOMPARE(read.damaged, damaged);
        // A missing list must be told apart from an empty one, so "opened" is checked on a folder
        // that was never made.
        QVERIFY(!CImageListFile::readImageList(folder + QStringLiteral("-missing")).opened);
    }

    void writersMatchRowsRegardlessOfCaseAndKeepUnknownAttributes()
    {
        // Set up so that each rule has something to act on: a Library row in other letters with an
        // extra attribute, no Album row at all, an entry with an unknown attribute, and an element
        // outside the list.
        FileBytes::write(catalogue(), "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n"
                                "  <root name=\"LIBRARY\" colour=\"blue\"/>\n"
                                "  <root name=\"Favourites\"><child id=\"{f}\" name=\"Kept\" extra=\"1\"/></root>\n"
                                " </left_widget_list>\n <future version=\"2\"/>\n</quirinelle_root>\n");
        // An element the catalogue never holds makes it damaged: the copy kept aside holds it.
        const CFileChangeResult added = CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("New"), 0), 0);
        QVERIFY(added.ok && added.madeDamagedCopy);
        QVERIFY(FileBytes::read(added.damagedCopyPath).contains("<future version=\"2\"/>"));
        // The album row was missing, so the album brings it back rather than being lost.
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Alb"), 0), 1).ok);
        const QByteArray text = FileBytes::read(catalogue());
        // The new entry landed inside the existing LIBRARY row, whose tag kept both its spelling
        // and its "colour" attribute. A second row called "Library" would have split the libraries
        // over two rows.
        QVERIFY(text.contains("<root name=\"LIBRARY\" colour=\"blue\">\n   <child id="));
        QVERIFY(text.contains("<child id=\"{f}\" name=\"Kept\" extra=\"1\"/>"));
        // The Album row brought back stands at the end, after the rows that were there already.
        QCOMPARE(summary(CCatalogueReader::readCatalogue(catalogue()).rows),
                 QStringLiteral("LIBRARY[New(0)] Favourites[Kept(0)] Album[Alb(0)]"));
        // The catalogue has three rows by now, and 2 is refused all the same: the number selects
        // the kind of row, Library or Album, and is not a position in the file.
        QCOMPARE(CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Odd"), 0), 2).ok, false);
    }

    void renameReachesAlbumsAndStripsControlCharacters()
    {
        const CLibraryEntry album = makeLibrary(QStringLiteral("Summer"), 0);
        // Fills the first row, so the search for the album's id has to go on to the second row to
        // succeed.
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Lib"), 0), 0).ok);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(album, 1).ok);
        // The arguments are the new description, the new name and the id. The id is given in
        // capitals, "{53756D6D-0000}", and has to match the stored small letters. In the name "\t"
        // is a tab followed by the letters "ab"; without 0x02, the tab and the line feed it
        // becomes "Winterab".
        const CFileChangeResult renamed = CCatalogueFile::renameLibraryInCatalogue(
            QStringLiteral("2 Photo(s)\x01"), QStringLiteral("Win\x02ter\tab\n"), album.id.toUpper());
        QVERIFY2(renamed.ok, qPrintable(renamed.error));
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(!read.damaged);
        QCOMPARE(summary(read.rows), QStringLiteral("Library[Lib(0)] Album[Winterab(0)]"));
        QCOMPARE(read.rows[1].libraries[0].description, QStringLiteral("2 Photo(s)"));

        const QByteArray before = FileBytes::read(catalogue());
        // An id that no entry has makes the change fail, and the file must stay the same byte for
        // byte rather than be written again.
        const CFileChangeResult unknown = CCatalogueFile::renameLibraryInCatalogue(QString(), QStringLiteral("X"), QStringLiteral("{nobody}"));
        QVERIFY(!unknown.ok);
        QCOMPARE(FileBytes::read(catalogue()), before);
    }

    void textThatXmlCannotHoldIsRefusedNotWritten()
    {
        const QByteArray before = FileBytes::read(catalogue());
        CLibraryEntry library = makeLibrary(QStringLiteral("Bad"), 1);
        // A path is not cleaned of control characters as a name is on renaming: a shortened path
        // would point to another folder, so the whole change is refused.
        library.libDirPath += QStringLiteral("\x01");
        const CFileChangeResult result = CCatalogueFile::addLibraryToCatalogue(library, 0);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(FileBytes::read(catalogue()), before);

        // A photo path that cannot be stored costs the photo list, which is reported; the library is kept.
        CLibraryEntry photoProblem = makeLibrary(QStringLiteral("PhotoProblem"), 1);
        // Here the bad character is in the photo's path, which goes into the photo list and not
        // into the catalogue, so only the second of the two files fails.
        photoProblem.photos[0].path += QStringLiteral("\x1b");
        const CFileChangeResult partly = CCatalogueFile::addLibraryToCatalogue(photoProblem, 0);
        // "ok" and "changed" together tell of half a success: the catalogue has the new entry, but
        // its photo list was not written, so it reads back with 0 photos. A caller that looks only
        // at "ok" would take the catalogue to be unchanged.
        QVERIFY(!partly.ok);
        QVERIFY(partly.changed);
        QCOMPARE(summary(CCatalogueReader::readCatalogue(catalogue()).rows), QStringLiteral("Library[PhotoProblem(0)] Album[]"));
    }

    void photoListChanges()
    {
        const CLibraryEntry library = makeLibrary(QStringLiteral("Cam"), 0);
        // A filled return value means the list was written. appendImageToList below needs this
        // file, since it makes no list where there is none.
        QVERIFY(!CImageListFile::writeImageList(library.libDirPath, library.id, {}).isEmpty());
        QVERIFY(CImageListFile::appendImageToList(library.libDirPath, QStringLiteral("/p/IMG.jpg"), QStringLiteral("/p/thumb/IMG.jpg")).ok);
        QVERIFY(CImageListFile::appendImageToList(library.libDirPath, QStringLiteral("/p/img.jpg"), QStringLiteral("/p/thumb/img.jpg")).ok);
        QCOMPARE(FileBytes::read(CImageListFile::imageListPath(library.libDirPath)),
                 QByteArray("<!DOCTYPE QuirinelleXML>\n<Library id=\"" + library.id.toUtf8() + "\">\n"
                            " <image path=\"/p/IMG.jpg\" selected=\"false\" libThumbImage=\"/p/thumb/IMG.jpg\"/>\n"
                            " <image path=\"/p/img.jpg\" selected=\"false\" libThumbImage=\"/p/thumb/img.jpg\"/>\n"
                            "</Library>\n"));
        // Two files differing only in case are two photos: the exact one goes.
        QVERIFY(CImageListFile::removeImageFromList(library.libDirPath, QStringLiteral("/p/img.jpg")).changed);
        // Asking with value(0) gives an empty entry if the list has none left, so a mistake shows
        // as a failed comparison and not as an access past the end.
        QCOMPARE(CImageListFile::readImageList(library.libDirPath).photos.value(0).path, QStringLiteral("/p/IMG.jpg"));
        // No entry is spelt exactly like this, so the comparison without regard to case decides
        // and IMG.jpg goes. An exact match comes first, which is why the call before took img.jpg
        // and left IMG.jpg in the list.
        QVERIFY(CImageListFile::removeImageFromList(library.libDirPath, QStringLiteral("/P/img.JPG")).changed);
        QVERIFY(CImageListFile::readImageList(library.libDirPath).photos.isEmpty());
        QVERIFY(!CImageListFile::removeImageFromList(library.libDirPath, QStringLiteral("/p/none.jpg")).changed);

        // Adding to a folder without a list fails and must not leave a new file behind, because
        // such a list would lack the id of its library.
        const QString noList = CDataFolder::getImportDirPath() + QStringLiteral("/NoList");
        QVERIFY(!CImageListFile::appendImageToList(noList, QStringLiteral("/a.jpg"), QStringLiteral("/t.jpg")).ok);
        QVERIFY(!QFileInfo::exists(CImageListFile::imageListPath(noList)));
    }

    // The data folder restored under another home: the files name folders of the old home. Libraries found in
    // this data folder's "Import" open as usual, and the files keep what they say until a change is made.
    void aDataFolderRestoredUnderAnotherHomeOpens()
    {
        // Unlike in most tests the photo and thumbnail files are really written here, so the
        // library found in "Import" has its photos on disk.
        CLibraryEntry trip = makeLibrary(QStringLiteral("Trip 2"), 2);
        for (const CPhotoEntry &photo : std::as_const(trip.photos)) {
            FileBytes::write(photo.path, "photo");
            FileBytes::write(photo.thumbPath, "thumb");
        }
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(trip, 0).ok);
        const CLibraryEntry gone = makeLibrary(QStringLiteral("Gone"), 1);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(gone, 0).ok);
        QVERIFY(CDataFolder::removeDirRecursively(gone.libDirPath));
        // Both files are rewritten as if they came from another home: the path of this data folder
        // is replaced by the old one in the catalogue and in the list of "Trip 2", while the
        // folders themselves stay where they are.
        const QByteArray here = CDataFolder::getDataDirPath().toUtf8();
        const QByteArray oldHome = "/home/someone else/.local/share/Pelicanstone";
        const QString list = CImageListFile::imageListPath(trip.libDirPath);
        for (const QString &file : {catalogue(), list})
            FileBytes::write(file, FileBytes::read(file).replace(here, oldHome));
        const QByteArray catalogueBefore = FileBytes::read(catalogue());
        // Shows that the replacement took place. Without it the rest of the test could pass on
        // files that still name the folders of this home.
        QVERIFY(catalogueBefore.contains(oldHome + "/Import/Trip 2"));

        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(read.opened && !read.damaged);
        const CLibraryEntry &back = read.rows[0].libraries[0];
        // The file says "/home/someone else/...", but the result gives the folder in this data
        // folder's "Import". The photo and thumbnail paths checked below are moved over in the
        // same way.
        QCOMPARE(back.libDirPath, trip.libDirPath);
        QCOMPARE(back.photos.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(back.photos[i].path, trip.photos[i].path);
            QCOMPARE(back.photos[i].thumbPath, trip.photos[i].thumbPath);
        }
        // A library kept elsewhere on purpose, in a folder that is still there and in no data folder's "Import",
        // stays there even though "Import" has a folder of its name.
        const QString elsewhere = QDir::homePath() + QStringLiteral("/outside/Trip 2");
        QVERIFY(QDir().mkpath(elsewhere));
        // The recorded folder exists, so it is returned as it is. "Import" is searched only for a
        // recorded folder that is missing; otherwise this library would be swapped for another one
        // that happens to have the same folder name.
        QCOMPARE(CLibraryFolders::locateLibraryFolder(elsewhere), elsewhere);
        // A library that is nowhere stays as it was recorded: no photos to show.
        QCOMPARE(read.rows[0].libraries[1].libDirPath, QString::fromUtf8(oldHome) + QStringLiteral("/Import/Gone"));
        // Finding the folders in their new place happens in memory only: reading must not write
        // the catalogue.
        QCOMPARE(FileBytes::read(catalogue()), catalogueBefore);

        // Removing a photo finds its entry by its place in the library.
        QVERIFY(CImageListFile::removeImageFromList(back.libDirPath, back.photos[0].path).changed);
        const QList<CPhotoEntry> left = CImageListFile::readImageList(back.libDirPath).photos;
        QCOMPARE(left.size(), 1);
        // The removal was asked for with the path in this home while the list recorded the old
        // one, so this also shows that the right entry of the two went.
        QCOMPARE(left[0].path, trip.photos[1].path);
        // Deleting the library takes its entry and its folder here.
        bool folderDeleted = false;
        // The entry still records the old home, while the folder passed in is the one found here.
        // Both have to be recognised as the same library for the entry to go and the folder to be
        // deleted.
        QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(back.id, back.libDirPath, 0, &folderDeleted).ok);
        QVERIFY(folderDeleted);
        QVERIFY(!QFileInfo::exists(trip.libDirPath));
        QCOMPARE(summary(CCatalogueReader::readCatalogue(catalogue()).rows), QStringLiteral("Library[Gone(0)] Album[]"));
    }

    void damagedFilesAreCopiedOnceThenRebuiltFromWhatWasRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("rowsAfter");
        // The expected rows lack Album, because the file broke off before one and only an album
        // being added brings that row back. "Added" and "Second" follow First, the one library
        // that could be read.
        QTest::newRow("truncated") << QByteArray("<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n"
                                                 "  <root name=\"Library\">\n   <child id=\"{1}\" name=\"First\"/>\n   <child id=")
                                   << "Library[First(0),Added(0),Second(0)]";
        QTest::newRow("foreign document element")
            << QByteArray("<wrong><left_widget_list><root name=\"Library\"><child id=\"{1}\" name=\"First\"/></root></left_widget_list></wrong>")
            << "Library[First(0),Added(0),Second(0)]";
        // With nothing to rescue, the change starts from a new catalogue, so the Album row is
        // there too, unlike after the truncated file.
        QTest::newRow("empty") << QByteArray() << "Library[Added(0),Second(0)] Album[]";
        // The bad byte is written back as the replacement character U+FFFD, which is valid UTF-8,
        // so the rebuilt catalogue reads as sound.
        QTest::newRow("a byte that is not UTF-8 in a row's name")
            << QByteArray("<quirinelle_root><left_widget_list><root name=\"Library\"><child id=\"{1}\" name=\"First\"/></root>"
                          "<root name=\"Alb\xFFum\"/></left_widget_list></quirinelle_root>")
            << QString::fromUtf8("Library[First(0),Added(0),Second(0)] Alb\uFFFDum[]");
    }

    void damagedFilesAreCopiedOnceThenRebuiltFromWhatWasRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, rowsAfter);
        FileBytes::write(catalogue(), content);

        const CFileChangeResult first = CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Added"), 0), 0);
        QVERIFY2(first.ok, qPrintable(first.error));
        QVERIFY(first.madeDamagedCopy);
        QCOMPARE(first.damagedCopyPath, catalogue() + QStringLiteral(".damaged"));
        // The copy holds the bytes as they were, not the text as it was understood, so what could
        // not be read is still there to be recovered by hand.
        QCOMPARE(FileBytes::read(first.damagedCopyPath), content);

        // The first change left a sound file, so the second finds nothing to keep aside: no
        // further copy, an empty path in the result, and no file ending in ".damaged-2".
        const CFileChangeResult second = CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Second"), 0), 0);
        QVERIFY(second.ok);
        QVERIFY(!second.madeDamagedCopy);
        QVERIFY(second.damagedCopyPath.isEmpty());
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(!read.damaged && !read.foreign);
        QCOMPARE(summary(read.rows), rowsAfter);
        QVERIFY(!QFileInfo::exists(catalogue() + QStringLiteral(".damaged-2")));
    }

    void damagedPhotoListIsCopiedAndKeepsItsPhotos()
    {
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Broken");
        // Breaks off in the tag name of the second photo, so one photo and the library's id can be
        // rescued; both must be in the list after the change.
        const QByteArray damaged = "<Library id=\"{b}\">\n <image path=\"/a.jpg\" selected=\"false\" libThumbImage=\"/t/a.jpg\"/>\n <ima";
        FileBytes::write(CImageListFile::imageListPath(folder), damaged);
        const CFileChangeResult result = CImageListFile::appendImageToList(folder, QStringLiteral("/b.jpg"), QStringLiteral("/t/b.jpg"));
        QVERIFY(result.ok && result.madeDamagedCopy);
        QCOMPARE(FileBytes::read(result.damagedCopyPath), damaged);
        const CImageListFile::ReadResult read = CImageListFile::readImageList(folder);
        QVERIFY(!read.damaged);
        QCOMPARE(read.photos.size(), 2);
        QCOMPARE(read.photos[1].path, QStringLiteral("/b.jpg"));
        QCOMPARE(read.libraryId, QStringLiteral("{b}"));
    }

    // Nothing in a file decides how deep the readers go, how many entries they keep or how long a value is:
    // such files are read as damaged, in a time bounded by their size, and say which bound they broke.
    void absurdCountsDepthsAndLengthsAreRefusedInBoundedTime_data()
    {
        QTest::addColumn<QByteArray>("photoList");
        QTest::addColumn<int>("photosKept");
        // A part of the message that names the limit which was met. The numbers are written out in
        // these texts, so changing a limit in CXmlLimits means changing them here as well.
        QTest::addColumn<QString>("reason");
        const QByteArray photo = "<image path=\"/a.jpg\" selected=\"false\"/>";
        // Elements the list never holds are passed over however deep they nest; the list then breaks off.
        QTest::newRow("nested two hundred thousand deep")
            << "<Library id=\"{x}\">" + photo + QByteArray("<g>").repeated(200000) << 1 << "Premature end of document";
        // The slash and 32768 letters make 32769 characters, one more than a value may have.
        QTest::newRow("a path longer than any folder holds")
            << "<Library id=\"{x}\">" + photo + "<image path=\"/" + QByteArray(CXmlLimits::MaxValueLength, 'a') + "\"/></Library>"
            << 1 << "a value longer than 32768 characters";
        QTest::newRow("an element with thousands of attributes")
            << "<Library id=\"{x}\">" + photo + "<image " + [] {
                   // Writes a0="1" a1="1" and so on with different names, so the element is
                   // well-formed and it is the number of attributes that counts. The text is about
                   // 49 KB long.
                   QByteArray many;
                   for (int i = 0; i < 5000; ++i)
                       many += "a" + QByteArray::number(i) + "=\"1\" ";
                   return many;
               }() + "/></Library>"
            << 1 << "an element with more than 64 attributes";
        // The reader's own look at each attribute grows with their number: such a tag took it minutes.
        QTest::newRow("a tag of a hundred thousand attributes")
            << "<Library id=\"{x}\">" + photo + "<image " + [] {
                   // About 1.09 MB of attributes in one tag. It is refused for its length before
                   // its attributes are looked at one by one, and reading stops there: the sound
                   // photo after it is not counted, so one photo is expected and not two.
                   QByteArray many;
                   for (int i = 0; i < 100000; ++i)
                       many += "a" + QByteArray::number(i) + "=\"1\" ";
                   return many;
               }() + "/>" + photo + "</Library>"
            << 1 << "a tag longer than any the program writes";
    }

    void absurdCountsDepthsAndLengthsAreRefusedInBoundedTime()
    {
        QFETCH(QByteArray, photoList);
        QFETCH(int, photosKept);
        QFETCH(QString, reason);
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Absurd");
        FileBytes::write(CImageListFile::imageListPath(folder), photoList);
        const CImageListFile::ReadResult read = CImageListFile::readImageList(folder);
        QVERIFY(read.damaged);
        // The reason is compared as well, because a file refused for some other cause would also
        // read as damaged and hide that the limit no longer works.
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
        QCOMPARE(read.photos.size(), photosKept);

        // A change to such a list keeps it aside and writes what was read, never a tree as deep as the file.
        const CFileChangeResult changed = CImageListFile::appendImageToList(folder, QStringLiteral("/b.jpg"), QString());
        QVERIFY2(changed.ok && changed.madeDamagedCopy, qPrintable(changed.error));
        QCOMPARE(FileBytes::read(changed.damagedCopyPath), photoList);
        const CImageListFile::ReadResult after = CImageListFile::readImageList(folder);
        QVERIFY2(!after.damaged, qPrintable(after.error));
        // What was read is kept and the new photo added, so the list written anew has one more and
        // reads as sound.
        QCOMPARE(after.photos.size(), photosKept + 1);

        // The catalogue reader applies the same bounds, and bounds the libraries whose lists it reads.
        QByteArray deep = "<quirinelle_root><left_widget_list><root name=\"Library\"><child name=\"A\"/>";
        // The elements open after library A and are never closed. A is complete before them and is
        // expected in the result, while the missing end gives the same message as in the photo
        // list.
        deep += QByteArray("<x>").repeated(200000);
        FileBytes::write(catalogue(), deep);
        const CCatalogueReader::Result catalogueRead = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(catalogueRead.damaged);
        QVERIFY2(catalogueRead.error.contains(QStringLiteral("Premature end of document")), qPrintable(catalogueRead.error));
        QCOMPARE(summary(catalogueRead.rows), QStringLiteral("Library[A(0)]"));
    }

    // Qt's reader stops a whole document at the first byte that is not UTF-8: one bad byte in one name read as
    // a catalogue without libraries, and the next change wrote it anew without them. A bad byte now costs the
    // entry holding it, named; the rest is read and kept, and the copy kept aside holds the original.
    void aBadByteCostsOnlyTheEntryHoldingIt_data()
    {
        QTest::addColumn<bool>("inCatalogue");
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("shownAs"); // how the left-out entry's bad bytes are named; empty: nothing lost
        // The number of replacement characters follows from how UTF-8 is decoded. In C0 AF neither
        // byte can be part of a valid character, which gives two; ED A0 80 gives three; E2 82 is a
        // valid beginning cut short and gives one.
        const QString one(QChar(0xFFFD));
        for (const bool inCatalogue : {true, false}) {
            const char *file = inCatalogue ? "catalogue" : "photo list";
            QTest::addRow("%s: 0xFF", file) << inCatalogue << QByteArray("\xFF") << one;
            QTest::addRow("%s: overlong pair", file) << inCatalogue << QByteArray("\xC0\xAF") << one + one;
            QTest::addRow("%s: encoded surrogate", file) << inCatalogue << QByteArray("\xED\xA0\x80") << one + one + one;
            QTest::addRow("%s: sequence cut short", file) << inCatalogue << QByteArray("\xE2\x82") << one;
            // The byte 0x01 is valid UTF-8, but XML 1.0 does not allow the character, so it is
            // treated like a bad byte and shown as one replacement character.
            QTest::addRow("%s: control byte", file) << inCatalogue << QByteArray("\x01") << one;
            // Every name holds text of several bytes, one of them split where the file is read in pieces.
            QTest::addRow("%s: sound text", file) << inCatalogue << QByteArray("\xE2\x82\xAC") << QString();
        }
    }

    void aBadByteCostsOnlyTheEntryHoldingIt()
    {
        QFETCH(bool, inCatalogue);
        QFETCH(QByteArray, bad);
        QFETCH(QString, shownAs);
        // The row with sound text has nothing to lose. It runs through the same steps and shows
        // that characters of several bytes alone do not make a file count as damaged.
        const bool lost = !shownAs.isEmpty();
        constexpr int Entries = 2000;
        constexpr int Damaged = 7;
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Harbour");
        const QString path = inCatalogue ? catalogue() : CImageListFile::imageListPath(folder);
        QByteArray content = inCatalogue ? "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n  <root name=\"Library\">\n"
                                         : "<!DOCTYPE QuirinelleXML>\n<Library id=\"{h}\">\n";
        for (int i = 0; i < Entries; ++i) {
            // Each name holds a character of two bytes and one of three, so there are many places
            // where the cut between two pieces can fall inside a character. Only the entry with
            // index 7 gets the bad bytes, at the end of its name.
            const QByteArray name = "Caf\xC3\xA9 \xE2\x82\xAC" + QByteArray::number(i) + (i == Damaged ? bad : QByteArray());
            content += inCatalogue ? "   <child id=\"{" + QByteArray::number(i) + "}\" name=\"" + name + "\" date=\"24/12/2024\"/>\n"
                                   : " <image path=\"/p/" + name + ".jpg\" selected=\"false\" libThumbImage=\"/p/thumb/x.jpg\"/>\n";
        }
        content += inCatalogue ? "  </root>\n </left_widget_list>\n</quirinelle_root>\n" : "</Library>\n";
        // The readers take the file in pieces of 64 KB: the byte there is the middle of a character.
        const int piece = 64 * 1024;
        QVERIFY(content.size() > piece);
        // A byte of the form 10xxxxxx is a later byte of a UTF-8 character. Each "x" moves the
        // text along by one byte until such a byte stands at offset 65536. The letters go into the
        // name of entry 0, so entry 7 and the last entry, which are compared by name, keep theirs.
        while ((uchar(content.at(piece)) & 0xC0) != 0x80)
            content.insert(content.indexOf("Caf"), 'x');
        FileBytes::write(path, content);

        const QString damagedName = QString::fromUtf8("Café €7") + shownAs;
        const QString expectedLeftOut = inCatalogue ? QStringLiteral("library \"%1\" (line %2)").arg(damagedName).arg(Damaged + 5)
                                                    : QStringLiteral("photo \"/p/%1.jpg\" (line %2)").arg(damagedName).arg(Damaged + 3);
        const QStringList leftOut = lost ? QStringList(expectedLeftOut) : QStringList();
        const int kept = Entries - (lost ? 1 : 0);
        if (inCatalogue) {
            const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(path);
            QVERIFY2(read.damaged == lost, qPrintable(read.error));
            QCOMPARE(read.leftOutLibraries, leftOut);
            QCOMPARE(read.rows.size(), 1);
            QCOMPARE(read.rows[0].libraries.size(), kept);
            // The last of the 2000 entries must be there too, which shows that reading went on to
            // the end after the bad one.
            QCOMPARE(read.rows[0].libraries.last().name, QString::fromUtf8("Café €%1").arg(Entries - 1));
        } else {
            const CImageListFile::ReadResult read = CImageListFile::readImageList(folder);
            QVERIFY2(read.damaged == lost, qPrintable(read.error));
            QCOMPARE(read.leftOut, leftOut);
            QCOMPARE(read.photos.size(), kept);
            QCOMPARE(read.photos.last().path, QString::fromUtf8("/p/Café €%1.jpg").arg(Entries - 1));
        }

        // The next change keeps the file aside as it was and writes the rest with the change.
        const CFileChangeResult changed =
            inCatalogue ? CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Added"), 0), 0)
                        : CImageListFile::appendImageToList(folder, QStringLiteral("/p/added.jpg"), QString());
        QVERIFY2(changed.ok, qPrintable(changed.error));
        // A copy is made only when something was damaged; for the sound row the change is written
        // without one.
        QCOMPARE(changed.madeDamagedCopy, lost);
        if (lost)
            QCOMPARE(FileBytes::read(changed.damagedCopyPath), content);
        if (inCatalogue) {
            const CCatalogueReader::Result after = CCatalogueReader::readCatalogue(path);
            QVERIFY(!after.damaged);
            QCOMPARE(after.rows[0].libraries.size(), kept + 1);
        } else {
            const CImageListFile::ReadResult after = CImageListFile::readImageList(folder);
            QVERIFY(!after.damaged);
            QCOMPARE(after.photos.size(), kept + 1);
        }
    }

    // Damaged markup made the rest of the file unreadable: a bad byte or a tag cut short in a library's tag
    // cost every library after it, in a row's end tag the rows after it. Markup that is well-formed but not
    // the files' own (a "<" turned into a letter, a tag name one letter off) dropped its entry, or all of
    // them, with no word. Now the reader takes up again at the next tag, and the entry lost is named.
    void damagedMarkupCostsOnlyItsEntry_data()
    {
        // Each row replaces "from" by "to" in the sound file. replace() changes every occurrence,
        // so "from" has to be long enough to fit in one place: "  </root>" stands in the catalogue
        // twice, which is why these rows take the start of the Album row along.
        QTest::addColumn<bool>("inCatalogue");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("leftOut"); // the entry named as left out; empty: none is lost
        const QString harbour = QStringLiteral("library \"Harbour\" (line 6)");
        QTest::newRow("catalogue: a library's tag name") << true << QByteArray("<child id=\"{2}\"") << QByteArray("<chi\xFFld id=\"{2}\"") << harbour;
        QTest::newRow("catalogue: a letter of a library's tag name") << true << QByteArray("<child id=\"{2}\"") << QByteArray("<ch\xFFld id=\"{2}\"") << harbour;
        QTest::newRow("catalogue: the space after the tag name") << true << QByteArray("<child id=\"{2}\"") << QByteArray("<child\xFFid=\"{2}\"") << harbour;
        // The literal is split because a hexadecimal escape takes in all hexadecimal digits after
        // it, and the "c" of "child" is one.
        QTest::newRow("catalogue: the \"<\" of a library") << true << QByteArray("<child id=\"{2}\"") << QByteArray("\xFF" "child id=\"{2}\"") << harbour;
        const QByteArray harbourEnd("Harbour\" date=\"24/12/2024\"/>");
        // Only the slash is replaced here, leaving the 0xFF and the ">". The next row replaces the
        // ">" and keeps the slash.
        QTest::newRow("catalogue: a library's \"/>\"") << true << harbourEnd << QByteArray(harbourEnd).replace("/>", "\xFF>") << harbour;
        QTest::newRow("catalogue: a library's \">\"") << true << harbourEnd << QByteArray(harbourEnd).replace("/>", "/\xFF") << harbour;
        QTest::newRow("catalogue: a row's end tag") << true << QByteArray("  </root>\n  <root name=\"Album\">") << QByteArray("  </ro\xFFt>\n  <root name=\"Album\">") << QString();
        QTest::newRow("catalogue: the \"/\" of a row's end tag") << true << QByteArray("  </root>\n  <root name=\"Album\">") << QByteArray("  <\xFFroot>\n  <root name=\"Album\">") << QString();
        QTest::newRow("catalogue: the \"<\" of a row's end tag") << true << QByteArray("  </root>\n  <root name=\"Album\">") << QByteArray("  \xFF/root>\n  <root name=\"Album\">") << QString();
        QTest::newRow("catalogue: a row's tag name") << true << QByteArray("<root name=\"Album\">") << QByteArray("<ro\xFFot name=\"Album\">") << QString();
        QTest::newRow("catalogue: a row's \">\"") << true << QByteArray("<root name=\"Album\">") << QByteArray("<root name=\"Album\"\xFF") << QString();
        // A document element with one bad byte in its name must still be taken for the catalogue's
        // own: the test expects damaged, but not foreign.
        QTest::newRow("catalogue: the document element") << true << QByteArray("<quirinelle_root>") << QByteArray("<quirinelle_r\xFFot>") << QString();
        QTest::newRow("catalogue: the document element's end tag") << true << QByteArray("</quirinelle_root>") << QByteArray("</quirinelle_\xFFroot>") << QString();
        QTest::newRow("catalogue: the list's end tag") << true << QByteArray("</left_widget_list>") << QByteArray("</left_widget\xFFlist>") << QString();
        const QString photo = QStringLiteral("photo \"/p/b.jpg\" (line 4)");
        QTest::newRow("photo list: a photo's tag name") << false << QByteArray("<image path=\"/p/b.jpg\"") << QByteArray("<ima\xFFge path=\"/p/b.jpg\"") << photo;
        QTest::newRow("photo list: the \"<\" of a photo") << false << QByteArray("<image path=\"/p/b.jpg\"") << QByteArray("\xFFimage path=\"/p/b.jpg\"") << photo;
        QTest::newRow("photo list: a photo's \"/>\"") << false << QByteArray("/p/thumb/b.jpg\"/>") << QByteArray("/p/thumb/b.jpg\"\xFF>") << photo;
        QTest::newRow("photo list: the end tag") << false << QByteArray("</Library>") << QByteArray("</Libr\xFFry>") << QString();
        QTest::newRow("photo list: the document element") << false << QByteArray("<Library id") << QByteArray("<Lib\xFFrary id") << QString();
        QTest::newRow("photo list: the \"<\" of the document element") << false << QByteArray("<Library id") << QByteArray("\xFFLibrary id") << QString();

        // Markup damaged otherwise, or well-formed markup the files never hold.
        const QByteArray harbourTag("   <child id=\"{2}\" name=\"Harbour\" date=\"24/12/2024\"/>");
        const QByteArray photoTag(" <image path=\"/p/b.jpg\" selected=\"false\" libThumbImage=\"/p/thumb/b.jpg\"/>");
        const QByteArray nested = QByteArray("<g>").repeated(10000);
        // Entities nested inside each other: b stands for ten times a, c for ten times b and d for
        // ten times c, so a single "&d;" would grow to 1,000 copies of the text of a.
        const QByteArray bomb = "<!DOCTYPE QuirinelleXML [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>";
        for (const bool inCatalogue : {true, false}) {
            const char *file = inCatalogue ? "catalogue" : "photo list";
            const QByteArray tag = inCatalogue ? harbourTag : photoTag;
            const QByteArray name = inCatalogue ? "<child" : "<image";
            const QString lost = inCatalogue ? harbour : photo;
            // Breaks off inside an attribute value, without the closing quote. The following lines
            // would belong to the value if the reader did not take up again at the next tag, and
            // Last would be lost along with Harbour.
            const QByteArray cut = inCatalogue ? "   <child id=\"{2}\" name=\"Harbour" : " <image path=\"/p/b.jpg";
            QTest::addRow("%s: a tag cut short", file) << inCatalogue << tag << cut << lost;
            QTest::addRow("%s: a tag cut short before its next attribute", file)
                << inCatalogue << tag << QByteArray(tag).replace("\"/>", "\"") << lost;
            // Without the slash the tag opens an element that is never closed, so the entries
            // after it stand inside it as far as XML is concerned. They must still be read as its
            // neighbours, and nothing is lost.
            QTest::addRow("%s: a tag never closed", file) << inCatalogue << tag << QByteArray(tag).replace("/>", ">") << QString();
            // End tags without a start, among them those that would close the row, the list or the
            // whole document too early. The entries after them must all be found in their own
            // rows. The brackets around "\n" + tag are needed, since two plain C strings cannot be
            // added.
            for (const char *stray : {"</child>", "</image>", "</root>", "</quirinelle_root>", "</left_widget_list>"})
                QTest::addRow("%s: a stray %s", file, stray) << inCatalogue << tag << stray + ("\n" + tag) << QString();
            // The entry itself stands 10,000 levels deep and is still read. The row after this one
            // closes the elements again, so that the entry follows them at its usual depth.
            QTest::addRow("%s: 10,000 nested tags never closed", file) << inCatalogue << tag << nested + tag << QString();
            QTest::addRow("%s: 10,000 nested tags", file)
                << inCatalogue << tag << nested + QByteArray("</g>").repeated(10000) + tag << QString();
            QTest::addRow("%s: a run of \"<\"", file) << inCatalogue << tag << QByteArray(1000, '<') + tag << QString();
            QTest::addRow("%s: a run of \"<\" in a tag", file) << inCatalogue << tag << QByteArray(tag).replace("/>", " <<<</>") << lost;
            // The tag holds a single "<", so replacing the character changes only its beginning.
            // What remains is plain text between two elements, and the lost entry still has to be
            // named from it.
            for (const char turned : {'x', '|', '8', ' ', '&'}) {
                QTest::addRow("%s: its \"<\" turned into \"%c\"", file, turned)
                    << inCatalogue << tag << QByteArray(tag).replace('<', turned) << lost;
            }
            // Changes the character at index 3, counted from the "<": "<child" becomes "<chxld"
            // and "<image" becomes "<imxge". Both are valid names in XML, just not ones the files
            // use.
            QTest::addRow("%s: a letter of its tag name", file)
                << inCatalogue << tag << QByteArray(tag).replace(name, QByteArray(name).replace(3, 1, "x")) << lost;
            QTest::addRow("%s: an element of the other file", file)
                << inCatalogue << tag << QByteArray(tag).replace(name, inCatalogue ? "<image" : "<child") << lost;
            // XML allows an attribute name only once in a tag, so even a repetition with the same
            // value costs the entry.
            QTest::addRow("%s: a repeated attribute", file)
                << inCatalogue << tag << QByteArray(tag).replace("/>", inCatalogue ? " name=\"Harbour\"/>" : " path=\"/p/b.jpg\"/>") << lost;
            // Replaces the whole file. The document type is 24 characters long, so mid(24) leaves
            // it out and the one with the entities takes its place. The entry that refers to "&d;"
            // is left out, and the others are read.
            QTest::addRow("%s: an entity bomb in a value", file)
                << inCatalogue << sound(inCatalogue)
                << bomb + QByteArray(sound(inCatalogue).mid(24)).replace(tag, QByteArray(tag).replace("/>", " note=\"&d;\"/>"))
                << lost;
        }
        QTest::newRow("catalogue: a letter of the list's tag name") << true << QByteArray("<left_widget_list>") << QByteArray("<left_widgxt_list>") << QString();
        QTest::newRow("catalogue: a letter of a row's tag name") << true << QByteArray("<root name=\"Album\">") << QByteArray("<rxot name=\"Album\">") << QString();
        QTest::newRow("catalogue: the \"<\" of a row turned") << true << QByteArray("<root name=\"Album\">") << QByteArray("xroot name=\"Album\">") << QString();
        // The Album row now opens inside the Library row. It must become a row of its own, with
        // Trip in it and not in Library.
        QTest::newRow("catalogue: a row never closed") << true << QByteArray("  </root>\n  <root name=\"Album\">") << QByteArray("  <root name=\"Album\">") << QString();
        QTest::newRow("catalogue: a letter of the document element") << true << QByteArray("<quirinelle_root>") << QByteArray("<quirinelle_rxot>") << QString();
        QTest::newRow("photo list: a letter of the document element") << false << QByteArray("<Library id") << QByteArray("<Librxry id") << QString();
        // The list is closed after photo a, and photos b and c follow behind the end. They are
        // read all the same, and none is reported as lost.
        QTest::newRow("photo list: the document element's end tag early") << false << photoTag << "</Library>\n" + photoTag << QString();
    }

    void damagedMarkupCostsOnlyItsEntry()
    {
        QFETCH(bool, inCatalogue);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, leftOut);
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Harbour");
        const QString path = inCatalogue ? catalogue() : CImageListFile::imageListPath(folder);
        const QByteArray sound = inCatalogue ? soundCatalogue() : soundPhotoList();
        // Guards the table: if the sound file no longer contains the text, nothing would be
        // replaced and the row would test an undamaged file.
        QVERIFY(sound.contains(from));
        const QByteArray content = QByteArray(sound).replace(from, to);
        FileBytes::write(path, content);
        // What a sound file without the lost entry reads as, and what the change makes of it.
        const QByteArray lostName = inCatalogue ? "\"Harbour\"" : "/p/b.jpg\"";
        // When no entry is lost, the file after the change has to equal the sound one, with the
        // damaged markup put right. Otherwise it equals the sound file without the line of the
        // lost entry.
        const QByteArray expectedFile = leftOut.isEmpty() ? sound : withoutLinesHolding(sound, lostName);

        if (inCatalogue) {
            const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(path);
            QVERIFY(read.damaged && !read.foreign);
            QCOMPARE(read.leftOutLibraries, leftOut.isEmpty() ? QStringList() : QStringList(leftOut));
            QCOMPARE(summary(read.rows), leftOut.isEmpty() ? QStringLiteral("Library[First(0),Harbour(0),Last(0)] Album[Trip(0)]")
                                                            : QStringLiteral("Library[First(0),Last(0)] Album[Trip(0)]"));
        } else {
            const CImageListFile::ReadResult read = CImageListFile::readImageList(folder);
            QVERIFY(read.damaged);
            QCOMPARE(read.leftOut, leftOut.isEmpty() ? QStringList() : QStringList(leftOut));
            QCOMPARE(read.libraryId, QStringLiteral("{h}"));
            QStringList paths;
            for (const CPhotoEntry &entry : read.photos)
                paths << entry.path;
            QCOMPARE(paths.join(u' '), leftOut.isEmpty() ? QStringLiteral("/p/a.jpg /p/b.jpg /p/c.jpg") : QStringLiteral("/p/a.jpg /p/c.jpg"));
        }

        // The change keeps the file aside as it was and writes the rest in the program's own form.
        const CFileChangeResult changed =
            inCatalogue ? CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Added"), 0), 0)
                        : CImageListFile::appendImageToList(folder, QStringLiteral("/p/added.jpg"), QString());
        QVERIFY2(changed.ok, qPrintable(changed.error));
        QVERIFY(changed.madeDamagedCopy);
        QCOMPARE(FileBytes::read(changed.damagedCopyPath), content);
        // With the line of the new entry taken out again, the file must equal the expected one
        // byte for byte. This also finds rows or tags that the reader's result would not show,
        // such as a second row or a leftover of the damage.
        QCOMPARE(withoutLinesHolding(FileBytes::read(path), inCatalogue ? "\"Added\"" : "added.jpg"), expectedFile);
    }

    // Every single byte of a small catalogue and photo list replaced by a byte that is not UTF-8, or such a
    // byte put before it; and every byte of the markup of the tags inside the document element ("<", "/",
    // ">" and the tag names) replaced by each other byte: nothing is lost but the entry holding it, and that
    // entry is named.
    void everyBadByteCostsAtMostTheEntryHoldingIt_data()
    {
        QTest::addColumn<bool>("inCatalogue");
        // Chooses one of two sets of changes: 0xFF inserted before or put in place of every byte
        // of the file, or every other value at the places of the markup alone. All values at all
        // places would take far longer.
        QTest::addColumn<bool>("everyValue");
        QTest::newRow("catalogue") << true << false;
        QTest::newRow("photo list") << false << false;
        QTest::newRow("catalogue: every byte in the markup") << true << true;
        QTest::newRow("photo list: every byte in the markup") << false << true;
    }

    void everyBadByteCostsAtMostTheEntryHoldingIt()
    {
        QFETCH(bool, inCatalogue);
        QFETCH(bool, everyValue);
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Harbour");
        const QString path = inCatalogue ? catalogue() : CImageListFile::imageListPath(folder);
        const QByteArray sound = inCatalogue ? soundCatalogue() : soundPhotoList();
        // For the catalogue the row is part of the text, so a library that slips into the wrong
        // row counts as an error and not as found.
        const QStringList entries = inCatalogue ? QStringList{"Library/First", "Library/Harbour", "Library/Last", "Album/Trip"}
                                                : QStringList{"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
        // The markup of the tags inside the document element: "<", "/", ">" and the letters of the tag names.
        QList<int> markup;
        bool inName = false;
        // The second "<" of the file belongs to the document element, and the search starts just
        // behind its line. In the catalogue that "<" is at byte 25 and the line feed at 42, so the
        // loop starts at 43. The start tag of the document element is thereby left out.
        for (int at = int(sound.indexOf(">\n", sound.indexOf('<', 1))) + 2; at < sound.size(); ++at) {
            const char c = sound.at(at);
            // True from a "<" through the tag name, and ended by a space, ">" or "/". The slash
            // right after "<" keeps it going, so "</root" is covered whole. The next condition
            // adds ">" and the slash of "/>"; the slashes in "24/12/2024" are in no name and have
            // no ">" after them, so they are not taken.
            inName = (inName && c != ' ' && c != '>' && c != '/') || c == '<' || (c == '/' && sound.at(at - 1) == '<');
            if (inName || c == '>' || (c == '/' && sound.at(at + 1) == '>'))
                markup << at;
        }
        QList<QPair<QByteArray, QString>> changes; // the file changed, and how
        // The condition on "everyValue" is part of the loop, so just one of the two loops adds
        // changes. Each byte gives two of them here: one with 0xFF put before it and one with 0xFF
        // in its place.
        for (int at = 0; at < sound.size() && !everyValue; ++at) {
            changes << qMakePair(QByteArray(sound).insert(at, '\xFF'), QStringLiteral("inserted 0xFF at byte %1: ").arg(at));
            changes << qMakePair(QByteArray(sound).replace(at, 1, "\xFF"), QStringLiteral("replaced by 0xFF at byte %1: ").arg(at));
        }
        for (const int at : std::as_const(markup)) {
            for (int value = 0; value < 256 && everyValue; ++value) {
                // Leaves out the value that is already there: the file would be unchanged, and the
                // check that it reads as damaged would fail. That makes 255 changes for each
                // place.
                if (value != uchar(sound.at(at)))
                    changes << qMakePair(QByteArray(sound).replace(at, 1, QByteArray(1, char(value))),
                                         QStringLiteral("replaced by 0x%1 at byte %2: ").arg(value, 2, 16, QLatin1Char('0')).arg(at));
            }
        }
        for (const auto &[content, where] : std::as_const(changes)) {
            {
                FileBytes::write(path, content);
                QStringList read;
                QStringList leftOut;
                QString documentRead;
                if (inCatalogue) {
                    const CCatalogueReader::Result result = CCatalogueReader::readCatalogue(path);
                    QVERIFY2(result.damaged, qPrintable(where));
                    // Both rows must be there whatever was changed, because the loop below reads
                    // rows 0 and 1 and tells them apart by position, their names possibly being
                    // damaged.
                    QVERIFY2(result.rows.size() == 2, qPrintable(where + summary(result.rows)));
                    // A row whose own tag held the byte may lose its name, never its libraries.
                    for (int row = 0; row < 2; ++row) {
                        for (const CLibraryEntry &library : result.rows[row].libraries)
                            read << (row == 0 ? QStringLiteral("Library/") : QStringLiteral("Album/")) + library.name;
                    }
                    leftOut = result.leftOutLibraries;
                } else {
                    const CImageListFile::ReadResult result = CImageListFile::readImageList(folder);
                    QVERIFY2(result.damaged, qPrintable(where));
                    for (const CPhotoEntry &entry : result.photos)
                        read << entry.path;
                    leftOut = result.leftOut;
                }
                const qsizetype lost = entries.size() - read.size();
                // At most one entry may be missing, and the number of reported entries must equal
                // the number missing. A loss without a report fails, and so does a report about an
                // entry that was read.
                QVERIFY2(lost <= 1 && leftOut.size() == lost, qPrintable(where + read.join(u',') + QStringLiteral(" / ") + leftOut.join(u',')));
                // What was read must carry its exact name, so an entry that comes through with a
                // wrong name counts as an error too.
                for (const QString &entry : read)
                    QVERIFY2(entries.contains(entry), qPrintable(where + entry));
                // The change reads it as the start does.
                CXmlDocumentFile::Parsed parsed = CXmlDocumentFile::parse(content);
                // The readers and the parser used for changes have to leave out the same entries.
                // If they differed, a change could drop a library that the start had shown without
                // its being named.
                QVERIFY2(!parsed.wellFormed && parsed.leftOut == leftOut, qPrintable(where + parsed.error));
                QCOMPARE(parsed.documentElement.descendants(inCatalogue ? QStringLiteral("child") : QStringLiteral("image")).size(),
                         read.size());
            }
        }
    }

    // The start reads no more libraries than the bound: one added past it would be written and then lost.
    void aFullCatalogueRefusesOneMoreLibraryWithTheReason()
    {
        QByteArray content = "<quirinelle_root><left_widget_list><root name=\"Library\">";
        // One entry less than the limit in Library and one in Album make exactly 100,000, so the
        // limit is shown to count the rows together and not one by one.
        content += QByteArray("<child name=\"L\"/>").repeated(CXmlLimits::MaxLibraries - 1) + "</root><root name=\"Album\">"
                   + "<child name=\"A\"/></root></left_widget_list></quirinelle_root>";
        FileBytes::write(catalogue(), content);
        const CFileChangeResult added = CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("One more"), 0), 0);
        QVERIFY(!added.ok);
        QVERIFY2(added.error.contains(QStringLiteral("\"One more\" was not added: the catalogue holds 100000 libraries")),
                 qPrintable(added.error));
        // The refusal comes before anything is written. The content is on one line and not in the
        // program's own layout, so a catalogue written anew would differ from it.
        QCOMPARE(FileBytes::read(catalogue()), content);
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        // Exactly as many libraries as allowed is still a sound catalogue; the test after this one
        // goes five over.
        QVERIFY(!read.damaged);
        QCOMPARE(read.rows[0].libraries.size() + read.rows[1].libraries.size(), CXmlLimits::MaxLibraries);
    }

    void moreLibrariesThanAnyCatalogueHoldsAreNotAllRead()
    {
        QByteArray content = "<quirinelle_root><left_widget_list><root name=\"Library\">";
        content += QByteArray("<child name=\"L\"/>").repeated(CXmlLimits::MaxLibraries + 5) + "</root></left_widget_list></quirinelle_root>";
        FileBytes::write(catalogue(), content);
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        QVERIFY(read.damaged);
        QVERIFY2(read.error.contains(QStringLiteral("more than 100000 libraries")), qPrintable(read.error));
        QCOMPARE(read.rows.size(), 1);
        // The first 100,000 libraries are kept and the rest are not read, with the catalogue
        // marked as damaged and the reason given in the error.
        QCOMPARE(read.rows.first().libraries.size(), CXmlLimits::MaxLibraries);
    }

    // The photo lists are read side by side, but what each library gets and which lists are named is what
    // reading them one by one in the catalogue's order gives, also where the photos of all lists together
    // pass the bound and a list is met when nothing of it is left.
    void photoListsReadTogetherGiveWhatReadingOneByOneGives()
    {
        constexpr int Full = 50'000;
        constexpr int FullLists = 39;
        constexpr int Damaged = 30'000;
        // 39 lists of 50,000 photos and one of 30,000 make 1,980,000. With 20,000 left below the
        // limit, the next full list passes it part way. The check stops the build if the limit
        // grows so far that this list would fit.
        static_assert(FullLists * Full + Damaged + Full > CXmlLimits::MaxPhotosInCatalogue);
        // Returns a list without its end tag, so the callers below can close it properly or let it
        // break off after the photos.
        const auto photos = [](int count) {
            QByteArray list = "<Library id=\"{x}\">\n";
            for (int i = 0; i < count; ++i)
                list += "<image path=\"/p/" + QByteArray::number(i) + "\"/>\n";
            return list;
        };
        const QByteArray full = photos(Full) + "</Library>\n";
        QStringList folders;
        // Numbers the folders in the order of the calls, so the index in "folders" is the number
        // in the folder's name. A null array, unlike an empty one, makes a folder without a list.
        const auto addList = [&folders](const QByteArray &content) {
            const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/L%1").arg(folders.size());
            if (content.isNull())
                QDir().mkpath(folder);
            else
                FileBytes::write(CImageListFile::imageListPath(folder), content);
            folders << folder;
        };
        for (int i = 0; i < FullLists; ++i)
            addList(full);
        addList(photos(Damaged) + "<image path=\"/p/cut"); // 39: damaged, read in full within the bound
        addList(full);                                      // 40: met with 20,000 photos left
        // Points to the folder of list 3 for a second time. List 3 was read in full when first
        // met, but gives this library no photos, and it is reported by the path of list 3.
        folders << folders[3];                               // 41: a list read before, met with none left
        addList(photos(1) + "<image path=\"/p/cut");       // 42: met with none left, broken after a photo
        addList("<Library id=\"{x}\"><<");                  // 43: met with none left, broken before any photo
        addList(QByteArray());                              // 44: no list at all

        QByteArray content = "<quirinelle_root><left_widget_list><root name=\"Library\">";
        for (qsizetype i = 0; i < folders.size(); ++i)
            content += "<child name=\"" + QByteArray::number(i) + "\" libDirPath=\"" + folders[i].toUtf8() + "\"/>";
        FileBytes::write(catalogue(), content + "</root></left_widget_list></quirinelle_root>");

        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue());
        // Damaged photo lists are reported on their own and do not mark the catalogue itself as
        // damaged.
        QVERIFY(!read.damaged);
        QList<qsizetype> counts;
        for (const CLibraryEntry &library : read.rows.value(0).libraries)
            counts << library.photos.size();
        QList<qsizetype> expected(FullLists, Full);
        // After the 39 full lists come 30,000 photos, then the 20,000 that are left of the limit,
        // then 0 for each of the last four libraries.
        expected << Damaged << CXmlLimits::MaxPhotosInCatalogue - FullLists * Full - Damaged << 0 << 0 << 0 << 0;
        QCOMPARE(counts, expected);
        const auto lists = [&folders](std::initializer_list<int> indexes) {
            QStringList paths;
            for (int i : indexes)
                paths << CImageListFile::imageListPath(folders[i]);
            return paths;
        };
        // With no photos left, a list is called damaged only if it breaks before its first photo,
        // as 43 does. List 42 has a photo before its break, so it appears among those not read in
        // full. List 44 does not exist and is in neither.
        QCOMPARE(read.damagedImageLists, lists({39, 43}));
        // In the catalogue's order, not sorted: the 3 in the middle stands for library 41, which
        // uses that folder.
        QCOMPARE(read.imageListsNotReadInFull, lists({40, 3, 42}));
    }

    void failedWriteLeavesTheOldFileIntact()
    {
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(makeLibrary(QStringLiteral("Kept"), 1), 0).ok);
        const QByteArray before = FileBytes::read(catalogue());
        // Made before the limit is set, so that only the changes to the files run under it.
        const CLibraryEntry late = makeLibrary(QStringLiteral("Late"), 1);
        const QString keptId = CCatalogueReader::readCatalogue(catalogue()).rows.value(0).libraries.value(0).id;
        CFileChangeResult added;
        CFileChangeResult renamed;
        {
            // Sixteen bytes are fewer than the document type line alone, so both changes fail
            // while writing. The limit is set in a block of its own, and the results are declared
            // outside it so that they can be checked afterwards.
            FileSizeLimit full(16); // as a full disk would
            added = CCatalogueFile::addLibraryToCatalogue(late, 0);
            renamed = CCatalogueFile::renameLibraryInCatalogue(QString(), QStringLiteral("Renamed"), keptId);
        }
        QVERIFY(!added.ok);
        // The write stopped at the size limit part way through: named as the system names it.
        QVERIFY2(added.error.contains(QStringLiteral("File too large")), qPrintable(added.error));
        QVERIFY(!renamed.ok);
        // The old catalogue can only be whole if the new text goes to another file first and takes
        // the old one's place after it is complete.
        QCOMPARE(FileBytes::read(catalogue()), before);
        // No temporary file is left behind.
        QCOMPARE(QDir(CDataFolder::getDataDirPath()).entryList({QStringLiteral("Pelicanstone.xml*")}, QDir::Files),
                 QStringList{QStringLiteral("Pelicanstone.xml")});
    }

    void libraryNamesUsableAsFolders_data()
    {
        // The same names are used twice, once for the plain check of the name and once for making
        // the folder, and both must give the same answer.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Holiday 2024" << true;
        QTest::newRow("outside ASCII") << "Ferien Größe 日本" << true;
        QTest::newRow("dots inside") << "v1.2..final" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("slash") << "../../etc" << false;
        QTest::newRow("backslash") << "..\\Windows" << false;
        // Split so that the escape ends after 01: written in one piece, "\x01b" would be the
        // single character 0x1B.
        QTest::newRow("control character") << "a\x01" "b" << false;
        // Common file systems allow 255 bytes for a file name, so 300 letters could not become a
        // folder.
        QTest::newRow("too long") << QString(300, QLatin1Char('x')) << false;
    }

    void libraryNamesUsableAsFolders()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        // Noted before the call, to compare with the content afterwards: a name like "../../etc"
        // must not leave a folder anywhere in the data folder, and a good name adds one only
        // inside "Import".
        const QStringList dataEntries = QDir(CDataFolder::getDataDirPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(CLibraryFolders::isSafeLibraryName(name), safe);
        QString error;
        const QString folder = CLibraryFolders::createLibraryFolder(name, &error);
        // Either a folder and no error, or an error and no folder; no other pairing is accepted.
        QCOMPARE(folder.isEmpty(), !safe);
        QCOMPARE(error.isEmpty(), safe);
        if (safe) {
            QCOMPARE(QFileInfo(folder).absolutePath(), CDataFolder::getImportDirPath());
            QVERIFY(QFileInfo(folder).isDir());
        }
        // Nothing appears beside "Import" or in the data folder itself.
        QCOMPARE(QDir(CDataFolder::getDataDirPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), dataEntries);
    }

    void newLibrariesGetFoldersOfTheirOwn()
    {
        const QString first = CLibraryFolders::createLibraryFolder(QStringLiteral("Trip"));
        const QString second = CLibraryFolders::createLibraryFolder(QStringLiteral("Trip"));
        // Made directly, without the program knowing of it. The number is therefore chosen by what
        // is in "Import": "Trip", "Trip - 2" and "Trip - 3" are taken, so the next one is "Trip -
        // 4".
        QDir().mkdir(CDataFolder::getImportDirPath() + QStringLiteral("/Trip - 3"));
        const QString fourth = CLibraryFolders::createLibraryFolder(QStringLiteral("Trip"));
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("Trip"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("Trip - 2"));
        QCOMPARE(QFileInfo(fourth).fileName(), QStringLiteral("Trip - 4"));
    }

    void deletionIsConfinedToImport_data()
    {
        QTest::addColumn<QString>("kind");
        // Also the expected "ok" of the removal: a folder that may not be deleted makes the call
        // report a failure, although the entry leaves the catalogue.
        QTest::addColumn<bool>("deleted");
        QTest::newRow("library folder inside Import") << "inside" << true;
        QTest::newRow("folder outside the data folder") << "outside" << false;
        QTest::newRow("climbing out with ..") << "dotdot" << false;
        QTest::newRow("Import itself") << "import" << false;
        QTest::newRow("symbolic link in Import to a folder outside") << "link" << false;
        QTest::newRow("folder reached through a linked folder") << "throughlink" << false;
    }

    void deletionIsConfinedToImport()
    {
        QFETCH(QString, kind);
        QFETCH(bool, deleted);
        const QString import = CDataFolder::getImportDirPath();
        const QString outside = QDir::homePath() + QStringLiteral("/outside");
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/sub")));
        FileBytes::write(outside + QStringLiteral("/precious.jpg"), "photo");
        QVERIFY(QDir().mkpath(import + QStringLiteral("/Real")));
        FileBytes::write(import + QStringLiteral("/Real/a.jpg"), "photo");
        // Points from "Import" to the folder outside, so a check of the path's text alone would
        // take the link for a folder in "Import".
        QVERIFY(QFile::link(outside, import + QStringLiteral("/Link")));

        QString folder;
        QString survivor; // a file that must still exist when the folder may not be deleted
        if (kind == QLatin1String("inside")) {
            folder = import + QStringLiteral("/Real");
        } else if (kind == QLatin1String("outside")) {
            folder = outside;
            survivor = outside + QStringLiteral("/precious.jpg");
        } else if (kind == QLatin1String("dotdot")) {
            // The first ".." undoes "Real" and the second leaves "Import". The other three reach
            // the home folder when the data folder lies three levels below it, as in
            // ".local/share/Pelicanstone". The path begins with that of "Import" but ends at
            // "outside".
            folder = import + QStringLiteral("/Real/../../../../../outside");
            survivor = outside + QStringLiteral("/precious.jpg");
        } else if (kind == QLatin1String("import")) {
            // Names "Import" itself by a detour. Deleting it would take all libraries, so the
            // photo in "Real" serves as the file that must remain.
            folder = import + QStringLiteral("/Real/..");
            survivor = import + QStringLiteral("/Real/a.jpg");
        } else if (kind == QLatin1String("link")) {
            folder = import + QStringLiteral("/Link");
            survivor = outside + QStringLiteral("/precious.jpg");
        } else {
            // Here the last folder is a real one and the link is in the middle of the path, so it
            // is not enough to look at the last part for a link.
            folder = import + QStringLiteral("/Link/sub");
            survivor = outside + QStringLiteral("/sub");
        }
        CLibraryEntry library;
        library.id = QStringLiteral("{del}");
        library.name = QStringLiteral("Doomed");
        library.libDirPath = folder;
        // The result counts only for the folder that may be deleted; in the other cases adding the
        // entry is allowed to report a failure.
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(library, 0).ok || !deleted);

        // Starts with the opposite of what most rows expect, so the call has to set it to false
        // itself for them to pass.
        bool folderDeleted = true;
        // The id is written in capitals, while the entry has it in small letters: removal finds an
        // entry regardless of case, as renaming does.
        const CFileChangeResult result = CCatalogueFile::removeLibraryFromCatalogue(QStringLiteral("{DEL}"), folder, 0, &folderDeleted);
        QCOMPARE(folderDeleted, deleted);
        QCOMPARE(result.ok, deleted);
        // The entry is gone in every case, including those where the folder was kept, so a library
        // with an unusable folder can still be removed from the catalogue.
        QCOMPARE(summary(CCatalogueReader::readCatalogue(catalogue()).rows), QStringLiteral("Library[] Album[]"));
        if (deleted)
            QVERIFY(!QFileInfo::exists(folder));
        else
            QVERIFY2(QFileInfo::exists(survivor), qPrintable(survivor));
        QVERIFY(QFileInfo(import).isDir());
    }

    void deletionKeepsFoldersOtherEntriesStillUse()
    {
        const CLibraryEntry first = makeLibrary(QStringLiteral("Shared"), 1);
        CLibraryEntry second = makeLibrary(QStringLiteral("Other"), 0);
        // Both entries now use one folder, the first in the Library row and the second in the
        // Album row, so the search for other users has to cover all rows.
        second.libDirPath = first.libDirPath; // as catalogues from before unique folders may hold
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(first, 0).ok);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(second, 1).ok);

        bool folderDeleted = true;
        // Asked for in the wrong row, nothing is removed and the folder stays.
        QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(first.id, first.libDirPath, 1, &folderDeleted).ok);
        // An entry that is not in the row asked for is no error, but it must not count as a reason
        // to delete the folder, since the library is still listed in the other row.
        QVERIFY(!folderDeleted);
        QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(first.id, first.libDirPath, 0, &folderDeleted).ok);
        // The first entry is gone, but the album still names the folder, so it stays. Only the
        // removal of the last entry using it, below, deletes it.
        QVERIFY(!folderDeleted);
        QVERIFY(QFileInfo(first.libDirPath).isDir());
        QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(second.id, second.libDirPath, 1, &folderDeleted).ok);
        QVERIFY(folderDeleted);
        QVERIFY(!QFileInfo::exists(first.libDirPath));

        // A library whose folder is already gone just leaves the catalogue.
        const CLibraryEntry gone = makeLibrary(QStringLiteral("Gone"), 0);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(gone, 0).ok);
        QVERIFY(CDataFolder::removeDirRecursively(gone.libDirPath));
        bool goneDeleted = true;
        const CFileChangeResult result = CCatalogueFile::removeLibraryFromCatalogue(gone.id, gone.libDirPath, 0, &goneDeleted);
        // A missing folder does not turn the removal into a failure, unlike a folder that exists
        // but may not be deleted.
        QVERIFY(result.ok && result.changed);
        QVERIFY(!goneDeleted); // nothing was there to delete
        QCOMPARE(summary(CCatalogueReader::readCatalogue(catalogue()).rows), QStringLiteral("Library[] Album[]"));
    }
};

// Makes a main function with a QCoreApplication, so the tests run without a display. The class
// with Q_OBJECT is declared in this source file, so the moc output has to be included at its end.
QTEST_GUILESS_MAIN(TestCatalogueFiles)
#include "tst_catalogue_files.moc"
