// The rename editor's names and what it writes into the photos' rename records.
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "output/CRenameWidget.h"
#include "output/core/CRenameNameBuilder.h"
#include "ModalDialogs.h"
#include "output/core/CExportNaming.h"
#include "output/core/CRenamePresetsFile.h"
#include "widgets/CAlertSheetWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace TestFixtures;

// Drives the rename editor with simulated keys and clicks and checks three results against each
// other: the name in the output line, the name and template stored in the photos' rename records,
// and the name the export would write. Two table-driven tests call the name builder directly,
// without a widget. The other tests first build a set of photos and then an editor on one entry of
// it, so the editor is destroyed before the photos it points at. The presets file is shared by the
// whole run, which is why the two tests that count presets first remove or overwrite it.
class TestRenameEditor : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once for each
    // row that slot adds. The slots run in the order they are declared.
    void presetNames_data();
    void presetNames();
    void sequences_data();
    void sequences();
    void applyNamesEverySelectedPhoto();
    void applyToTheCurrentPhotoOnly();
    void editorFollowsTheRecordAndThePhoto();
    void resetAllUndoesTheRenames();
    void alertAnswers();
    void chipInputFollowsTheKeys();
    void tokensFromTheMorePanel();
    void optionsShapeTheOutputLine();
    void runWithoutSequenceGetsDistinctNames();
    void hostileTextShowsTheNameWritten();
    void startNumberOutOfRange();
    void presetsSavedAndReadBack();
    void damagedPresetsFileIsKept();
    void textsFitTheirControls();
};

namespace {
// A chip takes up exactly one character in the box's plain text, this one. Box contents can
// therefore be compared as strings, and cursor positions counted, with one step per chip.
const QString Chip = QString(QChar::ObjectReplacementCharacter);

// The values are compared with lists in box order, so the checks also rely on the map handing out
// its entries in the order of the template.
QStringList templateEntries(const CRenameWidget &editor)
{
    return editor.tokenMap().values();
}

// Sends one key press and release per character at the current cursor position. An existing
// selection would be replaced by the first key.
void typeInto(QWidget *box, const QString &text)
{
    QTest::keyClicks(box, text);
}

// Types over the old text, so the box emits textEdited as it does for a user, which setText()
// would not do. An empty text sends no key and leaves the old content in place.
void replaceText(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Empties the box by keys, so the editor has to notice the change through its own input handling,
// as it does for a user.
void clearTemplate(CRenameWidget &editor)
{
    QTest::keyClick(editor.txtInputWindow, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor.txtInputWindow, Qt::Key_Delete);
}

// The sheet has to exist before this is called, since its pointer is used unchecked. An unknown
// object name gives a null button.
QPushButton *sheetButton(const CRenameWidget &editor, const char *name)
{
    return editor.savePresetSheet()->findChild<QPushButton *>(QLatin1String(name));
}

// Goes through the buttons a user would press. Whether the preset was really saved is left to the
// caller, because one test passes an empty name on purpose and expects the sheet to stay open.
void savePreset(CRenameWidget &editor, const QString &name)
{
    editor.btnMore->click();
    editor.btnSavePreset->click();
    // A failed check returns from this helper only; the calling test goes on with its next line,
    // although it is already marked as failed.
    QVERIFY(editor.savePresetSheet() && editor.savePresetSheet()->isVisible());
    editor.savePresetNameEdit()->setText(name);
    sheetButton(editor, "btnSavePresetName")->click();
}
} // namespace

// Each row gives the preset, the custom text, whether a number is appended, the file's name and
// the expected result. The 7, the 12 and the date in the expected names come from the fixed
// context that presetNames() sets up.
void TestRenameEditor::presetNames_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<bool>("appendSequence");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    using B = CRenameNameBuilder;
    // The context holds a sequence number here too, but without appendSequence this preset leaves
    // it out; the next row differs only in that flag.
    QTest::newRow("custom") << int(B::CustomName) << "Untitled" << false << "a.jpg" << "Untitled.jpg";
    QTest::newRow("custom, numbered") << int(B::CustomName) << "Untitled" << true << "a.jpg" << "Untitled7.jpg";
    // The number follows the text without a blank, and the extension is that of the photo, here
    // ".png".
    QTest::newRow("x of y") << int(B::CustomNameOfTotal) << "Trip" << false << "a.png" << "Trip7 of 12.png";
    QTest::newRow("custom - sequence") << int(B::CustomNameSequence) << "Trip" << false << "a.jpg" << "Trip- 7.jpg";
    // The extension keeps its capitals; only the case options of the editor change them.
    QTest::newRow("file name") << int(B::FileName) << "" << false << "beach.JPG" << "beach.JPG";
    QTest::newRow("file name - sequence") << int(B::FileNameSequence) << "" << false << "beach.jpg" << "beach7.jpg";
    // The date is written as year, month and day without separators, so 31 January 2024 gives
    // 20240131.
    QTest::newRow("date - file name") << int(B::DateFileName) << "" << false << "beach.jpg" << "20240131 - beach.jpg";
    QTest::newRow("blanks trimmed") << int(B::CustomName) << "  Trip  " << false << "a.jpg" << "Trip.jpg";
    // The ".JPG" inside the text matches the photo's extension regardless of case and is taken
    // out, leaving "my.copy"; then the photo's own ".jpg" is added once at the end.
    QTest::newRow("extension once") << int(B::CustomName) << "my.JPG.copy" << false << "a.jpg" << "my.copy.jpg";
    // An empty file name leaves the context without a path. The result must then be empty, with no
    // lone extension.
    QTest::newRow("no file, no name") << int(B::FileName) << "" << false << "" << "";
}

