// The image and text watermark editors: the watermark they make, what their controls write into it, and
// what OK puts on the photos of the edit set.
#include "ModalDialogs.h"
#include "PanelControls.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "model/CWatermarkApplyFilter.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CPictureTileGrid.h"
#include "panels/CTextWatermarkWidget.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {
// The edit set of the OK tests: the current photo first, then photos of every shape.
void addPhotosOfEveryShape(SelectedPhotos &photos)
{
    // The order matters: the expected texts such as "1001" are read digit by digit against it, and
    // entry 0 is the one the tests hand to the editor as its current photo.
    photos.add(QStringLiteral("current-landscape.png"), markerImage(300, 200));
    photos.add(QStringLiteral("portrait.png"), markerImage(200, 300));
    photos.add(QStringLiteral("square.png"), markerImage(200, 200));
    photos.add(QStringLiteral("landscape.png"), markerImage(400, 300));
}

// Which photos hold the watermark, as a text of 0 and 1 in the edit set's order.
QString holders(const SelectedPhotos &photos, const CWatermark *watermark)
{
    QString text;
    for (int i = 0; i < photos.count(); ++i) {
        // Counts instead of stopping at the first match, so a photo holding the watermark twice
        // gives 2 and fails the comparison. Matching is by address: an equal copy counts as 0.
        int held = 0;
        for (const CWatermarkPtr &each : photos.record(i)->getWatermarks())
            held += each.data() == watermark ? 1 : 0;
        text += QString::number(held);
    }
    return text;
}

// The pointer a signal carried, whatever its watermark type.
const void *pointerOf(const QVariant &argument)
{
    // constData() points at the value stored in the variant, and that value is itself a pointer,
    // so one dereference gives the address carried. This avoids naming the type, but the argument
    // must hold a pointer.
    return *static_cast<const void *const *>(argument.constData());
}

QString savedWatermarks()
{
    return QString::fromUtf8(fileBytes(CUtils::getWatermarkSettingsFilePath()));
}

// Makes a watermark in the editor of that kind and presses OK with the apply-to choice; returns it.
CWatermark *createAndApply(QWidget &editor, const QString &kind, const QString &applyTo, CViewerThumbnail *current)
{
    // The casts are unchecked, so kind must agree with the editor's real type; anything but
    // "image" is taken as a text editor. The photo is set before the watermark is made.
    if (kind == QLatin1String("image")) {
        auto &image = static_cast<CImageWatermarkWidget &>(editor);
        image.setSelectedImage(current);
        image.createImageWatermark();
    } else {
        auto &text = static_cast<CTextWatermarkWidget &>(editor);
        text.setSelectedImage(current);
        text.createTextWatermark();
    }
    // Pressed after the watermark is made, so the choice falls on this watermark and not on one
    // edited before it.
    control<QRadioButton>(editor, applyTo)->click();
    control<QPushButton>(editor, QStringLiteral("btnApply"))->click();
    // Both branches must have one type for the conditional: the image pointer is cast to the base
    // explicitly, and the text pointer then converts by itself. The caller gets a plain pointer
    // and no ownership.
    return kind == QLatin1String("image") ? static_cast<CWatermark *>(static_cast<CImageWatermarkWidget &>(editor).editedWatermark())
                                          : static_cast<CTextWatermarkWidget &>(editor).editedWatermark();
}
} // namespace

// Each test builds its own photos and editors, but the picture folders and the saved-watermark
// file on disk are common to all of them. A test that depends on their content has to reset it
// first or run at the right point in the order below.
class TestWatermarkEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void imageEditorMakesAWatermark();
    void imageControlsWriteTheWatermark();
    void textEditorMakesAWatermark();
    void okPutsTheWatermarkOnThePhotosItSuits_data();
    void okPutsTheWatermarkOnThePhotosItSuits();
    void okAgainOnlyRefreshes();
    void editingShowsAWatermarkWithoutChangingIt();
    void aLoadedWatermarkIsAppliedAsItsOwnCopy();
    void okWithoutAPhotoDoesNothing();
    // Keep this after imageControlsWriteTheWatermark: it leaves a picture in the folder of
    // category 3, which that test expects to be empty, and Qt Test runs the slots in the order
    // they are declared.
    void addingAUserPicture();
};

void TestWatermarkEditors::initTestCase()
{
    // Has to come before the first spy: QSignalSpy keeps signal arguments as QVariants, and the
    // tests read the watermark pointers back out of them.
    registerWatermarkPointerTypes();
    CUtils::createPelicanstoneRootDirStructureIfNecessary();
}

