// The EXIF information dialog (its values, its steps through the selected photos, opened from an entry's EXIF
// link) and the image viewer, including photos deleted while either is open.

#include "ExifFixtures.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"
#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewEXIFInformation.h"
#include "library/CViewerThumbnail.h"
#include "library/Viewer.h"
#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "widgets/CLinkLable.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A label that isn't found yields a text with its object name, so the failed comparison prints
// which name was wrong instead of dereferencing null.
QString valueText(const QWidget &dialog, const char *valueLabel)
{
    auto *label = dialog.findChild<QLabel *>(QLatin1String(valueLabel));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(valueLabel));
}

// Returns null when the dialog has no button of that object name. Callers use the result without
// checking, so the names must match the form.
QPushButton *button(const QWidget &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// The colour in the middle of what the viewer shows; invalid when it shows no picture.
QColor shownColour(const Viewer &viewer)
{
    const QPixmap shown = viewer.findChild<QLabel *>("lblImageViewer")->pixmap();
    if (shown.isNull())
        return QColor();
    const QImage image = shown.toImage();
    // One pixel is enough because the colour photos are flat. In a 40 by 30 picture it is the
    // pixel at (20, 15).
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Each channel may be off by up to 39. The photo colours differ by 255 in at least one channel, so
// none can pass for another. The validity check comes first because an invalid colour reads as
// zeros and would otherwise match a dark one.
bool shows(const Viewer &viewer, const QColor &expected)
{
    const QColor colour = shownColour(viewer);
    return colour.isValid() && qAbs(colour.red() - expected.red()) < 40 && qAbs(colour.green() - expected.green()) < 40
        && qAbs(colour.blue() - expected.blue()) < 40;
}

} // namespace

// Drives the EXIF dialog and the viewer over real tiles and entries. The image files are written
// once and reused by the cases, while tiles, entries and the model's selection are rebuilt for
// each case and dropped in cleanup(). Most cases call selectPhotos() and then destroy single tiles
// or entries through the owning vectors, which leaves a null in the slot so that the other indexes
// still match the photo order.
class ExifDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void dialogShowsRecordValues_data();
    void dialogShowsRecordValues();
    void stepsStopAtTheEnds_data();
    void stepsStopAtTheEnds();
    void exifLinkOpensDialogAndStepsReachTheWorkspace();
    void deletedPhotosWhileDialogIsOpen();
    void entryDeletedWhileItsDialogRuns();

    void viewerStepsThroughPhotos();
    void viewerWithOnePhoto();
    void viewerFollowsDeletedPhotos();
    void viewerShowsTurnedPhotoUpright();

private:
    // Tiles for photos a, b, c and d, each selected with an entry in the application model in that order.
    void selectPhotos(int count);

    // Deletes the directory and the images in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_tagged;
    QList<QString> m_colourPhotos;
    const QList<QColor> m_colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    std::vector<std::unique_ptr<CLibraryItemThumbnail>> m_tiles;
    // Entries point at tiles, so they are declared after them: members are destroyed in reverse
    // order and the entries go first.
    std::vector<std::unique_ptr<CViewerThumbnail>> m_entries;
};

void ExifDialogsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tagged = m_dir.filePath("tagged.jpg");
    ExifFixtures::writeTaggedJpeg(m_tagged);
    // Name and colour share an index: a.png is red, b.png green, c.png blue and d.png yellow. The
    // viewer cases rely on this pairing to tell which photo is shown.
    const QStringList names{"a.png", "b.png", "c.png", "d.png"};
    for (int i = 0; i < names.size(); ++i) {
        m_colourPhotos << m_dir.filePath(names.at(i));
        TestFixtures::writeImage(TestFixtures::flatImage(40, 30, m_colours.at(i)), m_colourPhotos.last());
    }
}