void TestRenameEditor::presetNames()
{
    QFETCH(int, preset);
    QFETCH(QString, custom);
    QFETCH(bool, appendSequence);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    CRenameNameBuilder::Context context;
    context.customName = custom;
    context.sequence = QStringLiteral("7");
    context.total = 12;
    // A fixed moment instead of the current time keeps the expected date names constant.
    context.now = QDateTime(QDate(2024, 1, 31), QTime(10, 0));
    // The image is really written to the temporary folder, so the builder gets the path of an
    // existing file. The folder is removed when the row ends.
    if (!fileName.isEmpty()) {
        context.filePath = dir.filePath(fileName);
        writeImage(flatImage(4, 4, Qt::red), context.filePath);
    }
    QCOMPARE(CRenameNameBuilder::buildName(preset, context, appendSequence), expected);
}

// The number is handled as text because its leading zeros count: "007" goes to "008" with three
// digits kept, while "99" has no room left and grows to "100".
void TestRenameEditor::sequences_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << "1" << "2";
    QTest::newRow("grows") << "9" << "10";
    QTest::newRow("padded") << "007" << "008";
    QTest::newRow("padding outgrown") << "09" << "10";
    QTest::newRow("longer than padding") << "99" << "100";
    // With no number to count on from, the sequence begins at 1.
    QTest::newRow("empty") << "" << "1";
}

void TestRenameEditor::sequences()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QCOMPARE(CRenameNameBuilder::nextSequence(current), next);
}

// With several photos a custom name gets a running number, so no two exported files collide.
void TestRenameEditor::applyNamesEverySelectedPhoto()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.png"), markerImage(20, 10));
    photos.add(QStringLiteral("c.jpg"), markerImage(20, 10));
    // The editor is opened on the second of three photos, so the output line must show number 2
    // and the extension of b.png, not those of the first photo.
    CRenameWidget editor(photos.entry(1));
    QVERIFY(editor.rdoRenameAllImages->isChecked());
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled2.png"));

    editor.btnApply->click();

    // The numbers follow the order of the selection, starting with the first photo and not with
    // the one the editor was opened on. Each photo keeps its own extension.
    const QStringList expected{"Untitled1.jpg", "Untitled2.png", "Untitled3.jpg"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(photos.record(i)->getRenameInfo()->getRenameApplied());
        QCOMPARE(photos.record(i)->getRenameInfo()->getRenamedFileName(), expected[i]);
    }

    // A padded start number keeps its width.
    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::CustomNameSequence);
    // The same editor applies a second time, so the new names must replace those already in the
    // records.
    editor.txtCustomtext->setText(QStringLiteral("Trip"));
    editor.txtNumToStart->setText(QStringLiteral("09"));
    editor.btnApply->click();
    QCOMPARE(photos.record(0)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Trip- 09.jpg"));
    // The third photo is two steps after the start: 09, 10, 11. The width of two digits is kept
    // throughout.
    QCOMPARE(photos.record(2)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Trip- 11.jpg"));
}

// Opens the editor on the second photo, so that a rename wrongly applied to the first or to both
// would show in record 0.
void TestRenameEditor::applyToTheCurrentPhotoOnly()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(1));
    editor.setSingleImageMode(true);
    QVERIFY(editor.rdoRenameCurImage->isChecked());
    // Single image mode also disables the choice of all images, so the user can't widen the scope
    // again.
    QVERIFY(!editor.rdoRenameAllImages->isEnabled());

    editor.btnApply->click();

    QVERIFY(!photos.record(0)->getRenameInfo()->getRenameApplied());
    QVERIFY(photos.record(0)->getRenameInfo()->getRenamedFileName().isEmpty());
    QVERIFY(photos.record(1)->getRenameInfo()->getRenameApplied());
    // A single renamed photo needs no number to be unique, so the plain custom name is used
    // although two photos are selected.
    QCOMPARE(photos.record(1)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Untitled.jpg"));

    // Leaving the mode makes the choice available again; the check says nothing about which of the
    // two buttons is then selected.
    editor.setSingleImageMode(false);
    QVERIFY(editor.rdoRenameAllImages->isEnabled());
}

