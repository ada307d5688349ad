// The watermark and frame editors as a user drives them: what their windows write into the photos'
// records and what is left after a close, the text effects as the renderer draws them, tokens picked in
// the EXIF template dialog, the user's own fonts and pictures, the panels following the photo shown, and
// forms whose texts are all readable.
#include "ModalDialogs.h"
#include "PanelControls.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "output/CRenameWidget.h"
#include "panels/CCropWidgetDialog.h"
#include "panels/CEffectsLabel.h"
#include "panels/CEffectsWidget.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CPictureTileGrid.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "panels/core/CFontLibrary.h"
#include "render/CTextWatermarkRenderer.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace TestFixtures;

namespace {
// Drives the watermark, frame and effects panels without a main window: a test fills a
// SelectedPhotos with small generated pictures, hands one to a panel, works the controls by their
// object names and then reads the photo's record or the watermark being edited. The watermark
// pointer is the link between the two sides, so many checks compare addresses and not values.
// Dialogs that block are answered by a handler that has to be set before the click that opens
// them, while the sheet shown on a close is looked up after the close returns. Photos are made
// anew for each test, but the settings and the picture and font folders on disk outlive a test, so
// what one test leaves there can change the next one's counts.
QTextEdit *textBox(const QWidget &editor)
{
    return control<QTextEdit>(editor, QStringLiteral("txtWatermark"));
}

// A TrueType font of the system under a name of the test's own.
QString copySystemFont(const QString &folder)
{
    // The search looks below this one folder, so a system that keeps its fonts elsewhere gets an
    // empty name back, which addingAFont reports as a missing font. Which font comes first depends
    // on the folder order, so callers cannot count on a certain family.
    QDirIterator fonts(QStringLiteral("/usr/share/fonts"), {QStringLiteral("*.ttf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!fonts.hasNext())
        return QString();
    const QString copy = QDir(folder).filePath(QStringLiteral("PelicanTestFont.ttf"));
    // QFile::copy does not overwrite, so the folder must not hold this name yet; addingAFont
    // passes a new temporary folder.
    QFile::copy(fonts.next(), copy);
    return copy;
}

// Closes the editor with the close button, answering the sheet it shows (an empty answer: no sheet expected).
void closeAnswering(QWidget &editor, const QString &answer)
{
    editor.close();
    // The sheet is fetched after close() has returned, which works because it does not block the
    // way a modal dialog does. The window may therefore still be open at this point.
    CAlertSheetWidget *sheet = shownSheet();
    if (answer.isEmpty()) {
        QVERIFY(!sheet);
        return;
    }
    QVERIFY(sheet);
    // The button is searched inside the sheet, because the editor has a btnApply of its own that
    // would be found by the same name.
    sheet->findChild<QPushButton *>(answer)->click();
}
} // namespace

// QTest runs these slots in the order they are declared. That matters for the picture library:
// pictureEditorWithAnEmptyCategory counts 12 pictures in category 1, and deletingPictures later
// adds one there and has to end at 12 again.
class TestEditorWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void editingAndClosing_data();
    void editingAndClosing();
    void textEffectsAreWrittenAndDrawn();
    void pickedTokensLandInTheText();
    void fontSizes();
    void addingAFont();
    void pictureEditorWithAnEmptyCategory();
    void deletingPictures();
    void frameFolderSettingIsTakenOver();
    void panelsFollowThePhoto();
    void formsAreReadable();
};

// QTest calls this once, before the first test function, so the tests can rely on both steps
// without repeating them.
void TestEditorWindows::initTestCase()
{
    registerWatermarkPointerTypes();
    CUtils::createPelicanstoneRootDirStructureIfNecessary();
}

// Each row is one way through editingAndClosing. The values of a row must follow the order of the
// columns, and QFETCH finds them by name and exact type.
void TestEditorWindows::editingAndClosing_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<QString>("edit");
    // Either "apply-button", which clicks the editor's own button and then expects a close without
    // a sheet, or the object name of the sheet's button to click.
    QTest::addColumn<QString>("answer");
    // Whether the photo's record lists the very watermark object the editor ends with.
    QTest::addColumn<bool>("photoHolds");
    QTest::addColumn<int>("value");

    // edit: "opacity" sets the opacity box to 8; "effect" sets the text shadow distance or the picture's
    // brightness to 30 in the More Effects window. value: what the record holds at the end.
    QTest::newRow("text new, Apply button") << "text" << false << "opacity" << "apply-button" << true << 8;
    // The value is read from the editor's own watermark, so it is still 8 here although no photo
    // got the watermark.
    QTest::newRow("text new, Don't Apply") << "text" << false << "opacity" << "btnDontApply" << false << 8;
    // A listed watermark goes back to what it held when it was opened: 8 is typed, Don't Apply is
    // chosen, and the 5 a new watermark starts with is there again. The photo keeps the watermark.
    QTest::newRow("text listed, Don't Apply") << "text" << true << "opacity" << "btnDontApply" << true << 5;
    QTest::newRow("text listed, sheet Apply") << "text" << true << "effect" << "btnApply" << true << 30;
    // The same way back for a value set in the More Effects window: the shadow distance goes from
    // 1 to 30 and returns to 1.
    QTest::newRow("text listed effect, Don't Apply") << "text" << true << "effect" << "btnDontApply" << true << 1;
    QTest::newRow("image new, Apply button") << "image" << false << "effect" << "apply-button" << true << 30;
    QTest::newRow("image listed, Don't Apply") << "image" << true << "effect" << "btnDontApply" << true << 0;
    QTest::newRow("image listed, sheet Apply") << "image" << true << "opacity" << "btnApply" << true << 8;
}

// The test has three parts: open the editor on a new or a listed watermark, make one edit, then
// leave by the row's way and compare. Both editors are built for each row, but only the one named
// by the row is driven.
void TestEditorWindows::editingAndClosing()
{
    QFETCH(QString, editor);
    QFETCH(bool, fromList);
    QFETCH(QString, edit);
    QFETCH(QString, answer);
    QFETCH(bool, photoHolds);
    QFETCH(int, value);

    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget text;
    CImageWatermarkWidget image;
    const bool isText = editor == QLatin1String("text");
    // The cast gives both branches one common type, so the steps that the two editors share can be
    // written once against the base class.
    CWatermarkEditor &window = isText ? static_cast<CWatermarkEditor &>(text) : image;
    // Asks the editor afresh on each call, since a close or a reopening could leave it with
    // another watermark than before.
    auto edited = [&]() -> CWatermark * {
        return isText ? static_cast<CWatermark *>(text.editedWatermark()) : image.editedWatermark();
    };
    // Open as the workspace does: a new watermark, or a listed one chosen in the watermark list.
    window.setSelectedImage(photos.entry(0));
    isText ? text.createTextWatermark() : image.createImageWatermark();
    if (fromList) {
        // Applying puts the new watermark into the photo's record, which is what makes it a listed
        // one for the second opening.
        control<QPushButton>(window, QStringLiteral("btnApply"))->click();
        CWatermark *listed = edited();
        window.close();
        if (isText) {
            text.setSelectedImage(photos.entry(0));
            // The call with the backup has to come before the edit, because the Don't Apply rows
            // expect the values from this moment to return.
            text.editTextWatermarkWithBackup(text.editedWatermark());
            text.updateUI(text.editedWatermark());
        } else {
            image.setSelectedImage(photos.entry(0));
            image.editImageWatermarkWithBackup(image.editedWatermark());
            image.editImageWatermark(image.editedWatermark());
        }
        // Reopening must work on the same object and not on a copy, or the photo would not follow
        // the edits made below.
        QCOMPARE(edited(), listed);
    }
    window.show();
    CWatermark *watermark = edited();

    if (edit == QLatin1String("opacity")) {
        // A spin box reports a change only if the value differs. 8 is not the starting 5, so the
        // editor does get the edit.
        control<QSpinBox>(window, QStringLiteral("spinOpacity"))->setValue(8);
        QCOMPARE(control<QSlider>(window, QStringLiteral("sliderOpacity"))->value(), 8);
    } else {
        control<QPushButton>(window, QStringLiteral("btnMoreEffects"))->click();
        QGroupBox *effects = window.moreEffectsWindow();
        QVERIFY(effects->isVisible());
        QCOMPARE(effects->windowTitle(), window.windowTitle() + QStringLiteral(" More Effects"));
        QCOMPARE(effects->pos(), window.pos());
        if (isText) {
            // The switch comes first, as it would for a user, because the distance box is disabled
            // while the shadow is off.
            control<QCheckBox>(effects, QStringLiteral("chkShadow"))->setChecked(true);
            control<QSpinBox>(effects, QStringLiteral("spinShadowDistance"))->setValue(30);
        } else {
            // Here the slider is moved and the box is read, the reverse of the opacity check, so
            // between them both directions of the coupling are covered.
            control<QSlider>(effects, QStringLiteral("sliderBrightness"))->setValue(30);
            QCOMPARE(control<QSpinBox>(effects, QStringLiteral("spinBrightness"))->value(), 30);
        }
        // Done only puts the effects window away. The edit is still open to a decision, as the
        // rows that answer Don't Apply afterwards show.
        control<QPushButton>(effects, QStringLiteral("btnDone"))->click();
        QVERIFY(!effects->isVisible());
    }
    if (answer == QLatin1String("apply-button")) {
        control<QPushButton>(window, QStringLiteral("btnApply"))->click();
        // Once Apply has been clicked nothing is left to decide, so the empty answer makes the
        // helper insist that no sheet appears.
        closeAnswering(window, QString());
    } else {
        closeAnswering(window, answer);
    }
    QVERIFY(!window.isVisible());

    bool held = false;
    // Compares addresses: a copy with equal values in the record would not count as held.
    for (const CWatermarkPtr &each : photos.record(0)->getWatermarks())
        held = held || each.data() == edited();
    QCOMPARE(held, photoHolds);
    // Fetched again because the pointer taken before the edit need not be the one the editor has
    // after closing.
    watermark = edited();
    int actual = 0;
    if (edit == QLatin1String("opacity"))
        actual = watermark->getOpacity();
    else if (isText)
        actual = static_cast<CTextWatermark *>(watermark)->getShadowDistance();
    else
        actual = static_cast<CImageWatermark *>(watermark)->getBrightness();
    QCOMPARE(actual, value);
}

// One editor and one watermark serve the whole test, so each step starts from the switches the
// step before left on. Moving a step changes what the later ones prove.
void TestEditorWindows::textEffectsAreWrittenAndDrawn()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createTextWatermark();
    CTextWatermark *watermark = editor.editedWatermark();
    // Two large letters give enough inked pixels for the counts below to tell a shadow or an
    // outline from chance.
    textBox(editor)->setPlainText(QStringLiteral("HH"));
    control<QComboBox>(editor, QStringLiteral("cmbSize"))->setCurrentText(QStringLiteral("72"));
    QCOMPARE(watermark->getFontSize(), 72);
    QGroupBox *effects = editor.moreEffectsWindow();
    auto check = [&](const char *name) { return control<QCheckBox>(effects, QLatin1String(name)); };
    auto box = [&](const char *name) { return control<QSpinBox>(effects, QLatin1String(name)); };

