// Which watermark the editors write into once the workspace has handed them watermarks: whichever way an
// editor was opened and whenever a watermark project was loaded, what the user changes in "More Effects"
// reaches the watermark the photo holds. A project naming pictures that are not there is reported, loads,
// and its watermarks stay editable. Clicking another photo while an editor, the effects or the frame panel
// holds an unapplied change asks as the panel's close does.
#include "ModalDialogs.h"
#include "../panels/PanelControls.h"
#include "TestFixtures.h"
#include "WorkspaceEditPage.h"

#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CEffectsLabel.h"
#include "panels/CEffectsWidget.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CTextWatermarkWidget.h"
#include "widgets/CAlertSheetWidget.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace TestFixtures;

namespace {
// A project file holding one text and one picture watermark, each with a WatermarkID of its own.
void writeProject(const QString &path, const QString &picture)
{
    CImageInfo donor;
    auto text = QSharedPointer<CTextWatermark>::create();
    text->setTextWatermark(true);
    text->setText(QStringLiteral("Loaded"));
    auto image = QSharedPointer<CImageWatermark>::create();
    image->setImageWatermark(true);
    image->setWatermarkSrcFile(picture);
    donor.addWatermark(text);
    donor.addWatermark(image);
    QVERIFY(CUtils::saveWatermarkProjectFile(path, &donor).ok());
}

// The first watermark of the kind the photo holds.
CWatermark *firstHeld(const CImageInfo *record, bool text)
{
    for (const CWatermarkPtr &watermark : record->getWatermarks()) {
        if (watermark->isTextWatermark() == text)
            return watermark.data();
    }
    return nullptr;
}

bool holds(const CImageInfo *record, const CWatermark *watermark)
{
    for (const CWatermarkPtr &each : record->getWatermarks()) {
        if (each.data() == watermark)
            return true;
    }
    return false;
}

// The photos' views show their photo in the workspace when clicked, as the edit page links them; the first
// photo is shown.
void showPhotosWhenClicked(WorkspaceEditPage &page)
{
    for (int i = 0; i < 2; ++i)
        QObject::connect(page.photos.entry(i), &CViewerThumbnail::selectedThumbnail, &page.workspace,
                         &CCentralWidget::previewSelectedImage);
    page.photos.entry(0)->setSelected(true);
}

// Presses the button of the next unapplied-changes sheet; its question goes to *asked.
void answerNextSheet(const QString &button, QString *asked)
{
    ModalDialogs::whenShown("CAlertSheetWidget", [=](QWidget *sheet) {
        *asked = sheet->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
        control<QPushButton>(sheet, button)->click();
    }, 5000);
}

// One of the two editors as the workspace opens it, with the "More Effects" value the test changes.
struct Editor {
    CCentralWidget &workspace;
    bool text;

    QWidget *window() const
    {
        return text ? static_cast<QWidget *>(workspace.m_pTextWatermarkWidget) : workspace.m_pImageWatermarkWidget;
    }
    void openWithButton() const
    {
        text ? workspace.onClickTextWatermarkButton() : workspace.onClickImageWatermarkButton();
    }
    void openFromList(CWatermark *listed) const
    {
        if (text)
            workspace.textWatermarkEditMode(static_cast<CTextWatermark *>(listed));
        else
            workspace.imageWatermarkEditMode(static_cast<CImageWatermark *>(listed));
    }
    CWatermark *edited() const
    {
        return text ? static_cast<CWatermark *>(workspace.m_pTextWatermarkWidget->editedWatermark())
                    : workspace.m_pImageWatermarkWidget->editedWatermark();
    }
    QSpinBox *moreEffectsBox() const
    {
        return control<QSpinBox>(window(), text ? QStringLiteral("spinShadowDistance") : QStringLiteral("spinXScale"));
    }
    static int moreEffectsValue(const CWatermark *watermark, bool text)
    {
        return text ? static_cast<const CTextWatermark *>(watermark)->getShadowDistance()
                    : static_cast<const CImageWatermark *>(watermark)->getEffectXScale();
    }
    void apply() const { control<QPushButton>(window(), QStringLiteral("btnApply"))->click(); }
};
} // namespace

class TestEditorRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerWatermarkPointerTypes(); }

    void moreEffectsReachTheAppliedWatermark_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("loads");
        for (bool text : {true, false}) {
            for (const char *opened : {"button", "list"}) {
                for (const char *loads : {"before", "after", "after twice"})
                    QTest::addRow("%s, %s, load %s", text ? "text" : "image", opened, loads) << text << opened << loads;
            }
        }
    }

    void moreEffectsReachTheAppliedWatermark()
    {
        QFETCH(bool, text);
        QFETCH(QString, opened);
        QFETCH(QString, loads);
        WorkspaceEditPage page({QSize(300, 200)});
        CCentralWidget &workspace = page.workspace;
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(markerImage(40, 30).save(picture));
        const QString first = dir.filePath(QStringLiteral("first.wlt"));
        const QString second = dir.filePath(QStringLiteral("second.wlt"));
        writeProject(first, picture);
        writeProject(second, picture);
        const Editor editor{workspace, text};

        if (loads == QLatin1String("before"))
            QVERIFY(workspace.loadWatermarkProjectFrom(first));
        if (opened == QLatin1String("list")) {
            if (loads != QLatin1String("before")) {
                // A watermark the user made and applied earlier, now listed.
                editor.openWithButton();
                editor.apply();
                editor.window()->hide();
            }
            CWatermark *listed = firstHeld(page.record(0), text);
            QVERIFY(listed);
            editor.openFromList(listed);
        } else {
            editor.openWithButton();
        }
        QVERIFY(editor.window()->isVisible());
        if (loads != QLatin1String("before"))
            QVERIFY(workspace.loadWatermarkProjectFrom(first));
        if (loads == QLatin1String("after twice"))
            QVERIFY(workspace.loadWatermarkProjectFrom(second));

        editor.moreEffectsBox()->setValue(33);
        editor.apply();
        // The watermark the editor applied is on the photo and holds the change.
        CWatermark *applied = editor.edited();
        QVERIFY(applied);
        QVERIFY(holds(page.record(0), applied));
        QCOMPARE(Editor::moreEffectsValue(applied, text), 33);
        // A further change still reaches it.
        editor.moreEffectsBox()->setValue(34);
        QCOMPARE(Editor::moreEffectsValue(applied, text), 34);
    }

    void anotherPhotoAsksAboutUnappliedChanges_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("answer"); // the sheet's button; "applied": the change was applied first
        for (bool text : {true, false}) {
            for (const char *answer : {"btnApply", "btnDontApply", "btnCancel", "applied"})
                QTest::addRow("%s, %s", text ? "text" : "image", answer) << text << answer;
        }
    }

    // A click on another photo leaves the editor's unapplied change behind: the editor asks first, as its
    // close does. Apply puts the change on the photo left, Don't Apply drops it, and either shows the photo
    // clicked with the editor open on it; Cancel keeps the photo shown, its change and its mark.
    void anotherPhotoAsksAboutUnappliedChanges()
    {
        QFETCH(bool, text);
        QFETCH(QString, answer);
        WorkspaceEditPage page({QSize(300, 200), QSize(300, 200)});
        CCentralWidget &workspace = page.workspace;
        showPhotosWhenClicked(page);
        const Editor editor{workspace, text};
        editor.openWithButton();
        editor.moreEffectsBox()->setValue(7);
        CWatermark *edited = editor.edited();
        QVERIFY(edited);
        // Applied, there is nothing to ask about (a question would keep the click waiting).
        QString asked;
        if (answer == QLatin1String("applied"))
            editor.apply();
        else
            answerNextSheet(answer, &asked);
        QTest::mouseClick(page.photos.entry(1), Qt::LeftButton);

        QCOMPARE(asked.isEmpty(), answer == QLatin1String("applied"));
        if (!asked.isEmpty())
            QCOMPARE(asked, QStringLiteral("Setting has changes that have not been applied. Would you like to apply them?"));
        const bool stays = answer == QLatin1String("btnCancel");
        QCOMPARE(workspace.m_pSelectedViewerThumb, page.photos.entry(stays ? 0 : 1));
        QCOMPARE(page.photos.entry(1)->isSelected(), !stays);
        QVERIFY(editor.window()->isVisible());
        QCOMPARE(holds(page.record(0), edited), answer == QLatin1String("btnApply") || answer == QLatin1String("applied"));
        if (stays) {
            QCOMPARE(editor.edited(), edited);
            QCOMPARE(Editor::moreEffectsValue(edited, text), 7);
        }
        const auto *current = text ? static_cast<CWatermarkEditor *>(workspace.m_pTextWatermarkWidget)
                                   : static_cast<CWatermarkEditor *>(workspace.m_pImageWatermarkWidget);
        QCOMPARE(current->selectedImage(), page.photos.entry(stays ? 0 : 1));
    }

    void anotherPhotoAsksAboutAnUnappliedEffectOrFrame_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("answer");
        for (const char *panel : {"effects", "frame"}) {
            for (const char *answer : {"btnApply", "btnDontApply", "btnCancel"})
                QTest::addRow("%s, %s", panel, answer) << panel << answer;
        }
    }

    // The effects and frame panels ask as the editors do: Apply keeps the change on the photo left, Don't
    // Apply takes it off, and either shows the photo clicked with the panel open on it; Cancel keeps the
    // photo shown with its change.
    void anotherPhotoAsksAboutAnUnappliedEffectOrFrame()
    {
        QFETCH(QString, panel);
        QFETCH(QString, answer);
        WorkspaceEditPage page({QSize(300, 200), QSize(300, 200)});
        CCentralWidget &workspace = page.workspace;
        showPhotosWhenClicked(page);
        const bool effects = panel == QLatin1String("effects");
        CImageInfo *left = page.record(0);
        const int effectBefore = left->getEffectType();
        const int frameBefore = left->getFrameSize();
        QWidget *window = nullptr;
        if (effects) {
            workspace.onClickEffectsButton();
            window = workspace.m_pEffectsWidget;
            QTest::mouseClick(workspace.m_pEffectsWidget->effectLabels().at(10), Qt::LeftButton);
        } else {
            workspace.onClickFrameButton();
            window = workspace.m_pFrameWidget;
            control<QSpinBox>(window, QStringLiteral("spinSize"))->setValue(50);
        }
        QVERIFY(window && window->isVisible());
        const auto changeHeld = [&] { return effects ? left->getEffectType() == 10 : left->getFrameSize() == 50; };
        QVERIFY(changeHeld());

        QString asked;
        answerNextSheet(answer, &asked);
        QTest::mouseClick(page.photos.entry(1), Qt::LeftButton);

        QCOMPARE(asked, QStringLiteral("Setting has changes that have not been applied. Would you like to apply them?"));
        const bool stays = answer == QLatin1String("btnCancel");
        QCOMPARE(workspace.m_pSelectedViewerThumb, page.photos.entry(stays ? 0 : 1));
        QCOMPARE(page.photos.entry(1)->isSelected(), !stays);
        QVERIFY(window->isVisible());
        QCOMPARE(changeHeld(), answer != QLatin1String("btnDontApply"));
        if (answer == QLatin1String("btnDontApply"))
            QCOMPARE(effects ? left->getEffectType() : left->getFrameSize(), effects ? effectBefore : frameBefore);
        if (!effects)
            QCOMPARE(left->getFrameSettingChanged(), answer == QLatin1String("btnApply"));
    }

    void anotherPhotoAsksNothingWithoutAChange_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("frame opened") << "frame";
        QTest::newRow("text watermark both photos hold") << "text";
        QTest::newRow("image watermark both photos hold") << "image";
    }

    // A panel open over the photos asks at a click on another photo only when the user changed something
    // since the photo was shown: going to the other photo and back with nothing changed asks nothing and puts
    // nothing on either photo.
    void anotherPhotoAsksNothingWithoutAChange()
    {
        QFETCH(QString, panel);
        WorkspaceEditPage page({QSize(300, 200), QSize(300, 200)});
        CCentralWidget &workspace = page.workspace;
        showPhotosWhenClicked(page);
        QWidget *window = nullptr;
        if (panel == QLatin1String("frame")) {
            workspace.onClickFrameButton();
            window = workspace.m_pFrameWidget;
        } else {
            // A watermark applied and put on the second photo as well: each photo shows it as it holds it.
            const Editor editor{workspace, panel == QLatin1String("text")};
            editor.openWithButton();
            editor.apply();
            QVERIFY(holds(page.record(0), editor.edited()));
            page.record(1)->addWatermark(page.record(0)->getWatermarks().first());
            window = editor.window();
        }
        QVERIFY(window && window->isVisible());
        // A sheet that asks anyway is answered with Apply, as a user who trusts it would.
        QStringList asked;
        QTimer answering;
        connect(&answering, &QTimer::timeout, &answering, [&asked] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *sheet = qobject_cast<CAlertSheetWidget *>(top);
                if (sheet && sheet->isVisible()) {
                    asked << sheet->findChild<QLabel *>(QStringLiteral("lblMessage"))->text();
                    control<QPushButton>(sheet, QStringLiteral("btnApply"))->click();
                }
            }
        });
        answering.start(10);

        const QList<qsizetype> held{page.record(0)->getWatermarks().size(), page.record(1)->getWatermarks().size()};
        for (int photo : {1, 0, 1}) {
            QTest::mouseClick(page.photos.entry(photo), Qt::LeftButton);
            QCOMPARE(workspace.m_pSelectedViewerThumb, page.photos.entry(photo));
        }
        QCOMPARE(asked, QStringList());
        QVERIFY(window->isVisible());
        for (int photo : {0, 1}) {
            QVERIFY(!page.record(photo)->getFrameSettingChanged());
            QCOMPARE(page.record(photo)->getWatermarks().size(), held.at(photo));
        }
    }

    void aProjectNamingMissingPicturesLeavesThemOutAndSaysWhich()
    {
        WorkspaceEditPage page({QSize(300, 200)});
        CCentralWidget &workspace = page.workspace;
        QTemporaryDir dir;
        const QString gone = dir.filePath(QStringLiteral("gone/logo.png"));
        const QString project = dir.filePath(QStringLiteral("look.wlt"));
        writeProject(project, gone);

        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        QVERIFY(workspace.loadWatermarkProjectFrom(project));
        QVERIFY2(message.contains(gone), qPrintable(message));
        // A picture watermark without its picture would show nothing: only the text watermark is on the photo.
        QCOMPARE(page.record(0)->getWatermarks().size(), 1);
        QVERIFY(firstHeld(page.record(0), true));
        QCOMPARE(workspace.m_listWatermarkRows.size(), 1);

        // With its picture in place it loads and stays editable: a "More Effects" change reaches it.
        const QString here = dir.filePath(QStringLiteral("logo.png"));
        writeImage(markerImage(16, 16), here);
        const QString complete = dir.filePath(QStringLiteral("complete.wlt"));
        writeProject(complete, here);
        QVERIFY(workspace.loadWatermarkProjectFrom(complete));
        auto *image = static_cast<CImageWatermark *>(firstHeld(page.record(0), false));
        QVERIFY(image);
        QCOMPARE(image->getWatermarkSrcFile(), here);
        const Editor editor{workspace, false};
        editor.openFromList(image);
        QVERIFY(editor.window()->isVisible());
        editor.moreEffectsBox()->setValue(20);
        editor.apply();
        QCOMPARE(image->getEffectXScale(), 20);
        QVERIFY(holds(page.record(0), image));
        workspace.refreshPreviewWithWatermarks();
    }
};

QTEST_MAIN(TestEditorRecords)
#include "tst_editor_records.moc"