// The scope comes from the photo's rename record; another photo starts the template afresh.
void TestRenameEditor::editorFollowsTheRecordAndThePhoto()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.png"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    QCOMPARE(editor.txtSourceName->text(), QStringLiteral("a.jpg"));

    // In the record, 0 stands for the current image and 2 for all images. The editor picks up a
    // changed value when setDefault() is called.
    photos.record(0)->getRenameInfo()->setRenameSetting(0);
    editor.setDefault();
    QVERIFY(editor.rdoRenameCurImage->isChecked());
    photos.record(0)->getRenameInfo()->setRenameSetting(2);
    editor.setDefault();
    QVERIFY(editor.rdoRenameAllImages->isChecked());

    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::FileName);
    // This preset uses neither the custom text nor a number, so both boxes are disabled. That
    // gives the switch to the next photo something visible to undo.
    QVERIFY(!editor.txtCustomtext->isEnabled());
    QVERIFY(!editor.txtNumToStart->isEnabled());
    // Selecting another photo this way drops the chosen preset and the text and enables the box
    // again, whereas followPhoto() below keeps them.
    editor.setSelectedImage(photos.entry(1));
    QCOMPARE(editor.cmbPreset->currentIndex(), int(CRenameNameBuilder::CustomName));
    QCOMPARE(editor.txtCustomtext->text(), QStringLiteral("Untitled"));
    QVERIFY(editor.txtCustomtext->isEnabled());
    QCOMPARE(editor.txtSourceName->text(), QStringLiteral("b.png"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled2.png"));

    // The workspace moves to another photo while the editor is open: the template stays, the names shown are
    // that photo's.
    editor.txtCustomtext->setText(QStringLiteral("Trip"));
    editor.followPhoto(photos.entry(0));
    QCOMPARE(editor.txtCustomtext->text(), QStringLiteral("Trip"));
    QCOMPARE(editor.txtSourceName->text(), QStringLiteral("a.jpg"));
    // The number follows the photo's place in the selection: with the same template the second
    // photo showed 2, the first shows 1.
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Trip1.jpg"));
}

// The reset is pressed in an editor opened on the first photo, and the second one has to lose its
// rename as well.
void TestRenameEditor::resetAllUndoesTheRenames()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    editor.btnApply->click();
    // Makes sure there is a rename to undo; otherwise the checks after the reset would also pass
    // if nothing had ever been applied.
    QVERIFY(photos.record(1)->getRenameInfo()->getRenameApplied());

    editor.btnReset->click();

    for (int i = 0; i < 2; ++i)
        QVERIFY(!photos.record(i)->getRenameInfo()->getRenameApplied());
}

namespace {
// Finds the sheet among the application's top-level windows and returns null when none is open.
// Hidden sheets are passed over, because one that was already answered may still exist.
CAlertSheetWidget *shownSheet()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *sheet = qobject_cast<CAlertSheetWidget *>(window); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}
} // namespace

// Closing with unapplied changes asks through the sheet: "Apply" applies and closes, "Don't Apply" closes
// and changes nothing. The window's position is kept under "Rename".
void TestRenameEditor::alertAnswers()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    {
        CRenameWidget editor(photos.entry(0));
        editor.show();
        // A freshly opened editor counts as having unapplied changes, even without an edit.
        // close() returns false because the editor stays open until the sheet is answered.
        QVERIFY(!editor.close());
        CAlertSheetWidget *sheet = shownSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("File Rename Template Editor"));
        sheet->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
        QVERIFY(!editor.isVisible());
        QVERIFY(!photos.record(0)->getRenameInfo()->getRenameApplied());
    }
    {
        // A second editor on the same photo starts from the unapplied state again, so this block
        // doesn't depend on how the first sheet was answered.
        CRenameWidget editor(photos.entry(0));
        editor.show();
        editor.move(40, 60);
        QVERIFY(!editor.close());
        shownSheet()->findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
        QVERIFY(!editor.isVisible());
        QVERIFY(photos.record(0)->getRenameInfo()->getRenameApplied());
        QCOMPARE(photos.record(0)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Untitled.jpg"));
        // Compared with the position the window really has and not with 40, since the window
        // system may place it elsewhere. The setting is stored as text.
        QCOMPARE(CUtils::getAppSetting(QStringLiteral("Rename"), QStringLiteral("xPos")),
                 QString::number(editor.pos().x()));
        // Once applied, the editor closes without asking.
        editor.show();
        QVERIFY(editor.close());
    }
}

