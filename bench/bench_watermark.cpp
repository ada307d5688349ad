// Each of the 23 effects against the same Magick++ call on the same photo (the worst ours / Magick++ leads
// the last line), and watermarking a 24-megapixel photo: a tiled text watermark (rotation 45, opacity 50 %) and a placed PNG logo,
// read from JPEG and written back to JPEG, against ImageMagick's convert doing the same job (-tile,
// dissolve 50 %, the logo composited at the bottom right) in the same run. Also: the watermark picture and
// frame pattern read once versus on every render, the effects with and without a PNG round trip, and each
// effect against the same Magick++ call on its own. --quick: a 1200 x 800 photo, effects on 400 x 300, one run.

#include "BenchUtils.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "render/CEffects.h"
#include "render/CFrameRenderer.h"
#include "render/CMagickBridge.h"
#include "render/CPhotoReader.h"
#include "render/CPictureCache.h"
#include "render/CRenderPipeline.h"
#include "render/CTextWatermarkRenderer.h"
#include "render/CWatermarkCompositor.h"

#include <Magick++.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const char *convertPath = "/usr/bin/convert";

int runs()
{
    // Three timed runs leave a middle one; quick mode takes a single run, whose median is the run
    // itself.
    return BenchUtils::pick(3, 1);
}

// Times each call of job on its own and returns the middle one in milliseconds, so one disturbed
// run doesn't move the figure. With count 3 the sorted times 90, 100, 400 give index 1, which is
// 100. With count 1 it is a plain stopwatch, which is how the effect loops use it. count must be
// at least 1, or there is no element to return.
double medianMs(const std::function<void()> &job, int count)
{
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        job();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// A photo-like picture: soft gradients, shapes and grain, so JPEG has real work to do.
QImage makePhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(0.6, QColor(230, 200, 160));
    sky.setColorAt(1, QColor(60, 80, 50));
    painter.fillRect(image.rect(), sky);
    // The fixed seed makes shapes and grain repeat from run to run, so timings of different runs
    // are taken on the same picture.
    QRandomGenerator random(24);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor(random.bounded(256), random.bounded(256), random.bounded(256), 90));
        painter.drawEllipse(QPointF(random.bounded(width), random.bounded(height)), random.bounded(20, 300), random.bounded(20, 300));
    }
    // Drawing is ended before the raw scan lines are changed below, so no painter is still open on
    // the image.
    painter.end();
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // bounded(9) gives 0 to 8, so the grain runs from -4 to 4. One value shifts all three
            // channels, which changes brightness rather than hue, and qBound keeps a channel of
            // 254 plus 4 at 255 instead of letting it spill over.
            const int grain = int(random.bounded(9)) - 4;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255), qBound(0, qBlue(p) + grain, 255));
        }
    }
    return image;
}

QImage makeLogo(int width, int height)
{
    QImage logo(width, height, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.setPen(QPen(QColor(20, 20, 20), height / 25));
    // All measures are whole-number divisions of the height. For the 600 x 200 logo the inset is
    // 10 and the frame 580 x 180; the pen is 8 wide and reaches 4 beyond the frame line, so the
    // outline isn't cut off at the picture's edge.
    painter.drawRoundedRect(QRectF(height / 20, height / 20, width - height / 10, height - height / 10), height / 5, height / 5);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(height / 3);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("PELICANSTONE"));
    return logo;
}

