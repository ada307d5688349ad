// Printing 12-megapixel photos to a PDF file through the print path, one photo per page: the time and the
// peak memory for 10 and for 50 pages. Each run is a child process, so its peak memory is its own. The
// goal is memory that stays flat as pages are added: one page's photo is decoded at a time.
// Beside it, Ghostscript placing the same JPEG files onto PDF pages (its viewjpeg procedure), for scale.
// --quick: photos of 1200 x 900, 2 and 4 pages.

#include "BenchUtils.h"

#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"
#include "workspace/core/CPhotoPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtConcurrent>

#include <cstdio>

namespace {
// A function and not a constant, because quick mode is known only after main has read the
// arguments.
QSize photoSize()
{
    return BenchUtils::quickMode() ? QSize(1200, 900) : QSize(4000, 3000);
}

// Parent, child and the Ghostscript script build the names through this one function, so only the
// folder and a count need passing on. Numbers start at 0 and have two digits: photo00.jpg to
// photo49.jpg in a full run.
QString photoPath(const QString &dir, int index)
{
    return QStringLiteral("%1/photo%2.jpg").arg(dir).arg(index, 2, 10, QLatin1Char('0'));
}

// Different photos: the same synthetic scene, each with its own number and colour patch.
void writePhotos(const QString &dir, int count)
{
    const QImage scene = BenchUtils::syntheticPhoto(photoSize().width(), photoSize().height());
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes << i;
    // Encodes the photos in parallel on the thread pool. The call returns only when the last file
    // is written, so the captured references stay valid and the measured runs do not overlap with
    // it.
    QtConcurrent::blockingMap(indexes, [&](int i) {
        // A deep copy, so each thread paints on pixels of its own while the scene stays untouched
        // for the others.
        QImage photo = scene.copy();
        QPainter painter(&photo);
        // Steps the hue by 37 degrees per photo: photo 9 has 333 and photo 10 has 370 - 360 = 10.
        // As 37 and 360 share no factor, no hue repeats within 360 photos.
        painter.fillRect(200, 200, 800, 800, QColor::fromHsv((i * 37) % 360, 200, 220));
        QFont font = painter.font();
        font.setPixelSize(400);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(200, 200, 800, 800), Qt::AlignCenter, QString::number(i + 1));
        // Painting has to be finished before the writer reads the image.
        painter.end();
        QImageWriter writer(photoPath(dir, i), "jpeg");
        writer.setQuality(90);
        writer.write(photo);
    });
}

