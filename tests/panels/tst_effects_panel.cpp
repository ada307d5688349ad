// The effects panel: its tiles, the effect a click puts on the photo's record and the preview it asks for.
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
#include <QTimer>

#include <functional>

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

// The panel opened on the first photo as the workspace opens it, and shown.
void openOn(CEffectsWidget &panel, const SelectedPhotos &photos)
{
    panel.setSelectedImage(photos.entry(0));
    panel.loadEffectLabels(photos.path(0));
    panel.selectCurrentEffect(photos.tile(0));
    panel.show();
}

// The texts of the progress boxes shown while it watches.
class ProgressWatch : public QObject
{
public:
    // onShow runs when a box shows.
    explicit ProgressWatch(std::function<void()> onShow = {})
        : m_onShow(std::move(onShow))
    {
        qApp->installEventFilter(this);
    }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *progress = qobject_cast<QProgressDialog *>(watched); progress && event->type() == QEvent::Show) {
            shown << progress->labelText() + QLatin1Char('|') + progress->objectName();
            if (m_onShow)
                m_onShow();
        }
        return false;
    }

private:
    std::function<void()> m_onShow;
};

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
    void applyPressedWhileApplyingIsHonoured();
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
    QCOMPARE(tiles(panel).size(), 0);
}

void TestEffectsPanel::opensOnThePhotosEffect()
{
    SelectedPhotos photos;
    CViewerThumbnail *view = photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    panel.setSelectedImage(view);
    panel.loadEffectLabels(photos.path(0));
    QVERIFY(!button(panel, "applyBtn")->isEnabled());

    photos.record(0)->setEffectType(5);
    panel.setSelectedImage(view);
    QVERIFY(button(panel, "applyBtn")->isEnabled());
    QSignalSpy preview(&panel, &CEffectsWidget::updatePreviewImage);
    panel.selectCurrentEffect(photos.tile(0));
    QCOMPARE(markedTile(panel), 5);
    QCOMPARE(panel.appliedEffect(), 5);
    // The preview gets the photo as its file holds it, to render with all its edits.
    QCOMPARE(preview.count(), 1);
    QCOMPARE(preview.at(0).at(0).value<QImage>().size(), QSize(300, 200));
}

void TestEffectsPanel::aTileClickPreviewsItsEffect()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    openOn(panel, photos);
    QSignalSpy preview(&panel, &CEffectsWidget::updatePreviewImage);

    ProgressWatch progress;
    clickTile(panel, 10);
    QCOMPARE(progress.shown, QStringList{QStringLiteral("Applying...|progress")});
    QVERIFY(panel.findChildren<QProgressDialog *>().isEmpty());
    QCOMPARE(photos.record(0)->getEffectType(), 10);
    QCOMPARE(panel.selectedEffect(), 10);
    QCOMPARE(panel.appliedEffect(), 23);
    QCOMPARE(preview.count(), 1);
    QVERIFY(button(panel, "applyBtn")->isEnabled());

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
    QCOMPARE(panel.appliedEffect(), 1);
    QCOMPARE(photos.record(0)->getEffectType(), 1);
    QCOMPARE(button(panel, "cancelBtn")->text(), QStringLiteral("Close"));
    QVERIFY(!button(panel, "applyBtn")->isEnabled());
    QVERIFY(view->findChild<QPushButton *>(QStringLiteral("imageMagick"))->isVisible());

    // Choosing "Original" and applying takes the mark off the photo's entry.
    clickTile(panel, 23);
    button(panel, "applyBtn")->click();
    QCOMPARE(photos.record(0)->getEffectType(), 23);
    QVERIFY(!view->findChild<QPushButton *>(QStringLiteral("imageMagick"))->isVisible());
    panel.loadEffectLabels(photos.path(0));
    QCOMPARE(button(panel, "cancelBtn")->text(), QStringLiteral("Cancel"));
}

void TestEffectsPanel::applyPressedWhileApplyingIsHonoured()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CEffectsWidget panel;
    openOn(panel, photos);
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QPushButton *apply = button(panel, "applyBtn");
    QVERIFY(!apply->isEnabled());

    // The user presses Apply as soon as the "Applying..." box is up, through the window system as a real
    // press comes.
    bool pressed = false;
    QTimer press;
    press.setSingleShot(true);
    connect(&press, &QTimer::timeout, &panel, [&] {
        QTest::mouseClick(panel.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          apply->mapTo(&panel, apply->rect().center()));
        pressed = true;
    });
    ProgressWatch progress([&] { press.start(0); });
    clickTile(panel, 10);
    QTRY_VERIFY(pressed);
    QCOMPARE(progress.shown.size(), 1);
    QCOMPARE(panel.appliedEffect(), 10);
    QCOMPARE(photos.record(0)->getEffectType(), 10);
    QCOMPARE(button(panel, "cancelBtn")->text(), QStringLiteral("Close"));

    // Applied: the panel closes without asking.
    QVERIFY(panel.close());
    QVERIFY(!panel.isVisible());
    for (const QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<const CAlertSheetWidget *>(window) || !window->isVisible());
}

QTEST_MAIN(TestEffectsPanel)
#include "tst_effects_panel.moc"
