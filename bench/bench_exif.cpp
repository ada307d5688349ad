// EXIF of 500 photos read the way the selected-photo entries read it (file fields, then exiv2 through the
// bounded queue of runs, then into the record), against a shell loop running `exiv2 -pa` once per file, one
// after the other. The queue runs several exiv2 programs at once and lets each read several photos; the
// figure with one photo per run shows what running side by side alone gives on this machine.
// --quick: 20 photos, one round.

#include "BenchUtils.h"
#include "library/core/CExifReader.h"
#include "library/core/CPhotoFileFields.h"
#include "model/CImageInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Lines written here end in Qt::endl, which also flushes, so each round's figures show as soon as
// that round is done.
QTextStream out(stdout);

// One tagged photo, copied to count photos.
QStringList makePhotos(const QString &folder, const QString &exiv2, int count)
{
    // The space in the file names matters later: the shell loop has to quote each name.
    const QString first = QDir(folder).filePath("photo 000.jpg");
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    if (!image.save(first, "JPG", 90))
        return {};
    // Each -Mset command is one argument with its own spaces inside, since no shell splits the
    // list. The -- ends the options, so the path after it is taken as a file.
    const QStringList tag{"-Mset Exif.Image.Make Ascii Pelican", "-Mset Exif.Image.Model Ascii Heron 5",
                          "-Mset Exif.Photo.DateTimeOriginal Ascii 2021:03:04 05:06:07",
                          "-Mset Exif.Photo.FNumber Rational 28/10", "-Mset Exif.Photo.ExposureTime Rational 1/250",
                          "--", first};
    // Only the first photo is tagged; the copies below carry the same tags, which saves one exiv2
    // run per photo.
    if (QProcess::execute(exiv2, tag) != 0)
        return {};
    QStringList photos{first};
    for (int i = 1; i < count; ++i) {
        // Numbers are padded to three digits, so i = 7 gives "photo 007.jpg".
        const QString copy = QDir(folder).filePath(QString("photo %1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        // QFile::copy refuses to overwrite, so every name must be new in the folder. Any failure
        // returns an empty list, which the caller notices by its size.
        if (!QFile::copy(first, copy))
            return {};
        photos << copy;
    }
    return photos;
}

// Milliseconds for the whole selection, or -1 when a photo was not read as expected.
qint64 readThroughQueue(const QStringList &photos, int photosPerRun)
{
    std::vector<std::unique_ptr<CImageInfo>> records;
    CExifReader reader;
    reader.setMaxBatch(photosPerRun);
    int delivered = 0;
    bool allRead = true;
    QEventLoop loop;
    // The id is the photo's index, so results may arrive in any order and still reach their own
    // record.
    QObject::connect(&reader, &CExifReader::exifRead, [&](quint64 id, const CExifReadResult &result) {
        result.applyTo(*records.at(id));
        // One wrong maker makes the whole run count as failed, but counting goes on, so the loop
        // still ends after the last result.
        allRead = allRead && records.at(id)->getMake() == QLatin1String("Pelican");
        if (++delivered == photos.size())
            loop.quit();
    });

    QElapsedTimer timer;
    // Creating the records and reading the file fields count towards the time, as well as the
    // exiv2 runs.
    timer.start();
    for (int i = 0; i < photos.size(); ++i) {
        // The record must be in place before its read is requested, because the result handler
        // looks it up with at(id). Growing the vector moves only the pointers, not the records.
        records.push_back(std::make_unique<CImageInfo>());
        CPhotoFileFields::fill(photos.at(i), *records.back());
        reader.read(i, photos.at(i));
    }
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    return allRead ? elapsed : -1;
}

// Milliseconds for one exiv2 process per file, or -1 when the shell fails. The pattern *.jpg takes
// every photo in the folder, so the folder must hold just the test photos.
qint64 serialShellLoop(const QString &folder)
{
    QProcess shell;
    shell.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    shell.start("sh", {"-c", "for f in *.jpg; do exiv2 -pa \"$f\"; done >/dev/null"});
    // The -1 switches off the default 30-second limit, which a long serial run could exceed.
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        return -1;
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QCoreApplication app(argc, argv);
    const int photoCount = BenchUtils::pick(500, 20);
    const int rounds = BenchUtils::pick(3, 1);
    const QString exiv2 = QStandardPaths::findExecutable("exiv2");
    QTemporaryDir dir;
    if (exiv2.isEmpty() || !dir.isValid()) {
        out << "exiv2 or a temporary folder is missing" << Qt::endl;
        return 1;
    }
    const QStringList photos = makePhotos(dir.path(), exiv2, photoCount);
    if (photos.size() != photoCount) {
        out << "could not make the test photos" << Qt::endl;
        return 1;
    }

    // Made just to read the default limits, so the main figure uses the reader's own batch size.
    const CExifReader defaults;
    const int atOnce = defaults.maxRunning();
    const int perRun = defaults.maxBatch();
    std::vector<qint64> ours;
    std::vector<qint64> oursAlone;
    std::vector<qint64> peer;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(readThroughQueue(photos, perRun));
        oursAlone.push_back(readThroughQueue(photos, 1));
        peer.push_back(serialShellLoop(dir.path()));
        out << "round " << round + 1 << ": ours " << ours.back() << " ms, ours with one photo per run "
            << oursAlone.back() << " ms, peer " << peer.back() << " ms" << Qt::endl;
        // Stopping here keeps the -1 of a failed run out of the medians.
        if (ours.back() < 0 || oursAlone.back() < 0 || peer.back() < 0) {
            out << "a run failed" << Qt::endl;
            return 1;
        }
    }
    // At least 1, because the speedup below divides by it.
    const qint64 oursMs = qMax<qint64>(1, BenchUtils::median(ours));
    const qint64 oursAloneMs = BenchUtils::median(oursAlone);
    const qint64 peerMs = BenchUtils::median(peer);
    out << "ours: " << photoCount << " photos through the queue, " << atOnce << " exiv2 runs at once, up to "
        << perRun << " photos per run: " << oursMs << " ms (median of " << rounds << ")" << Qt::endl;
    out << "ours with one photo per run, " << atOnce << " at once: " << oursAloneMs << " ms" << Qt::endl;
    out << "peer: " << photoCount << " photos, one exiv2 -pa after the other in a shell loop: " << peerMs
        << " ms (median of " << rounds << ")" << Qt::endl;
    // The two figures are inverse: 400 ms against a peer of 2000 ms gives ratio=0.200 and
    // speedup=5.00. The casts to double keep the division from dropping the fraction.
    out << "ratio=" << QString::number(double(oursMs) / qMax<qint64>(1, peerMs), 'f', 3)
        << " speedup=" << QString::number(double(peerMs) / oursMs, 'f', 2) << " ours_ms=" << oursMs
        << " peer_ms=" << peerMs << " ours_one_photo_per_run_ms=" << oursAloneMs << " photos=" << photoCount
        << " at_once=" << atOnce << " photos_per_run=" << perRun << Qt::endl;
    return 0;
}
