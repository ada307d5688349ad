/*
 * Loads the program's library data from disk: the constructor does all the work in a fixed order
 * and the destructor only logs. It clears leftovers, sets damaged settings files aside, reads the
 * catalogue into a result, and turns that into rows, libraries and photos in the shared CAppModel.
 * The same result then drives the copying of damaged files and the lists of what was lost. These
 * lists become paragraphs of one message, shown last and only if there is something to tell. The
 * helpers ahead of the constructor word and shorten those lists.
 */
#include "library/CSession.h"

#include "library/CAppModel.h"
#include "library/CChildNode.h"
#include "library/CLibraryCatalogue.h"
#include "widgets/CMessageBoxes.h"
#include "library/CRootNode.h"
#include "output/core/CExportStaging.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CSessionSettingsFiles.h"
#include "storage/CSettingsFileRepair.h"
#include "storage/CWorkingFiles.h"
#include "storage/CXmlLimits.h"
#include "storage/LibraryType.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDebug>
#include <QHash>
#include <QLoggingCategory>

// The threshold is warning, so the qCDebug timings below stay silent until logging rules turn this
// category on.
Q_LOGGING_CATEGORY(lcSession, "pelicanstone.library", QtWarningMsg)

namespace {
// Rows are matched by the type their name maps to, not by the text itself.
bool hasRowOfType(const CAppModel *model, LibraryType type)
{
    for (const CRootNode *root : model->getRootNodes()) {
        if (libraryTypeOfRowName(root->name()) == type)
            return true;
    }
    return false;
}

void addRow(CAppModel *model, const QString &name)
{
    auto *root = new CRootNode();
    root->setName(name);
    model->addRootNode(root);
}

// The names of the libraries each photo list belongs to, by the list's path.
QHash<QString, QStringList> librariesByList(const QList<CCatalogueRow> &rows)
{
    QHash<QString, QStringList> names;
    for (const CCatalogueRow &row : rows) {
        for (const CLibraryEntry &library : row.libraries) {
            // A library without a folder has no list. Libraries that share a folder share a list
            // path, so one path can gather several names.
            if (!library.libDirPath.isEmpty())
                names[CImageListFile::imageListPath(library.libDirPath)].append(library.name);
        }
    }
    return names;
}

// "<path> (library "<name>")", or the path alone when no library is known for it.
QString namedList(const QHash<QString, QStringList> &libraries, const QString &path)
{
    const QStringList names = libraries.value(path);
    if (names.isEmpty())
        return path;
    QStringList quoted;
    // Three names at most are quoted: five libraries A to E give "A", "B", "C", 2 more.
    for (const QString &name : names.mid(0, 3))
        quoted << QStringLiteral("\"%1\"").arg(name);
    if (names.size() > 3)
        quoted << QCoreApplication::translate("CSession", "%n more", nullptr, int(names.size() - 3));
    // Both values go in with one arg call, so a %2 within the path stays text and is not filled
    // in.
    return QCoreApplication::translate("CSession", "%1 (library %2)").arg(path, quoted.join(QStringLiteral(", ")));
}

// One line each, at most a screenful: a catalogue may name thousands.
QString lines(const QStringList &entries)
{
    constexpr int MaxLines = 10;
    QStringList shown = entries.mid(0, MaxLines);
    // The extra line comes on top of the ten: 12 entries give 10 lines and "... and 2 more", while
    // exactly 10 give no extra line.
    if (entries.size() > MaxLines)
        shown << QCoreApplication::translate("CSession", "... and %n more", nullptr, int(entries.size() - MaxLines));
    return shown.join(QLatin1Char('\n'));
}

// Where the copy of a damaged file is kept: beside it, unless it is a photo list in a folder the program does
// not write into (a library kept outside the data folder); that copy goes to the data folder instead.
QString copyBaseFor(const QString &path, const QString &cataloguePath)
{
    const QFileInfo file(path);
    // An empty result asks for the usual place beside the file. The catalogue is tested first, so
    // it takes this way whatever its folder is.
    if (path == cataloguePath || CLibraryFolders::isWritableLibraryFolder(file.absolutePath()))
        return QString();
    // The library's folder name goes in front because lists of different libraries may share a
    // file name: a list.xml in Summer becomes Summer-list.xml.
    return CDataFolder::getDamagedCopiesDirPath() + QLatin1Char('/') + file.absoluteDir().dirName()
           + QLatin1Char('-') + file.fileName();
}
} // namespace

