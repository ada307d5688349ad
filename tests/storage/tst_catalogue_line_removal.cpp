// Taking libraries out of a large catalogue line by line: exactly the entry's lines go from a catalogue as the
// program writes it; any other catalogue is left to the whole document's change, which still removes the
// entry; a folder another entry names stays; a failed write changes nothing.

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include "storage/CCatalogueFile.h"
#include "storage/CCatalogueLineRemoval.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"
#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Path both the removals and the reader work on. CCatalogueFile takes no path of its own, so the
// tests have to place their bytes exactly here for it to find them.
QString catalogue() { return CDataFolder::getRootXMLFilePath(); }

// A catalogue as the program writes it (the test checks that it does): names with escaped and non-ASCII
// characters, an id written twice in one row and once in the other row.
QByteArray writtenCatalogue()
{
    // The literal is broken after \x9f because a hex escape takes in every hex digit that follows,
    // and the "e" of the name would become part of it. The two {d4} lines have {c3} between them,
    // so removing that id means cutting two separate places.
    return "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n  <root name=\"Library\">\n"
           "   <child id=\"{a1}\" name=\"Tom &amp; &quot;Jerry&quot; &lt;3\" libDirPath=\"/p/Tom\"/>\n"
           "   <child id=\"{b2}\" name=\"Stra\xc3\x9f" "e \xf0\x9f\x93\xb7\" libDirPath=\"/p/Harbour\"/>\n"
           "   <child id=\"{d4}\" name=\"Twice\" libDirPath=\"/p/Twice\"/>\n"
           "   <child id=\"{c3}\" name=\"Last\" libDirPath=\"/p/Last\"/>\n"
           "   <child id=\"{d4}\" name=\"Twice again\" libDirPath=\"/p/Twice\"/>\n"
           "  </root>\n  <root name=\"Album\">\n"
           "   <child id=\"{b2}\" name=\"Trip\" libDirPath=\"/p/Trip\"/>\n"
           "  </root>\n </left_widget_list>\n</quirinelle_root>\n";
}

// Builds an expected result by plain text work, independent of the code under test. The match is
// case-sensitive, and fromLine counts from 0. Splitting leaves an empty last piece after the final
// line feed, so joining gives that line feed back.
QByteArray withoutLinesHolding(const QByteArray &content, const QByteArray &text, int fromLine = 0)
{
    QList<QByteArray> lines = content.split('\n');
    // Runs backwards so that a removal does not shift the lines still to be looked at.
    for (int i = int(lines.size()) - 1; i >= fromLine; --i) {
        if (lines.at(i).contains(text))
            lines.removeAt(i);
    }
    return lines.join('\n');
}

// "Library[First,Last] Album[Trip]": the rows as the start reads them.
QString summary()
{
    // Only names are shown, in file order and with entities resolved. An entry without a name
    // still takes its place, as an empty piece between two commas.
    QStringList parts;
    for (const CCatalogueRow &row : CCatalogueReader::readCatalogue(catalogue()).rows) {
        QStringList names;
        for (const CLibraryEntry &library : row.libraries)
            names << library.name;
        parts << row.name + QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return parts.join(QLatin1Char(' '));
}

// Takes the content by value, since QByteArray::replace edits in place; the caller's fixture stays
// as it was for the next data row. Every occurrence is replaced, not just the first.
QByteArray replaced(QByteArray content, const QByteArray &before, const QByteArray &after)
{
    return content.replace(before, after);
}
} // namespace

