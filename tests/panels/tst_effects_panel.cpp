// The effects panel: its tiles, the effect a click puts on the photo's record and the preview it renders
// beside the window.
#include "BusyThreadPool.h"
#include "CancelOnProgress.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "panels/CEffectsLabel.h"
#include "panels/CEffectsWidget.h"
#include "widgets/CAlertSheetWidget.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace TestFixtures;

namespace {
const QList<CEffectsLabel *> &tiles(const CEffectsWidget &panel)
{
    return panel.effectLabels();
}

// The captions under the tiles, in tile order (those of earlier tiles are hidden on their way out).
QStringList captions(const CEffectsWidget &panel)
{
    QStringList texts;
    for (const QLabel *caption : panel.findChildren<QLabel *>()) {
        if (!caption->isHidden() && caption->pixmap().isNull())
            texts.append(caption->text());
    }
    return texts;
}

int markedTile(const CEffectsWidget &panel)
{
    for (const CEffectsLabel *tile : panel.effectLabels()) {
        if (tile->isSelected())
            return tile->getEffectIndex();
    }
    return -1;
}

QPushButton *button(const CEffectsWidget &panel, const char *name)
{
    return panel.findChild<QPushButton *>(QLatin1String(name));
}

void clickTile(const CEffectsWidget &panel, int effect)
{
    QTest::mouseClick(tiles(panel).at(effect), Qt::LeftButton);
}

// Only keeps a broken run from hanging; nothing here is timed.
constexpr int Wait = 60000;

// Waits for the tiles of the last loadEffectLabels.
bool tilesLoaded(const CEffectsWidget &panel)
{
    return QTest::qWaitFor([&] { return !panel.loadingTiles(); }, Wait);
}

// The panel opened on the first photo as the workspace opens it, and shown, with its tiles and preview.
void openOn(CEffectsWidget &panel, const SelectedPhotos &photos)
{
    panel.setSelectedImage(photos.entry(0));
    panel.loadEffectLabels(photos.path(0));
    panel.selectCurrentEffect(photos.tile(0));
    panel.show();
    QVERIFY(tilesLoaded(panel));
    QVERIFY(QTest::qWaitFor([&] { return !panel.isRendering(); }, Wait));
}

QImage tileImage(const CEffectsWidget &panel, int effect)
{
    return tiles(panel).at(effect)->picture().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestEffectsPanel : public QObject
{
    Q_OBJECT
private slots:
    void oneTilePerEffect();
    void opensOnThePhotosEffect();
    void aTileClickPreviewsItsEffect();
    void applyKeepsTheEffect();
    void aRenderBesideTheWindowIsCancelled();
};

void TestEffectsPanel::oneTilePerEffect()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Effects"));
    QCOMPARE(panel.selectedEffect(), 23);
    QCOMPARE(panel.appliedEffect(), 23);
    panel.loadEffectLabels(photos.path(0));
    panel.loadEffectLabels(photos.path(0));
    QVERIFY(tilesLoaded(panel));

    QCOMPARE(tiles(panel).size(), 24);
    const QStringList texts = captions(panel);
    QCOMPARE(texts.size(), 24);
    QCOMPARE(texts.first(), QStringLiteral("Oil Painting"));
    QCOMPARE(texts.last(), QStringLiteral("Original"));
    // Each tile shows what the render engine gives the photo; the last one the photo itself.
    QImage thumbnail = markerImage(300, 200).scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QCOMPARE(tileImage(panel, 2), CUtils::effectImage(2, thumbnail).convertToFormat(QImage::Format_RGB32));
    QCOMPARE(tileImage(panel, 23), thumbnail.convertToFormat(QImage::Format_RGB32));
    // The filter of a number works on the thumbnail as PNG bytes; there is none beyond the 24.
    const QByteArray png = CUtils::imageToPNGByteArray(thumbnail);
    QCOMPARE(CEffectsWidget::applyEffect(5, png), CUtils::effectImage(5, thumbnail));
    QVERIFY(CEffectsWidget::applyEffect(24, png).isNull());
    QVERIFY(CEffectsWidget::applyEffect(-1, png).isNull());
    QVERIFY(CEffectsWidget::applyEffect(5, QByteArray("no picture")).isNull());

    // A picture that cannot be read leaves the panel without tiles.
    panel.loadEffectLabels(photos.folder() + QStringLiteral("/missing.png"));
    QVERIFY(tilesLoaded(panel));
    QCOMPARE(tiles(panel).size(), 0);
}

void TestEffectsPanel::opensOnThePhotosEffect()
{
    SelectedPhotos photos;
    CViewerThumbnail *view = photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    panel.setSelectedImage(view);
    panel.loadEffectLabels(photos.path(0));
    QVERIFY(tilesLoaded(panel));
    QVERIFY(!button(panel, "applyBtn")->isEnabled());

    photos.record(0)->setEffectType(5);
    panel.setSelectedImage(view);
    QVERIFY(button(panel, "applyBtn")->isEnabled());
    QSignalSpy preview(&panel, &CEffectsWidget::updatePreviewImage);
    panel.selectCurrentEffect(photos.tile(0));
    QCOMPARE(markedTile(panel), 5);
    QCOMPARE(panel.appliedEffect(), 5);
    // The preview gets the photo rendered with all its edits, its effect included.
    QVERIFY(preview.wait(Wait));
    QCOMPARE(preview.count(), 1);
    const QImage shown = preview.at(0).at(0).value<QImage>();
    QCOMPARE(shown.size(), QSize(300, 200));
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             CUtils::effectImage(5, markerImage(300, 200)).convertToFormat(QImage::Format_RGB32));