// Runs after every test function and every data row, including failed ones, so a case that returns
// early still leaves nothing behind for the next.
void ExifDialogsTest::cleanup()
{
    // Same order as member destruction: entries before the tiles they point at.
    m_entries.clear();
    m_tiles.clear();
    CAppModel::getInstance()->clearSelectedImages();
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

// Appends to whatever is already there but always takes the colour photos from a.png on, so after
// one earlier tile selectPhotos(1) puts a.png at index 1. The count can be at most 4, the number
// of files written.
void ExifDialogsTest::selectPhotos(int count)
{
    for (int i = 0; i < count; ++i) {
        m_tiles.push_back(std::make_unique<CLibraryItemThumbnail>());
        m_tiles.back()->setImagePath(m_colourPhotos.at(i));
        m_entries.push_back(std::make_unique<CViewerThumbnail>(m_tiles.back().get()));
        CAppModel::getInstance()->addSelectedImage(m_entries.back().get());
    }
    // A failure here returns only from this helper. The calling case carries on, though it is
    // recorded as failed.
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void ExifDialogsTest::dialogShowsRecordValues_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QByteArray>("valueLabel");
    QTest::addColumn<QString>("expected");

    // One row per label, so a wrong value is reported under its own label. Artist and version are
    // expected empty because the test never sets them in the record.
    const QList<QPair<QByteArray, QString>> filled = {
        {"lblNameText", "harbour.jpg"},
        {"lblArtistText", ""},
        {"lblCopyrightText", "Jo Doe"},
        {"lblDateTimeText", "2021:03:04 05:06:07"},
        {"lblImageHeightText", "480"},
        {"lblImageWidthText", "640"},
        {"lblVersionText", ""},
        {"lblEXModeText", "Auto"},
        {"lblEXProText", "-1/3 EV"},
        {"lblEXTimeText", "1/250 s"},
        {"lblFlashText", "Fired"},
        {"lblFNumberText", "F2.8"},
        {"lblFLengthText", "50.0 mm"},
        {"lblImageDesText", "Dusk"},
        {"lblISOSpeedText", "400"},
        {"lblMakeText", "Pelican"},
        {"lblMeteringText", "Spot"},
        {"lblCameraText", "Heron 5"},
        {"lblOriginalDateTimeText", "2020:01:02 03:04:05"},
        {"lblXResText", "72"},
        {"lblYRegText", "96"},
    };
    // Row names are built printf-style, for example "filled lblMakeText".
    for (const auto &row : filled)
        QTest::addRow("filled %s", row.first.constData()) << true << row.first << row.second;
    // A record never read shows its empty texts and zero sizes, not the form's placeholders.
    QTest::newRow("never filled name") << false << QByteArray("lblNameText") << "";
    QTest::newRow("never filled make") << false << QByteArray("lblMakeText") << "";
    QTest::newRow("never filled width") << false << QByteArray("lblImageWidthText") << "0";
}

void ExifDialogsTest::dialogShowsRecordValues()
{
    QFETCH(bool, filled);
    QFETCH(QByteArray, valueLabel);
    QFETCH(QString, expected);

    CLibraryItemThumbnail tile;
    if (filled) {
        CImageInfo *r = tile.getImageInfo();
        r->setFileName("harbour.jpg");
        r->setCopyright("Jo Doe");
        r->setDateTime("2021:03:04 05:06:07");
        r->setImageHeight(480);
        r->setImageWidth(640);
        r->setExposureMode("Auto");
        r->setExposureProgram("-1/3 EV");
        r->setExposureTime("1/250 s");
        r->setFlash("Fired");
        r->setFNumber("F2.8");
        r->setFocalLength("50.0 mm");
        r->setImageDescription("Dusk");
        r->setIsoSpeed("400");
        r->setMake("Pelican");
        r->setMeteringMode("Spot");
        r->setCameraModel("Heron 5");
        r->setDateTimeOriginal("2020:01:02 03:04:05");
        // Both resolution fields get the whole pair, and the dialog has to split it: the X label
        // shows 72, the part before the "x", and the Y label shows 96, the part after it.
        r->setExifResolutionX("72 x 96");
        r->setExifResolutionY("72 x 96");
    }
    CViewEXIFInformation dialog(&tile, nullptr);
    // Trimming ignores padding around the value; the text of a label may start with a space, as
    // the make placeholder does.
    QCOMPARE(valueText(dialog, valueLabel.constData()).trimmed(), expected);
}

void ExifDialogsTest::stepsStopAtTheEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("landsOn"); // -1: no step

    // The start is an index into the tiles. Only photos 0 to 2 stay selected, which makes 2 the
    // last one, and 3 is a live photo with no place in the selection.
    QTest::newRow("last, next") << 2 << int(CViewEXIFInformation::Next) << -1;
    QTest::newRow("last, previous") << 2 << int(CViewEXIFInformation::Previous) << 1;
    QTest::newRow("first, previous") << 0 << int(CViewEXIFInformation::Previous) << -1;
    QTest::newRow("first, next") << 0 << int(CViewEXIFInformation::Next) << 1;
    QTest::newRow("unselected photo, next") << 3 << int(CViewEXIFInformation::Next) << -1;
    QTest::newRow("unselected photo, previous") << 3 << int(CViewEXIFInformation::Previous) << -1;
}

