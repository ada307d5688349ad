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
#include "workspace/CAlertSheetWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

class TestRenameEditor : public QObject
{
    Q_OBJECT
private slots:
    void presetNames_data();
    void presetNames();
    void sequences_data();
    void sequences();
    void applyNamesEverySelectedPhoto();
    void applyToTheCurrentPhotoOnly();
    void editorFollowsTheRecordAndThePhoto();
    void resetAllUndoesTheRenames();
    void alertAnswers();
};

void TestRenameEditor::presetNames_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<bool>("appendSequence");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    using B = CRenameNameBuilder;
    QTest::newRow("custom") << int(B::CustomName) << "Untitled" << false << "a.jpg" << "Untitled.jpg";
    QTest::newRow("custom, numbered") << int(B::CustomName) << "Untitled" << true << "a.jpg" << "Untitled7.jpg";
    QTest::newRow("x of y") << int(B::CustomNameOfTotal) << "Trip" << false << "a.png" << "Trip7 of 12.png";
    QTest::newRow("custom - sequence") << int(B::CustomNameSequence) << "Trip" << false << "a.jpg" << "Trip- 7.jpg";
    QTest::newRow("file name") << int(B::FileName) << "" << false << "beach.JPG" << "beach.JPG";
    QTest::newRow("file name - sequence") << int(B::FileNameSequence) << "" << false << "beach.jpg" << "beach7.jpg";
    QTest::newRow("date - file name") << int(B::DateFileName) << "" << false << "beach.jpg" << "20240131 - beach.jpg";
    QTest::newRow("blanks trimmed") << int(B::CustomName) << "  Trip  " << false << "a.jpg" << "Trip.jpg";
    QTest::newRow("extension once") << int(B::CustomName) << "my.JPG.copy" << false << "a.jpg" << "my.copy.jpg";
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
    context.now = QDateTime(QDate(2024, 1, 31), QTime(10, 0));
    if (!fileName.isEmpty()) {
        context.filePath = dir.filePath(fileName);
        writeImage(flatImage(4, 4, Qt::red), context.filePath);
    }
    QCOMPARE(CRenameNameBuilder::buildName(preset, context, appendSequence), expected);
}

void TestRenameEditor::sequences_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::newRow("plain") << "1" << "2";
    QTest::newRow("grows") << "9" << "10";
    QTest::newRow("padded") << "007" << "008";
    QTest::newRow("padding outgrown") << "09" << "10";
    QTest::newRow("longer than padding") << "99" << "100";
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
    CRenameWidget editor(photos.entry(1));
    QVERIFY(editor.rdoRenameAllImages->isChecked());
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled2.png"));

    editor.btnApply->click();

    const QStringList expected{"Untitled1.jpg", "Untitled2.png", "Untitled3.jpg"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(photos.record(i)->getRenameInfo()->getRenameApplied());
        QCOMPARE(photos.record(i)->getRenameInfo()->getRenamedFileName(), expected[i]);
    }

    // A padded start number keeps its width.
    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::CustomNameSequence);
    editor.txtCustomtext->setText(QStringLiteral("Trip"));
    editor.txtNumToStart->setText(QStringLiteral("09"));
    editor.btnApply->click();
    QCOMPARE(photos.record(0)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Trip- 09.jpg"));
    QCOMPARE(photos.record(2)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Trip- 11.jpg"));
}

void TestRenameEditor::applyToTheCurrentPhotoOnly()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(1));
    editor.setSingleImageMode(true);
    QVERIFY(editor.rdoRenameCurImage->isChecked());
    QVERIFY(!editor.rdoRenameAllImages->isEnabled());

    editor.btnApply->click();

    QVERIFY(!photos.record(0)->getRenameInfo()->getRenameApplied());
    QVERIFY(photos.record(0)->getRenameInfo()->getRenamedFileName().isEmpty());
    QVERIFY(photos.record(1)->getRenameInfo()->getRenameApplied());
    QCOMPARE(photos.record(1)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Untitled.jpg"));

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

    photos.record(0)->getRenameInfo()->setRenameSetting(0);
    editor.setDefault();
    QVERIFY(editor.rdoRenameCurImage->isChecked());
    photos.record(0)->getRenameInfo()->setRenameSetting(2);
    editor.setDefault();
    QVERIFY(editor.rdoRenameAllImages->isChecked());

    editor.cmbPreset->setCurrentIndex(CRenameNameBuilder::FileName);
    QVERIFY(!editor.txtCustomtext->isEnabled());
    QVERIFY(!editor.txtNumToStart->isEnabled());
    editor.setSelectedImage(photos.entry(1));
    QCOMPARE(editor.cmbPreset->currentIndex(), int(CRenameNameBuilder::CustomName));
    QCOMPARE(editor.txtCustomtext->text(), QStringLiteral("Untitled"));
    QVERIFY(editor.txtCustomtext->isEnabled());
    QCOMPARE(editor.txtSourceName->text(), QStringLiteral("b.png"));
    QCOMPARE(editor.txtOutputName->text(), QStringLiteral("Untitled2.png"));
}

void TestRenameEditor::resetAllUndoesTheRenames()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    CRenameWidget editor(photos.entry(0));
    editor.btnApply->click();
    QVERIFY(photos.record(1)->getRenameInfo()->getRenameApplied());

    editor.btnReset->click();

    for (int i = 0; i < 2; ++i)
        QVERIFY(!photos.record(i)->getRenameInfo()->getRenameApplied());
}

namespace {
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
        QVERIFY(!editor.close());
        CAlertSheetWidget *sheet = shownSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->windowTitle(), QStringLiteral("File Rename Template Editor"));
        sheet->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
        QVERIFY(!editor.isVisible());
        QVERIFY(!photos.record(0)->getRenameInfo()->getRenameApplied());
    }
    {
        CRenameWidget editor(photos.entry(0));
        editor.show();
        editor.move(40, 60);
        QVERIFY(!editor.close());
        shownSheet()->findChild<QPushButton *>(QStringLiteral("btnApply"))->click();
        QVERIFY(!editor.isVisible());
        QVERIFY(photos.record(0)->getRenameInfo()->getRenameApplied());
        QCOMPARE(photos.record(0)->getRenameInfo()->getRenamedFileName(), QStringLiteral("Untitled.jpg"));
        QCOMPARE(CUtils::getAppSetting(QStringLiteral("Rename"), QStringLiteral("xPos")),
                 QString::number(editor.pos().x()));
        // Once applied, the editor closes without asking.
        editor.show();
        QVERIFY(editor.close());
    }
}

QTEST_MAIN(TestRenameEditor)
#include "tst_rename_editor.moc"