void TestWatermarkEditors::imageEditorMakesAWatermark()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageWatermarkWidget editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("Image Watermark"));
    // The form's size, grown only where its texts need more room.
    QVERIFY(editor.width() >= 525 && editor.height() >= 430);
    QVERIFY(!editor.isVisible());
    // The built-in pictures are in their category folders.
    const QString folder = CUtils::getImageWatermarkDirPath();
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Symbols/watermark.png")));
    QCOMPARE(QDir(folder + QStringLiteral("/Stamps")).entryList(QDir::Files).size(), 12);

    // Attached ahead of both calls, so the single update counted below also shows that setting the
    // photo announces nothing and making the watermark announces it once.
    QSignalSpy updates(&editor, &CImageWatermarkWidget::updateImageWatermark);
    editor.setSelectedImage(photos.entry(0));
    editor.createImageWatermark();
    QCOMPARE(updates.count(), 1);
    auto *watermark = updates.at(0).at(0).value<CImageWatermark *>();
    QCOMPARE(watermark, editor.editedWatermark());
    QVERIFY(watermark->isImageWatermark());
    QCOMPARE(watermark->getAlign(), 1);
    QCOMPARE(QFileInfo(watermark->getWatermarkSrcFile()).fileName(), QStringLiteral("watermark.png"));
    // 2 is the apply-to-all mode, the same number the "all images" rows expect, so a new watermark
    // starts out suiting every photo.
    QCOMPARE(watermark->getWatermarkApplyMode(), 2);
    // A new one each time, and not on any photo until OK.
    editor.createImageWatermark();
    QVERIFY(editor.editedWatermark() != watermark);
    QVERIFY(photos.record(0)->getWatermarks().isEmpty());
}

void TestWatermarkEditors::imageControlsWriteTheWatermark()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createImageWatermark();
    CImageWatermark *watermark = editor.editedWatermark();
    // Attached after the watermark is made, so that first update is not part of the 12 counted at
    // the end.
    QSignalSpy updates(&editor, &CImageWatermarkWidget::updateImageWatermark);

    control<QPushButton>(editor, QStringLiteral("btnMiddleCenter"))->click();
    QCOMPARE(watermark->getAlign(), 5);
    control<QSpinBox>(editor, QStringLiteral("spinXOffset"))->setValue(15);
    // Upwards is positive for the user.
    control<QSpinBox>(editor, QStringLiteral("spinYOffset"))->setValue(10);
    QCOMPARE(watermark->getXOffset(), 15);
    QCOMPARE(watermark->getYOffset(), -10);
    control<QSpinBox>(editor, QStringLiteral("spinRotate"))->setValue(45);
    control<QSpinBox>(editor, QStringLiteral("spinOpacity"))->setValue(8);
    control<QSpinBox>(editor, QStringLiteral("spinXScale"))->setValue(250);
    control<QSpinBox>(editor, QStringLiteral("spinBrightness"))->setValue(-30);
    QCOMPARE(watermark->getRotateAngle(), 45);
    QCOMPARE(watermark->getOpacity(), 8);
    QCOMPARE(watermark->getEffectXScale(), 250);
    QCOMPARE(watermark->getBrightness(), -30);

    // A tiled watermark has no placement; a stretched one no offsets either.
    auto *mode = control<QComboBox>(editor, QStringLiteral("cmbMode"));
    // Index 1 tiles and index 2 stretches. Tiling disables the placement buttons but leaves the
    // offsets usable; only stretching disables those too.
    mode->setCurrentIndex(1);
    QCOMPARE(watermark->getMode(), 1);
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnTopLeft"))->isEnabled());
    QVERIFY(control<QSpinBox>(editor, QStringLiteral("spinXOffset"))->isEnabled());
    mode->setCurrentIndex(2);
    QVERIFY(!control<QSpinBox>(editor, QStringLiteral("spinXOffset"))->isEnabled());

    // Another category shows its pictures and gives the watermark the first; a tile gives it that one.
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(1);
    QCOMPARE(QFileInfo(watermark->getWatermarkSrcFile()).fileName(), QStringLiteral("stamp1.png"));
    // Looked up after the category change, while the grid shows the stamps. That folder holds 12
    // pictures, so tile 3, the fourth, exists.
    auto *pictures = control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"));
    QTest::mouseClick(pictures->tiles().at(3), Qt::LeftButton);
    QCOMPARE(watermark->getWatermarkSrcFile(), pictures->pictureAt(3));
    // An empty category leaves no picture, and nothing to apply.
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(3);
    QCOMPARE(watermark->getWatermarkSrcFile(), QString());
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnApply"))->isEnabled());

    // One update for each control used: the placement button, two offsets, rotation, opacity,
    // scale and brightness make 7, the two modes 9, the stamp category 10, the tile 11 and the
    // empty category 12. A control that announced itself twice would break the count.
    QCOMPARE(updates.count(), 12);
    for (const QVariantList &update : updates)
        QCOMPARE(update.at(0).value<CImageWatermark *>(), watermark);
}