void ExifDialogsTest::stepsStopAtTheEnds()
{
    QFETCH(int, start);
    QFETCH(int, direction);
    QFETCH(int, landsOn);

    selectPhotos(4);
    // The fourth photo was unselected while the dialog could still show it.
    m_entries.at(3).reset();
    // Tile 3 is still alive although its entry is gone, so the dialog can be opened on it.
    CViewEXIFInformation dialog(m_tiles.at(start).get(), nullptr);
    QSignalSpy stepped(&dialog, &CViewEXIFInformation::notifyNextPrevious);
    const QString nameBefore = valueText(dialog, "lblNameText");

    QTest::mouseClick(button(dialog, direction == CViewEXIFInformation::Next ? "btnNext" : "btnPrevious"),
                      Qt::LeftButton);

    if (landsOn < 0) {
        // A refused step must be silent and also leave the dialog as it was: same name, same tile.
        QCOMPARE(stepped.count(), 0);
        QCOMPARE(valueText(dialog, "lblNameText"), nameBefore);
        QCOMPARE(dialog.getLibItemThumbnail(), m_tiles.at(start).get());
        return;
    }
    QCOMPARE(stepped.count(), 1);
    // The signal carries the entry, not the tile. For "first, next" the start is 0 and the landing
    // index 1, so it must name entry 1 and the dialog must show b.png.
    QCOMPARE(stepped.at(0).at(0).value<CViewerThumbnail *>(), m_entries.at(landsOn).get());
    QCOMPARE(valueText(dialog, "lblNameText"), QFileInfo(m_colourPhotos.at(landsOn)).fileName());
}

void ExifDialogsTest::exifLinkOpensDialogAndStepsReachTheWorkspace()
{
    // The tagged photo and one more, read by the real exiv2 through their entries.
    m_tiles.push_back(std::make_unique<CLibraryItemThumbnail>());
    m_tiles.back()->setImagePath(m_tagged);
    m_entries.push_back(std::make_unique<CViewerThumbnail>(m_tiles.back().get()));
    CAppModel::getInstance()->addSelectedImage(m_entries.back().get());
    // Adds a.png at index 1, behind the tagged photo, which gives Next somewhere to go.
    selectPhotos(1);
    CViewerThumbnail *entry = m_entries.front().get();
    // The record is filled while the event loop runs, so this polls for up to 20 seconds. Opening
    // the dialog earlier could show values that are still empty.
    QTRY_COMPARE_WITH_TIMEOUT(m_tiles.front()->getImageInfo()->getMake(), QString("Pelican"), 20000);

    QSignalSpy workspace(entry, &CViewerThumbnail::selectedThumbnail);
    QMap<QByteArray, QString> shown;
    bool modal = false;
    // Has to be registered before the click, because the click doesn't return until the modal
    // dialog closes. The callback only collects values, and the checks follow later: a failed
    // check inside it would return before close() and leave the dialog running.
    ModalDialogs::whenShown("CViewEXIFInformation", [&](QWidget *dialog) {
        modal = dialog->isModal();
        for (const char *label : {"lblNameText", "lblMakeText", "lblCameraText", "lblFNumberText", "lblImageWidthText",
                                  "lblImageHeightText", "lblArtistText"})
            shown.insert(label, valueText(*dialog, label));
        button(*dialog, "btnNext")->click();
        shown.insert("after Next", valueText(*dialog, "lblNameText"));
        dialog->close();
    });
    CLinkLable *exifLink = ExifFixtures::entryLink(*entry, "EXIF");
    QVERIFY(exifLink);
    QTest::mouseClick(exifLink, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));

    // Also fails when the callback never ran, since the flag starts out false.
    QVERIFY(modal);
    const QMap<QByteArray, QString> expected{
        {"lblNameText", "tagged.jpg"}, {"lblMakeText", "Pelican"}, {"lblCameraText", "Heron 5"},
        {"lblFNumberText", "F2.8"}, {"lblImageWidthText", "64"}, {"lblImageHeightText", "48"},
        {"lblArtistText", ""}, {"after Next", "a.png"}};
    QCOMPARE(shown, expected);
    // Next went through the link and the entry to the workspace, naming the entry stepped to.
    QCOMPARE(workspace.count(), 1);
    QCOMPARE(workspace.at(0).at(0).value<CViewerThumbnail *>(), m_entries.at(1).get());
    // The step moves on to the other entry, so the one whose link was clicked must not be left
    // selected.
    QVERIFY(!entry->isSelected());
}