// The template is what the box shows, chips and characters in their order, after every kind of edit.
void TestRenameEditor::chipInputFollowsTheKeys()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    editor.show();
    // Waits until the window is really on screen, so that the keys below go to a box that is shown
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTextEdit *box = editor.txtInputWindow;
    // A new editor starts with the custom name preset, whose whole template is one chip.
    QCOMPARE(box->toPlainText(), Chip);
    QCOMPARE(templateEntries(editor), QStringList{"{Custom name}"});
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled.jpg"));

    QTest::keyClick(box, Qt::Key_End);
    typeInto(box, QStringLiteral("x"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitledx.jpg"));
    // Typed in front of the chip, it comes first in the name too.
    QTest::keyClick(box, Qt::Key_Home);
    typeInto(box, QStringLiteral("A"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("AUntitledx.jpg"));
    // Typed characters are entries of their own beside the tokens, which keep their braces and are
    // only resolved when the name is built.
    QCOMPARE(templateEntries(editor), (QStringList{"A", "{Custom name}", "x"}));

    // Moving the cursor changes nothing.
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(templateEntries(editor), (QStringList{"A", "{Custom name}", "x"}));
    // Backspace behind the chip takes the chip, and only it.
    QTest::keyClick(box, Qt::Key_Backspace);
    // The cursor had moved from behind "A" to behind the chip, so Backspace hits the chip and
    // leaves the cursor between "A" and "x".
    QCOMPARE(box->toPlainText(), QStringLiteral("Ax"));
    QCOMPARE(templateEntries(editor), (QStringList{"A", "x"}));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Ax.jpg"));

    // Braces show in the box but never enter the template; Return adds no second line.
    typeInto(box, QStringLiteral("{}"));
    QTest::keyClick(box, Qt::Key_Return);
    // The braces land between the two letters, where the cursor was left. The box and the name may
    // differ here, since braces mark tokens in the template.
    QCOMPARE(box->toPlainText(), QStringLiteral("A{}x"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Ax.jpg"));

    // A preset replaces whatever the box held.
    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::FileName);
    QCOMPARE(box->toPlainText(), Chip);
    QCOMPARE(templateEntries(editor), QStringList{"{Filename}"});
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("a.jpg"));

    // Adding a token: the chip goes in before the separator blank, the cursor between them.
    editor.btnClear->click();
    QTest::keyClick(box, Qt::Key_End);
    editor.cmbImageName->setCurrentIndex(0);
    editor.btnAddImageName->click();
    // Clear has brought back the custom name chip, so the box holds that chip, the added one and
    // the blank.
    QCOMPARE(box->toPlainText(), Chip + Chip + u' ');
    // Two chips are two characters, so position 2 lies behind the second chip and before the
    // blank. Text typed next therefore joins the chip directly, as the "x" below shows.
    QCOMPARE(box->textCursor().position(), 2);
    // The blank at the end of the box doesn't reach the file name.
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitleda.jpg"));
    typeInto(box, QStringLiteral("x"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitledax.jpg"));

    // Delete in front of a chip removes it although the cursor does not move; undo brings it back.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("ax.jpg"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitledax.jpg"));

    // An emptied box names the photo by its own name rather than ".jpg".
    clearTemplate(editor);
    QVERIFY(editor.tokenMap().isEmpty());
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("a.jpg"));
    // Ten thousand characters still give a name a file system takes.
    box->insertPlainText(QString(10000, u'n'));
    // The name is shortened in front of the extension, so ".jpg" survives.
    QVERIFY(editor.txtOutputName->text().endsWith(QLatin1String("nn.jpg")));
    // Counted in UTF-8 bytes, because common file systems limit a name to 255 bytes and not to 255
    // letters.
    QVERIFY(editor.txtOutputName->text().toUtf8().size() <= 255);
}

// Checks the panel's lists and that each Add button puts in the token chosen in its own list.
void TestRenameEditor::tokensFromTheMorePanel()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    editor.btnMore->click();
    QVERIFY(editor.groupBox_2->isVisible());
    // The group box is shown as a window of its own, so its title and visibility are separate from
    // the editor's.
    QVERIFY(editor.groupBox_2->isWindow());
    QCOMPARE(editor.groupBox_2->windowTitle(), QStringLiteral("More Rename Options"));
    QCOMPARE(editor.cmbImageName->count(), 2);
    QCOMPARE(editor.cmBSequence->count(), 15);
    QCOMPARE(editor.cmbDate->count(), 11);
    QCOMPARE(editor.cmbMetadata->count(), 11);
    // The index goes with the number of digits: entry 4 has five digits, and entry 2, used below,
    // has three.
    QCOMPARE(editor.cmBSequence->itemText(4), QStringLiteral("Sequence # (00001)"));
    // A photo without EXIF: the Metadata combo is off, its Add button still adds the token.
    QVERIFY(!editor.cmbMetadata->isEnabled());
    QTest::keyClick(editor.txtInputWindow, Qt::Key_End);
    editor.btnAddMetaData->click();
    editor.cmBSequence->setCurrentIndex(2);
    editor.btnAddSequence->click();
    editor.cmbDate->setCurrentIndex(3);
    editor.btnAddDate->click();
    // Only the first four entries are compared, so anything that follows the chips in the template
    // doesn't matter here.
    QCOMPARE(templateEntries(editor).mid(0, 4),
             (QStringList{"{Custom name}", "{Dimensions}", "{Sequence # (001)}", "{Date (YYYY)}"}));
    const QString year = QString::number(QDate::currentDate().year());
    // The photo has no EXIF data, so the dimensions token stays in the template but adds nothing
    // to the name: "Untitled", then "001", then the year.
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled001%1.jpg").arg(year));

    // The flag alone changes nothing on screen; setDefault() makes the editor read the record
    // again and enable the list.
    photos.record(0)->setIsExifAvailable(true);
    editor.setDefault();
    QVERIFY(editor.cmbMetadata->isEnabled());
    editor.btnDone->click();
    QVERIFY(!editor.groupBox_2->isVisible());
}

// The options change the finished name and not the text that was typed, so each one can be
// switched to another without loss.
void TestRenameEditor::optionsShapeTheOutputLine()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    replaceText(editor.txtCustomtext, QStringLiteral("my trip"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("my trip.jpg"));
    editor.rdoUpper->click();
    // Upper case takes in the extension as well.
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("MY TRIP.JPG"));
    editor.rdoLower->click();
    QVERIFY(!editor.rdoUpper->isChecked());
    // Going back from capitals gives the lower case name again, and the two case buttons exclude
    // each other.
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("my trip.jpg"));
    editor.adddashchkbox->click();
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("my-trip.jpg"));
    editor.addunderscorechkbox->click();
    // Dash and underscore both replace the blanks, so choosing one has to switch off the other.
    QVERIFY(!editor.adddashchkbox->isChecked());
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("my_trip.jpg"));

    QTest::keyClick(editor.txtInputWindow, Qt::Key_End);
    editor.btnAddImageName->click();
    editor.addundescoreBtwVchkbox->click();
    // The last option puts an underscore between the values of the template: "my_trip" and "a"
    // become "my_trip_a" instead of "my_tripa".
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("my_trip_a.jpg"));
    // Choosing a preset resets the case and space options.
    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::CustomNameOfTotal);
    QVERIFY(!editor.rdoLower->isChecked());
    QVERIFY(!editor.addunderscorechkbox->isChecked());
    // This preset has a running number, so the start number can be edited.
    QVERIFY(editor.txtNumToStart->isEnabled());
    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::FileNameSequence);
    QVERIFY(editor.txtNumToStart->isEnabled());
    // The file name takes the place of the custom text here, so that box is disabled while the
    // start number stays enabled.
    QVERIFY(!editor.txtCustomtext->isEnabled());
}