    // Every control starts as the new watermark has it; the dependent ones wait for their switch.
    QCOMPARE(box("spinShadowRotate")->text(), QStringLiteral("45\u00b0"));
    QVERIFY(!box("spinShadowDistance")->isEnabled());
    QVERIFY(!box("spinTranslucentOpacity")->isEnabled());
    // Drawn before any effect is on. Later pictures are measured against this one, both in size
    // and in pixels.
    const QImage plain = CTextWatermarkRenderer::renderTextWatermarkImage(watermark, photos.record(0));

    check("chkShadow")->setChecked(true);
    QVERIFY(box("spinShadowDistance")->isEnabled());
    box("spinShadowDistance")->setValue(12);
    // Full opacity keeps the shadow's pixels above the alpha limit of 200 that the grey test below
    // asks for.
    box("spinShadowOpacity")->setValue(255);
    box("spinShadowRotate")->setValue(90);
    check("chkBackground")->setChecked(true);
    box("spinBackgroundRadius")->setValue(6);
    box("spinBackgroundOpacity")->setValue(200);
    box("spinBackgroundMargin")->setValue(4);
    QVERIFY(watermark->getIsShadowEnabled());
    QCOMPARE(watermark->getShadowDistance(), 12);
    QCOMPARE(watermark->getShadowOpacity(), 255);
    QCOMPARE(watermark->getShadowAngle(), 90);
    QVERIFY(watermark->getIsBackgroundEnabled());
    QCOMPARE(watermark->getBackgroundRadius(), 6);
    QCOMPARE(watermark->getBackgroundOpacity(), 200);
    QCOMPARE(watermark->getBackgroundMargin(), 4);
    // The background was on only to see its values written. It goes off before the next drawing,
    // where it could add to the size and to the pixel counts that are meant for the shadow.
    check("chkBackground")->setChecked(false);