void ExifDialogsTest::deletedPhotosWhileDialogIsOpen()
{
    selectPhotos(4);
    CViewEXIFInformation dialog(m_tiles.at(1).get(), nullptr);
    QSignalSpy stepped(&dialog, &CViewEXIFInformation::notifyNextPrevious);

    // A deleted photo in between is passed over.
    m_tiles.at(2).reset();
    // From b.png the next candidate is c.png, whose entry is still in the selection but has lost
    // its tile. The step has to go on to entry 3.
    dialog.onClickNext();
    QCOMPARE(stepped.count(), 1);
    QCOMPARE(stepped.at(0).at(0).value<CViewerThumbnail *>(), m_entries.at(3).get());
    QCOMPARE(valueText(dialog, "lblNameText"), QString("d.png"));

    // The photo on show is deleted: its values go, and there is nowhere to step from.
    m_tiles.at(3).reset();
    QVERIFY(!dialog.getLibItemThumbnail());
    QCOMPARE(valueText(dialog, "lblNameText"), QString("No Value"));
    // Compared untrimmed: this placeholder has a leading space and the name's has none.
    QCOMPARE(valueText(dialog, "lblMakeText"), QString(" No Value"));
    dialog.onClickPrevious();
    dialog.onClickNext();
    // Still the one step from before, even though a.png and b.png are alive and selected.
    QCOMPARE(stepped.count(), 1);
    QCOMPARE(valueText(dialog, "lblNameText"), QString("No Value"));
}