// Without a number in the template, photos of one run are told apart by " (2)", " (3)", and the output line
// shows the current photo's name as it will be written.
void TestRenameEditor::runWithoutSequenceGetsDistinctNames()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.png"), markerImage(20, 10));
    photos.add(QStringLiteral("c.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(1));
    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::FileName);
    // Clears the preset's chip, so that the year is all the name consists of and every photo gets
    // the same base name.
    clearTemplate(editor);
    editor.cmbDate->setCurrentIndex(3);
    editor.btnAddDate->click();
    const QString year = QString::number(QDate::currentDate().year());
    // The second photo gets " (2)" although its ".png" would already differ from the first photo's
    // ".jpg": names are told apart by the part before the extension.
    QCOMPARE(editor.txtOutputName->text(), year + QStringLiteral(" (2).png"));

    editor.btnApply->click();
    const QStringList expected{year + ".jpg", year + " (2).png", year + " (3).jpg"};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(photos.record(i)->getRenameInfo()->getRenamedFileName(), expected[i]);
    // The record keeps the template with its token unresolved; the " (2)" belongs to the written
    // name only.
    QCOMPARE(photos.record(1)->getRenameInfo()->getTokenMap().values(), QStringList{"{Date (YYYY)}"});
}

// The output line, the rename record and the export have to agree on the name, whatever was typed.
void TestRenameEditor::hostileTextShowsTheNameWritten()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    replaceText(editor.txtCustomtext, QStringLiteral("../a/b"));
    QString shown = editor.txtOutputName->text();
    // Both slashes become dashes, which gives "..-a-b", and the dots at the front are dropped,
    // which leaves "-a-b". No part of the text can act as a folder.
    QCOMPARE(shown, QStringLiteral("-a-b.jpg"));
    editor.btnApply->click();
    QCOMPARE(photos.record(0)->getRenameInfo()->getRenamedFileName(), shown);
    QCOMPARE(CExportNaming::outputFileName(*photos.record(0), photos.path(0), QStringLiteral(".jpg")), shown);

    // A name that would show as nothing (zero-width spaces, or a first letter group too long for a name):
    // the line shows the photo's own name, the one the export writes.
    for (const QString &invisible : {QStringLiteral("\u200B\u00AD\u200D"), QString(u'e') + QString(300, QChar(0x0301))}) {
        // Typed through an input method: the text as the user edited it.
        editor.txtCustomtext->setText(invisible);
        // setText() doesn't emit textEdited, so the test emits it to stand for an edit by the
        // user.
        emit editor.txtCustomtext->textEdited(invisible);
        shown = editor.txtOutputName->text();
        // The second text is one letter with 300 accents, 601 bytes in UTF-8. It counts as a
        // single character to the reader, so it can't be shortened to 255 bytes without breaking
        // it up.
        QCOMPARE(shown, QStringLiteral("a.jpg"));
        editor.btnApply->click();
        QCOMPARE(CExportNaming::outputFileName(*photos.record(0), photos.path(0), QStringLiteral(".jpg")), shown);
    }
}