void TestWatermarkEditors::textEditorMakesAWatermark()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget editor;
    QCOMPARE(editor.windowTitle(), QStringLiteral("Text Watermark"));
    QVERIFY(editor.width() >= 525 && editor.height() >= 405);
    // Attached before the watermark is made, unlike in the image test, so the final count includes
    // that first update.
    QSignalSpy updates(&editor, &CTextWatermarkWidget::updateTextWatermark);
    editor.setSelectedImage(photos.entry(0));
    editor.createTextWatermark();
    CTextWatermark *watermark = editor.editedWatermark();
    QCOMPARE(updates.count(), 1);
    QVERIFY(watermark->isTextWatermark());
    QCOMPARE(watermark->getFont().family(), QStringLiteral("Arial"));
    QCOMPARE(watermark->getFontSize(), 18);
    QCOMPARE(watermark->getAlign(), 1);
    QCOMPARE(watermark->getTextAlignment(), 0);
    QCOMPARE(control<QTextEdit>(editor, QStringLiteral("txtWatermark"))->toPlainText(),
             QStringLiteral("Type your desired text here!"));

    control<QTextEdit>(editor, QStringLiteral("txtWatermark"))->setPlainText(QStringLiteral("(c) #F1"));
    control<QComboBox>(editor, QStringLiteral("cmbSize"))->setCurrentText(QStringLiteral("36"));
    control<QPushButton>(editor, QStringLiteral("btnBold"))->click();
    control<QPushButton>(editor, QStringLiteral("btnAlignCenter"))->click();
    control<QPushButton>(editor, QStringLiteral("btnBottomRight"))->click();
    QCOMPARE(watermark->getText(), QStringLiteral("(c) #F1"));
    QCOMPARE(watermark->getFontSize(), 36);
    QVERIFY(watermark->getFontBold());
    // Two separate scales: getTextAlignment() is how the lines are set within the text, 0 at first
    // and 1 for centred, while getAlign() is the place on the photo, from 1 at first to 9 for the
    // bottom right.
    QCOMPARE(watermark->getTextAlignment(), 1);
    QCOMPARE(watermark->getAlign(), 9);
    // One update from making the watermark and one from each of the five controls: text, size,
    // bold, line alignment and placement.
    QCOMPARE(updates.count(), 6);
}

void TestWatermarkEditors::okPutsTheWatermarkOnThePhotosItSuits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("applyTo");
    QTest::addColumn<int>("applyMode");
    // Current landscape, portrait, square, landscape.
    QTest::addColumn<QString>("expected");
    // The third digit is the square photo, which only "all images" reaches: it counts as neither
    // portrait nor landscape. The portrait rows are the ones where the current photo itself is
    // passed over.
    for (const char *kind : {"image", "text"}) {
        QTest::addRow("%s, all images", kind) << kind << "rdoAllImages" << 2 << "1111";
        QTest::addRow("%s, portrait only", kind) << kind << "rdoPortraitImages" << 0 << "0100";
        QTest::addRow("%s, landscape only", kind) << kind << "rdoLandscapeImages" << 1 << "1001";
    }
}

void TestWatermarkEditors::okPutsTheWatermarkOnThePhotosItSuits()
{
    QFETCH(QString, kind);
    QFETCH(QString, applyTo);
    QFETCH(int, applyMode);
    QFETCH(QString, expected);
    SelectedPhotos photos;
    addPhotosOfEveryShape(photos);
    // Removes what earlier rows and tests stored, so an ID found in the file afterwards was
    // written by this OK.
    QFile::remove(CUtils::getWatermarkSettingsFilePath());
    std::unique_ptr<QWidget> editor;
    if (kind == QLatin1String("image"))
        editor = std::make_unique<CImageWatermarkWidget>();
    else
        editor = std::make_unique<CTextWatermarkWidget>();
    // The two signals carry different pointer types, so no single member pointer could be picked
    // at run time; the string form of SIGNAL() allows the choice. The signatures must match the
    // declarations, since they are only checked when the spy connects.
    QSignalSpy added(editor.get(), kind == QLatin1String("image") ? SIGNAL(addImageWatermark(CImageWatermark *))
                                                                   : SIGNAL(addTextWatermark(CTextWatermark *)));

    CWatermark *watermark = createAndApply(*editor, kind, applyTo, photos.entry(0));

    // One object shared by every photo that took it.
    QCOMPARE(holders(photos, watermark), expected);
    QCOMPARE(CWatermarkApplyFilter::applyModeOf(watermark), applyMode);
    // A new watermark gets its list row even when the current photo did not take it.
    QCOMPARE(added.count(), 1);
    // One side comes from a derived pointer and the other from the CWatermark base, so their
    // addresses agree only while the base sits at the start of the object.
    QCOMPARE(pointerOf(added.at(0).at(0)), static_cast<const void *>(watermark));
    // The saved-watermark store holds the current photo's watermarks.
    QCOMPARE(savedWatermarks().contains(watermark->getWatermarkID()), expected.startsWith(QLatin1Char('1')));
}