    // The shadow is drawn: grey pixels stand beside the black letters, and the picture grows by its distance.
    const QImage shadowed = CTextWatermarkRenderer::renderTextWatermarkImage(watermark, photos.record(0));
    // The areas are compared because a shadow thrown at 90 degrees need not make the picture
    // larger in both directions.
    QVERIFY(shadowed.width() * shadowed.height() > plain.width() * plain.height());
    // A pixel counts as grey if it is nearly opaque, of middle brightness and without a tint. An
    // opaque (128, 128, 128) passes; the black of the letters fails with a red of 0.
    const auto grey = [](QRgb pixel) {
        return qAlpha(pixel) > 200 && qRed(pixel) > 90 && qRed(pixel) < 200 && qAbs(qRed(pixel) - qBlue(pixel)) < 10;
    };
    QCOMPARE(countPixels(plain, grey), 0);
    QVERIFY(countPixels(shadowed, grey) > 100);

    // Shadow and outline go together; the outline draws hollow letters.
    check("chkOutline")->setChecked(true);
    // The shadow is still on from the steps above, so this shows that switching the outline on
    // leaves it alone.
    QVERIFY(check("chkShadow")->isChecked());
    QVERIFY(watermark->getIsOutlineEnabled() && watermark->getIsShadowEnabled());
    // The shadow would add opaque pixels of its own, so it is off while the outline is measured.
    check("chkShadow")->setChecked(false);
    const auto opaque = [](QRgb pixel) { return qAlpha(pixel) > 128; };
    const QImage outlined = CTextWatermarkRenderer::renderTextWatermarkImage(watermark, photos.record(0));
    // Hollow means less than half the ink: if the plain letters had 1000 opaque pixels, the
    // outlined ones could have 499 at most.
    QVERIFY(countPixels(outlined, opaque) * 2 < countPixels(plain, opaque));

