// A batch export: 16 JPEG photos of 6000 x 4000 and one of 9504 x 6336, each with a text watermark that shows
// the camera model from its EXIF data, a picture watermark and a resize to a long side of 2048, written as
// JPEG quality 90 with the EXIF data kept. Ours on every core and on one worker, against ImageMagick's convert
// doing the same edits over the photos with xargs -P <cores> (it keeps EXIF by itself), and against the
// libjpeg-turbo floor: djpeg at the nearest reduced scale piped into cjpeg, one photo after the other.
// Every side runs as a child process, so its time and peak memory are measured alone.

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
#include <memory>
#include <vector>

namespace {
const int kLongSide = 2048;
const int kPhotos = 16;
const QSize kPhotoSize(6000, 4000);
const QSize kLargeSize(9504, 6336);
const QString kModel = QStringLiteral("Heron 5");
const QString kLogoName = QStringLiteral("logo.png");

QSize target(const QSize &photo)
{
    return photo.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio);
}

// The child: exports every photo of the folder with the given number of workers.
int exportPhotos(int workers, const QString &photoFolder, const QString &outFolder)
{
    auto text = QSharedPointer<CTextWatermark>::create();
    text->setTextWatermark(true);
    text->setText(QStringLiteral("#E9 \u00A9 Pelicanstone"));
    text->setFontColor(Qt::white);
    text->setAlign(7);
    auto logo = QSharedPointer<CImageWatermark>::create();
    logo->setImageWatermark(true);
    logo->setWatermarkSrcFile(QDir(photoFolder).filePath(kLogoName));
    logo->setAlign(9);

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
        photos.append({record.get(), path});
        records.push_back(std::move(record));
    }
    CExportJob::Settings settings;
    settings.folder = outFolder;
    settings.format = CExportFormats::Jpeg;
    settings.quality = 90;
    settings.overwriteExisting = true;
    settings.preserveExif = true;
    settings.workers = workers;
    CExportJob job(settings);
    const CExportJob::Result result = job.run(photos);
    for (const QString &problem : result.problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return result.writtenFiles.size() == photos.size() ? 0 : 1;
}

QImage makeLogo()
{
    QImage logo(600, 200, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.setPen(QPen(QColor(20, 20, 20), 8));
    painter.drawRoundedRect(logo.rect().adjusted(8, 8, -8, -8), 30, 30);
    return logo;
}

void writePhoto(const QImage &picture, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    writer.write(picture);
    QProcess::execute(QStringLiteral("exiv2"), {QStringLiteral("-M"), QStringLiteral("set Exif.Image.Make Ascii Pelican"),
                                                 QStringLiteral("-M"), QStringLiteral("set Exif.Image.Model Ascii ") + kModel,
                                                 QStringLiteral("--"), path});
}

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
        if (longSide * m / 8 >= kLongSide)
            return QStringLiteral("%1/8").arg(m);
    }
    return QStringLiteral("8/8");
}

QString mib(long kib)
{
    return QString::number(kib / 1024.0, 'f', 0);
}
} // namespace

