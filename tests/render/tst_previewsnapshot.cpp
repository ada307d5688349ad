#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "render/CEffects.h"
#include "render/CPictureCache.h"
#include "render/CPreviewSnapshot.h"
#include "render/CRenderPipeline.h"
#include "render/CWatermarkCompositor.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {
const QColor ground(128, 128, 128);
const QSize shownAt(300, 300);

// Grey with a red block in the top-left quarter, so a turn or a flip shows where the block went.
QImage photo(int width, int height, const QColor &block = QColor(255, 0, 0))
{
    QImage image = flatImage(width, height, ground);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 4, height / 4, block);
    return image;
}

// Where two pictures of the same size differ by more than the tolerance in any channel.
QRect changed(const QImage &a, const QImage &b, int tolerance = 40)
{
    QRect bounds;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance
                || qAbs(qBlue(p) - qBlue(q)) > tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

double meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

bool nearEdges(const QRect &a, const QRect &b, int pixels)
{
    return qAbs(a.left() - b.left()) <= pixels && qAbs(a.top() - b.top()) <= pixels
        && qAbs(a.right() - b.right()) <= pixels && qAbs(a.bottom() - b.bottom()) <= pixels;
}
} // namespace

class TestPreviewSnapshot : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString &name, const QImage &image)
    {
        const QString path = m_dir.filePath(name);
        writeImage(image, path);
        return path;
    }

    // The full-size render with the watermarks, made smaller only at the end: what a preview stands for.
    static QImage fullRenderShown(const CImageInfo &info, const QString &path, const CWatermark *edited)
    {
        QImage image = CRenderPipeline::renderFile(&info, path, CRenderPipeline::SkipWatermarks);
        CWatermarkCompositor::drawWatermarksWithEdited(&info, edited, &image);
        return image.scaled(shownAt, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    }

    static QImage baseShown(const CImageInfo &info, const QString &path)
    {
        QImage image = CRenderPipeline::renderFile(&info, path, CRenderPipeline::SkipWatermarks);
        return image.scaled(shownAt, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void init() { CPictureCache::clear(); }

    // The preview is drawn at the size shown on a picture decoded at that size, yet shows what the full
    // render shows: the same turn, the same watermarks at the same places and sizes.
    void previewAtShownSizeMatchesTheFullRenderMadeSmaller_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("plain") << QString();
        QTest::newRow("turned and flipped") << QStringLiteral("turn");
        QTest::newRow("resized") << QStringLiteral("resize");
        QTest::newRow("enlarged") << QStringLiteral("enlarge");
        QTest::newRow("frame") << QStringLiteral("frame");
        // Made on the smaller picture when it maps each pixel on its own; on the full one when it does not.
        QTest::newRow("effect") << QStringLiteral("effect");
        QTest::newRow("effect of each pixel") << QStringLiteral("grayscale");
        QTest::newRow("effect over neighbours") << QStringLiteral("blur");
        QTest::newRow("tiled text") << QStringLiteral("tile");
    }
    void previewAtShownSizeMatchesTheFullRenderMadeSmaller()
    {
        QFETCH(QString, edit);
        const QString path = write(QStringLiteral("photo.png"), photo(1200, 800));
        CImageInfo info;
        info.setFilePath(path);
        if (edit == QLatin1String("turn")) {
            info.setRotateAngle(90);
            info.setFlipHorizontal(true);
        } else if (edit == QLatin1String("resize")) {
            info.setDestWidth(900);
            info.setDestHeight(450);
        } else if (edit == QLatin1String("enlarge")) {
            info.setDestWidth(1600);
            info.setDestHeight(1000);
        } else if (edit == QLatin1String("frame")) {
            info.setFrameSettingChanged(true);
            info.setFrameMode(4);
            info.setFrameColor(Qt::white);
            info.setFrameSize(40);
        } else if (edit == QLatin1String("effect")) {
            info.setEffectType(CEffects::Invert);
        } else if (edit == QLatin1String("grayscale")) {
            info.setEffectType(CEffects::Grayscale);
        } else if (edit == QLatin1String("blur")) {
            info.setEffectType(CEffects::Blur);
        }
        auto logo = QSharedPointer<CImageWatermark>::create();
        logo->setImageWatermark(true);
        logo->setWatermarkSrcFile(write(QStringLiteral("logo.png"), flatImage(160, 80, QColor(0, 0, 255))));
        logo->setAlign(9);
        logo->setOpacity(10);
        info.addWatermark(logo);
        CTextWatermark text;
        text.setTextWatermark(true);
        text.setText(QStringLiteral("Pelican"));
        text.setFontSize(120);
        text.setOpacity(10);
        text.setAlign(5);
        if (edit == QLatin1String("tile"))
            text.setMode(CWatermark::TileMode);

        CPreviewSnapshot snapshot(path, &info, &text);
        snapshot.setMaxSize(shownAt);
        QString error;
        const QImage preview = snapshot.render(&error).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QImage expected = fullRenderShown(info, path, &text);
        QCOMPARE(preview.size(), expected.size());
        QVERIFY2(meanDifference(preview, expected) < 3.0, qPrintable(QString::number(meanDifference(preview, expected))));
        // The watermarks' ink lies where the full render puts it, to a pixel or two of the smaller picture.
        const QImage base = baseShown(info, path);
        const QRect ink = changed(preview, base);
        const QRect expectedInk = changed(expected, base);
        QVERIFY(!expectedInk.isEmpty());
        QVERIFY2(nearEdges(ink, expectedInk, 2),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                                .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                .arg(expectedInk.x()).arg(expectedInk.y()).arg(expectedInk.width()).arg(expectedInk.height())));
        // Drawn again on the kept picture, the next preview is the same.
        QCOMPARE(CPreviewSnapshot(snapshot).render().convertToFormat(QImage::Format_RGB32), preview);
    }

    // The kept picture beneath the watermarks is never shown for a photo whose file or edits changed since.
    void keptPictureFollowsTheFileAndTheEdits()
    {
        const QString path = write(QStringLiteral("changing.png"), photo(1200, 800));
        CImageInfo info;
        info.setFilePath(path);
        auto render = [&] {
            CPreviewSnapshot snapshot(path, &info);
            snapshot.setMaxSize(shownAt);
            return snapshot.render().convertToFormat(QImage::Format_RGB32);
        };
        const QImage first = render();
        QCOMPARE(first.size(), QSize(300, 200));
        QCOMPARE(QColor(first.pixel(10, 10)), QColor(255, 0, 0));

        // A file replaced by another picture of the same size.
        writeImage(photo(1200, 800, QColor(0, 255, 0)), path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(QColor(render().pixel(10, 10)), QColor(0, 255, 0));

        // A turn made after the last preview.
        info.setRotateAngle(90);
        const QImage turned = render();
        QCOMPARE(turned.size(), QSize(200, 300));
        QCOMPARE(QColor(turned.pixel(190, 10)), QColor(0, 255, 0));

        // A file that went away: no picture, and the reason.
        QVERIFY(QFile::remove(path));
        QString error;
        CPreviewSnapshot gone(path, &info);
        gone.setMaxSize(shownAt);
        QVERIFY(gone.render(&error).isNull());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestPreviewSnapshot)
#include "tst_previewsnapshot.moc"
