/*
 * Sends one photo through two routes, the image pipeline in a single call and the pixmap steps one
 * by one, and requires equal pixels. Both routes read the same record, which belongs to the tile,
 * so it must be filled in before either runs. The frame preview, macro expansion and text
 * watermark are then checked on that record.
 */
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"

#include <QPixmap>
#include <QTest>

using namespace TestFixtures;

// The pixmap steps under their shared names reach the same core work as the image pipeline.
class TestRenderWrappers : public QObject
{
    Q_OBJECT

private slots:
    void pixmapStepsMatchTheImagePipeline()
    {
        CLibraryItemThumbnail tile;
        CViewerThumbnail viewer(&tile);
        CImageInfo *info = tile.getImageInfo();
        info->setEffectType(2);
        info->setFrameSettingChanged(true);
        auto text = QSharedPointer<CTextWatermark>::create();
        text->setTextWatermark(true);
        text->setText(QStringLiteral("#C #F1"));
        info->setFileName(QStringLiteral("pier.jpg"));
        info->addWatermark(text);

        const QImage photo = markerImage(240, 160);
        QImage expected = photo;
        CRenderPipeline::renderEffectFrameAndWatermarks(info, &expected, CRenderPipeline::FullRender);

        QPixmap picture = QPixmap::fromImage(photo);
        // The order effect, frame, watermarks matters, as each step draws on the result of the one
        // before.
        CUtils::applyEffect(info, &picture);
        CUtils::applyFrame(info, &picture);
        CUtils::applyWatermarks(info, &picture, false);
        // QImage counts images of different formats as unequal, hence the conversion first.
        QCOMPARE(picture.toImage().convertToFormat(expected.format()), expected);

        // The frame preview draws the record's frame even when it is not applied.
        info->setFrameSettingChanged(false);
        QPixmap preview = QPixmap::fromImage(photo);
        CUtils::applyFramePreview(&viewer, &preview);
        // Pixel (2, 80) is at the left edge, halfway down the 160 rows, so it falls on the frame.
        QCOMPARE(preview.toImage().pixel(2, 80), QColor(Qt::white).rgb());

        QCOMPARE(CUtils::expandTextMacros(info, text.data()), QString(QChar(0x00A9)) + QStringLiteral(" pier.jpg"));
        QCOMPARE(CUtils::renderTextWatermark(text.data(), info).toImage(),
                 CUtils::renderTextWatermarkImage(text.data(), info).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

QTEST_MAIN(TestRenderWrappers)
#include "tst_renderwrappers.moc"
