// A batch export: 16 JPEG photos of 6000 x 4000 and one of 9504 x 6336 (named last), each with a text watermark
// that shows the camera model from its EXIF data, a picture watermark and a resize to a long side of 2048,
// written as JPEG quality 90 with the EXIF data kept. Ours on every core and on one worker, against
// ImageMagick's convert doing the same edits over the photos with xargs -P <cores> (it keeps EXIF by itself),
// and against the libjpeg-turbo floor: djpeg at the nearest reduced scale piped into cjpeg, on one core and on
// every core. The peers get the photos largest first, as our export job orders them itself.
// Every side runs as a child process, so its time and peak memory are measured alone; the sides take turns
// within each round and the medians of the rounds are reported.

#include "BenchUtils.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "render/CPhotoReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Shared by target(), djpegScale() and the -resize of the convert command, so changing it here
// moves the sides together.
const int kLongSide = 2048;
// The photo count and both sizes are set again in main once quick mode is known. The export child
// returns before that point and never reads them: it lists the folder and takes sizes from the
// files.
int kPhotos = 16;
QSize kPhotoSize(6000, 4000);
QSize kLargeSize(9504, 6336);
// Used in three places that must agree: written into the photos by exiv2, set on the records in
// exportPhotos(), and compared with the EXIF data of a finished output at the end of main.
const QString kModel = QStringLiteral("Heron 5");
// Lives in the same folder as the photos; the *.jpg filters keep it out of the photo lists.
const QString kLogoName = QStringLiteral("logo.png");

// Fits a photo into a 2048 x 2048 box with its proportions kept. 6000 x 4000 becomes 2048 x 1365,
// since 4000 * 2048 / 6000 = 1365.3 is cut to a whole number; 9504 x 6336 gives the same size.
QSize target(const QSize &photo)
{
    return photo.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio);
}

