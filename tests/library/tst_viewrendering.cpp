/*
 * Checks that the CUtils render calls, handed a viewer entry, apply the edits held in the image
 * info of the library item behind it. The cases cover pending rotation, a null or deleted item,
 * and a render from a file on disk. Results are read from image sizes and corner colours.
 */
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

class TestViewRendering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryPointsReachTheTilesRecord();
    void missingTileOrPictureChangesNothing();
    void printRenderReadsTheTilesFile();
};

void TestViewRendering::entryPointsReachTheTilesRecord()
{
    CLibraryItemThumbnail item;
    item.getImageInfo()->setRotateAngle(90);
    CViewerThumbnail viewer(&item);

    QPixmap picture = QPixmap::fromImage(markerImage(64, 48));
    CUtils::applyEditPipelineToPixmap(&viewer, &picture, CUtils::FullRender);
    // The signature reads top-left, top-right, bottom-left, bottom-right: the unedited marker is
    // rgby, and a 90 degree clockwise turn brings bottom-left b to the front, giving bryg.
    QCOMPARE(cornerSignature(picture.toImage()), QStringLiteral("bryg"));

    QImage image = markerImage(64, 48);
    CUtils::applyEditPipelineToImage(&viewer, &image, CUtils::RotatePreview);
    // RotatePreview leaves the recorded angle unapplied, so the corners keep their order.
    QCOMPARE(cornerSignature(image), QStringLiteral("rgby"));

    QPixmap baked = QPixmap::fromImage(markerImage(64, 48));
    CUtils::bakeRotationAndFlip(&viewer, &baked, CUtils::FullRender);
    QCOMPARE(baked.size(), QSize(48, 64));
    // Baking turns the pixels and moves the angle from pending to saved; a pending 90 left behind
    // would turn the picture twice.
    QCOMPARE(item.getImageInfo()->getRotateAngle(), 0);
    QCOMPARE(item.getImageInfo()->getSavedRotateAngle(), 90);
}

void TestViewRendering::missingTileOrPictureChangesNothing()
{
    QPixmap picture = QPixmap::fromImage(markerImage(64, 48));
    CUtils::applyEditPipelineToPixmap(nullptr, &picture, 0);
    QCOMPARE(picture.size(), QSize(64, 48));

    auto *item = new CLibraryItemThumbnail;
    item->getImageInfo()->setRotateAngle(90);
    CViewerThumbnail viewer(item);
    delete item;  // the photo was deleted while its entry is still shown
    CUtils::applyEditPipelineToPixmap(&viewer, &picture, 0);
    // An applied rotation would have given 48x64.
    QCOMPARE(picture.size(), QSize(64, 48));
    QVERIFY(CUtils::renderLibraryItem(&viewer).isNull());

    QPixmap empty;
    CUtils::rotatePixmap(&empty, 90);
    QVERIFY(empty.isNull());
}

void TestViewRendering::printRenderReadsTheTilesFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("print.png"));
    writeImage(markerImage(64, 48), path);
    CLibraryItemThumbnail item;
    item.setImagePath(path);
    item.getImageInfo()->setFlipHorizontal(true);
    CViewerThumbnail viewer(&item);
    const QPixmap page = CUtils::renderLibraryItem(&viewer);
    // A horizontal flip swaps each row's corners: rg becomes gr, by becomes yb.
    QCOMPARE(cornerSignature(page.toImage()), QStringLiteral("gryb"));
}

QTEST_MAIN(TestViewRendering)
#include "tst_viewrendering.moc"