void TestWatermarkEditors::okAgainOnlyRefreshes()
{
    SelectedPhotos photos;
    addPhotosOfEveryShape(photos);
    CImageWatermarkWidget editor;
    CWatermark *watermark = createAndApply(editor, QStringLiteral("image"), QStringLiteral("rdoLandscapeImages"),
                                           photos.entry(0));
    // Both spies start after the first OK, so they see only what the second one sends: no new list
    // row, one refresh.
    QSignalSpy added(&editor, &CImageWatermarkWidget::addImageWatermark);
    QSignalSpy refreshed(&editor, &CImageWatermarkWidget::updateImageWatermarkListWidget);

    // A watermark already on the current photo is only refreshed: it takes the apply-to choice now made,
    // yet no other photo is touched and the saved-watermark store is not written again.
    const QByteArray stored = fileBytes(CUtils::getWatermarkSettingsFilePath());
    control<QRadioButton>(editor, QStringLiteral("rdoAllImages"))->click();
    control<QPushButton>(editor, QStringLiteral("btnApply"))->click();
    // Had the second OK gone round the photos again with the new choice, this would read "1111".
    // Only the mode stored in the watermark moves, from 1 to 2.
    QCOMPARE(holders(photos, watermark), QStringLiteral("1001"));
    QCOMPARE(static_cast<CImageWatermark *>(watermark)->getWatermarkApplyMode(), 2);
    QCOMPARE(fileBytes(CUtils::getWatermarkSettingsFilePath()), stored);
    QCOMPARE(added.count(), 0);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.at(0).at(0).value<CWatermark *>(), watermark);

    // A photo dropping it leaves it alive for the others.
    photos.record(0)->removeWatermark(watermark);
    // The current photo's digit drops to 0 while the last photo keeps its 1. Reading the watermark
    // through that photo below needs the object to be still alive.
    QCOMPARE(holders(photos, watermark), QStringLiteral("0001"));
    QVERIFY(photos.record(3)->getWatermarkAt(0)->isImageWatermark());
}

void TestWatermarkEditors::editingShowsAWatermarkWithoutChangingIt()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    auto held = QSharedPointer<CTextWatermark>::create();
    held->setTextWatermark(true);
    held->setText(QStringLiteral("Held"));
    // Stored with the sign opposite to what the user sees: the spin box is expected to show 10 for
    // it. Showing must turn the sign without altering the stored value.
    held->setYOffset(-10);
    held->setWatermarkApplyMode(1);
    photos.record(0)->addWatermark(held);
    CTextWatermarkWidget editor;
    QSignalSpy updates(&editor, &CTextWatermarkWidget::updateTextWatermark);

    // Filling the controls changes their values, which would normally write to the watermark and
    // announce it. The zero count and the unchanged offset below show that neither gets out while
    // it is being shown.
    editor.editTextWatermark(held.data());
    QCOMPARE(editor.editedWatermark(), held.data());
    QCOMPARE(control<QTextEdit>(editor, QStringLiteral("txtWatermark"))->toPlainText(), QStringLiteral("Held"));
    QCOMPARE(control<QSpinBox>(editor, QStringLiteral("spinYOffset"))->value(), 10);
    QVERIFY(control<QRadioButton>(editor, QStringLiteral("rdoLandscapeImages"))->isChecked());
    QCOMPARE(held->getYOffset(), -10);
    QCOMPARE(updates.count(), 0);
    // Opening with a backup does announce the watermark, once, where plain editing stayed silent.
    editor.editTextWatermarkWithBackup(held.data());
    QCOMPARE(updates.count(), 1);

    // Another watermark shown by updateUI is the one the controls edit from then on.
    auto other = QSharedPointer<CTextWatermark>::create();
    other->setTextWatermark(true);
    photos.record(0)->addWatermark(other);
    editor.updateUI(other.data());
    // The text goes to the watermark shown last. The one opened before it stays on the photo with
    // its own text, which the last comparison checks.
    control<QTextEdit>(editor, QStringLiteral("txtWatermark"))->setPlainText(QStringLiteral("Other"));
    QCOMPARE(other->getText(), QStringLiteral("Other"));
    QCOMPARE(held->getText(), QStringLiteral("Held"));
}