    // Emboss stands alone: shadow and outline go off, with their dependent controls.
    check("chkShadow")->setChecked(true);
    check("chkEmboss")->setChecked(true);
    QVERIFY(!check("chkShadow")->isChecked() && !check("chkOutline")->isChecked());
    QVERIFY(!box("spinShadowDistance")->isEnabled());
    QVERIFY(watermark->getIsEmbossedEnabled() && !watermark->getIsShadowEnabled() && !watermark->getIsOutlineEnabled());
    // Engrave, and after it Translucent, each take over from the effect before, so the chain shows
    // that these three exclude one another.
    check("chkEngrave")->setChecked(true);
    QVERIFY(!check("chkEmboss")->isChecked() && watermark->getIsEngraveEnabled() && !watermark->getIsEmbossedEnabled());
    check("chkTranslucent")->setChecked(true);
    QVERIFY(!check("chkEngrave")->isChecked() && box("spinTranslucentOpacity")->isEnabled());
    box("spinTranslucentOpacity")->setValue(60);
    QCOMPARE(watermark->getTranslucentOpacity(), 60);
    check("chkTranslucent")->setChecked(false);
    QVERIFY(!box("spinTranslucentOpacity")->isEnabled());
    // Switching the effect off locks the box but keeps its 60, so a user who switches it on again
    // finds the old value.
    QCOMPARE(box("spinTranslucentOpacity")->value(), 60);

    // A record holding shadow and emboss together shows emboss only, and is not changed by being shown.
    CTextWatermark both;
    both.setIsShadowEnabled(true);
    both.setIsEmbossedEnabled(true);
    editor.editTextWatermark(&both);
    QVERIFY(check("chkEmboss")->isChecked() && !check("chkShadow")->isChecked());
    // Setting the check boxes while loading must not count as a user's click. If it did, Emboss
    // would clear the shadow in the record that is merely being shown.
    QVERIFY(both.getIsShadowEnabled() && both.getIsEmbossedEnabled());
}

void TestEditorWindows::pickedTokensLandInTheText()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createTextWatermark();
    textBox(editor)->setPlainText(QStringLiteral("Shot by me"));
    // Setting the text leaves the cursor at its start. Without this move the symbols would land
    // before "Shot by me".
    textBox(editor)->moveCursor(QTextCursor::End);
    // Opens the template dialog, ticks exactly the named boxes and leaves by the named button. The
    // handler is set before the click because the click does not return until the dialog has
    // closed.
    auto pick = [&](const QStringList &boxes, const QString &button) {
        ModalDialogs::onNextModal([boxes, button](QWidget *dialog) {
            // Boxes that are not named are cleared, so a tick the dialog brings along cannot add a
            // token to the result.
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                box->setChecked(boxes.contains(box->objectName()));
            dialog->findChild<QPushButton *>(button)->click();
        });
        control<QPushButton>(editor, QStringLiteral("btnEXIFTemplate"))->click();
    };
    // Symbols go in at the cursor; everything else comes as a paragraph of its own, in the table's order.
    pick({QStringLiteral("chkCircledC"), QStringLiteral("chkTM"), QStringLiteral("chkCurDate1"),
          QStringLiteral("chkOriNameEx"), QStringLiteral("chkFNumber")},
         QStringLiteral("btnOK"));
    // The two symbols follow the text directly. The date was named third in the call but stands
    // last here, which shows that the order of the ticks has no influence.
    const QString expected = QStringLiteral("Shot by me#C#TM\n#F1\nF-Number: #E5\n#D1");
    QCOMPARE(textBox(editor)->toPlainText(), expected);
    QCOMPARE(editor.editedWatermark()->getText(), expected);
    // Closing the dialog another way inserts nothing.
    pick({QStringLiteral("chkTM")}, QStringLiteral("btnCancel"));
    QCOMPARE(editor.editedWatermark()->getText(), expected);
}