// The editor is opened on the second photo, so the output line shows the start number plus one.
void TestRenameEditor::startNumberOutOfRange()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(1));
    editor.txtNumToStart->setText(QStringLiteral("5"));
    // Setting the text from code doesn't emit editingFinished, which a user would cause by leaving
    // the box.
    emit editor.txtNumToStart->editingFinished();
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled6.jpg"));

    // Typed and confirmed with Return: 0, and a number above the limit, are refused with the warning and
    // the numbering starts at 1.
    for (const char *wrong : {"0", "9x99999999"}) {
        // Puts a valid number back before each round, so that the 1 expected below can't be left
        // over from the round before.
        editor.txtNumToStart->setText(QStringLiteral("5"));
        emit editor.txtNumToStart->editingFinished();
        editor.txtNumToStart->clear();
        // The letter in the second text is not accepted, so nine nines remain: 999999999, which is
        // above the limit of 100000000.
        QTest::keyClicks(editor.txtNumToStart, QLatin1String(wrong));
        QString warning;
        // Has to be set up before Return is pressed, because the message box blocks that call
        // until it is closed.
        ModalDialogs::closeNextMessageBox(&warning);
        QTest::keyClick(editor.txtNumToStart, Qt::Key_Return);
        QCOMPARE(warning, QStringLiteral("A number between 1 and 100000000 is required.  Nearest value inserted."));
        QCOMPARE(editor.txtNumToStart->text(), QStringLiteral("1"));
        QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled2.jpg"));
    }
    // Letters never get in.
    QTest::keyClicks(editor.txtNumToStart, QStringLiteral("a"));
    QCOMPARE(editor.txtNumToStart->text(), QStringLiteral("1"));
}

