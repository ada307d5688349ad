// A 24-megapixel JPEG through the rendering pipeline: rotate 90, resize to a long side of 1600, write JPEG
// quality 90; against ImageMagick's convert doing the same job. Each side runs as a child process so its own
// time and peak memory are measured alone. --quick: a 1200 x 800 photo to a long side of 400, one run each.

#include "BenchUtils.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {
// Both the parent and the render child call this, so quick mode must be set first in each process;
// otherwise they would work towards different sizes.
int longSide()
{
    return BenchUtils::pick(1600, 400);
}

// The record for the job: turned a quarter clockwise, long side 1600 (400 in a quick run).
void describeJob(CImageInfo *info, const QSize &photoSize)
{
    info->setRotateAngle(90);
    info->setImageWidth(photoSize.width());
    info->setImageHeight(photoSize.height());
    // The target size is that of the picture after the turn, so the sides are swapped before
    // scaling. A 6000 x 4000 photo becomes 4000 x 6000, the scale is 1600 / 6000, and the target
    // is 1067 x 1600 after rounding; the quick 1200 x 800 photo gives 267 x 400.
    const QSize turned = photoSize.transposed();
    const double scale = double(longSide()) / qMax(turned.width(), turned.height());
    info->setDestWidth(qRound(turned.width() * scale));
    info->setDestHeight(qRound(turned.height() * scale));
}

// The whole work of one child process: decode, render and write. The return value becomes the exit
// code, which the parent checks before it uses any figures.
int renderOnce(const QString &input, const QString &output)
{
    CImageInfo info;
    // The size is taken from the photo itself, so the command line needs only the two paths.
    describeJob(&info, CPhotoReader::pixelSize(input));
    QString error;
    const QImage result = CRenderPipeline::renderFile(&info, input, CRenderPipeline::FullRender, &error);
    if (result.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QImageWriter writer(output, "jpeg");
    writer.setQuality(90);
    return writer.write(result) ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    // The child branch comes before the parent's setup, so a measured run neither makes the test
    // photo nor starts another child.
    if (argc >= 4 && QByteArray(argv[1]) == "--render") {
        QCoreApplication app(argc, argv);
        return renderOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // Qt picks its platform plugin while the application object is built, so this has to be set
    // before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QSize photoSize = BenchUtils::quickMode() ? QSize(1200, 800) : QSize(6000, 4000);
    const int targetSide = longSide();

    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("photo24mp.jpg"));
    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    const QString peer = dir.filePath(QStringLiteral("peer.jpg"));
    {
        // The writer lives in its own block, so the file is closed before its size is read and the
        // children open it.
        QImageWriter writer(input, "jpeg");
        writer.setQuality(92);
        writer.write(BenchUtils::syntheticPhoto(photoSize.width(), photoSize.height()));
    }
    out << "input: " << photoSize.width() << "x" << photoSize.height() << " JPEG, "
        << QFileInfo(input).size() / 1024 << " KiB; job: rotate 90, long side " << targetSide << ", JPEG q90\n";

    const int runs = BenchUtils::pick(5, 1);
    QStringList oursArguments{QStringLiteral("--render"), input, ours};
    // Added last, because the child reads its paths from positions 2 and 3.
    if (BenchUtils::quickMode())
        oursArguments << QStringLiteral("--quick");
    const auto oursRun = BenchUtils::bestOf(runs, QCoreApplication::applicationFilePath(), oursArguments);
    // convert turns first and then fits the picture into a square box keeping its proportions, so
    // its long side matches ours.
    const auto peerRun = BenchUtils::bestOf(runs, BenchUtils::imageMagick(QStringLiteral("convert")),
                                            {input, QStringLiteral("-rotate"), QStringLiteral("90"), QStringLiteral("-resize"),
                                             QStringLiteral("%1x%1").arg(targetSide), QStringLiteral("-quality"), QStringLiteral("90"), peer});
    if (oursRun.exitCode != 0 || peerRun.exitCode != 0) {
        out << "a run failed: ours exit " << oursRun.exitCode << ", convert exit " << peerRun.exitCode << "\n";
        return 1;
    }

    // Same to the eye: the reduced-scale decode against a full decode followed by the resize step.
    CImageInfo info;
    describeJob(&info, photoSize);
    QImage full = CPhotoReader::read(input);
    // The render works in place on the fully decoded photo, in the parent and after the timed
    // runs, so it adds nothing to their figures. This picture is never saved, so the PSNR also
    // counts the JPEG loss in our output.
    CRenderPipeline::renderImage(&info, &full, CRenderPipeline::FullRender);
    const QImage oursImage(ours);
    const QImage peerImage(peer);
    // Four bytes a pixel: 6000 x 4000 gives about 91.6 MiB, and so a peak goal of 183 MiB.
    const double decodedMiB = photoSize.width() * double(photoSize.height()) * 4 / (1024 * 1024);

    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("side"), -10).arg(QStringLiteral("best of %1 (s)").arg(runs), 14).arg(QStringLiteral("peak (MiB)"), 11);
    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("ours"), -10).arg(oursRun.seconds, 14, 'f', 3).arg(oursRun.peakKiB / 1024.0, 11, 'f', 1);
    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("convert"), -10).arg(peerRun.seconds, 14, 'f', 3).arg(peerRun.peakKiB / 1024.0, 11, 'f', 1);
    out << "output sizes: ours " << oursImage.width() << "x" << oursImage.height() << ", convert " << peerImage.width()
        << "x" << peerImage.height() << "\n";
    out << "reduced decode vs full decode + resize: PSNR " << QString::number(BenchUtils::psnr(oursImage, full), 'f', 1)
        << " dB (above 40 dB is the same to the eye)\n";
    out << "decoded full-size picture: " << QString::number(decodedMiB, 'f', 1) << " MiB; our peak is "
        << QString::number(oursRun.peakKiB / 1024.0 / decodedMiB, 'f', 2) << "x that (goal <= 2)\n";
    // A ratio below 1 means our side was faster. The goals are only printed; missing one leaves
    // the exit code at 0.
    out << "ratio=" << QString::number(oursRun.seconds / peerRun.seconds, 'f', 3) << " ours=" << QString::number(oursRun.seconds, 'f', 3)
        << "s convert=" << QString::number(peerRun.seconds, 'f', 3) << "s peak=" << QString::number(oursRun.peakKiB / 1024.0, 'f', 1)
        << "MiB (goal: ratio <= 0.5, peak <= " << QString::number(2 * decodedMiB, 'f', 0) << " MiB)\n";
    return 0;
}