// Covers the size box first, then the alignment, placement and mode controls, all on the same
// watermark.
void TestEditorWindows::fontSizes()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createTextWatermark();
    auto *sizes = control<QComboBox>(editor, QStringLiteral("cmbSize"));
    QCOMPARE(sizes->currentText(), QStringLiteral("18"));
    sizes->setCurrentText(QStringLiteral("13"));
    QCOMPARE(editor.editedWatermark()->getFontSize(), 13);
    // A text that is no size, or a size outside the range a project keeps (1 to 3000 points), leaves the size
    // the watermark had, and the list shows it.
    for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("3001"), QStringLiteral("99999")}) {
        sizes->setCurrentText(bad);
        QCOMPARE(editor.editedWatermark()->getFontSize(), 13);
        QCOMPARE(sizes->currentText(), QStringLiteral("13"));
    }
    // Another scalable font keeps the size among its standard sizes.
    sizes->setCurrentText(QStringLiteral("24"));
    auto *fonts = control<QFontComboBox>(editor, QStringLiteral("cmbFont"));
    // Choosing index 1 if 0 is current, and 0 otherwise, makes sure the font really changes. It
    // needs at least two fonts in the list.
    fonts->setCurrentIndex(fonts->currentIndex() == 0 ? 1 : 0);
    QCOMPARE(sizes->currentText(), QStringLiteral("24"));
    QCOMPARE(editor.editedWatermark()->getFontSize(), 24);
    QCOMPARE(editor.editedWatermark()->getFont().family(), fonts->currentFont().family());
    // The alignment in use cannot be chosen again.
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnAlignLeft"))->isEnabled());
    control<QPushButton>(editor, QStringLiteral("btnAlignRight"))->click();
    // Right alignment is stored as 2.
    QCOMPARE(editor.editedWatermark()->getTextAlignment(), 2);
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnAlignRight"))->isEnabled());
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnAlignLeft"))->isEnabled());
    // So does the placement; Tile puts the offsets to 0 and locks them.
    control<QSpinBox>(editor, QStringLiteral("spinXOffset"))->setValue(10);
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnTopLeft"))->isEnabled());
    control<QPushButton>(editor, QStringLiteral("btnMiddleCenter"))->click();
    // The middle centre position is stored as 5.
    QCOMPARE(editor.editedWatermark()->getAlign(), 5);
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnMiddleCenter"))->isEnabled());
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnTopLeft"))->isEnabled());
    control<QComboBox>(editor, QStringLiteral("cmbMode"))->setCurrentIndex(1);
    QCOMPARE(editor.editedWatermark()->getXOffset(), 0);
    QVERIFY(!control<QSpinBox>(editor, QStringLiteral("spinXOffset"))->isEnabled());
}

void TestEditorWindows::addingAFont()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    // The folder and its files go away at the end of the test, while the copy in the fonts folder
    // stays.
    QTemporaryDir mine;
    const QString font = copySystemFont(mine.path());
    QVERIFY2(!font.isEmpty(), "no TrueType font installed");
    // The file has the ending of a font, so it has to be its contents that give it away.
    const QString notAFont = mine.filePath(QStringLiteral("Broken.ttf"));
    QFile broken(notAFont);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a font");
    broken.close();
    CTextWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createTextWatermark();

    // A file that is no font: a clear message, and nothing lands in the fonts folder.
    ModalDialogs::pickFileInNextDialog(notAFont);
    QString message;
    // Both handlers are set before the single click, since the file dialog and the message follow
    // one another within it.
    ModalDialogs::closeNextMessageBox(&message);
    control<QPushButton>(editor, QStringLiteral("btnAddFont"))->click();
    QVERIFY2(message.contains(QStringLiteral("not a font")), qPrintable(message));
    QVERIFY(!QFileInfo::exists(QDir(CFontLibrary::folder()).filePath(QStringLiteral("Broken.ttf"))));

    // A real font is copied into the fonts folder, offered by the font list and chosen.
    ModalDialogs::pickFileInNextDialog(font);
    control<QPushButton>(editor, QStringLiteral("btnAddFont"))->click();
    const QString copy = QDir(CFontLibrary::folder()).filePath(QStringLiteral("PelicanTestFont.ttf"));
    QCOMPARE(fileBytes(copy), fileBytes(font));
    // The family is taken from the watermark because the test does not know which system font was
    // found. The font database and the list must then agree with it.
    const QString family = editor.editedWatermark()->getFont().family();
    QVERIFY(QFontDatabase::families().contains(family));
    QCOMPARE(control<QFontComboBox>(editor, QStringLiteral("cmbFont"))->currentFont().family(), family);
    // Adding it again keeps the copy and still offers the family.
    QVERIFY(!CFontLibrary::addFont(font).isEmpty());
    QCOMPARE(fileBytes(copy), fileBytes(font));
}

void TestEditorWindows::pictureEditorWithAnEmptyCategory()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createImageWatermark();
    // The seeded categories hold their pictures.
    QCOMPARE(control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"))->count(), 1);
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(1);
    QCOMPARE(control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"))->count(), 12);
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnApply"))->isEnabled());
    // The pictures that come with the category are not the user's, so there is nothing to delete.
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnDelete"))->isEnabled());

    // An empty category: nothing to edit, nothing to apply, and a close asks nothing.
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(5);
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), QString());
    for (const char *name : {"btnApply", "btnMoreEffects", "btnDelete", "btnTopCenter"})
        QVERIFY2(!control<QWidget>(editor, QLatin1String(name))->isEnabled(), name);
    QVERIFY(!control<QSpinBox>(editor, QStringLiteral("spinOpacity"))->isEnabled());
    editor.show();
    // The watermark was never applied, but without a picture there is nothing to ask about, so no
    // sheet may appear.
    closeAnswering(editor, QString());
    QVERIFY(!editor.isVisible());

    // A picture that is not a picture is refused with a message; the category stays empty.
    QTemporaryDir mine;
    const QString fake = mine.filePath(QStringLiteral("fake.png"));
    QFile file(fake);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    ModalDialogs::pickFileInNextDialog(fake);
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    control<QPushButton>(editor, QStringLiteral("btnAdd"))->click();
    QVERIFY2(message.contains(QStringLiteral("not a picture")), qPrintable(message));
    // Looks at the disk and not at the grid: a refused file must not have been left in the folder.
    QVERIFY(QDir(CImageWatermarkWidget::categoryFolderPath(5)).entryList(QDir::Files).isEmpty());
}