// Presets saved in one editor are in the "Preset:" combo of the next, and choosing one brings back its
// template with its chips, its texts and its options.
void TestRenameEditor::presetsSavedAndReadBack()
{
    // Without the file the list holds only the six built-in presets, which the counts below start
    // from.
    QFile::remove(CUtils::getPresetsFilePath());
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    QString savedName;
    RenameTokenMap savedTemplate;
    {
        CRenameWidget editor(photos.entry(0));
        replaceText(editor.txtCustomtext, QStringLiteral("Wedding"));
        QTest::keyClick(editor.txtInputWindow, Qt::Key_End);
        editor.cmbDate->setCurrentIndex(1);
        editor.btnAddDate->click();
        typeInto(editor.txtInputWindow, QStringLiteral("_x"));
        editor.txtNumToStart->setText(QStringLiteral("7"));
        emit editor.txtNumToStart->editingFinished();
        editor.rdoUpper->setChecked(true);
        savedName = editor.txtOutputName->text();
        // Name and template are noted before saving and compared with what a second editor reads
        // back from the file.
        savedTemplate = editor.tokenMap();

        // An empty name saves nothing and leaves the sheet open.
        savePreset(editor, QString());
        QVERIFY(editor.savePresetSheet()->isVisible());
        // Still the six built-in presets, so the empty name added nothing.
        QCOMPARE(editor.cmbPreset->count(), 6);
        editor.savePresetNameEdit()->setText(QStringLiteral("Shoot"));
        sheetButton(editor, "btnSavePresetName")->click();
        QVERIFY(!editor.savePresetSheet()->isVisible());
        QCOMPARE(editor.cmbPreset->count(), 7);
        QCOMPARE(editor.cmbPreset->currentText(), QStringLiteral("Shoot"));
        // Saving selects the new preset, and that must not change the name the editor was showing.
        QCOMPARE(editor.txtOutputName->text(), savedName);
        // Reopened, the sheet asks for a new name.
        editor.btnSavePreset->click();
        QVERIFY(editor.savePresetNameEdit()->text().isEmpty());
        sheetButton(editor, "btnCancelPreset")->click();
        QVERIFY(!editor.savePresetSheet()->isVisible());
    }
    {
        // Read with plain QSettings to pin down the stored keys, which files already on a user's
        // disk depend on. QSettings counts array entries from 1 and keeps their number under
        // "size".
        QSettings file(CUtils::getPresetsFilePath(), QSettings::IniFormat);
        QCOMPARE(file.value("prefixList/size").toInt(), 1);
        QCOMPARE(file.value("prefixList/1/pre").toString(), QStringLiteral("Shoot"));
        QCOMPARE(file.value("prefixList/1/customtxt").toString(), QStringLiteral("Wedding"));
        QCOMPARE(file.value("prefixList/1/SerialNumber").toInt(), 7);
        QCOMPARE(file.value("prefixList/1/InputForAll").toBool(), true);
        QCOMPARE(file.value("prefixList/1/ConvertToUpperOrLower").toBool(), true);
        // The chips are saved as their placeholder characters. The typed "_x" stands before the
        // separator blank, because the cursor was left there when the date was added.
        QCOMPARE(file.value("prefixList/1/InputTxt").toString(), Chip + Chip + QStringLiteral("_x "));
    }

    CRenameWidget editor(photos.entry(0));
    QCOMPARE(editor.cmbPreset->count(), 7);
    QCOMPARE(editor.cmbPreset->itemText(6), QStringLiteral("Shoot"));
    // A saved preset is only offered; a new editor still starts with the default template.
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled.jpg"));
    // The built-in presets take up 0 to 5, so the first saved one is at 6.
    editor.cmbPreset->setCurrentIndex(6);
    QCOMPARE(editor.tokenMap(), savedTemplate);
    QCOMPARE(editor.txtCustomtext->text(), QStringLiteral("Wedding"));
    QCOMPARE(editor.txtNumToStart->text(), QStringLiteral("7"));
    QVERIFY(editor.rdoUpper->isChecked());
    QCOMPARE(editor.txtOutputName->text(), savedName);

    // A second preset joins the first; saving under a known name replaces that preset.
    savePreset(editor, QStringLiteral("Second"));
    QCOMPARE(editor.cmbPreset->count(), 8);
    replaceText(editor.txtCustomtext, QStringLiteral("Party"));
    savePreset(editor, QStringLiteral("Shoot"));
    QCOMPARE(editor.cmbPreset->count(), 8);
    const QList<RenamePreset> presets = CRenamePresetsFile::read(CUtils::getPresetsFilePath());
    QCOMPARE(presets.size(), 2);
    // The replaced preset keeps its place: "Shoot" is still first, now with the new text, and
    // "Second" stays behind it.
    QCOMPARE(presets.at(0).customText, QStringLiteral("Party"));
    QCOMPARE(presets.at(1).name, QStringLiteral("Second"));
}