void ExifDialogsTest::entryDeletedWhileItsDialogRuns()
{
    selectPhotos(2);
    // Becomes null when the entry is destroyed, so the deletion can be checked without touching a
    // dangling pointer.
    QPointer<CViewerThumbnail> entry = m_entries.at(0).get();
    CLinkLable *exifLink = ExifFixtures::entryLink(*entry, "EXIF");
    QVERIFY(exifLink);

    // The workspace drops the entry (and with it the link that runs the dialog) while the dialog is open.
    QPointer<QWidget> openDialog;
    // Nothing here closes the dialog. Destroying the entry has to end it, or the mouse press below
    // would never return.
    ModalDialogs::whenShown("CViewEXIFInformation", [&](QWidget *dialog) {
        openDialog = dialog;
        m_entries.at(0).reset();
    });
    // Only a press: the link is gone before a release could reach it.
    QTest::mousePress(exifLink, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QVERIFY(!entry);
    QVERIFY(!openDialog);
    // Destroying the entry also took it out of the model's selection, leaving the second one
    // alone.
    QCOMPARE(CAppModel::getInstance()->getSelectedImages(), QList<CViewerThumbnail *>{m_entries.at(1).get()});
}

void ExifDialogsTest::viewerStepsThroughPhotos()
{
    selectPhotos(3);
    // The middle photo's file cannot be read.
    m_tiles.at(1)->setImagePath(m_dir.filePath("gone.png"));
    Viewer viewer({m_tiles.at(0).get(), m_tiles.at(1).get(), m_tiles.at(2).get()}, nullptr);
    QPushButton *previous = button(viewer, "btnPrevious");
    QPushButton *next = button(viewer, "btnNext");
    QVERIFY(shows(viewer, Qt::red));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    // An unreadable photo keeps its place in the sequence: the viewer shows no picture, but both
    // directions stay open.
    QVERIFY(!shownColour(viewer).isValid());
    QVERIFY(previous->isEnabled());
    QVERIFY(next->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(shows(viewer, Qt::blue));
    QVERIFY(!next->isEnabled());
    QVERIFY(previous->isEnabled());
    // At either end the default button moves to the one direction that still works; the same is
    // checked for Next at the first photo.
    QVERIFY(previous->isDefault());

    // Two clicks, from index 2 through the unreadable photo at 1 back to 0.
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    QVERIFY(shows(viewer, Qt::red));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    QVERIFY(next->isDefault());
}

void ExifDialogsTest::viewerWithOnePhoto()
{
    selectPhotos(1);
    Viewer viewer({m_tiles.at(0).get()}, nullptr);
    QVERIFY(shows(viewer, Qt::red));
    // A single photo is first and last at once, so both buttons are off.
    QVERIFY(!button(viewer, "btnPrevious")->isEnabled());
    QVERIFY(!button(viewer, "btnNext")->isEnabled());
    QCOMPARE(viewer.size(), QSize(478, 411));
}

void ExifDialogsTest::viewerFollowsDeletedPhotos()
{
    selectPhotos(3);
    Viewer viewer({m_tiles.at(0).get(), m_tiles.at(1).get(), m_tiles.at(2).get()}, nullptr);
    viewer.show();
    QPushButton *previous = button(viewer, "btnPrevious");
    QPushButton *next = button(viewer, "btnNext");
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(shows(viewer, Qt::green));

    // The photo on show goes: the one that took its place is shown.
    m_tiles.at(1).reset();
    // The position stays at 1 while the list shrinks from a, b, c to a, c, so c.png moves into
    // view and is now the last.
    QVERIFY(shows(viewer, Qt::blue));
    QVERIFY(previous->isEnabled());
    QVERIFY(!next->isEnabled());

    // A photo before it goes: the same photo stays, now first and only.
    m_tiles.at(0).reset();
    // With a.png gone the position has to drop from 1 to 0 to stay on c.png. Keeping it at 1 would
    // point past the end of a list of one.
    QVERIFY(shows(viewer, Qt::blue));
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());

    // The last one goes: nothing to show, nothing to step to, and a stray step changes nothing.
    m_tiles.at(2).reset();
    QVERIFY(!shownColour(viewer).isValid());
    // Called by name because a click on a disabled button would never reach the slot. Renaming the
    // slots would make these calls fail at run time, not at compile time.
    QMetaObject::invokeMethod(&viewer, "on_btnNext_clicked");
    QMetaObject::invokeMethod(&viewer, "on_btnPrevious_clicked");
    QVERIFY(!shownColour(viewer).isValid());
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
}

void ExifDialogsTest::viewerShowsTurnedPhotoUpright()
{
    // Stored lying on its side and tagged to be turned a quarter clockwise, as a camera held upright saves it.
    const QString path = m_dir.filePath("turned.jpg");
    TestFixtures::writeImage(TestFixtures::quadrantImage(800, 600), path);
    // Tagging comes after writing the image, since writing the file again would replace it
    // together with its tag.
    ExifFixtures::tagWithExiv2(path, {QStringLiteral("set Exif.Image.Orientation Short 6")});
    m_tiles.push_back(std::make_unique<CLibraryItemThumbnail>());
    m_tiles.back()->setImagePath(path);
    Viewer viewer({m_tiles.back().get()}, nullptr);
    const QPixmap shown = viewer.findChild<QLabel *>("lblImageViewer")->pixmap();
    QVERIFY(!shown.isNull());
    // The stored 800 by 600 becomes 600 by 800 once turned, and scaling in proportion keeps it
    // taller than wide.
    QVERIFY2(shown.height() > shown.width(), "an upright photo is taller than wide");
    // The shape alone would also fit a quarter turn the wrong way; the corner colours tell the two
    // apart.
    QCOMPARE(TestFixtures::cornerSignature(shown.toImage()), QStringLiteral("bryg"));
}

QTEST_MAIN(ExifDialogsTest)
#include "tst_exif_dialogs.moc"
