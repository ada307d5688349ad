// Where an export's file waits before it is put in place, and what happens to it when the export is killed:
// staged on the destination's disk under a short name that does not grow with the target's, and removed at
// the next start when a killed run left it. The kill is real: a child process exporting a photo is killed
// while exiv2 works on the staged file.
#include "Exiv2StandIn.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"

#include "library/CSession.h"
#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "output/core/CExportStaging.h"
#include "storage/CDataFolder.h"
#include "storage/CWorkingFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

using namespace TestFixtures;

namespace {
const QString LongestName = QString(251, u'n') + QStringLiteral(".jpg");

// The child: exports one photo into the folder, EXIF data included.
int exportInChild(const QString &photo, const QString &folder)
{
    CImageInfo record;
    record.setFilePath(photo);
    record.setMake(QStringLiteral("Pelican"));
    CExportJob::Settings settings;
    settings.folder = folder;
    settings.format = CExportFormats::Jpeg;
    settings.preserveExif = true;
    CExportJob(settings).run({{&record, photo}});
    return 0;
}

dev_t diskOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

// A folder on another disk than the data folder, when the machine has one (a memory disk); empty otherwise.
QString otherDiskFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    QDir().mkpath(CWorkingFiles::workingDirPath());
    if (!QFileInfo(shm).isDir() || !QFileInfo(shm).isWritable() || diskOf(shm) == diskOf(CWorkingFiles::workingDirPath()))
        return QString();
    return shm;
}

QStringList stagedFilesIn(const QString &folder)
{
    QStringList staged;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (CExportStaging::isStagedName(name))
            staged << name;
    }
    return staged;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
}

// A photo to export and the destination of a row: in the test's home (the data folder's disk) or on another
// disk; destination is null when the machine has no other disk.
struct ExportRow
{
    std::unique_ptr<QTemporaryDir> destination;
    QTemporaryDir photos;
    QString photo = photos.filePath(QStringLiteral("photo.jpg"));

    explicit ExportRow(bool otherDisk)
    {
        writeImage(markerImage(64, 48), photo);
        const QString other = otherDisk ? otherDiskFolder() : QString();
        if (!otherDisk)
            destination = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/export-XXXXXX"));
        else if (!other.isEmpty())
            destination = std::make_unique<QTemporaryDir>(other + QStringLiteral("/pelicanstone-test-XXXXXX"));
    }
    QString destinationPath(const QString &name) const { return QDir(destination->path()).filePath(name); }
};
} // namespace

class TestExportStaging : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    }

    void stagedOnTheTargetsDiskUnderAShortName_data()
    {
        QTest::addColumn<bool>("otherDisk");
        QTest::newRow("destination on the data folder's disk") << false;
        QTest::newRow("destination on another disk") << true;
    }

    // While exiv2 works on it, the staged file is where a rename can put it in place, under a name that
    // leaves a 255-byte target name exportable.
    void stagedOnTheTargetsDiskUnderAShortName()
    {
        QFETCH(bool, otherDisk);
        const ExportRow row(otherDisk);
        if (!row.destination)
            QSKIP("no second disk on this machine");
        QString stagedPath;
        {
            const Exiv2StandIn standIn(QStringLiteral("echo \"$FILE\" > \"$NOTES/staged\"\nexec \"$REAL_EXIV2\" \"$@\"\n"));
            CImageInfo record;
            record.setFilePath(row.photo);
            record.setMake(QStringLiteral("Pelican"));
            record.getRenameInfo()->setRenamedFileName(LongestName);
            record.getRenameInfo()->setRenameApplied(true);
            CExportJob::Settings settings;
            settings.folder = row.destination->path();
            settings.preserveExif = true;
            const CExportJob::Result result = CExportJob(settings).run({{&record, row.photo}});
            QCOMPARE(result.problems, QStringList());
            QCOMPARE(result.writtenFiles, QStringList{row.destinationPath(LongestName)});
            stagedPath = readText(standIn.notesFolder() + QStringLiteral("/staged"));
        }
        const QFileInfo staged(stagedPath);
        QCOMPARE(staged.absolutePath(), otherDisk ? row.destination->path() : CWorkingFiles::workingDirPath());
        QVERIFY2(CExportStaging::isStagedName(staged.fileName()), qPrintable(stagedPath));
        QVERIFY(!staged.exists());
        QCOMPARE(QImageReader(row.destinationPath(LongestName)).size(), QSize(64, 48));
        QCOMPARE(stagedFilesIn(row.destination->path()), QStringList());
    }

    void killedExportLeavesNoStagedFileAfterTheNextStart_data()
    {
        stagedOnTheTargetsDiskUnderAShortName_data();
    }

    // A child exporting a row.photo is killed while exiv2 works on the staged file; the next start removes the
    // staged file and nothing of anyone else's.
    void killedExportLeavesNoStagedFileAfterTheNextStart()
    {
        QFETCH(bool, otherDisk);
        const ExportRow row(otherDisk);
        if (!row.destination)
            QSKIP("no second disk on this machine");
        // Look-alikes that are not staged files of ours stay.
        const QStringList kept{row.destinationPath(QStringLiteral(".pelicanstone-notes.txt")),
                               row.destinationPath(QStringLiteral("export-Ab12Cd.jpg")),
                               CWorkingFiles::workingDirPath() + QStringLiteral("/export-notes.txt")};
        for (const QString &path : kept) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }

        QString stagedPath;
        {
            // exiv2 notes the file and its own process and then waits to be killed.
            const Exiv2StandIn standIn(Exiv2StandIn::onlyOnTheExportedFile(
                QStringLiteral("echo \"$FILE\" > \"$NOTES/staged\"\n"
                               "echo $$ > \"$NOTES/pid.part\" && mv \"$NOTES/pid.part\" \"$NOTES/pid\"\n"
                               "exec sleep 300\n")));
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({QStringLiteral("--export-child"), row.photo, row.destination->path()});
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start();
            QVERIFY(child.waitForStarted());
            const QString pidFile = standIn.notesFolder() + QStringLiteral("/pid");
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pidFile) || child.state() == QProcess::NotRunning, 60000);
            QVERIFY2(QFileInfo::exists(pidFile), "the child ended before exiv2 ran");
            stagedPath = readText(standIn.notesFolder() + QStringLiteral("/staged"));
            child.kill();
            QVERIFY(child.waitForFinished());
            const qint64 exiv2Pid = readText(pidFile).toLongLong();
            QVERIFY(exiv2Pid > 0);
            ::kill(pid_t(exiv2Pid), SIGKILL);
        }
        QVERIFY2(QFileInfo::exists(stagedPath), qPrintable(stagedPath));
        QVERIFY(!QFileInfo::exists(row.destinationPath(QStringLiteral("photo.jpg"))));

        ModalDialogs::closeModalsDuring([] { CSession session; });

        QVERIFY2(!QFileInfo::exists(stagedPath), qPrintable(stagedPath));
        // The Working folder's kind of name in a destination folder is a row.photo of the user's, not ours.
        QCOMPARE(stagedFilesIn(row.destination->path()), QStringList{QStringLiteral("export-Ab12Cd.jpg")});
        QCOMPARE(stagedFilesIn(CWorkingFiles::workingDirPath()), QStringList());
        for (const QString &path : kept)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--export-child") == 0) {
        QGuiApplication app(argc, argv);
        return exportInChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    TestExportStaging test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_export_staging.moc"