// The child: the photos printed onto an A4 high-resolution printer writing a PDF file, every other photo
// turned a quarter (a portrait among landscapes), as the print action does it without its dialogs.
int printPhotos(const QString &output, int count, const QString &dir)
{
    // One text watermark shared by every photo, as a watermark applied to a selection is.
    auto watermark = QSharedPointer<CTextWatermark>::create();
    watermark->setTextWatermark(true);
    QFont font = CTextWatermarkFields::defaultFont();
    font.setPointSize(72);
    watermark->setFont(font);
    // The size is given both in the font and as a value of its own; keep the two equal.
    watermark->setFontSize(72);
    watermark->setAlign(CWatermarkFields::BottomRight);
    watermark->setText(QStringLiteral("Pelicanstone sample"));
    QList<CPhotoPrinter::Photo> photos;
    for (int i = 0; i < count; ++i) {
        // Each photo needs its own record because the rotation differs; only the watermark is
        // shared. The list shares ownership of the records, so they live through the print call.
        auto record = std::make_shared<CImageInfo>();
        record->setRotateAngle(i % 2 ? 90 : 0);
        record->addWatermark(watermark);
        photos.append({photoPath(dir, i), record});
    }
    // Format, file name and page size are set before the printer is handed over, since they must
    // be in place when painting on it begins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const CPhotoPrinter::Result result = CPhotoPrinter::print(&printer, photos);
    // A page that fails turns into exit code 1, which makes the parent stop instead of reporting
    // figures for an incomplete PDF.
    if (result.pagesPrinted != count) {
        std::fprintf(stderr, "printed %d of %d pages: %s\n", result.pagesPrinted, count,
                     qPrintable(result.problems.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}

// Ghostscript keeps this file in a folder named after its version, so the folders are searched and
// the first one that has it wins. An empty result means it was not found; main tests for that
// before the first run.
QString viewJpegProcedure()
{
    const QStringList versions = QDir(QStringLiteral("/usr/share/ghostscript")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &version : versions) {
        const QString path = QStringLiteral("/usr/share/ghostscript/%1/lib/viewjpeg.ps").arg(version);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// The page list goes into a small PostScript file: fifty paths do not fit on Ghostscript's command line.
QStringList ghostscriptArguments(const QString &output, int count, const QString &dir)
{
    // The page count is part of the name, so the scripts for the two runs do not overwrite each
    // other.
    const QString script = QStringLiteral("%1/pages%2.ps").arg(dir).arg(count);
    QFile file(script);
    if (file.open(QIODevice::WriteOnly)) {
        for (int i = 0; i < count; ++i)
            file.write(QStringLiteral("(%1) viewJPEG showpage\n").arg(photoPath(dir, i)).toLocal8Bit());
    }
    // The order of the last two matters: viewjpeg.ps defines the viewJPEG procedure that the page
    // script calls. -dNOPAUSE and -dBATCH keep Ghostscript from waiting for a key between pages or
    // at its prompt. The read permission covers the photo folder, which its file access limits
    // would otherwise shut out.
    return {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-sDEVICE=pdfwrite"),
            QStringLiteral("-sPAPERSIZE=a4"), QStringLiteral("-sOutputFile=") + output,
            QStringLiteral("--permit-file-read=") + dir + QLatin1Char('/'), viewJpegProcedure(), script};
}

// Takes KiB, so file sizes in bytes are divided by 1024 before they are passed in.
QString mib(long kib) { return QString::number(kib / 1024.0, 'f', 1); }
QString secs(double s) { return QString::number(s, 'f', 2); }
} // namespace

// As the parent, it writes the photos, then for each page count runs itself with --print and
// Ghostscript on the same files, one after the other. Any failed run ends the benchmark with 1.
int main(int argc, char *argv[])
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    // Has to be set before QApplication is created, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken before any photos are written: the child gets the PDF path, the page count and the
    // folder the parent has already filled.
    if (argc == 5 && QByteArray(argv[1]) == "--print") {
        QApplication app(argc, argv);
        return printPhotos(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const QList<int> pageCounts{BenchUtils::pick(10, 2), BenchUtils::pick(50, 4)};
    // The larger count comes last in the list, so one set of photos serves both runs; the shorter
    // one prints the first photos of the set.
    const int photoCount = pageCounts.last();
    QTemporaryDir dir;
    writePhotos(dir.path(), photoCount);
    out << "input: " << photoCount << " JPEG photos of " << photoSize().width() << "x" << photoSize().height()
        << QStringLiteral(" (%1 MP), ").arg(photoSize().width() * photoSize().height() / 1e6, 0, 'f', 1) << QFileInfo(photoPath(dir.path(), 0)).size() / 1024 << " KiB each; A4 at 1200 dpi, PDF output\n"
        << Qt::flush;
    out << "watermark: one 72-point text watermark, bottom right, on every photo\n";
    // Filled in only when the environment lacks it; child processes inherit the value.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    // Tested before the first measured run, so a missing peer does not surface after our own print
    // has already taken its time.
    if (viewJpegProcedure().isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/bin/gs"))) {
        out << "Ghostscript (/usr/bin/gs and its viewjpeg.ps) is not installed: nothing to compare with\n";
        return 1;
    }

    // The column widths 5, 9, 16, 15, 7, 14 and 13 are repeated in the row printed inside the
    // loop; change both together.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n").arg(QStringLiteral("pages"), 5).arg(QStringLiteral("ours (s)"), 9)
               .arg(QStringLiteral("ours peak (MiB)"), 16).arg(QStringLiteral("ours PDF (MiB)"), 15)
               .arg(QStringLiteral("gs (s)"), 7).arg(QStringLiteral("gs peak (MiB)"), 14).arg(QStringLiteral("gs PDF (MiB)"), 13);
    // Both lists grow by one entry per page count, so index 0 is the small run and index 1 the
    // large one in the summary.
    QList<BenchUtils::ChildRun> ours;
    QList<BenchUtils::ChildRun> peer;
    for (int pages : pageCounts) {
        const QString ourPdf = dir.filePath(QStringLiteral("ours%1.pdf").arg(pages));
        const QString peerPdf = dir.filePath(QStringLiteral("gs%1.pdf").arg(pages));
        const auto run = BenchUtils::runChild(QCoreApplication::applicationFilePath(),
                                              {QStringLiteral("--print"), ourPdf, QString::number(pages), dir.path()});
        if (run.exitCode != 0) {
            out << "our print of " << pages << " pages failed (exit " << run.exitCode << ")\n";
            return 1;
        }
        ours << run;
        const BenchUtils::ChildRun peerRun =
            BenchUtils::runChild(QStringLiteral("/usr/bin/gs"), ghostscriptArguments(peerPdf, pages, dir.path()));
        if (peerRun.exitCode != 0) {
            out << "Ghostscript's print of " << pages << " pages failed (exit " << peerRun.exitCode << ")\n";
            return 1;
        }
        peer << peerRun;
        // The row reads the sizes of both PDFs, so it must be printed before the files are
        // removed.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n").arg(pages, 5).arg(secs(run.seconds), 9).arg(mib(run.peakKiB), 16)
                   .arg(mib(QFileInfo(ourPdf).size() / 1024), 15)
                   .arg(secs(peerRun.seconds), 7)
                   .arg(mib(peerRun.peakKiB), 14)
                   .arg(mib(QFileInfo(peerPdf).size() / 1024), 13)
            << Qt::flush;
        QFile::remove(ourPdf);
        QFile::remove(peerPdf);
    }
    // A yardstick for the peaks: 4000 * 3000 pixels at 4 bytes each are about 45.8 MiB. If decoded
    // photos piled up, 40 more pages would add roughly 1.8 GiB.
    const double decodedMiB = photoSize().width() * double(photoSize().height()) * 4 / (1024 * 1024);
    const QString few = QString::number(pageCounts.at(0));
    const QString many = QString::number(pageCounts.at(1));
    out << "one decoded photo: " << QString::number(decodedMiB, 'f', 1) << " MiB; per page: ours "
        << secs(ours.at(1).seconds / pageCounts.at(1)) << " s\n";
    // The ratio is our peak at the larger page count over the peak at the smaller: 310 MiB against
    // 300 MiB gives 1.033. The cast keeps the division from dropping the fraction.
    out << "ratio=" << QString::number(double(ours.at(1).peakKiB) / ours.at(0).peakKiB, 'f', 3)
        << " peak" << few << "=" << mib(ours.at(0).peakKiB) << "MiB peak" << many << "=" << mib(ours.at(1).peakKiB)
        << "MiB time" << few << "=" << secs(ours.at(0).seconds) << "s time" << many << "=" << secs(ours.at(1).seconds)
        << "s gs_peak" << few << "=" << mib(peer.at(0).peakKiB) << "MiB gs_peak" << many << "=" << mib(peer.at(1).peakKiB)
        << "MiB gs_time" << many << "=" << secs(peer.at(1).seconds)
        << "s watermark=text (goal: ratio near 1, memory flat in the number of pages)" << Qt::endl;
    return 0;
}