    // No larger than the workspace shows it: the effect on the whole photo, made smaller.
    panel.setPreviewSize(QSize(150, 150));
    panel.selectCurrentEffect(photos.tile(0));
    QVERIFY(preview.wait(Wait));
    QCOMPARE(preview.last().at(0).value<QImage>().size(), QSize(150, 100));
}

void TestEffectsPanel::aTileClickPreviewsItsEffect()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    openOn(panel, photos);
    QSignalSpy preview(&panel, &CEffectsWidget::updatePreviewImage);

    clickTile(panel, 10);
    QCOMPARE(photos.record(0)->getEffectType(), 10);
    QCOMPARE(panel.selectedEffect(), 10);
    QCOMPARE(panel.appliedEffect(), 23);
    QVERIFY(button(panel, "applyBtn")->isEnabled());
    QVERIFY(preview.wait(Wait));
    QCOMPARE(preview.count(), 1);

    // The tile already marked asks for nothing.
    clickTile(panel, 10);
    QCOMPARE(preview.count(), 1);
}

void TestEffectsPanel::applyKeepsTheEffect()
{
    SelectedPhotos photos;
    CViewerThumbnail *view = photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    openOn(panel, photos);
    view->show();

    clickTile(panel, 1);
    button(panel, "applyBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isRendering(), Wait);
    QCOMPARE(panel.appliedEffect(), 1);
    QCOMPARE(photos.record(0)->getEffectType(), 1);
    QCOMPARE(button(panel, "cancelBtn")->text(), QStringLiteral("Close"));
    QVERIFY(!button(panel, "applyBtn")->isEnabled());
    QVERIFY(view->findChild<QPushButton *>(QStringLiteral("imageMagick"))->isVisible());

    // Choosing "Original" and applying takes the mark off the photo's entry.
    clickTile(panel, 23);
    button(panel, "applyBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.isRendering(), Wait);
    QCOMPARE(photos.record(0)->getEffectType(), 23);
    QVERIFY(!view->findChild<QPushButton *>(QStringLiteral("imageMagick"))->isVisible());
    panel.loadEffectLabels(photos.path(0));
    QCOMPARE(button(panel, "cancelBtn")->text(), QStringLiteral("Cancel"));
    QVERIFY(tilesLoaded(panel));
}

// The chosen effect is rendered on the pool: with the pool held the window answers, the busy window comes
// with Cancel, and Cancel puts back the effect the photo had.
void TestEffectsPanel::aRenderBesideTheWindowIsCancelled()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    openOn(panel, photos);
    QSignalSpy preview(&panel, &CEffectsWidget::updatePreviewImage);
    BusyThreadPool busy;
    CancelOnProgress user(&panel, &busy);
    clickTile(panel, 10);
    QVERIFY(QTest::qWaitFor([&] { return user.pressed(); }, Wait));
    QVERIFY(user.turnsWhileHeld() > 1);
    QCOMPARE(user.label(), QStringLiteral("Applying..."));
    QVERIFY(!panel.isRendering());
    QCOMPARE(photos.record(0)->getEffectType(), 23);
    QCOMPARE(panel.selectedEffect(), 23);
    QCOMPARE(markedTile(panel), 23);
    QVERIFY(!button(panel, "applyBtn")->isEnabled());
    QCOMPARE(preview.count(), 0);
}

QTEST_MAIN(TestEffectsPanel)
#include "tst_effects_panel.moc"