// Goes through both picture libraries, watermark pictures first and frame patterns second. In each
// the test adds a file, uses it on a photo, deletes it and checks that the records name a file
// that exists.
void TestEditorWindows::deletingPictures()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    photos.add(QStringLiteral("b.png"), markerImage(300, 200));
    QTemporaryDir mine;
    const QString logo = mine.filePath(QStringLiteral("logo.png"));
    writeImage(markerImage(64, 32), logo);

    // A user picture of the watermark library, used by a watermark on both photos.
    CImageWatermarkWidget editor;
    editor.setSelectedImage(photos.entry(0));
    editor.createImageWatermark();
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(1);
    ModalDialogs::pickFileInNextDialog(logo);
    control<QPushButton>(editor, QStringLiteral("btnAdd"))->click();
    // The prefix marks a picture as the user's own. It sets the file apart from the built-in ones,
    // whose delete button stays disabled.
    const QString added = CImageWatermarkWidget::categoryFolderPath(1) + QStringLiteral("/UserAddImage#logo.png");
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), added);
    control<QPushButton>(editor, QStringLiteral("btnApply"))->click();
    // Kept from before the deletion, so that the replacement is looked for in the very object the
    // photos share.
    CImageWatermark *watermark = editor.editedWatermark();
    // The editor was given the first photo, yet Apply reaches the second too. That is why the
    // question below counts 2.
    QCOMPARE(photos.record(1)->getWatermarks().size(), 1);
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnDelete"))->isEnabled());

    // No keeps everything; Yes deletes the file and the photos' watermarks use the picture before it.
    QString question;
    // Each handler answers one message box, so No and Yes need a handler and a click each.
    ModalDialogs::answerNextMessageBox(QMessageBox::No, &question);
    control<QPushButton>(editor, QStringLiteral("btnDelete"))->click();
    QVERIFY2(question.contains(QStringLiteral("by 2 of the open photos")), qPrintable(question));
    QVERIFY(QFileInfo::exists(added));
    ModalDialogs::answerNextMessageBox(QMessageBox::Yes);
    control<QPushButton>(editor, QStringLiteral("btnDelete"))->click();
    QVERIFY(!QFileInfo::exists(added));
    const QString replacement = watermark->getWatermarkSrcFile();
    QVERIFY(QFileInfo::exists(replacement));
    QVERIFY(!replacement.contains(QStringLiteral("UserAddImage#")));
    // There were 13 pictures with the added one; the grid must drop it along with the file.
    QCOMPARE(control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"))->count(), 12);
    // A built-in stamp cannot be deleted.
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnDelete"))->isEnabled());

    // A pattern the user added to the frame library, used by the photo's frame.
    CFrameWidget frame;
    frame.setSelectedImage(photos.entry(0));
    frame.loadFrameSettings(photos.tile(0));
    frame.setSingleImageMode(false);
    control<QRadioButton>(frame, QStringLiteral("radPattern"))->click();
    QVERIFY(!control<QPushButton>(frame, QStringLiteral("btnDelete"))->isEnabled());
    ModalDialogs::pickFileInNextDialog(logo);
    control<QPushButton>(frame, QStringLiteral("btnAdd"))->click();
    // A pattern keeps its plain file name, without the prefix used for watermark pictures.
    const QString pattern = CUtils::getFrameDirPath() + QStringLiteral("/logo.png");
    // The new pattern is in the photo's record right after Add, with no Apply in between.
    QCOMPARE(photos.record(0)->getPatternImagePath(), pattern);
    QVERIFY(control<QPushButton>(frame, QStringLiteral("btnDelete"))->isEnabled());
    ModalDialogs::answerNextMessageBox(QMessageBox::Yes, &question);
    control<QPushButton>(frame, QStringLiteral("btnDelete"))->click();
    // This time the count is 1, as the second photo's frame does not use the pattern.
    QVERIFY2(question.contains(QStringLiteral("by 1 of the open photos")), qPrintable(question));
    QVERIFY(!QFileInfo::exists(pattern));
    QVERIFY(QFileInfo::exists(photos.record(0)->getPatternImagePath()));
    // The Add dialog starts in the folder the pattern came from, kept under the frame's own setting.
    QCOMPARE(CUtils::getAppSetting(QStringLiteral("FrameImageFolderPath"), QStringLiteral("FramePath")), mine.path());
}