void TestWatermarkEditors::aLoadedWatermarkIsAppliedAsItsOwnCopy()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    // A watermark read from a project file, held by the caller alone.
    auto loaded = QSharedPointer<CImageWatermark>::create();
    loaded->setImageWatermark(true);
    loaded->setWatermarkSrcFile(QStringLiteral("/pictures/logo.png"));
    loaded->setAlign(7);
    CImageWatermarkWidget editor;
    QSignalSpy added(&editor, &CImageWatermarkWidget::addImageWatermark);
    editor.loadImageWatermark(loaded.data());
    // The photo is set only after loading, so choosing a photo must not discard the loaded
    // watermark.
    editor.setSelectedImage(photos.entry(0));
    // Calls the slot directly, so the outcome does not depend on whether btnApply is enabled.
    editor.onClickOK();

    QCOMPARE(added.count(), 1);
    auto *applied = added.at(0).at(0).value<CImageWatermark *>();
    QCOMPARE(photos.record(0)->getWatermarks().size(), 1);
    QCOMPARE(photos.record(0)->getWatermarkAt(0).data(), applied);
    // The copy keeps the ID of its source, so the ID alone does not tell the two objects apart;
    // the pointer does.
    QCOMPARE(applied->getWatermarkID(), loaded->getWatermarkID());
    QCOMPARE(applied->getWatermarkSrcFile(), QStringLiteral("/pictures/logo.png"));
    QCOMPARE(applied->getAlign(), 7);
    // The copy outlives the caller's watermark.
    loaded.reset();
    QCOMPARE(editor.editedWatermark(), applied);
    QCOMPARE(photos.record(0)->getWatermarkAt(0)->getAlign(), 7);
}

void TestWatermarkEditors::okWithoutAPhotoDoesNothing()
{
    CImageWatermarkWidget image;
    QSignalSpy imageAdded(&image, &CImageWatermarkWidget::addImageWatermark);
    // Three incomplete states are tried in turn: neither photo nor watermark, a watermark without
    // a photo, and, in the text editor below, a photo without a watermark. None may send an added
    // signal.
    image.onClickOK();
    image.createImageWatermark();
    image.onClickOK();
    QCOMPARE(imageAdded.count(), 0);

    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget text;
    QSignalSpy textAdded(&text, &CTextWatermarkWidget::addTextWatermark);
    text.setSelectedImage(photos.entry(0));
    text.onClickOK();
    QCOMPARE(textAdded.count(), 0);
    QVERIFY(photos.record(0)->getWatermarks().isEmpty());
}

void TestWatermarkEditors::addingAUserPicture()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    // Deleted with its contents when the test ends; the copy made by the editor lies outside it.
    QTemporaryDir mine;
    const QString logo = mine.filePath(QStringLiteral("logo.png"));
    writeImage(markerImage(64, 32), logo);
    CImageWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createImageWatermark();
    // Index 3 is the Business folder. It has to be empty at this point, or the grid would hold
    // more than the one tile expected below.
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(3);

    // Has to be arranged before the click: the file dialog is modal, so click() does not return
    // until the dialog has been answered.
    ModalDialogs::pickFileInNextDialog(logo);
    control<QPushButton>(editor, QStringLiteral("btnAdd"))->click();

    // The picture is the category's own now, named as the user's, and the watermark shows it.
    const QString added = CUtils::getImageWatermarkDirPath() + QStringLiteral("/Business/UserAddImage#logo.png");
    // Equal bytes mean the file was copied as it is, not decoded and saved again.
    QCOMPARE(fileBytes(added), fileBytes(logo));
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), added);
    QCOMPARE(control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"))->count(), 1);
    // With the category empty, OK was disabled for want of a picture; the added one makes the
    // watermark applicable again.
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnApply"))->isEnabled());
    // The next Add starts in the folder the picture came from.
    QCOMPARE(CUtils::getAppSetting(QStringLiteral("ImageWatermarkPath"), QStringLiteral("ImageWatermarkFolderPath")),
             mine.path());
}

QTEST_MAIN(TestWatermarkEditors)
#include "tst_watermark_editors.moc"