// One job's median times in milliseconds, ours and the peer's, kept together for the ratio at the
// end.
struct Figures
{
    double ours = 0;
    double peer = 0;
};
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    // Declared before the application object and so destroyed after it: the temporary home is
    // still there while the application shuts down.
    const BenchUtils::HeadlessEnvironment headless;
    QGuiApplication app(argc, argv);
    const QSize photoSize = BenchUtils::quickMode() ? QSize(1200, 800) : QSize(6000, 4000);
    const QSize effectSize = BenchUtils::quickMode() ? QSize(400, 300) : QSize(2000, 1500);
    // The preview keeps the photo's 3:2 shape: 1600 x 2 / 3 rounds to 1067, and 400 x 2 / 3 to
    // 267.
    const QSize previewSize = BenchUtils::quickMode() ? QSize(400, 267) : QSize(1600, 1067);
    const int effectRounds = BenchUtils::pick(5, 1);
    const int cacheRuns = BenchUtils::pick(5, 1);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString photoPath = dir.filePath(QStringLiteral("photo.jpg"));
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    const QString bigLogoPath = dir.filePath(QStringLiteral("logo-big.png"));
    const QString patternPath = dir.filePath(QStringLiteral("pattern.png"));
    std::printf("preparing a %d x %d photo...\n", photoSize.width(), photoSize.height());
    // The inputs are written once, outside all timing. Both sides later read these same files, so
    // neither gets an easier picture.
    makePhoto(photoSize.width(), photoSize.height()).save(photoPath, "JPEG", 90);
    makeLogo(600, 200).save(logoPath, "PNG");
    makeLogo(3000, 1000).save(bigLogoPath, "PNG");
    makeLogo(256, 128).save(patternPath, "PNG");

    // --- the watermark job, ours ---
    const QString text = QStringLiteral("\u00A9 Pelicanstone");
    CImageInfo info;
    auto tiled = QSharedPointer<CTextWatermark>::create();
    tiled->setTextWatermark(true);
    tiled->setText(text);
    tiled->setFontColor(Qt::black);
    tiled->setMode(CWatermark::TileMode);
    tiled->setRotateAngle(45);
    // The 5 here goes with the 50 % of the peer's compose:args=50. When one side's setting is
    // changed, the other has to follow, or the two no longer do the same job.
    tiled->setOpacity(5);
    info.addWatermark(tiled);
    auto logo = QSharedPointer<CImageWatermark>::create();
    logo->setImageWatermark(true);
    logo->setWatermarkSrcFile(logoPath);
    // Position 9 is the bottom right corner, the counterpart of the peer's southeast gravity.
    logo->setAlign(9);
    logo->setOpacity(10);
    info.addWatermark(logo);

    const QString oursOut = dir.filePath(QStringLiteral("ours.jpg"));
    Figures job;
    double renderOnly = 0;
    {
        // The photo is decoded once, outside the clock, so this figure holds drawing without JPEG
        // work. The block releases the decoded picture before the complete job is timed.
        QImage photo = CPhotoReader::read(photoPath);
        renderOnly = medianMs([&] {
            // Each run starts from an unmarked photo, otherwise watermarks would pile up from run
            // to run. The assignment only shares the pixels; the copy made at the first write
            // falls inside the timed part.
            QImage image = photo;
            CWatermarkCompositor::drawWatermarks(&info, &image, false);
        }, runs());
    }
    // The complete job reads, draws and writes in each run, as a convert process also has to. Each
    // run overwrites the same output file.
    job.ours = medianMs([&] {
        QImage image = CPhotoReader::read(photoPath);
        CWatermarkCompositor::drawWatermarks(&info, &image, false);
        image.save(oursOut, "JPEG", 90);
    }, runs());

    // --- the same job, ImageMagick ---
    // The text is rendered once, turned by 45 degrees, tiled over the photo at 50 % and the logo laid at the
    // bottom right, read from and written to JPEG at the same quality.
    const QString peerOut = dir.filePath(QStringLiteral("peer.jpg"));
    // The arguments go to the process without a shell, so the parentheses need no escaping. The
    // turned label is written to mpr:tile, a register in memory, and +delete takes it off the
    // image list. tile:mpr:tile then repeats it over a canvas of the photo's size, which the first
    // -composite lays on the photo; the second one adds the logo.
    const QStringList convertArgs = {
        photoPath,
        QStringLiteral("("), QStringLiteral("-background"), QStringLiteral("none"), QStringLiteral("-fill"), QStringLiteral("black"),
        QStringLiteral("-font"), QStringLiteral("Liberation-Sans"), QStringLiteral("-pointsize"), QStringLiteral("24"),
        QStringLiteral("label:") + text, QStringLiteral("-rotate"), QStringLiteral("-45"),
        QStringLiteral("-write"), QStringLiteral("mpr:tile"), QStringLiteral("+delete"), QStringLiteral(")"),
        QStringLiteral("("), QStringLiteral("-size"), QStringLiteral("%1x%2").arg(photoSize.width()).arg(photoSize.height()),
        QStringLiteral("tile:mpr:tile"), QStringLiteral(")"),
        QStringLiteral("-compose"), QStringLiteral("dissolve"), QStringLiteral("-define"), QStringLiteral("compose:args=50"),
        QStringLiteral("-composite"),
        logoPath, QStringLiteral("-gravity"), QStringLiteral("southeast"), QStringLiteral("-compose"), QStringLiteral("over"),
        QStringLiteral("-composite"), QStringLiteral("-quality"), QStringLiteral("90"), peerOut};
    // Checked before anything is started, so a machine without the tool gets the message below
    // rather than timings of failed starts.
    bool peerOk = QFileInfo(QString::fromLatin1(convertPath)).isExecutable();
    if (peerOk) {
        job.peer = medianMs([&] {
            QProcess convert;
            convert.start(QString::fromLatin1(convertPath), convertArgs);
            // The old peerOk is part of the condition, so one failed run stays a failure even when
            // later runs succeed. The call to waitForFinished comes first and therefore runs each
            // time, with a limit of 600000 ms, ten minutes.
            peerOk = convert.waitForFinished(600000) && convert.exitCode() == 0 && peerOk;
        }, runs());
        // A zero exit code isn't enough: an output file with content must exist too, or the time
        // would stand for work that was not done.
        peerOk = peerOk && QFileInfo(peerOut).size() > 0;
    }
    // Without a peer there is no ratio to report, so the program ends here with 1 and the cache
    // and effect parts are not run.
    if (!peerOk) {
        std::printf("ImageMagick's %s is not installed or failed: nothing to compare with\n", convertPath);
        return 1;
    }
    std::printf("\nwatermark job (read JPEG, tiled text at 45 degrees and 50 %%, placed logo, write JPEG), median of %d:\n", runs());
    std::printf("  ours             %8.1f ms (drawing alone %.1f ms)\n", job.ours, renderOnly);
    std::printf("  convert          %8.1f ms\n", job.peer);

    // --- picture cache: before (read and scaled on every render) and after ---
    CImageInfo logoOnly;
    auto bigLogo = QSharedPointer<CImageWatermark>::create();
    bigLogo->setImageWatermark(true);
    bigLogo->setWatermarkSrcFile(bigLogoPath);
    // Starting from 3000 x 1000, these two values bring the logo to the 1500 x 500 named in the
    // printed line, so a cold render has both a large file to read and a scaling to do.
    bigLogo->setEffectXScale(-1500);
    bigLogo->setEffectYScale(-500);
    bigLogo->setBrightness(10);
    bigLogo->setAlign(9);
    logoOnly.addWatermark(bigLogo);
    const QImage preview = makePhoto(previewSize.width(), previewSize.height());
    // Draws on a fresh copy of the preview each time. The cold and the warm measurement share this
    // one function, so they differ only in whether the cache was emptied first.
    auto renderLogo = [&] {
        QImage image = preview;
        CWatermarkCompositor::drawWatermarks(&logoOnly, &image, false);
    };
    // Clearing is inside the timed job, so each run has to read and scale the logo again. The warm
    // line must come after this one: the last cold render is what leaves the picture ready for it.
    const double logoCold = medianMs([&] { CPictureCache::clear(); renderLogo(); }, cacheRuns);
    const double logoWarm = medianMs(renderLogo, cacheRuns);

    CImageInfo patterned;
    patterned.setFrameSettingChanged(true);
    patterned.setFrameMode(CFrameRenderer::PatternFrame);
    patterned.setPatternImagePath(patternPath);
    patterned.setPScaleRatio(50);
    patterned.setFrameSize(60);
    auto renderFrame = [&] {
        QImage image = preview;
        CFrameRenderer::drawFrameIfApplied(&patterned, &image);
    };
    // Same scheme as for the logo: emptied before each render here, left filled for the warm runs
    // on the next line.
    const double frameCold = medianMs([&] { CPictureCache::clear(); renderFrame(); }, cacheRuns);
    const double frameWarm = medianMs(renderFrame, cacheRuns);
    std::printf("\npreview render of a %d x %d photo, median of %d:\n", previewSize.width(), previewSize.height(), cacheRuns);
    std::printf("  3000 x 1000 logo scaled to 1500 x 500:  read every render %7.2f ms, read once %7.2f ms\n", logoCold, logoWarm);
    std::printf("  pattern frame:                          read every render %7.2f ms, read once %7.2f ms\n", frameCold, frameWarm);

    // --- effects: PNG round trip before, direct after; and against Magick++ alone ---
    const QImage effectPhoto = makePhoto(effectSize.width(), effectSize.height());
    // Magick++ has to be initialised before its first image is made, and magickPhoto follows
    // directly.
    CMagickBridge::ensureInitialised();
    Magick::Image magickPhoto;
    {
        // RGB32 has four bytes a pixel, so its rows carry no padding and can be read as one block.
        // On a little-endian machine the bytes lie as blue, green, red and filler, which is what
        // the map BGRP says, with P for the padding byte to skip.
        const QImage rgb = effectPhoto.convertToFormat(QImage::Format_RGB32);
        magickPhoto.read(effectSize.width(), effectSize.height(), "BGRP", Magick::CharPixel, rgb.constBits());
    }
    using MagickCall = std::function<void(Magick::Image &)>;
    // The position in this list is also the effect number handed to CEffects::effectImage in the
    // loop below. Entries must stay in that order; moving one would compare two different filters
    // under one name without any error.
    const QList<std::pair<const char *, MagickCall>> peers = {
        {"oil paint", [](Magick::Image &p) { p.oilPaint(0.0); }},
        {"grayscale", [](Magick::Image &p) { p.type(Magick::GrayscaleType); }},
        {"invert", [](Magick::Image &p) { p.negate(false); }},
        {"spiff", [](Magick::Image &p) { for (int i = 0; i < 3; ++i) p.contrast(true); }},
        {"dull", [](Magick::Image &p) { for (int i = 0; i < 3; ++i) p.contrast(false); }},
        {"desaturate", [](Magick::Image &p) { p.modulate(100, 50, 100); }},
        {"monochrome", [](Magick::Image &p) { p.threshold(127.0 * 257); }},
        {"fade", [](Magick::Image &p) { p.colorize(50, Magick::Color("blue")); }},
        {"flatten", [](Magick::Image &p) { p.levelColors(Magick::Color("yellow"), Magick::Color("blue")); }},
        {"sharpen", [](Magick::Image &p) { p.sharpen(3.0, 1.5); }},
        {"blur", [](Magick::Image &p) { p.blur(3.0, 1.5); }},
        {"gaussian sharpen", [](Magick::Image &p) { p.sharpen(0.0, 1.0); }},
        {"gaussian blur", [](Magick::Image &p) { p.gaussianBlur(0.0, 1.0); }},
        {"sobel edge", [](Magick::Image &p) { p.morphology(Magick::ConvolveMorphology, "Sobel"); }},
        {"convolve edge", [](Magick::Image &p) { p.edge(0.0); }},
        {"equalize", [](Magick::Image &p) { p.equalize(); }},
        {"normalize", [](Magick::Image &p) { p.normalize(); }},
        {"charcoal", [](Magick::Image &p) { p.charcoal(0.0, 1.0); }},
        {"swirl", [](Magick::Image &p) { p.swirl(60.0); }},
        {"implode", [](Magick::Image &p) { p.implode(0.3); }},
        {"wave", [](Magick::Image &p) { p.wave(25, 150); }},
        {"emboss", [](Magick::Image &p) { p.emboss(0.0, 1.0); }},
        {"despeckle", [](Magick::Image &p) { p.despeckle(); }},
    };
    std::printf("\neffects on a %d x %d photo, best of %d alternating runs (ms); the PNG trip is the old way,\n"
                "encoding and decoding the picture before filtering, timed once:\n", effectSize.width(), effectSize.height(),
                effectRounds);
    std::printf("  %-17s %10s %12s %12s %8s\n", "effect", "ours", "+PNG trip", "Magick++", "ratio");
    double worstRatio = 0;
    QString worstEffect;
    for (int effect = 0; effect < peers.size(); ++effect) {
        // Warm up once (thread pools, first allocations), then alternate so both sides see the same machine.
        CEffects::effectImage(effect, effectPhoto);
        // Start values far above a real time, so the first round replaces them. The smallest time
        // of all rounds is kept, since other load on the machine can only make a run slower.
        double ours = 1e12, peer = 1e12;
        for (int round = 0; round < effectRounds; ++round) {
            ours = qMin(ours, medianMs([&] { CEffects::effectImage(effect, effectPhoto); }, 1));
            Magick::Image copy = magickPhoto;
            // Copies of a Magick::Image share their data by reference count. Detaching here,
            // before the clock starts, keeps the filter from working on magickPhoto and keeps the
            // cost of detaching out of the peer's time.
            copy.modifyImage();
            peer = qMin(peer, medianMs([&] { peers[effect].second(copy); }, 1));
        }
        // The way through PNG is timed only once, without the best-of rounds, so this column is
        // noisier than the two beside it.
        const double withTrip = medianMs([&] {
            CEffects::effectImage(effect, QImage::fromData(CRenderPipeline::imageToPNGByteArray(effectPhoto)));
        }, 1);
        const double ratio = ours / peer;
        // A ratio above 1 means ours is slower: 30 ms against 20 ms gives 1.5. Only the largest
        // one and its name are carried to the last line.
        if (ratio > worstRatio) {
            worstRatio = ratio;
            worstEffect = QString::fromLatin1(peers[effect].first);
        }
        std::printf("  %-17s %10.1f %12.1f %12.1f %8.2f\n", peers[effect].first, ours, withTrip, peer, ratio);
    }

    // What every Magick++ effect pays on top of the filter itself: the picture handed over and back.
    double handOver = 1e12;
    // The filter does nothing, so what remains is the cost of converting the picture in both
    // directions. Best of several rounds, as for the effects, so the figures can be set against
    // each other.
    for (int round = 0; round < effectRounds; ++round)
        handOver = qMin(handOver, medianMs([&] { CMagickBridge::filter(effectPhoto, [](Magick::Image &) {}); }, 1));
    std::printf("  %-17s %10.1f   (hand-over to Magick++ and back, no filter)\n", "no filter", handOver);

    const double watermarkRatio = job.ours / job.peer;
    std::printf("\n");
    // The summary is one line of name=value fields separated by spaces. An effect name with a
    // space would break a field in two, so "oil paint" is printed as oil_paint.
    std::printf("ratio=%.2f worst_effect=%s watermark_ratio=%.2f ours_ms=%.0f convert_ms=%.0f draw_only_ms=%.0f "
                "logo_cold_ms=%.2f logo_warm_ms=%.2f pattern_cold_ms=%.2f pattern_warm_ms=%.2f handover_ms=%.1f "
                "threads=%d\n",
                worstRatio, qPrintable(QString(worstEffect).replace(QLatin1Char(' '), QLatin1Char('_'))), watermarkRatio,
                job.ours, job.peer, renderOnly, logoCold, logoWarm, frameCold, frameWarm, handOver,
                QThread::idealThreadCount());
    return 0;
}