// Qt Test calls each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The class has no members: what a test works on is the catalogue and the folders on
// disk.
class TestCatalogueLineRemoval : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and again before every data row. It deletes the whole data folder and
    // builds the structure anew, so nothing one row left on disk can influence the next.
    void init()
    {
        QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    }

    // Ground for the other tests: the fixture has to survive parsing and serialising byte for
    // byte. If the serialiser's layout changes, this fails and the fixture has to follow, or "as
    // written" would no longer describe it.
    void theFixtureIsWhatTheProgramWrites()
    {
        const CXmlDocumentFile::Parsed parsed = CXmlDocumentFile::parse(writtenCatalogue());
        QVERIFY(parsed.wellFormed);
        QByteArray written;
        QVERIFY(CXmlDocumentFile::serialise(parsed.documentElement, &written));
        QCOMPARE(written, writtenCatalogue());
    }

    void aWrittenCatalogueLosesExactlyTheEntryLines_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("after");
        const QByteArray written = writtenCatalogue();
        QTest::newRow("escaped name") << "{a1}" << 0 << withoutLinesHolding(written, "{a1}");
        // Ids are matched without regard to case, so {A1} takes out the {a1} line. The expected
        // bytes are built with the small letter because the helper does compare case.
        QTest::newRow("id in another case") << "{A1}" << 0 << withoutLinesHolding(written, "{a1}");
        // The album of the same id stays: only the rows of the kind asked for change.
        QTest::newRow("non-ASCII name, id also an album's") << "{b2}" << 0 << replaced(written, "   <child id=\"{b2}\" name=\"Stra\xc3\x9f" "e \xf0\x9f\x93\xb7\" libDirPath=\"/p/Harbour\"/>\n", "");
        QTest::newRow("album") << "{b2}" << 1 << withoutLinesHolding(written, "{b2}", 10);
        QTest::newRow("every entry of the id") << "{d4}" << 0 << withoutLinesHolding(written, "{d4}");
        // {c3} is in the Library row while kind 1 asks for the Album row, so the bytes expected
        // are the fixture itself.
        QTest::newRow("an id in the other row only") << "{c3}" << 1 << written;
        QTest::newRow("an id nowhere") << "{e5}" << 0 << written;
    }

    void aWrittenCatalogueLosesExactlyTheEntryLines()
    {
        QFETCH(QString, id);
        QFETCH(int, kind);
        QFETCH(QByteArray, after);
        FileBytes::write(catalogue(), writtenCatalogue());
        const CCatalogueLineRemoval::Result result = CCatalogueLineRemoval::removeEntries(catalogue(), id, kind, {});
        // The outcome follows from the data: a row expecting the unchanged fixture must report
        // NothingRemoved, the others Removed.
        QCOMPARE(result.outcome, after == writtenCatalogue() ? CCatalogueLineRemoval::NothingRemoved
                                                             : CCatalogueLineRemoval::Removed);
        QCOMPARE(FileBytes::read(catalogue()), after);
    }

    // Each row: the written catalogue made into something the program does not write, and the rows the start
    // reads once "Harbour" is deleted from it.
    void anythingElseIsLeftToTheWholeDocument_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("after");
        const QByteArray written = writtenCatalogue();
        const QByteArray harbour = "   <child id=\"{b2}\" name=\"Stra\xc3\x9f" "e \xf0\x9f\x93\xb7\" libDirPath=\"/p/Harbour\"/>\n";
        // What remains once "Harbour" (shown by its non-ASCII name in the file) is gone. "Trip"
        // has the same id but is in the Album row, so it stays.
        const QString all = QStringLiteral("Library[Tom & \"Jerry\" <3,Twice,Last,Twice again] Album[Trip]");
        QTest::newRow("line ends with carriage returns") << replaced(written, "\n", "\r\n") << all;
        QTest::newRow("XML declaration") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + written << all;
        QTest::newRow("comment") << replaced(written, "  </root>\n  <root name=\"Album\">", "  </root>\n  <!-- kept -->\n  <root name=\"Album\">") << all;
        QTest::newRow("processing instruction") << replaced(written, " <left_widget_list>\n", " <left_widget_list>\n <?note x?>\n") << all;
        QTest::newRow("text between entries") << replaced(written, harbour, harbour + "   stray words\n") << all;
        QTest::newRow("character data section") << replaced(written, harbour, harbour + "   <![CDATA[ ]]>\n") << all;
        QTest::newRow("entity declared") << replaced(written, "<!DOCTYPE QuirinelleXML>", "<!DOCTYPE QuirinelleXML [<!ENTITY e \"x\">]>") << all;
        QTest::newRow("element of another name") << replaced(written, harbour, harbour + "   <extra/>\n") << all;
        // The nested child has no name yet is read as an entry too, hence the two commas after
        // "Last".
        QTest::newRow("entry holding an element")
            << replaced(written, "name=\"Last\" libDirPath=\"/p/Last\"/>", "name=\"Last\" libDirPath=\"/p/Last\"><child id=\"{x}\"/></child>")
            << QStringLiteral("Library[Tom & \"Jerry\" <3,Twice,Last,,Twice again] Album[Trip]");
        // With a prefix the element no longer counts as a child entry, so "Last" is missing from
        // the rows expected.
        QTest::newRow("entry with a prefix") << replaced(written, "<child id=\"{c3}\"", "<p:child xmlns:p=\"urn:x\" id=\"{c3}\"")
                                            << QStringLiteral("Library[Tom & \"Jerry\" <3,Twice,Twice again] Album[Trip]");
        // Cutting the whole line here would take "Tom" along with the entry asked for.
        QTest::newRow("its line shared with the entry before")
            << replaced(written, "libDirPath=\"/p/Tom\"/>\n   <child id=\"{b2}\"", "libDirPath=\"/p/Tom\"/><child id=\"{b2}\"") << all;
        QTest::newRow("its line shared with the entry after")
            << replaced(written, "libDirPath=\"/p/Harbour\"/>\n   <child", "libDirPath=\"/p/Harbour\"/><child") << all;
        // The id is on one line and the rest of the tag on the next; dropping only the line with
        // the id would leave half a tag behind.
        QTest::newRow("its tag over two lines") << replaced(written, "<child id=\"{b2}\" name", "<child id=\"{b2}\"\n    name") << all;
        QTest::newRow("a byte not UTF-8 in another entry")
            << replaced(written, "name=\"Last\"", "name=\"La\xffst\"")
            << QStringLiteral("Library[Tom & \"Jerry\" <3,Twice,Twice again] Album[Trip]");
        // The padding alone is MaxTagBytes long, so the tag is over the limit whatever else it
        // holds. The whole document's change still reads the entry.
        QTest::newRow("a line longer than any tag the program writes")
            << replaced(written, "<child id=\"{c3}\"", "<child id=\"{c3}\"" + QByteArray(CXmlLimits::MaxTagBytes, ' ')) << all;
        // The reader's own look at a tag's attributes grows with their number squared.
        QByteArray manyValues;
        // Numbered names, a0 to a19999, because XML does not allow the same attribute twice in one
        // tag.
        for (int i = 0; i < 20000; ++i)
            manyValues += " a" + QByteArray::number(i) + "=\"\"";
        // Past a bound the whole reading stops there (the copy kept aside holds the rest).
        QTest::newRow("a tag of many values")
            << replaced(written, "<child id=\"{c3}\"", "<child id=\"{c3}\"" + manyValues)
            << QStringLiteral("Library[Tom & \"Jerry\" <3,Twice]");
        QTest::newRow("something after the document") << written + "<!-- after -->\n" << all;
        // The two bytes begin a four-byte UTF-8 character that never ends.
        QTest::newRow("a byte not UTF-8 after the document") << written + "\xf0\x9f" << all;
        // Defaults declared for attributes would give entries an id the program's own reading does not.
        QTest::newRow("a second document type declaring defaults")
            << replaced(written, "<quirinelle_root>\n", "<!DOCTYPE QuirinelleXML [<!ATTLIST child id CDATA \"{b2}\">]>\n<quirinelle_root>\n")
            << all;
        QTest::newRow("an attribute name with a control character")
            << replaced(written, "name=\"Last\"", "name=\"Last\" x\x1d=\"\"")
            << QStringLiteral("Library[Tom & \"Jerry\" <3,Twice,Twice again] Album[Trip]");
        // Here the prefix is declared but the element does not use it, so "Last" is still read as
        // an entry.
        QTest::newRow("a namespace declared") << replaced(written, "<child id=\"{c3}\"", "<child xmlns:p=\"urn:x\" id=\"{c3}\"") << all;
        // White space without a tag is held by the reader until the next tag, however long it runs.
        QTest::newRow("blank lines") << replaced(written, harbour, harbour + "\n\n\n") << all;
        // The line to remove is intact; a different row's tag is enough to refuse, as the form is
        // required of the whole file.
        QTest::newRow("a row's tag over two lines") << replaced(written, "<root name=\"Album\">", "<root\n  name=\"Album\">") << all;
        // Ends just before the Library row's closing tag, so no Album row is left to read.
        QTest::newRow("cut short") << written.left(written.indexOf("  </root>\n  <root name=\"Album\">"))
                                   << QStringLiteral("Library[Tom & \"Jerry\" <3,Twice,Last,Twice again]");
    }

    void anythingElseIsLeftToTheWholeDocument()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, after);
        FileBytes::write(catalogue(), content);
        // Refusing must also leave the file untouched, because the whole document's change starts
        // from those same bytes.
        QCOMPARE(CCatalogueLineRemoval::removeEntries(catalogue(), QStringLiteral("{b2}"), 0, {}).outcome,
                 CCatalogueLineRemoval::NotInWrittenForm);
        QCOMPARE(FileBytes::read(catalogue()), content);

        const CFileChangeResult removed = CCatalogueFile::removeLibraryFromCatalogue(QStringLiteral("{b2}"), QString(), 0);
        QVERIFY2(removed.ok, qPrintable(removed.error));
        QVERIFY(removed.changed);
        // Compares the rows read back rather than bytes, as the layout of the rewritten file is
        // not the point here.
        QCOMPARE(summary(), after);
    }

    void aFolderAnotherEntryNamesStays_data()
    {
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("fromAnotherHome");
        QTest::newRow("as written") << true << false;
        QTest::newRow("as written, named from another home") << true << true;
        QTest::newRow("with a comment") << false << false;
        QTest::newRow("with a comment, named from another home") << false << true;
    }

    void aFolderAnotherEntryNamesStays()
    {
        QFETCH(bool, written);
        QFETCH(bool, fromAnotherHome);
        QString error;
        const QString folder = CLibraryFolders::createLibraryFolder(QStringLiteral("Shared"), &error);
        QVERIFY2(!folder.isEmpty(), qPrintable(error));
        // A different path ending in the same folder name. Comparing the two paths as plain text
        // would miss that the second entry still needs the folder.
        const QString otherName = fromAnotherHome ? QStringLiteral("/home/someone else/.local/share/Pelicanstone/Import/Shared")
                                                  : folder;
        QByteArray content = "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n  <root name=\"Library\">\n"
                             "   <child id=\"{1}\" name=\"One\" libDirPath=\"" + folder.toUtf8() + "\"/>\n"
                             "  </root>\n  <root name=\"Album\">\n"
                             "   <child id=\"{2}\" name=\"Two\" libDirPath=\"" + otherName.toUtf8() + "\"/>\n"
                             "  </root>\n </left_widget_list>\n</quirinelle_root>\n";
        // The comment takes the catalogue out of the written form, so the same folder rule is
        // tried through the whole document's change.
        if (!written)
            content.replace("  </root>\n  <root", "  </root>\n  <!-- kept -->\n  <root");
        FileBytes::write(catalogue(), content);

        // Starts as true so that the false expected below can only come from the call.
        bool folderDeleted = true;
        QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(QStringLiteral("{1}"), folder, 0, &folderDeleted).ok);
        QVERIFY(!folderDeleted);
        QVERIFY(QFileInfo(folder).isDir());
        // No entry names the folder after this one, so now it has to go. The local path is passed
        // even where the entry holds the path from the other home.
        QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(QStringLiteral("{2}"), folder, 1, &folderDeleted).ok);
        QVERIFY(folderDeleted);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(summary(), QStringLiteral("Library[] Album[]"));
    }

    void aFailedWriteChangesNothing()
    {
        FileBytes::write(catalogue(), writtenCatalogue());
        QString error;
        // Made before the size limit applies, so there is a real folder that a failed removal
        // could wrongly delete.
        const QString folder = CLibraryFolders::createLibraryFolder(QStringLiteral("Kept"), &error);
        QVERIFY2(!folder.isEmpty(), qPrintable(error));
        CFileChangeResult removed;
        {
            FileSizeLimit full(64); // as a full disk would
            removed = CCatalogueFile::removeLibraryFromCatalogue(QStringLiteral("{a1}"), folder, 0);
        }
        QVERIFY(!removed.ok);
        // The system's own text for a write past the size limit; finding it shows that the cause
        // reaches the caller.
        QVERIFY2(removed.error.contains(QStringLiteral("File too large")), qPrintable(removed.error));
        QCOMPARE(FileBytes::read(catalogue()), writtenCatalogue());
        QVERIFY(QFileInfo(folder).isDir());
        // The wildcard also catches a temporary or backup file whose name begins like the
        // catalogue's, so a leftover from the failed write would show up.
        QCOMPARE(QDir(CDataFolder::getDataDirPath()).entryList({QStringLiteral("Pelicanstone.xml*")}, QDir::Files),
                 QStringList{QStringLiteral("Pelicanstone.xml")});
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCatalogueLineRemoval)
#include "tst_catalogue_line_removal.moc"