// Saving over a presets file that can't be read must not destroy it: the old content is set aside
// and a new file is begun.
void TestRenameEditor::damagedPresetsFileIsKept()
{
    const QString path = CUtils::getPresetsFilePath();
    // The section's closing bracket is missing, so this is not a valid settings file although a
    // preset's name can still be seen in it.
    const QByteArray damaged("[prefixList\n1\\pre=Old\n");
    {
        // The inner block closes the file, and so writes it out, before the editor reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    // Nothing from the damaged file is offered, not even the entry that looks whole.
    QCOMPARE(editor.cmbPreset->count(), 6);
    editor.btnSavePreset->click();
    const QLabel *problem = nullptr;
    // The label is found by a word of its text, so rewording the message without "damaged" would
    // make this test fail.
    for (const QLabel *label : editor.savePresetSheet()->findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1String("damaged")))
            problem = label;
    }
    QVERIFY(problem && problem->isVisible());
    editor.savePresetNameEdit()->setText(QStringLiteral("New"));
    sheetButton(editor, "btnSavePresetName")->click();
    // The new file holds the new preset alone; nothing was carried over from the damaged one.
    QCOMPARE(CRenamePresetsFile::read(path).size(), 1);
    // Compared byte for byte, so that the user could still repair the old file by hand.
    QCOMPARE(fileBytes(path + QStringLiteral(".damaged")), damaged);
}

// Every caption of the editor and of its More panel is shown whole, and the two windows are pictured for a
// look by eye (rename-editor.png and rename-more.png in the test's home folder).
void TestRenameEditor::textsFitTheirControls()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("IMG_0001.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    editor.show();
    // A template of three chips and typed characters, as a photographer builds one.
    QTest::keyClick(editor.txtInputWindow, Qt::Key_End);
    editor.cmbDate->setCurrentIndex(1);
    editor.btnAddDate->click();
    typeInto(editor.txtInputWindow, QStringLiteral("_"));
    editor.cmBSequence->setCurrentIndex(3);
    editor.btnAddSequence->click();
    editor.btnMore->click();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The panel is a separate window and has to be waited for separately; sizes read before that
    // might not be final.
    QVERIFY(QTest::qWaitForWindowExposed(editor.groupBox_2));
    QCOMPARE(editor.size(), QSize(333, 440));
    for (QWidget *window : {static_cast<QWidget *>(&editor), static_cast<QWidget *>(editor.groupBox_2)}) {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // Hidden controls are skipped, as their geometry says nothing about what the user
            // sees.
            if (!control->isVisible() || !(qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control)))
                continue;
            // A push button needs room for its text; the style's wish for 80 pixels is no clipping.
            const auto *push = qobject_cast<QPushButton *>(control);
            // The smaller of the two widths counts. A caption 30 pixels wide needs 30 + 12 = 42,
            // even when the style asks for 80.
            const int needed = push ? qMin(push->sizeHint().width(), push->fontMetrics().horizontalAdvance(push->text()) + 12)
                                    : control->minimumSizeHint().width();
            QVERIFY2(control->width() >= needed, qPrintable(control->objectName()));
            // geometry() is relative to the parent, and right() is the last column the control
            // covers. In a parent 333 pixels wide it may be 332 at most.
            QVERIFY2(control->geometry().right() < control->parentWidget()->width(), qPrintable(control->objectName()));
        }
        // Combos are neither labels nor buttons, so the loop above passes them over.
        for (QComboBox *combo : window->findChildren<QComboBox *>()) {
            QVERIFY2(combo->geometry().right() < combo->parentWidget()->width(), qPrintable(combo->objectName()));
            // Room for the longest token name.
            if (window == editor.groupBox_2)
                QVERIFY2(combo->width() >= combo->sizeHint().width(), qPrintable(combo->objectName()));
        }
    }
    // The file name is relative, so the picture goes into the current folder. save() returns false
    // when it can't write, which fails the test.
    QVERIFY(editor.grab().save(QStringLiteral("rename-editor.png")));
    QVERIFY(editor.groupBox_2->grab().save(QStringLiteral("rename-more.png")));
}

// Creates the QApplication that the widgets need and runs the slots. The class is declared in a
// source file, so its moc output has to be included below it.
QTEST_MAIN(TestRenameEditor)
#include "tst_rename_editor.moc"