void TestEditorWindows::frameFolderSettingIsTakenOver()
{
    // A folder kept with group and key swapped is taken over once, then no longer read.
    CUtils::setAppSetting(QStringLiteral("FrameImageFolderPath"), QStringLiteral("FramePath"), QString());
    CUtils::setAppSetting(QStringLiteral("FramePath"), QStringLiteral("FrameImageFolderPath"), QStringLiteral("/old/folder"));
    {
        CFrameWidget frame;
    }
    QCOMPARE(CUtils::getAppSetting(QStringLiteral("FrameImageFolderPath"), QStringLiteral("FramePath")),
             QStringLiteral("/old/folder"));
    QCOMPARE(CUtils::getAppSetting(QStringLiteral("FramePath"), QStringLiteral("FrameImageFolderPath")), QString());
    // The templates are listed once the panel exists.
    QCOMPARE(QDir(CUtils::getTemplateDirPath()).entryList(QDir::Files).size(), 15);
}

// Each block has a panel of its own and the same pattern: change something on the first photo,
// follow to the second, and see that the change was taken back or carried along as that panel
// requires.
void TestEditorWindows::panelsFollowThePhoto()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    photos.add(QStringLiteral("b.png"), markerImage(300, 200));
    CImageInfo *first = photos.record(0);
    CImageInfo *second = photos.record(1);

    {
        CEffectsWidget effects;
        effects.setSelectedImage(photos.entry(0));
        effects.loadEffectLabels(photos.path(0));
        effects.selectCurrentEffect(photos.tile(0));
        // The effect before the click is remembered and not assumed, so the check after the move
        // holds whatever a new record starts with.
        const int none = first->getEffectType();
        // The position of a label in the list is the effect type written to the record, so the
        // label at 2 gives type 2.
        QTest::mouseClick(effects.effectLabels().at(2), Qt::LeftButton);
        QCOMPARE(first->getEffectType(), 2);
        effects.followPhoto(photos.entry(1));
        QCOMPARE(first->getEffectType(), none);
        QTest::mouseClick(effects.effectLabels().at(3), Qt::LeftButton);
        QCOMPARE(second->getEffectType(), 3);
        // The first photo must be out of reach by now: a click after the move may change the
        // second one alone.
        QCOMPARE(first->getEffectType(), none);
    }
    {
        CFrameWidget frame;
        // Read before the panel touches the record, so it is the size that has to come back after
        // 70 was tried.
        const int size = first->getFrameSize();
        frame.setSelectedImage(photos.entry(0));
        frame.loadFrameSettings(photos.tile(0));
        frame.setSingleImageMode(false);
        control<QSpinBox>(frame, QStringLiteral("spinSize"))->setValue(70);
        QCOMPARE(first->getFrameSize(), 70);
        frame.followPhoto(photos.entry(1));
        QCOMPARE(first->getFrameSize(), size);
        control<QSpinBox>(frame, QStringLiteral("spinSize"))->setValue(90);
        QCOMPARE(second->getFrameSize(), 90);
        QCOMPARE(first->getFrameSize(), size);
    }
    {
        // A watermark both photos hold: the change to it goes back before the editor moves on.
        CTextWatermarkWidget text;
        text.setSelectedImage(photos.entry(0));
        text.createTextWatermark();
        control<QPushButton>(text, QStringLiteral("btnApply"))->click();
        CTextWatermark *shared = text.editedWatermark();
        QCOMPARE(second->getWatermarks().size(), 1);
        control<QSpinBox>(text, QStringLiteral("spinOpacity"))->setValue(9);
        // The spy starts after the opacity edit, so the signals it holds come from the move to the
        // other photo.
        QSignalSpy previews(&text, &CTextWatermarkWidget::updateTextWatermark);
        text.followPhoto(photos.entry(1));
        // 5 is the opacity the watermark had when it was applied; the 9 was not applied and is
        // taken back.
        QCOMPARE(shared->getOpacity(), 5);
        QCOMPARE(text.selectedImage(), photos.entry(1));
        QCOMPARE(text.editedWatermark(), shared);
        QVERIFY(!previews.isEmpty());
        // After the move the editor must still be able to change and apply the same watermark.
        control<QSpinBox>(text, QStringLiteral("spinOpacity"))->setValue(7);
        control<QPushButton>(text, QStringLiteral("btnApply"))->click();
        QCOMPARE(shared->getOpacity(), 7);
    }
    {
        // A new picture watermark goes along with the editor, unapplied.
        CImageWatermarkWidget image;
        image.setSelectedImage(photos.entry(0));
        image.createImageWatermark();
        CImageWatermark *fresh = image.editedWatermark();
        control<QSpinBox>(image, QStringLiteral("spinOpacity"))->setValue(2);
        image.followPhoto(photos.entry(1));
        QCOMPARE(image.editedWatermark(), fresh);
        control<QPushButton>(image, QStringLiteral("btnApply"))->click();
        // The second photo already holds the text watermark from the block above, so the picture
        // is expected at the end of the list.
        QCOMPARE(second->getWatermarks().last().data(), fresh);
    }
}

