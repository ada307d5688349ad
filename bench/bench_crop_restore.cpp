// What the start costs for the crops a killed run left: every note's backup and cut photo are checked against
// the note's proof (size, time, content hash) before the original is put back. Six photos of 100 MB each,
// noted as cut, are put back by CCropWriter::restoreLeftBackups; the peer is b2sum hashing the same twelve
// files (one backup and one cut each) in one process, the page cache warm for both.
//
// The last line: ratio = our time / b2sum's time (the goal is 1 or less: the checks cost no more than one
// hash tool reading the files), then both times. --quick: three photos of 2 MB, one round.

#include "BenchUtils.h"

#include "render/CCropWriter.h"
#include "storage/CCropBackupNotes.h"
#include "storage/CDataFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTextStream>
#include <QThread>

namespace {

QTextStream out(stdout);

// A small JPEG followed by noise up to the size: readable as a picture, as large as a photo.
bool writeBackup(const QString &path, qint64 bytes, int number)
{
    QByteArray content;
    QBuffer buffer(&content);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(number * 30 % 256, 90, 160));
    if (!QImageWriter(&buffer, "jpeg").write(picture))
        return false;
    content.append(QByteArray(qMax<qint64>(0, bytes - content.size()), char(number)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Photos left cut, each with its backup beside it and noted as a finished crop notes it; their paths.
QStringList leaveCutPhotos(const QString &folder, int count, qint64 bytes)
{
    const QStringList cuts = BenchUtils::writeRandomFiles(folder, count, bytes, QStringLiteral("photo-%1.jpg"));
    if (cuts.size() != count)
        return {};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        CCropBackupNotes::Note note;
        note.photoPath = cuts.at(i);
        note.backupPath = folder + QStringLiteral("/Crop") + QFileInfo(cuts.at(i)).fileName();
        if (!writeBackup(note.backupPath, bytes, i))
            return {};
        note.backup = CFileProof::of(note.backupPath);
        note.cut = CFileProof::of(note.photoPath);
        if (!CCropBackupNotes::write(note))
            return {};
        files << note.photoPath << note.backupPath;
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    BenchUtils::HeadlessEnvironment environment;
    QCoreApplication app(argc, argv);
    const int count = BenchUtils::pick(6, 3);
    const qint64 bytes = qint64(BenchUtils::pick(100, 2)) * 1024 * 1024;
    const int rounds = BenchUtils::pick(3, 1);
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Bench");

    double ours = -1;
    double peer = -1;
    for (int round = 0; round < rounds; ++round) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QStringList files = leaveCutPhotos(folder, count, bytes);
        if (files.isEmpty()) {
            out << "cannot write the photos and notes in " << folder << Qt::endl;
            return 1;
        }
        // The peer first, so both read from a warm page cache; its sums are not needed.
        QElapsedTimer timer;
        timer.start();
        QProcess hashing;
        hashing.setStandardOutputFile(QProcess::nullDevice());
        hashing.start(QStringLiteral("b2sum"), files);
        if (!hashing.waitForFinished(-1) || hashing.exitStatus() != QProcess::NormalExit || hashing.exitCode() != 0) {
            out << "the peer (b2sum) did not run: nothing to compare with" << Qt::endl;
            return 1;
        }
        const double peerSeconds = timer.nsecsElapsed() / 1e9;
        timer.restart();
        QStringList failures;
        const int restored = CCropWriter::restoreLeftBackups(&failures);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (restored != count || !failures.isEmpty()) {
            out << "put back " << restored << " of " << count << ": " << failures.join(QLatin1Char(' ')) << Qt::endl;
            return 1;
        }
        ours = ours < 0 ? seconds : qMin(ours, seconds);
        peer = peer < 0 ? peerSeconds : qMin(peer, peerSeconds);
    }
    QDir(folder).removeRecursively();

    out << "cores: " << QThread::idealThreadCount() << "\n";
    out << count << " photos of " << bytes / (1024 * 1024) << " MB left cut, best of " << rounds << "\n";
    out << QStringLiteral("checked and put back  %1 s\n").arg(ours, 8, 'f', 3);
    out << QStringLiteral("b2sum of the files    %1 s\n").arg(peer, 8, 'f', 3);
    out << "ratio=" << QString::number(ours / peer, 'f', 3) << " ours_s=" << QString::number(ours, 'f', 3)
        << " b2sum_s=" << QString::number(peer, 'f', 3) << " photos=" << count << " mb_each=" << bytes / (1024 * 1024)
        << Qt::endl;
    return 0;
}