CSession::CSession()
{
    qCDebug(lcSession) << "CSession::CSession(): Session Started.";
    // Only one program runs on the data folder: what a killed one left behind is of no use now.
    QElapsedTimer clock;
    clock.start();
    CWorkingFiles::removeStale();
    CExportStaging::removeStale();
    qCDebug(lcSession) << "CSession::CSession(): leftovers of earlier runs looked for in" << clock.restart() << "ms";
    const QList<CSettingsFileRepair::Repair> settingsRepairs =
        CSettingsFileRepair::repairDamaged(CSettingsFileRepair::settingsFilePaths());
    // A file found damaged is not written again in this session, whether its copy could be kept or not.
    QStringList unwritten;
    for (const CSettingsFileRepair::Repair &repair : settingsRepairs)
        unwritten << repair.path;
    CSessionSettingsFiles::keepUnwritten(unwritten);
    CAppModel *model = CAppModel::getInstance();
    // CAppModel is shared and may hold rows already; without this the rows read below would be
    // added to them.
    model->clearRootNodes();

    const QString cataloguePath = CDataFolder::getRootXMLFilePath();
    const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(cataloguePath);
    qCDebug(lcSession) << "CSession::CSession(): catalogue read in" << clock.restart() << "ms";
    for (const CCatalogueRow &row : read.rows) {
        auto *root = new CRootNode();
        root->setName(row.name);
        model->addRootNode(root);
        for (const CLibraryEntry &library : row.libraries) {
            auto *child = new CChildNode();
            child->setName(library.name);
            child->setId(library.id);
            child->setDate(library.date);
            child->setDescription(library.description);
            child->setLibDirPath(library.libDirPath);
            child->setParent(root);
            // From here root owns the child: its destructor deletes it.
            root->addChild(child);
            CLibraryCatalogue::addImageNodes(child, library.photos);
        }
    }
    // The panel always offers both rows, so a catalogue that lost one (or could not be read at all) still
    // lets the user import; the first library or album written brings the row back into the file.
    if (!hasRowOfType(model, LibraryTypeLibrary))
        addRow(model, QStringLiteral("Library"));
    // This is tested apart from the library row, so a catalogue with neither gains both, Library
    // first.
    if (!hasRowOfType(model, LibraryTypeAlbum))
        addRow(model, QStringLiteral("Album"));

    qCDebug(lcSession) << "CSession::CSession(): model built in" << clock.restart() << "ms";
    const QHash<QString, QStringList> libraries = librariesByList(read.rows);
    QStringList damaged = read.damagedImageLists;
    // A foreign catalogue gets the same treatment as a damaged one. It goes first so that it is
    // copied and named before the photo lists.
    if (read.damaged || read.foreign)
        damaged.prepend(cataloguePath);
    QStringList notes;
    QStringList leftAsTheyAre;
    // Each file ends in one of three ways: no copy, listed with the error; a copy that was not
    // newly made, recorded without a note; a new copy, recorded and noted.
    for (const QString &path : std::as_const(damaged)) {
        bool madeNewCopy = false;
        QString error;
        const QString copy = CSafeFileWriter::keepDamagedCopy(path, &madeNewCopy, &error, copyBaseFor(path, cataloguePath));
        if (copy.isEmpty()) {
            leftAsTheyAre << QCoreApplication::translate("CSession", "%1: %2").arg(namedList(libraries, path), error);
            continue;
        }
        // Recorded before the test for a new copy, so getDamagedCopies also returns copies that
        // were not made this time.
        m_damagedCopies << copy;
        if (!madeNewCopy)
            continue;
        // How much of the file could not be read, so a damaged file is never taken for a sound one.
        const qsizetype unread = path == cataloguePath ? read.leftOutLibraries.size() : read.leftOutPhotos.value(path).size();
        // A damaged file may have no entry listed as lost, and then the note gives no count. One
        // and several are worded apart.
        if (unread == 0)
            notes << QCoreApplication::translate("CSession", "%1: copy kept as %2").arg(namedList(libraries, path), copy);
        else if (unread == 1)
            notes << QCoreApplication::translate("CSession", "%1: 1 entry could not be read; copy kept as %2")
                         .arg(namedList(libraries, path), copy);
        else
            notes << QCoreApplication::translate("CSession", "%1: %2 entries could not be read; copy kept as %3")
                         .arg(namedList(libraries, path)).arg(unread).arg(copy);
    }
    // What the damage cost: the entries that could not be read, each named once with the file it was in.
    QStringList leftOut;
    // The catalogue can lose whole libraries, the photo lists single photos; both go into one
    // list, catalogue first.
    for (const QString &entry : read.leftOutLibraries)
        leftOut << QCoreApplication::translate("CSession", "%1 in %2").arg(entry, cataloguePath);
    for (const QString &path : std::as_const(read.damagedImageLists)) {
        for (const QString &entry : read.leftOutPhotos.value(path))
            leftOut << QCoreApplication::translate("CSession", "%1 in %2").arg(entry, namedList(libraries, path));
    }
    // Being cut off by the photo limit is not counted as damage: this list leads to no copy.
    QStringList notReadInFull;
    for (const QString &path : read.imageListsNotReadInFull)
        notReadInFull << namedList(libraries, path);
    QStringList settingsNotes;
    // A repair whose copy is not new adds no line here, though its file still went into unwritten
    // above.
    for (const CSettingsFileRepair::Repair &repair : settingsRepairs) {
        if (repair.copyPath.isEmpty())
            settingsNotes << QCoreApplication::translate("CSession", "%1 (left as it is, no copy could be kept: %2)")
                                 .arg(repair.path, repair.error);
        else if (repair.madeNewCopy)
            settingsNotes << QCoreApplication::translate("CSession", "%1 (copy kept as %2)").arg(repair.path, repair.copyPath);
    }
    // Each group that has entries adds one paragraph, so the message holds from none to five, in
    // the order below.
    QStringList paragraphs;
    if (!notes.isEmpty()) {
        paragraphs << QCoreApplication::translate("CSession",
                                                  "Some library files are damaged. Everything that could be read from "
                                                  "them is shown, and they will be rewritten from it at the next change:\n\n%1")
                          .arg(lines(notes));
    }
    if (!leftAsTheyAre.isEmpty()) {
        paragraphs << QCoreApplication::translate("CSession",
                                                  "Some library files could not be read and no copy of them could be kept. "
                                                  "They are left as they are, and nothing is written over them until they "
                                                  "are mended or removed:\n\n%1")
                          .arg(lines(leftAsTheyAre));
    }
    if (!leftOut.isEmpty()) {
        paragraphs << QCoreApplication::translate("CSession",
                                                  "These entries are damaged and could not be read. They are left out; "
                                                  "the copies of their files named above keep them:\n\n%1")
                          .arg(lines(leftOut));
    }
    if (!notReadInFull.isEmpty()) {
        qCDebug(lcSession) << "CSession::CSession():" << notReadInFull.size()
                           << "photo lists not read in full: the libraries list more than"
                           << CXmlLimits::MaxPhotosInCatalogue << "photos together";
        paragraphs << QCoreApplication::translate("CSession",
                                                  "The libraries list more than %1 photos together, more than are opened at "
                                                  "once. These are shown without some or all of their photos; their files "
                                                  "are left as they are:\n\n%2")
                          .arg(CXmlLimits::MaxPhotosInCatalogue)
                          .arg(lines(notReadInFull));
    }
    // These lines are joined in full, without the ten-line limit of the lists above.
    if (!settingsNotes.isEmpty()) {
        paragraphs << QCoreApplication::translate("CSession",
                                                  "Some settings files were damaged. Their settings start from the defaults, "
                                                  "and changes are not saved until the program is started again:\n\n%1")
                          .arg(settingsNotes.join(QLatin1Char('\n')));
    }
    if (!paragraphs.isEmpty()) {
        qCDebug(lcSession) << "CSession::CSession(): telling the user about damaged files";
        // showInformation waits for the user, so the constructor returns only after the box is
        // closed. By now the model is complete.
        CMessageBoxes::showInformation(paragraphs.join(QStringLiteral("\n\n")));
    }
}

// The nodes stay with CAppModel; ending the session does not clear the tree.
CSession::~CSession()
{
    qCDebug(lcSession) << "CSession::~CSession(): Session closed.";
}