// Opens the forms one after another at their own size and measures the widgets in them. A failure
// names the widget, its form, the size it has and the size it needs.
void TestEditorWindows::formsAreReadable()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CTextWatermarkWidget text;
    text.setSelectedImage(photos.entry(0));
    text.createTextWatermark();
    CImageWatermarkWidget image;
    image.setSelectedImage(photos.entry(0));
    image.createImageWatermark();
    CFrameWidget frame;
    frame.setSelectedImage(photos.entry(0));
    frame.loadFrameSettings(photos.tile(0));
    // A second frame panel stays in pattern mode, so that both sets of controls are measured.
    CFrameWidget patterns;
    patterns.setSelectedImage(photos.entry(0));
    patterns.loadFrameSettings(photos.tile(0));
    control<QRadioButton>(patterns, QStringLiteral("radPattern"))->click();
    CEffectsWidget effects;
    effects.setSelectedImage(photos.entry(0));
    effects.loadEffectLabels(photos.path(0));
    effects.selectCurrentEffect(photos.tile(0));
    CResizeWidget resize(nullptr, 300, 200);
    CRotate rotate;
    // Declared before the crop dialog that is given its address, and so destroyed after it.
    QWidget cropOverlay;
    CCropWidgetDialog crop(&cropOverlay);
    CRenameWidget rename(photos.entry(0));
    // A size typed into the font size box shows whole.
    control<QComboBox>(text, QStringLiteral("cmbSize"))->setEditText(QStringLiteral("300"));
    const QList<QWidget *> forms{&text,     text.moreEffectsWindow(), &image,  image.moreEffectsWindow(),
                                 &frame,    &patterns,                &effects, &resize,
                                 &rotate,   &crop,                    &rename};
    for (QWidget *form : forms) {
        form->show();
        // A form gets its real layout when it is shown; sizes read before that could be default
        // ones.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // With the variable unset or empty no pictures are saved, and the checks run the same
        // either way.
        const QString outDir = qEnvironmentVariable("PELICANSTONE_SCREENSHOTS");
        if (!outDir.isEmpty())
            form->grab().save(QDir(outDir).filePath(form->windowTitle() + QLatin1Char('-') + form->objectName() + QStringLiteral(".png")));
        // Every caption, button, group title and box gets at least the room its text asks for.
        for (QWidget *widget : form->findChildren<QWidget *>()) {
            // Controls on a page or in a mode that is not shown have no size worth checking.
            if (!widget->isVisibleTo(form))
                continue;
            // A new QSize is invalid, and it stays so for widgets none of the branches below
            // knows. The check after them skips those.
            QSize wanted;
            if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty())
                wanted = label->sizeHint();
            else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget))
                wanted = widget->sizeHint();
            else if (auto *button = qobject_cast<QPushButton *>(widget); button && !button->text().isEmpty())
                wanted = QSize(button->fontMetrics().horizontalAdvance(button->text()) + 6, button->fontMetrics().height());
            else if (qobject_cast<QAbstractSpinBox *>(widget))
                wanted = widget->minimumSizeHint();
            else if (auto *combo = qobject_cast<QComboBox *>(widget))
                wanted = combo->minimumSizeHint().expandedTo(
                    QSize(combo->fontMetrics().horizontalAdvance(combo->currentText()) + 20, 0));
            else if (auto *group = qobject_cast<QGroupBox *>(widget); group && !group->title().isEmpty())
                wanted = QSize(group->fontMetrics().horizontalAdvance(group->title()), 0);
            // Labels, buttons and groups without a text end here too, since their branches ask for
            // one.
            if (!wanted.isValid())
                continue;
            const QString where = QStringLiteral("%1 (%2) in \"%3\": %4x%5, needs %6x%7")
                                      .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()),
                                           form->windowTitle())
                                      .arg(widget->width()).arg(widget->height())
                                      .arg(wanted.width()).arg(wanted.height());
            QVERIFY2(widget->width() >= wanted.width() && widget->height() >= wanted.height(), qPrintable(where));
            // Nothing reaches past the form's edge, but what a scroll area scrolls into sight.
            bool scrolls = false;
            // Climbs from the widget to the form. One scroll area on the way that can scroll
            // vertically is enough to excuse the widget from the edge check, though not from the
            // size check above.
            for (QWidget *above = widget->parentWidget(); above && above != form; above = above->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(above))
                    scrolls = scrolls || area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            }
            // The position is turned into the form's coordinates, because a widget knows only its
            // place in its parent. In a form 400 wide, a widget at 350 may be 50 wide, but not 51.
            const QRect inForm(widget->mapTo(form, QPoint(0, 0)), widget->size());
            QVERIFY2(scrolls || form->rect().contains(inForm), qPrintable(where));
        }
        form->hide();
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestEditorWindows)
#include "tst_editor_windows.moc"