// The child: exports every photo of the folder with the given number of workers.
int exportPhotos(int workers, const QString &photoFolder, const QString &outFolder)
{
    // One text and one picture watermark are created here and shared by all the records below.
    auto text = QSharedPointer<CTextWatermark>::create();
    text->setTextWatermark(true);
    text->setText(QStringLiteral("#E9 \u00A9 Pelicanstone"));
    text->setFontColor(Qt::white);
    text->setAlign(7);
    auto logo = QSharedPointer<CImageWatermark>::create();
    logo->setImageWatermark(true);
    logo->setWatermarkSrcFile(QDir(photoFolder).filePath(kLogoName));
    logo->setAlign(9);

    // Owns the records while the job works: photos holds plain pointers to them, so this vector
    // has to outlive job.run(). Growing the vector moves the unique_ptrs, not the records, so
    // those pointers stay valid.
    std::vector<std::unique_ptr<CImageInfo>> records;
    QList<CExportPhoto> photos;
    const QStringList names = QDir(photoFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = QDir(photoFolder).filePath(name);
        auto record = std::make_unique<CImageInfo>();
        const QSize size = CPhotoReader::pixelSize(path);
        record->setFilePath(path);
        record->setImageWidth(size.width());
        record->setImageHeight(size.height());
        // The output size is worked out per photo, so a folder may mix photo sizes and
        // proportions.
        record->setDestWidth(target(size).width());
        record->setDestHeight(target(size).height());
        // What the EXIF reader stored for these photos when they were imported.
        record->setMake(QStringLiteral("Pelican"));
        record->setCameraModel(kModel);
        record->setExposureTime(QStringLiteral("1/250 s"));
        record->setFNumber(QStringLiteral("F2.8"));
        record->setFocalLength(QStringLiteral("50.0 mm"));
        record->setIsoSpeed(QStringLiteral("400"));
        record->setDateTime(QStringLiteral("2021:03:04 05:06:07"));
        record->addWatermark(text);
        record->addWatermark(logo);
        // The plain pointer has to be taken before the next line moves the record away; after the
        // move record.get() would be null.
        photos.append({record.get(), path});
        records.push_back(std::move(record));
    }
    CExportJob::Settings settings;
    settings.folder = outFolder;
    settings.format = CExportFormats::Jpeg;
    settings.quality = 90;
    settings.overwriteExisting = true;
    // main depends on this: it reads the camera model back from an output file and fails the
    // benchmark if it is missing.
    settings.preserveExif = true;
    settings.workers = workers;
    CExportJob job(settings);
    const CExportJob::Result result = job.run(photos);
    for (const QString &problem : result.problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    // The exit code is how the parent learns of a failure: 0 only if as many files were written as
    // photos were listed. The problems themselves go to stderr above.
    return result.writtenFiles.size() == photos.size() ? 0 : 1;
}

// Draws a half-transparent white plate with a dark outline on a transparent ground, so placing it
// needs real alpha blending. It has to be saved in a format with an alpha channel, which is why
// main writes a PNG.
QImage makeLogo()
{
    QImage logo(600, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this the area around the plate would hold
    // leftovers.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.setPen(QPen(QColor(20, 20, 20), 8));
    // The 8-pixel pen reaches 4 pixels to either side of the path. With the rectangle pulled in by
    // 8, the outline stays 4 pixels clear of the image edge and is not cut off.
    painter.drawRoundedRect(logo.rect().adjusted(8, 8, -8, -8), 30, 30);
    return logo;
}

// Encodes the picture first and then lets exiv2 add the make and model to the finished file.
// QProcess::execute waits for exiv2 to end, so the file can be copied as soon as this returns. The
// "--" ends the options, so the path is never read as one.
void writePhoto(const QImage &picture, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.write(picture);
    QProcess::execute(QStringLiteral("exiv2"), {QStringLiteral("-M"), QStringLiteral("set Exif.Image.Make Ascii Pelican"),
                                                 QStringLiteral("-M"), QStringLiteral("set Exif.Image.Model Ascii ") + kModel,
                                                 QStringLiteral("--"), path});
}

// Wraps text in single quotes for /bin/sh. A quote inside closes the string, adds an escaped quote
// and opens it again: a'b becomes 'a'\''b'. Because the result survives one round of shell
// parsing, a command that already holds quoted paths can be quoted again and handed to sh -c.
QString shellQuote(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
    return u'\'' + quoted + u'\'';
}

// The smallest of libjpeg's M/8 scales that still reaches the long side.
QString djpegScale(const QSize &photo)
{
    const int longSide = qMax(photo.width(), photo.height());
    for (int m = 1; m <= 8; ++m) {
        // 6000 pixels give 750, 1500 and then 2250, so 3/8 is chosen; 9504 pixels already give
        // 2376 at 2/8. The floor's pictures therefore come out somewhat larger than 2048, as djpeg
        // does no exact resize.
        if (longSide * m / 8 >= kLongSide)
            return QStringLiteral("%1/8").arg(m);
    }
    // Reached only by photos whose long side is below 2048; they are decoded at full size.
    return QStringLiteral("8/8");
}

// Takes KiB, the unit of ChildRun::peakKiB, and gives whole MiB: 307200 becomes "300".
QString mib(long kib)
{
    return QString::number(kib / 1024.0, 'f', 0);
}
} // namespace

// Every side of the comparison, run once per round in turn, so a neighbour's burst of work falls on all
// of them alike.
struct Side
{
    QString name;
    QString program;
    QStringList arguments;
    // main empties this folder before each run and counts the JPEG files in it afterwards, so two
    // sides must not share one.
    QString outFolder;
    // One entry per round, in the order the rounds ran.
    QList<BenchUtils::ChildRun> runs;

    // Sums up the rounds of one side. The two times go through the median, but peak memory and
    // exit code keep the highest value: exit codes of 0, 1 and 0 give 1, so a single failed round
    // is enough to fail the side.
    BenchUtils::ChildRun median() const
    {
        QList<double> seconds;
        QList<double> cpu;
        BenchUtils::ChildRun result;
        for (const BenchUtils::ChildRun &run : runs) {
            seconds << run.seconds;
            cpu << run.cpuSeconds;
            result.peakKiB = qMax(result.peakKiB, run.peakKiB);
            result.exitCode = qMax(result.exitCode, run.exitCode);
        }
        result.seconds = BenchUtils::median(seconds);
        result.cpuSeconds = BenchUtils::median(cpu);
        return result;
    }
};

// The program plays two roles. Started with --export it is the child that does one export and
// exits; otherwise it prepares the photos, starts itself and the peers as children, checks what
// they wrote and prints the figures.
int main(int argc, char *argv[])
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    // Five arguments are the program name, the flag, the worker count, the photo folder and the
    // output folder, in the order the sides below pass them. This must come before the
    // preparation, or a child would start a whole benchmark of its own.
    if (argc == 5 && QByteArray(argv[1]) == "--export") {
        QGuiApplication app(argc, argv);
        return exportPhotos(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int cores = QThread::idealThreadCount();
    kPhotos = BenchUtils::pick(16, 3);
    kPhotoSize = BenchUtils::quickMode() ? QSize(2400, 1600) : QSize(6000, 4000);
    kLargeSize = BenchUtils::quickMode() ? QSize(3800, 2534) : QSize(9504, 6336);
    const int rounds = BenchUtils::pick(3, 1);

    // Holds the photos, the lists and the outputs; it is deleted with its contents when main
    // returns, on the failure paths too.
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    out << "preparing " << kPhotos << " photos of " << kPhotoSize.width() << " x " << kPhotoSize.height() << " and one of "
        << kLargeSize.width() << " x " << kLargeSize.height() << "..." << Qt::endl;
    makeLogo().save(QDir(photos).filePath(kLogoName), "PNG");
    // One photo is drawn, encoded and tagged, and the others are copies of the file, which saves
    // the encoding. The copying must come after writePhoto(), so that the copies carry the EXIF
    // data as well.
    const QString first = QDir(photos).filePath(QStringLiteral("photo01.jpg"));
    writePhoto(BenchUtils::syntheticPhoto(kPhotoSize.width(), kPhotoSize.height()), first);
    for (int i = 2; i <= kPhotos; ++i)
        QFile::copy(first, QDir(photos).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    // The number 99 makes the large photo sort last by name. The checks at the end rely on that
    // when they take names.last() as the largest photo.
    writePhoto(BenchUtils::syntheticPhoto(kLargeSize.width(), kLargeSize.height()), QDir(photos).filePath(QStringLiteral("photo99.jpg")));
    const QStringList names = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    // Largest first for the peers, as our job orders its photos.
    QStringList largestFirst = names;
    // The stable sort keeps photos of equal size in name order, so the list starts photo99,
    // photo01, photo02 and is the same on each run.
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](const QString &a, const QString &b) {
        const QSize sa = CPhotoReader::pixelSize(QDir(photos).filePath(a));
        const QSize sb = CPhotoReader::pixelSize(QDir(photos).filePath(b));
        // The product is formed in 64 bits, so very large pictures cannot overflow an int.
        return qint64(sa.width()) * sa.height() > qint64(sb.width()) * sb.height();
    });

    const auto outFolder = [&](const QString &name) {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        return folder;
    };
    const QString self = QCoreApplication::applicationFilePath();
    // The order in which sides are added is fixed: the results are read back by index further
    // down, 0 and 1 for ours, 2 for convert, 3 and 4 for the floor.
    QList<Side> sides;
    const QString oursAllOut = outFolder(QStringLiteral("ours-all"));
    sides.append({QStringLiteral("ours, %1 workers").arg(cores), self,
                  {QStringLiteral("--export"), QString::number(cores), photos, oursAllOut}, oursAllOut, {}});
    const QString oursOneOut = outFolder(QStringLiteral("ours-one"));
    sides.append({QStringLiteral("ours, 1 worker"), self, {QStringLiteral("--export"), QStringLiteral("1"), photos, oursOneOut},
                  oursOneOut, {}});

    // ImageMagick with its fastest options: the JPEG decoder scales down while decoding (jpeg:size), and the
    // text takes the camera model from the photo's EXIF data.
    const QString peerOut = outFolder(QStringLiteral("convert"));
    // The decoder hint is computed once from the common photo size. The large photo has the same
    // 3:2 shape, so 2048 x 1365 suits it too.
    const QSize peerHint = target(kPhotoSize);
    // Run by sh -c with the file name as $1. The arguments fill %1 to %6, while %[EXIF:Model] is
    // no place marker for QString and reaches convert unchanged. The two paths go in through a
    // single arg() call, so a percent sign in the first is not taken for the marker of the second.
    const QString convertCommand =
        QStringLiteral("%1 -define jpeg:size=%2x%3 \"$1\" -resize %4x%4 %5 -gravity southeast -composite "
                       "-gravity southwest -fill white -pointsize 48 -annotate +20+20 '%[EXIF:Model] \u00A9 Pelicanstone' "
                       "-quality 90 %6/\"$(basename \"$1\")\"")
            .arg(shellQuote(BenchUtils::imageMagick(QStringLiteral("convert"))))
            .arg(peerHint.width())
            .arg(peerHint.height())
            .arg(kLongSide)
            .arg(shellQuote(QDir(photos).filePath(kLogoName)), shellQuote(peerOut));
    const QString listFile = dir.filePath(QStringLiteral("largest-first.txt"));
    {
        // The block ends the file's life here: the destructor flushes and closes it before a shell
        // reads the list.
        QFile list(listFile);
        list.open(QIODevice::WriteOnly);
        list.write(largestFirst.join(u'\n').toLocal8Bit() + '\n');
    }
    // The list holds bare names, hence the cd. xargs starts one sh per photo, at most as many at
    // once as there are cores, and the "_" fills $0 so that the name lands in $1. The command is
    // quoted a second time here because the outer shell strips one layer.
    const QString peerScript = QStringLiteral("cd %1 && xargs -P %2 -n 1 sh -c %3 _ < %4")
                                   .arg(shellQuote(photos))
                                   .arg(cores)
                                   .arg(shellQuote(convertCommand), shellQuote(listFile));
    sides.append({QStringLiteral("convert, xargs -P %1").arg(cores), QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), peerScript}, peerOut, {}});

    // The floor: decoding at libjpeg's nearest reduced scale and encoding again, nothing else; one photo per
    // process, on one core and on every core.
    const QString floorList = dir.filePath(QStringLiteral("floor.txt"));
    {
        QFile list(floorList);
        list.open(QIODevice::WriteOnly);
        // Each line holds a scale and a name, such as "2/8 photo99.jpg" or "3/8 photo01.jpg".
        // xargs -n 2 hands the pair over as $1 and $2.
        for (const QString &name : largestFirst)
            list.write(QStringLiteral("%1 %2\n").arg(djpegScale(CPhotoReader::pixelSize(QDir(photos).filePath(name))), name).toLocal8Bit());
    }
    // Builds a floor side for a given number of parallel processes; both sides read the same list
    // and differ only in -P and in the folder they write to.
    const auto floorSide = [&](int workers, const QString &folderName) {
        const QString folder = outFolder(folderName);
        const QString step = QStringLiteral("djpeg -scale \"$1\" \"$2\" | cjpeg -quality 90 > %1/\"$2\"").arg(shellQuote(folder));
        const QString script = QStringLiteral("cd %1 && xargs -P %2 -n 2 sh -c %3 _ < %4")
                                   .arg(shellQuote(photos))
                                   .arg(workers)
                                   .arg(shellQuote(step), shellQuote(floorList));
        return Side{QStringLiteral("djpeg | cjpeg, %1 core%2").arg(workers).arg(workers == 1 ? QString() : QStringLiteral("s")),
                    QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, folder, {}};
    };
    sides.append(floorSide(1, QStringLiteral("floor-one")));
    sides.append(floorSide(cores, QStringLiteral("floor-all")));

    for (int round = 0; round < rounds; ++round) {
        out << "round " << round + 1 << " of " << rounds << "..." << Qt::endl;
        for (Side &side : sides) {
            // Emptying the folder makes the later count see only files from the last run. It has
            // to exist again before the child starts, because the shell sides write straight into
            // it. Both steps lie outside the measured child.
            QDir(side.outFolder).removeRecursively();
            QDir().mkpath(side.outFolder);
            side.runs.append(BenchUtils::runChild(side.program, side.arguments));
        }
    }
    QList<BenchUtils::ChildRun> medians;
    bool failed = false;
    for (const Side &side : std::as_const(sides)) {
        medians.append(side.median());
        // The files on disk are those of the last round; failures of earlier rounds show up
        // through the exit code, which median() takes as the highest of the rounds.
        const int written = QDir(side.outFolder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size();
        if (medians.last().exitCode != 0 || written != names.size()) {
            out << "a run failed: " << side.name << " exited with " << medians.last().exitCode << " and wrote " << written
                << " of " << names.size() << " files\n";
            failed = true;
        }
    }
    // Checked after the loop, so the output names all the sides that failed and not just the
    // first.
    if (failed)
        return 1;
    const BenchUtils::ChildRun &oursAll = medians[0];
    const BenchUtils::ChildRun &oursOne = medians[1];
    const BenchUtils::ChildRun &peer = medians[2];
    const BenchUtils::ChildRun &floorOne = medians[3];
    const BenchUtils::ChildRun &floorAll = medians[4];

    // The large photo as written by the all-cores side in the last round. It stands for our output
    // in the check below; the one-worker side is checked by its file count and exit code.
    const QString sample = QDir(oursAllOut).filePath(names.last());
    QProcess exiv2;
    // -g picks the one key and -Pv prints its bare value, so after trimming the line break the
    // text can be compared with kModel directly.
    exiv2.start(QStringLiteral("exiv2"), {QStringLiteral("-g"), QStringLiteral("Exif.Image.Model"), QStringLiteral("-Pv"), sample});
    exiv2.waitForFinished();
    const QString model = QString::fromLocal8Bit(exiv2.readAllStandardOutput()).trimmed();
    // QImageReader::size() takes the size from the file header, without decoding the picture.
    const QSize ourSize = QImageReader(sample).size();
    const QSize peerSize = QImageReader(QDir(peerOut).filePath(names.last())).size();
    // Only our output is held to the exact size; convert's size is printed further down for
    // comparison but fails nothing.
    if (model != kModel || ourSize != target(kLargeSize)) {
        out << "our output of the largest photo is wrong: " << ourSize.width() << "x" << ourSize.height()
            << " with camera model \"" << model << "\"\n";
        return 1;
    }
    // The large photo at 4 bytes per pixel: 9504 * 6336 * 4 bytes are about 229.7 MiB. This is the
    // unit the peak memory is measured in below.
    const double fullMiB = kLargeSize.width() * double(kLargeSize.height()) * 4 / (1024 * 1024);

    out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QStringLiteral("side"), -26).arg(QStringLiteral("median (s)"), 14)
               .arg(QStringLiteral("per photo (s)"), 14).arg(QStringLiteral("CPU time (s)"), 13).arg(QStringLiteral("peak (MiB)"), 11);
    for (int i = 0; i < sides.size(); ++i) {
        const BenchUtils::ChildRun &run = medians[i];
        // The time per photo is wall time divided by the number of files, 17 in a full run, so on
        // a parallel side it is lower than the time one photo spends in its worker.
        out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(sides[i].name, -26).arg(run.seconds, 14, 'f', 2)
                   .arg(run.seconds / names.size(), 14, 'f', 3).arg(run.cpuSeconds, 13, 'f', 2).arg(run.peakKiB / 1024.0, 11, 'f', 0);
    }
    out << "rounds: " << rounds << ", sides interleaved, medians shown (peak: the highest of the rounds)\n";
    out << "outputs of the largest photo: ours " << ourSize.width() << "x" << ourSize.height() << " with camera model \""
        << model << "\", convert " << peerSize.width() << "x" << peerSize.height() << "\n";
    // Peak memory in full frames, spread over the workers: 3675 MiB on 8 workers is 3675 / 229.7 /
    // 8 = 2.0, just at the goal.
    const double framesPerWorker = oursAll.peakKiB / 1024.0 / fullMiB / cores;
    out << "largest photo decoded in full: " << QString::number(fullMiB, 'f', 0) << " MiB; our peak on " << cores
        << " workers is " << QString::number(framesPerWorker, 'f', 2) << " of that per worker (goal <= 2)\n";
    // On a machine busy with other work the wall times of the parallel runs say more about the neighbours
    // than about us; the load average tells how far to trust them.
    double load[1] = {0};
    // Asks for one value, the one-minute average; load[0] stays 0 if the system has none to give.
    getloadavg(load, 1);
    out << "load average at the end: " << QString::number(load[0], 'f', 1) << " on " << cores << " cores\n";
    const double ratio = oursAll.seconds / peer.seconds;
    // How many times faster the export gets with all workers: 40 s on one and 5 s on all gives 8.
    // The floor's figure below shows what the machine itself allows, and the goal is 0.9 of that
    // rather than the core count.
    const double scaling = oursOne.seconds / oursAll.seconds;
    const double floorScaling = floorOne.seconds / floorAll.seconds;
    // One worker against one core, so this compares the work per photo without any effect of
    // parallel running.
    const double floorRatio = oursOne.seconds / floorOne.seconds;
    // The goals are only printed; missing one does not change the exit code.
    out << "goals: ratio <= 0.5, floor_ratio <= 1.2, scaling >= " << QString::number(0.9 * floorScaling, 'f', 2)
        << " (0.9 x floor_scaling), peak <= 2 full frames per worker\n";
    out << "ratio=" << QString::number(ratio, 'f', 3) << " floor_ratio=" << QString::number(floorRatio, 'f', 2)
        << " scaling=" << QString::number(scaling, 'f', 2) << " floor_scaling=" << QString::number(floorScaling, 'f', 2)
        << " cores=" << cores << " ours_all=" << QString::number(oursAll.seconds, 'f', 2)
        << "s ours_one=" << QString::number(oursOne.seconds, 'f', 2) << "s convert=" << QString::number(peer.seconds, 'f', 2)
        << "s floor_one=" << QString::number(floorOne.seconds, 'f', 2) << "s floor_all=" << QString::number(floorAll.seconds, 'f', 2)
        << "s peak_all=" << mib(oursAll.peakKiB) << "MiB peak_one=" << mib(oursOne.peakKiB)
        << "MiB frames_per_worker=" << QString::number(framesPerWorker, 'f', 2) << " convert_peak=" << mib(peer.peakKiB)
        << "MiB load=" << QString::number(load[0], 'f', 1) << "\n";
    return 0;
}