int main(int argc, char *argv[])
{
    const BenchUtils::HeadlessEnvironment headless;
    if (argc == 5 && QByteArray(argv[1]) == "--export") {
        QGuiApplication app(argc, argv);
        return exportPhotos(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int cores = QThread::idealThreadCount();

    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    out << "preparing " << kPhotos << " photos of " << kPhotoSize.width() << " x " << kPhotoSize.height() << " and one of "
        << kLargeSize.width() << " x " << kLargeSize.height() << "..." << Qt::endl;
    makeLogo().save(QDir(photos).filePath(kLogoName), "PNG");
    const QString first = QDir(photos).filePath(QStringLiteral("photo01.jpg"));
    writePhoto(BenchUtils::syntheticPhoto(kPhotoSize.width(), kPhotoSize.height()), first);
    for (int i = 2; i <= kPhotos; ++i)
        QFile::copy(first, QDir(photos).filePath(QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    writePhoto(BenchUtils::syntheticPhoto(kLargeSize.width(), kLargeSize.height()), QDir(photos).filePath(QStringLiteral("photo99.jpg")));
    const QStringList names = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);

    const auto outFolder = [&](const QString &name) {
        const QString folder = dir.filePath(name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    };
    const QString self = QCoreApplication::applicationFilePath();
    const int runs = 2;

    const QString oursAllOut = outFolder(QStringLiteral("ours-all"));
    const auto oursAll = BenchUtils::bestOf(runs, self, {QStringLiteral("--export"), QString::number(cores), photos, oursAllOut});
    const QString oursOneOut = outFolder(QStringLiteral("ours-one"));
    const auto oursOne = BenchUtils::bestOf(runs, self, {QStringLiteral("--export"), QStringLiteral("1"), photos, oursOneOut});

    // ImageMagick with its fastest options: the JPEG decoder scales down while decoding (jpeg:size), and the
    // text takes the camera model from the photo's EXIF data.
    const QString peerOut = outFolder(QStringLiteral("convert"));
    const QSize peerHint = target(kPhotoSize);
    const QString convertCommand =
        QStringLiteral("%1 -define jpeg:size=%2x%3 \"$1\" -resize %4x%4 %5 -gravity southeast -composite "
                       "-gravity southwest -fill white -pointsize 48 -annotate +20+20 '%[EXIF:Model] \u00A9 Pelicanstone' "
                       "-quality 90 %6/\"$(basename \"$1\")\"")
            .arg(shellQuote(BenchUtils::imageMagick(QStringLiteral("convert"))))
            .arg(peerHint.width())
            .arg(peerHint.height())
            .arg(kLongSide)
            .arg(shellQuote(QDir(photos).filePath(kLogoName)), shellQuote(peerOut));
    const QString peerScript = QStringLiteral("cd %1 && ls *.jpg | xargs -P %2 -n 1 sh -c %3 _")
                                   .arg(shellQuote(photos))
                                   .arg(cores)
                                   .arg(shellQuote(convertCommand));
    const auto peer = BenchUtils::bestOf(runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), peerScript});

    // The floor: decoding at libjpeg's nearest reduced scale and encoding again, nothing else, one core.
    const QString floorOut = outFolder(QStringLiteral("floor"));
    QStringList floorSteps;
    for (const QString &name : names) {
        const QSize size = CPhotoReader::pixelSize(QDir(photos).filePath(name));
        floorSteps << QStringLiteral("djpeg -scale %1 %2 | cjpeg -quality 90 > %3")
                          .arg(djpegScale(size), shellQuote(QDir(photos).filePath(name)), shellQuote(QDir(floorOut).filePath(name)));
    }
    const auto floor = BenchUtils::bestOf(runs, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), floorSteps.join(QLatin1String(" && "))});

    if (oursAll.exitCode != 0 || oursOne.exitCode != 0 || peer.exitCode != 0 || floor.exitCode != 0) {
        out << "a run failed: ours (all) " << oursAll.exitCode << ", ours (one) " << oursOne.exitCode << ", convert "
            << peer.exitCode << ", floor " << floor.exitCode << "\n";
        return 1;
    }

    const QString sample = QDir(oursAllOut).filePath(names.last());
    QProcess exiv2;
    exiv2.start(QStringLiteral("exiv2"), {QStringLiteral("-g"), QStringLiteral("Exif.Image.Model"), QStringLiteral("-Pv"), sample});
    exiv2.waitForFinished();
    const QSize ourSize = QImageReader(sample).size();
    const QSize peerSize = QImageReader(QDir(peerOut).filePath(names.last())).size();
    const double fullMiB = kLargeSize.width() * double(kLargeSize.height()) * 4 / (1024 * 1024);

    out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(QStringLiteral("side"), -26).arg(QStringLiteral("best of 2 (s)"), 14)
               .arg(QStringLiteral("per photo (s)"), 14).arg(QStringLiteral("CPU time (s)"), 13).arg(QStringLiteral("peak (MiB)"), 11);
    const auto row = [&](const QString &name, const BenchUtils::ChildRun &run) {
        out << QStringLiteral("%1 %2 %3 %4 %5\n").arg(name, -26).arg(run.seconds, 14, 'f', 2)
                   .arg(run.seconds / names.size(), 14, 'f', 3).arg(run.cpuSeconds, 13, 'f', 2).arg(run.peakKiB / 1024.0, 11, 'f', 0);
    };
    row(QStringLiteral("ours, %1 workers").arg(cores), oursAll);
    row(QStringLiteral("ours, 1 worker"), oursOne);
    row(QStringLiteral("convert, xargs -P %1").arg(cores), peer);
    row(QStringLiteral("djpeg | cjpeg, 1 core"), floor);
    out << "outputs of the largest photo: ours " << ourSize.width() << "x" << ourSize.height() << " with camera model \""
        << QString::fromLocal8Bit(exiv2.readAllStandardOutput()).trimmed() << "\", convert " << peerSize.width() << "x"
        << peerSize.height() << "\n";
    out << "largest photo decoded in full: " << QString::number(fullMiB, 'f', 0) << " MiB; our peak on " << cores
        << " workers is " << QString::number(oursAll.peakKiB / 1024.0 / fullMiB / cores, 'f', 2)
        << " of that per worker (goal <= 2)\n";
    // On a machine busy with other work the wall times of the parallel runs say more about the neighbours
    // than about us; the load average tells how far to trust them.
    double load[1] = {0};
    getloadavg(load, 1);
    out << "load average at the end: " << QString::number(load[0], 'f', 1) << " on " << cores << " cores\n";
    const double ratio = oursAll.seconds / peer.seconds;
    const double scaling = oursOne.seconds / oursAll.seconds;
    const double floorRatio = oursOne.seconds / floor.seconds;
    out << "goals: ratio <= 0.5, scaling >= " << QString::number(0.6 * qMin(cores, 8), 'f', 1) << ", floor_ratio <= 1.5\n";
    out << "ratio=" << QString::number(ratio, 'f', 3) << " scaling=" << QString::number(scaling, 'f', 2) << " cores=" << cores
        << " floor_ratio=" << QString::number(floorRatio, 'f', 2) << " ours_all=" << QString::number(oursAll.seconds, 'f', 2)
        << "s ours_one=" << QString::number(oursOne.seconds, 'f', 2) << "s convert=" << QString::number(peer.seconds, 'f', 2)
        << "s floor=" << QString::number(floor.seconds, 'f', 2) << "s peak_all=" << mib(oursAll.peakKiB)
        << "MiB peak_one=" << mib(oursOne.peakKiB) << "MiB convert_peak=" << mib(peer.peakKiB) << "MiB\n";
    return 0;
}
