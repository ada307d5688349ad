// The workspace's edit page at work: the tool panels' signals reaching the edits, the quick rotate and flips
// of the current photo, Done putting every photo back, and the watermark list with its project files.
#include "BusyThreadPool.h"
#include "CancelOnProgress.h"
#include "ExifFixtures.h"
#include "LibraryFixtures.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"
#include "WorkspaceEditPage.h"

#include "library/CAppModel.h"
#include "library/CSession.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "panels/CCropWidget.h"
#include "panels/CCropWidgetDialog.h"
#include "panels/CEffectsLabel.h"
#include "panels/CEffectsWidget.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "panels/CWatermarkListWidget.h"
#include "render/CCropWriter.h"
#include "render/CPixelLimit.h"
#include "render/CPreviewSnapshot.h"
#include "storage/CWatermarkProjectFiles.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImagePreviewLabel.h"
#include "workspace/core/CEditScope.h"
#include "workspace/CPhotoBatchRun.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace TestFixtures;

namespace {
using EditPage = WorkspaceEditPage;

QSharedPointer<CTextWatermark> textWatermark(const QString &text)
{
    auto watermark = QSharedPointer<CTextWatermark>::create();
    watermark->setTextWatermark(true);
    watermark->setText(text);
    return watermark;
}

QSharedPointer<CImageWatermark> pictureWatermark(const QString &picture, int category)
{
    auto watermark = QSharedPointer<CImageWatermark>::create();
    watermark->setImageWatermark(true);
    watermark->setWatermarkID(QFileInfo(picture).fileName());
    watermark->setWatermarkSrcFile(picture);
    watermark->setCategoryIndex(category);
    return watermark;
}

template <class Control>
Control *control(QWidget *panel, const char *name)
{
    auto *found = panel->findChild<Control *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The first count photos of the edit page exported as PNG pictures, in photo order.
QList<QImage> exportedPictures(const WorkspaceEditPage &page, int count)
{
    QTemporaryDir out;
    CExportJob::Settings settings;
    settings.folder = out.path();
    settings.format = CExportFormats::Png;
    QList<CExportPhoto> photos;
    for (int i = 0; i < count; ++i)
        photos.append({page.record(i), page.photos.path(i)});
    QList<QImage> pictures;
    for (const QString &file : CExportJob(settings).run(photos).writtenFiles)
        pictures << QImage(file);
    return pictures;
}

QList<QSize> exportedSizes(const WorkspaceEditPage &page, int count)
{
    QList<QSize> sizes;
    for (const QImage &picture : exportedPictures(page, count))
        sizes << picture.size();
    return sizes;
}
} // namespace

class TestWorkspaceEdits : public QObject
{
    Q_OBJECT

private slots:
    void init() { LibraryFixtures::resetDataFolder(); }

    void panelSignalsReachTheEdits()
    {
        EditPage page({QSize(400, 300), QSize(400, 300), QSize(200, 100)});
        CCentralWidget &workspace = page.workspace;

        workspace.onClickRotatetButton();
        QVERIFY(workspace.m_pRotateWidget && workspace.m_pRotateWidget->isVisible());
        workspace.m_listSelectedViewerThumbs = {page.photos.entry(0), page.photos.entry(2)};
        emit workspace.m_pRotateWidget->handleRotateSignal(1, 4);
        QCOMPARE(page.record(0)->getRotateAngle(), -90);
        QCOMPARE(page.record(1)->getRotateAngle(), 0);
        QCOMPARE(page.record(2)->getRotateAngle(), -90);
        QCOMPARE(workspace.m_listSelectedViewerThumbs, QList<CViewerThumbnail *>{page.photos.entry(0)});
        emit workspace.m_pRotateWidget->handleRotateRestoreSignal(2);
        QCOMPARE(page.record(2)->getRotateAngle(), 0);

        workspace.onClickResizeButton();
        QCOMPARE(workspace.m_nOpenPanel, int(CCentralWidget::OpenPanelResize));
        QVERIFY(workspace.m_pResizeWidget && workspace.m_pResizeWidget->isVisible());
        emit workspace.m_pResizeWidget->broadcastResizeWidgetApplySignal(QSize(400, 300), QSize(200, 150), 0, 1, 0, false, 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(page.record(i)->getDestWidth(), i < 2 ? 200 : 0);

        workspace.onClickCropButton();
        QCOMPARE(workspace.m_nOpenPanel, int(CCentralWidget::OpenPanelCrop));
        QVERIFY(workspace.m_pCropWidget);
        emit workspace.m_pCropWidget->broadcastCropWidgetApplyClickSignal(QRect(0, 0, 200, 150), QRect(0, 0, 100, 75),
                                                                         QString(), 2);
        QCOMPARE(QImageReader(page.photos.path(0)).size(), QSize(200, 150));
        QCOMPARE(QImageReader(page.photos.path(2)).size(), QSize(100, 50));

        // Closing the panels takes the crops of the crop panel's scope off again and discards the panels.
        emit workspace.m_pCropWidget->broadcastCropWidgetRestoreClickSignal(QRect(), 2);
        for (int i = 0; i < 3; ++i)
            QVERIFY(page.isOriginal(i));
        workspace.closeToolPanels();
        QVERIFY(!workspace.m_pCropWidget && !workspace.m_pResizeWidget && !workspace.m_pRotateWidget);
        QCOMPARE(workspace.m_nOpenPanel, int(CCentralWidget::OpenPanelNone));
    }

    void quickRotateAndFlipsKeepEachPhotosOwnState()
    {
        EditPage page({QSize(60, 40), QSize(60, 40)});
        CCentralWidget &workspace = page.workspace;

        workspace.onClickRotateRightButton();
        workspace.onClickRotateRightButton();
        workspace.onClickFlipHButton();
        QCOMPARE(page.record(0)->getRotateAngle(), 180);
        QVERIFY(page.record(0)->getFlipHorizontal() && page.record(0)->getSavedFlipHorizontal());

        // Another photo starts from its own angle and its own flips, not from the first photo's.
        page.makeCurrent(1);
        workspace.onClickRotateRightButton();
        workspace.onClickFlipHButton();
        workspace.onClickFlipVButton();
        QCOMPARE(page.record(1)->getRotateAngle(), 90);
        QVERIFY(page.record(1)->getFlipHorizontal() && page.record(1)->getSavedFlipHorizontal());
        QVERIFY(page.record(1)->getFlipVertical() && page.record(1)->getSavedFlipVertical());

        // Back on the first: two more quarter turns make a full turn, stored as 0; a second flip undoes the first.
        page.makeCurrent(0);
        workspace.onClickRotateRightButton();
        workspace.onClickRotateRightButton();
        workspace.onClickFlipHButton();
        QCOMPARE(page.record(0)->getRotateAngle(), 0);
        QVERIFY(!page.record(0)->getFlipHorizontal() && !page.record(0)->getSavedFlipHorizontal());
        QVERIFY(!page.record(0)->getFlipVertical());

        // A photo removed from disk behind the program's back is left as it is.
        QVERIFY(QFile::remove(page.photos.path(0)));
        workspace.onClickRotateRightButton();
        workspace.onClickFlipVButton();
        QCOMPARE(page.record(0)->getRotateAngle(), 0);
        QVERIFY(!page.record(0)->getFlipVertical());
    }

    // After an edit the photo is read and drawn again on the pool: while the pool is held the window answers,
    // and the edit is over once the photo is shown as it now is.
    void photoShownAgainAfterAnEditIsDrawnBesideTheWindow()
    {
        EditPage page({QSize(60, 40)});
        CCentralWidget &workspace = page.workspace;
        auto *label = workspace.findChild<CImagePreviewLabel *>();
        QVERIFY(label);
        int turns = 0;
        BusyThreadPool busy;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] {
            if (++turns == 5)
                busy.release();
        });
        ticker.start(1);
        workspace.handleRotateWidgetApplySignal(90, CEditScope::CurrentPhoto);
        QVERIFY(turns >= 5);
        const QSize shown = label->pixmap().size();
        QVERIFY2(shown.height() > shown.width(), qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    }

    void openPanelsFollowThePhotoShown()
    {
        EditPage page({QSize(400, 300), QSize(400, 300)});
        CCentralWidget &workspace = page.workspace;
        const int size = page.record(0)->getFrameSize();
        const int effect = page.record(0)->getEffectType();
        workspace.onClickFrameButton();
        QVERIFY(workspace.m_pFrameWidget && workspace.m_pFrameWidget->isVisible());
        workspace.m_pFrameWidget->findChild<QSpinBox *>(QStringLiteral("spinSize"))->setValue(70);
        workspace.onClickEffectsButton();
        QVERIFY(workspace.m_pEffectsWidget && workspace.m_pEffectsWidget->isVisible());
        QTest::mouseClick(workspace.m_pEffectsWidget->effectLabels().at(2), Qt::LeftButton);
        workspace.onClickTextWatermarkButton();
        QVERIFY(workspace.m_pTextWatermarkWidget->isVisible());
        CTextWatermark *fresh = workspace.m_pTextWatermarkWidget->editedWatermark();
        QCOMPARE(page.record(0)->getFrameSize(), 70);
        QCOMPARE(page.record(0)->getEffectType(), 2);

        // The text watermark editor holds a watermark it has not applied, the frame and effects panels a change
        // each: each asks first, and each change is dropped.
        QStringList asked;
        std::function<void(QWidget *)> dontApply = [&](QWidget *sheet) {
            asked << sheet->windowTitle();
            if (asked.size() < 3)
                ModalDialogs::whenShown("CAlertSheetWidget", dontApply, 5000);
            sheet->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
        };
        ModalDialogs::whenShown("CAlertSheetWidget", dontApply, 5000);
        workspace.previewSelectedImage(page.photos.entry(1));
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked.contains(QStringLiteral("Effects")) && asked.contains(QStringLiteral("Frame")), qPrintable(asked.join(',')));

        // The photo left gets back what was not applied; the open panels now edit the photo shown.
        QCOMPARE(page.record(0)->getFrameSize(), size);
        QCOMPARE(page.record(0)->getEffectType(), effect);
        workspace.m_pFrameWidget->findChild<QSpinBox *>(QStringLiteral("spinSize"))->setValue(90);
        QTest::mouseClick(workspace.m_pEffectsWidget->effectLabels().at(3), Qt::LeftButton);
        QCOMPARE(page.record(1)->getFrameSize(), 90);
        QCOMPARE(page.record(1)->getEffectType(), 3);
        QCOMPARE(page.record(0)->getFrameSize(), size);
        QCOMPARE(page.record(0)->getEffectType(), effect);
        QCOMPARE(workspace.m_pTextWatermarkWidget->selectedImage(), page.photos.entry(1));
        QCOMPARE(workspace.m_pTextWatermarkWidget->editedWatermark(), fresh);
    }

    void doneTakesEveryEditOffEveryPhoto()
    {
        EditPage page({QSize(400, 300), QSize(400, 300), QSize(200, 100)});
        CCentralWidget &workspace = page.workspace;
        workspace.onClickCropButton();
        QVERIFY(workspace.m_pCropWidget);
        workspace.handleCropWidgetApplySignal(QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), QString(), 2);
        QVERIFY(!page.isOriginal(1));
        // Flips on photos other than the current one, a turn, a resize, an effect and a listed watermark.
        page.record(1)->setFlipHorizontal(true);
        page.record(1)->setSavedFlipHorizontal(true);
        page.record(2)->setFlipVertical(true);
        page.record(2)->setSavedFlipVertical(true);
        page.record(2)->setRotateAngle(90);
        workspace.handleResizeWidgetApplySignal(QSize(), QSize(), 0, 2, 0, true, 50);
        page.record(1)->setEffectType(3);
        const auto watermark = textWatermark(QStringLiteral("mine"));
        for (int i = 0; i < 3; ++i)
            page.record(i)->addWatermark(watermark);
        workspace.addTextWatermarkWidget(watermark.data());

        // The edits are dropped as the user answers.
        QString question;
        ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"), &question);
        workspace.onClickDoneButton();
        QVERIFY(!question.isEmpty());

        for (int i = 0; i < 3; ++i) {
            QVERIFY2(page.isOriginal(i), qPrintable(page.photos.path(i)));
            QVERIFY(!QFile::exists(CCropWriter::backupPathFor(page.photos.path(i))));
            const CImageInfo *record = page.record(i);
            QVERIFY(!record->getIsImageCropped());
            QVERIFY2(!record->getFlipHorizontal() && !record->getFlipVertical(), qPrintable(QString::number(i)));
            QCOMPARE(record->getRotateAngle(), 0);
            QCOMPARE(record->getEffectType(), 23);
            QCOMPARE(QSize(record->getDestWidth(), record->getDestHeight()),
                     QSize(record->getSourceWidth(), record->getSourceHeight()));
            QVERIFY(record->getWatermarks().isEmpty());
        }
        QVERIFY(workspace.m_listWatermarkRows.isEmpty());
        QVERIFY(workspace.m_pWatermarkListScrollArea->isHidden());
        QCOMPARE(workspace.m_pStackedWidget->currentIndex(), 0);
        QVERIFY(!workspace.m_pCropWidget);
        QVERIFY(workspace.m_listSelectedViewerThumbs.isEmpty());
    }

    // "Drop Edits" puts the cut photos back beside the window: while the pool is held the window answers, and
    // Cancel keeps the edit page with the photos still cut; the next Done puts them all back.
    void dropEditsRestoresBesideTheWindowAndCancelKeepsThePage()
    {
        EditPage page({QSize(400, 300), QSize(400, 300), QSize(200, 100)});
        CCentralWidget &workspace = page.workspace;
        workspace.onClickCropButton();
        workspace.handleCropWidgetApplySignal(QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), QString(), 2);
        {
            BusyThreadPool busy(CPhotoBatchRun::pool());
            CancelOnProgress user(&workspace, &busy);
            ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"));
            workspace.onClickDoneButton();
            QVERIFY(user.pressed());
            QVERIFY(user.turnsWhileHeld() > 1);
            QCOMPARE(user.label(), QStringLiteral("Photo 1 of 3"));
        }
        QCOMPARE(workspace.m_pStackedWidget->currentIndex(), 1);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!page.isOriginal(i));
            QVERIFY(page.record(i)->getIsImageCropped());
        }

        ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"));
        workspace.onClickDoneButton();
        QCOMPARE(workspace.m_pStackedWidget->currentIndex(), 0);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(page.isOriginal(i), qPrintable(page.photos.path(i)));
    }

    void watermarkRowsFollowTheWatermarks()
    {
        EditPage page({QSize(60, 40), QSize(60, 40), QSize(60, 40)});
        CCentralWidget &workspace = page.workspace;
        const auto watermark = textWatermark(QStringLiteral("one"));
        page.record(0)->addWatermark(watermark);
        page.record(1)->addWatermark(watermark);
        // A copy read from a project file: another object with the same id.
        const CWatermarkPtr copy = watermark->clone();
        page.record(2)->addWatermark(copy);
        const auto other = textWatermark(QStringLiteral("two"));
        page.record(2)->addWatermark(other);

        workspace.addTextWatermarkWidget(watermark.data());
        workspace.addTextWatermarkWidget(static_cast<CTextWatermark *>(copy.data()));
        workspace.addTextWatermarkWidget(other.data());
        QCOMPARE(workspace.m_listWatermarkRows.size(), 2);
        QVERIFY(!workspace.m_pWatermarkListScrollArea->isHidden());

        // Disabling reaches every watermark of that id.
        watermark->setEnabled(false);
        workspace.enableWatermark(watermark.data(), nullptr);
        QVERIFY(!copy->isEnabled());
        QVERIFY(other->isEnabled());

        // Choosing a row opens the editor on its watermark.
        workspace.textWatermarkEditMode(watermark.data());
        QVERIFY(workspace.m_pTextWatermarkWidget->isVisible());
        workspace.m_pTextWatermarkWidget->hide();

        // The row's own remove button: the row goes once its click is over, the watermark from every photo.
        QPointer<CWatermarkListWidget> row = workspace.m_listWatermarkRows.first();
        row->findChild<QPushButton *>()->click();
        QCOMPARE(workspace.m_listWatermarkRows.size(), 1);
        QVERIFY(row);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!row);
        QCOMPARE(page.record(0)->getWatermarks().size(), 0);
        QCOMPARE(page.record(1)->getWatermarks().size(), 0);
        QCOMPARE(page.record(2)->getWatermarks().size(), 1);
        QVERIFY(page.record(2)->getWatermarks().first() == other);
        QVERIFY(!workspace.m_pWatermarkListScrollArea->isHidden());

        workspace.m_listWatermarkRows.first()->findChild<QPushButton *>()->click();
        QVERIFY(workspace.m_pWatermarkListScrollArea->isHidden());
    }

    void sequenceNumbersComeOffWhicheverPhotoHoldsThem()
    {
        EditPage page({QSize(60, 40), QSize(60, 40), QSize(60, 40)});
        page.workspace.addSequenceWatermarks();
        // The first photo leaves the edit set before the numbers are taken off.
        CAppModel::getInstance()->removeSelectedImage(page.photos.entry(0));
        page.workspace.removeSequenceWatermarks();
        QVERIFY(page.record(1)->getWatermarks().isEmpty());
        QVERIFY(page.record(2)->getWatermarks().isEmpty());
    }

    void textWatermarkKeepsItsDateLineAfterAResizeOfAllPhotos_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QSize>("landscapeTo");
        QTest::addColumn<QSize>("portraitTo");
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("lineAlignment");
        QTest::addColumn<int>("fontSize");
        // A landscape and a portrait photo, the resize panel opened on one of them: the width typed is that
        // photo's width, and the long side of the other.
        QTest::newRow("opened on the landscape photo") << 0 << QSize(600, 400) << QSize(400, 600)
                                                       << int(CWatermark::TopLeft) << 0 << 0;
        QTest::newRow("opened on the portrait photo") << 1 << QSize(900, 600) << QSize(600, 900)
                                                      << int(CWatermark::TopLeft) << 0 << 0;
        // Text so large that its block is wider than the resized portrait photo: the short date line sits
        // at the side its lines are aligned to, and that side stays on the photo whatever the placement.
        QTest::newRow("a block wider than the photo, placed at the right") << 0 << QSize(600, 400) << QSize(400, 600)
                                                                           << int(CWatermark::BottomRight) << 0 << 48;
        QTest::newRow("right-aligned lines of a block wider than the photo, placed at the left")
            << 0 << QSize(600, 400) << QSize(400, 600) << int(CWatermark::BottomLeft) << 2 << 48;
    }

    void textWatermarkKeepsItsDateLineAfterAResizeOfAllPhotos()
    {
        QFETCH(int, current);
        QFETCH(QSize, landscapeTo);
        QFETCH(QSize, portraitTo);
        QFETCH(int, placement);
        QFETCH(int, lineAlignment);
        QFETCH(int, fontSize);
        EditPage page({QSize(1200, 800), QSize(800, 1200)}, [](const QString &path) {
            ExifFixtures::tagWithExiv2(path, {QStringLiteral("set Exif.Image.Model Ascii Heron 5"),
                                              QStringLiteral("set Exif.Photo.DateTimeOriginal Ascii 2021:03:04 05:06:07")});
        });
        CCentralWidget &workspace = page.workspace;
        page.makeCurrent(current);
        const QString lines = QStringLiteral("#F1\nProcessed Size: #I4\nCamera Model: #E9\n");
        const auto watermark = textWatermark(lines + QStringLiteral("#D5"));
        watermark->setOpacity(10);
        watermark->setAlign(placement);
        watermark->setTextAlignment(lineAlignment);
        if (fontSize > 0)
            watermark->setFontSize(fontSize);
        for (int i = 0; i < 2; ++i)
            page.record(i)->addWatermark(watermark);
        workspace.addTextWatermarkWidget(watermark.data());

        workspace.onClickResizeButton();
        CResizeWidget *panel = workspace.m_pResizeWidget;
        QVERIFY(panel && control<QCheckBox>(panel, "lockAspectRatioCheckBox")->isChecked());
        control<QRadioButton>(panel, "allImagesRadioBtn")->click();
        control<QSpinBox>(panel, "resizeWidthSpinBox")->setValue(600);
        control<QPushButton>(panel, "applyBtn")->click();
        panel->hide();

        // Each photo exported and previewed with the date token, with the date written out as the token
        // reads it, and without a date line: the first two are the same picture, and the date line shows.
        auto renders = [&page]() {
            QList<QImage> pictures = exportedPictures(page, 2);
            // The preview at the photo's size and fitted into a small window.
            for (const QSize &window : {QSize(), QSize(300, 300)}) {
                for (int i = 0; i < 2; ++i) {
                    CPreviewSnapshot preview(page.photos.path(i), page.record(i), nullptr);
                    preview.setMaxSize(window);
                    pictures << preview.render();
                }
            }
            return pictures;
        };
        const QList<QImage> withToken = renders();
        watermark->setText(lines + QStringLiteral("04.03.21"));
        const QList<QImage> writtenOut = renders();
        watermark->setText(lines);
        const QList<QImage> withoutDate = renders();
        QCOMPARE(withToken.size(), 6);
        QCOMPARE(withToken.at(0).size(), landscapeTo);
        QCOMPARE(withToken.at(1).size(), portraitTo);
        for (int i = 0; i < 6; ++i) {
            const QByteArray which = QStringLiteral("%1 of %2").arg(i < 2 ? "export" : "preview", page.photos.path(i % 2)).toUtf8();
            QVERIFY2(writtenOut.at(i) != withoutDate.at(i), which.constData());
            QVERIFY2(withToken.at(i) == writtenOut.at(i), which.constData());
        }
    }

    void resizePanelAndCropKeepEachPhotosProportions()
    {
        // A 4:3 and a 1:2 photo, the 4:3 one current.
        EditPage page({QSize(400, 300), QSize(100, 200)});
        CCentralWidget &workspace = page.workspace;
        workspace.onClickResizeButton();
        CResizeWidget *panel = workspace.m_pResizeWidget;
        QVERIFY(panel && control<QCheckBox>(panel, "lockAspectRatioCheckBox")->isChecked());
        control<QRadioButton>(panel, "allImagesRadioBtn")->click();
        auto *width = control<QSpinBox>(panel, "resizeWidthSpinBox");
        width->setValue(200);
        QCOMPARE(control<QSpinBox>(panel, "resizeHeightSpinBox")->value(), 150);
        control<QPushButton>(panel, "applyBtn")->click();
        // Each photo keeps its own proportions: the 1:2 one gets the typed side as its long side.
        QCOMPARE(exportedSizes(page, 2), (QList<QSize>{QSize(200, 150), QSize(100, 200)}));
        QCOMPARE(page.photos.entry(1)->getImageSizeText(), QStringLiteral("100 x 200"));

        // A size the renderer cannot make is refused with a message and reaches no photo.
        width->setValue(CPixelLimit::MaxSide + 1);
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        control<QPushButton>(panel, "applyBtn")->click();
        QVERIFY2(message.contains(QString::number(CPixelLimit::MaxSide)), qPrintable(message));
        QCOMPARE(page.record(0)->getDestWidth(), 200);
        QCOMPARE(page.record(1)->getDestHeight(), 200);
        QVERIFY(control<QPushButton>(panel, "applyBtn")->isEnabled());
        panel->hide();

        // A crop of the resized photo, typed in the photo's own pixels: the export is the cut at the resized
        // scale. Apply cuts once; pressed again it leaves the cut photo alone.
        workspace.onClickCropButton();
        CCropWidget *crop = workspace.m_pCropWidget;
        QVERIFY(crop);
        emit crop->cropDialog()->bandEdited(QRect(0, 0, 200, 300));
        QPushButton *apply = crop->cropDialog()->applyButton();
        apply->click();
        const QSize cut = QImageReader(page.photos.path(0)).size();
        QVERIFY2(cut.width() < 400 && cut.height() == 300, qPrintable(QStringLiteral("%1 x %2").arg(cut.width()).arg(cut.height())));
        const QByteArray once = fileBytes(page.photos.path(0));
        apply->click();
        crop->handleApplyClickSignal();
        QCOMPARE(fileBytes(page.photos.path(0)), once);
        QCOMPARE(exportedSizes(page, 1), QList<QSize>{cut / 2});
    }

    void cropFieldsCountInThePhotoAsShown_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSize>("resizedTo");
        QTest::addColumn<QSize>("fields");
        // A 1600 x 600 photo. A resize that gives it another shape does not turn it; a quarter turn does.
        QTest::newRow("as it is") << 0 << QSize() << QSize(1600, 600);
        QTest::newRow("resized to another shape") << 0 << QSize(300, 600) << QSize(1600, 600);
        QTest::newRow("turned") << 90 << QSize() << QSize(600, 1600);
        QTest::newRow("turned, resized to another shape") << 90 << QSize(600, 300) << QSize(600, 1600);
    }

    void cropFieldsCountInThePhotoAsShown()
    {
        QFETCH(int, rotation);
        QFETCH(QSize, resizedTo);
        QFETCH(QSize, fields);
        EditPage page({QSize(1600, 600)});
        CCentralWidget &workspace = page.workspace;
        page.record(0)->turnTo(rotation);
        if (resizedTo.isValid()) {
            workspace.onClickResizeButton();
            CResizeWidget *panel = workspace.m_pResizeWidget;
            control<QCheckBox>(panel, "lockAspectRatioCheckBox")->setChecked(false);
            control<QSpinBox>(panel, "resizeWidthSpinBox")->setValue(resizedTo.width());
            control<QSpinBox>(panel, "resizeHeightSpinBox")->setValue(resizedTo.height());
            control<QPushButton>(panel, "applyBtn")->click();
            QCOMPARE(page.record(0)->effectiveOutputSize(), resizedTo);
            panel->hide();
        }
        workspace.onClickCropButton();
        QWidget *dialog = workspace.m_pCropWidget->cropDialog();
        QCOMPARE(control<QSpinBox>(dialog, "widthSpinBox")->value(), fields.width());
        QCOMPARE(control<QSpinBox>(dialog, "heightSpinBox")->value(), fields.height());
    }

    // Opened again on a photo cut earlier, the crop panel counts in that photo's pixels, not in those of the
    // photo it was last shown on: its numbers, a typed band and the same-size choice.
    void cropPanelCountsInThePhotoItIsShownOn()
    {
        // The third photo has the size the first one has once it is cut.
        EditPage page({QSize(400, 300), QSize(300, 400), QSize(200, 300)});
        CCentralWidget &workspace = page.workspace;
        // The preview at the photo's own size, so a typed band is drawn exactly as typed.
        workspace.m_bActualSize = true;
        workspace.onClickCropButton();
        CCropWidget *crop = workspace.m_pCropWidget;
        QVERIFY(crop);
        QWidget *dialog = crop->cropDialog();
        emit crop->cropDialog()->bandEdited(QRect(0, 0, 200, 300));
        crop->cropDialog()->applyButton()->click();
        QCOMPARE(QImageReader(page.photos.path(0)).size(), QSize(200, 300));

        workspace.previewSelectedImage(page.photos.entry(1));
        workspace.onClickCropButton();
        QCOMPARE(control<QSpinBox>(dialog, "widthSpinBox")->value(), 300);
        workspace.previewSelectedImage(page.photos.entry(0));
        workspace.onClickCropButton();
        QCOMPARE(workspace.m_pCropWidget, crop);
        QCOMPARE(control<QSpinBox>(dialog, "widthSpinBox")->value(), 200);
        QCOMPARE(control<QSpinBox>(dialog, "heightSpinBox")->value(), 300);

        control<QRadioButton>(dialog, "allSameSizeImagesRadioBtn")->click();
        emit crop->cropDialog()->bandEdited(QRect(0, 0, 100, 150));
        crop->cropDialog()->applyButton()->click();
        QCOMPARE(QImageReader(page.photos.path(0)).size(), QSize(100, 150));
        QCOMPARE(QImageReader(page.photos.path(2)).size(), QSize(100, 150));
        QVERIFY(page.isOriginal(1));
    }

    void projectFilesRoundTripAndRememberTheLastLoad()
    {
        EditPage page({QSize(60, 40)});
        CCentralWidget &workspace = page.workspace;
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("look.wlt"));
        QCOMPARE(CCentralWidget::loadProjectFolder(), QString());

        workspace.onClickTextWatermarkButton();
        workspace.m_pTextWatermarkWidget->onClickOK();
        QCOMPARE(page.record(0)->getWatermarks().size(), 1);
        QCOMPARE(workspace.m_listWatermarkRows.size(), 1);
        const QString id = page.record(0)->getWatermarks().first()->getWatermarkID();
        page.record(0)->setEffectType(5);
        QVERIFY(workspace.saveWatermarkProjectTo(project));
        QCOMPARE(CCentralWidget::loadProjectFolder(), QString());
        workspace.m_pTextWatermarkWidget->hide();

        ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"));
        workspace.onClickDoneButton();
        QVERIFY(page.record(0)->getWatermarks().isEmpty());
        QCOMPARE(page.record(0)->getEffectType(), 23);
        // Editing the photo again.
        CAppModel::getInstance()->addSelectedImage(page.photos.entry(0));
        page.makeCurrent(0);

        QVERIFY(workspace.loadWatermarkProjectFrom(project));
        QCOMPARE(page.record(0)->getEffectType(), 5);
        QCOMPARE(page.record(0)->getWatermarks().size(), 1);
        QCOMPARE(page.record(0)->getWatermarks().first()->getWatermarkID(), id);
        QCOMPARE(workspace.m_listWatermarkRows.size(), 1);
        QCOMPARE(CCentralWidget::loadProjectFolder(), project);
        QSettings store(QStringLiteral("pelicanstone"), QStringLiteral("WatermarkPath"));
        QCOMPARE(store.value(QStringLiteral("Path/dirPath")).toString(), project);

        // A damaged project is reported; the photo and the remembered path stay as they were.
        const QString broken = dir.filePath(QStringLiteral("broken.wlt"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02 not a project");
        file.close();
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        QVERIFY(!workspace.loadWatermarkProjectFrom(broken));
        QVERIFY(!message.isEmpty());
        QCOMPARE(page.record(0)->getWatermarks().size(), 1);
        QCOMPARE(page.record(0)->getEffectType(), 5);
        QCOMPARE(CCentralWidget::loadProjectFolder(), project);

        // So is a project whose resize the renderer cannot make: nothing of it reaches the photo.
        const QString huge = dir.filePath(QStringLiteral("huge.wlt"));
        QFile hugeFile(huge);
        QVERIFY(hugeFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hugeFile.write("[Count]\nValue=0\n[Effect]\nEffectType=7\n[Resize]\nIsResizeApplied=true\nSourceWidth=60\n"
                       "SourceHeight=40\nDestWidth=70000\nDestHeight=40\n");
        hugeFile.close();
        message.clear();
        ModalDialogs::closeNextMessageBox(&message);
        QVERIFY(!workspace.loadWatermarkProjectFrom(huge));
        QVERIFY2(message.contains(QStringLiteral("70000")), qPrintable(message));
        QCOMPARE(page.record(0)->getDestWidth(), 0);
        QCOMPARE(page.record(0)->getEffectType(), 5);
    }

    void aSavedProjectKeepsTheResizeTheUserLeftOn_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::newRow("applied") << false;
        QTest::newRow("applied, then restored") << true;
    }

    // A resize applied in the resize panel travels in the project saved afterwards; one the user took off
    // again with Restore does not.
    void aSavedProjectKeepsTheResizeTheUserLeftOn()
    {
        QFETCH(bool, restored);
        EditPage page({QSize(400, 300)});
        CCentralWidget &workspace = page.workspace;
        QTemporaryDir dir;
        const QString project = dir.filePath(QStringLiteral("sized.wlt"));
        // A project is saved for a photo with a watermark.
        workspace.onClickTextWatermarkButton();
        workspace.m_pTextWatermarkWidget->onClickOK();
        workspace.m_pTextWatermarkWidget->hide();
        workspace.onClickResizeButton();
        QVERIFY(workspace.m_pResizeWidget);
        emit workspace.m_pResizeWidget->broadcastResizeWidgetApplySignal(QSize(400, 300), QSize(200, 150), 0, 0, 0, false, 0);
        QCOMPARE(page.record(0)->getDestWidth(), 200);
        if (restored)
            emit workspace.m_pResizeWidget->broadcastResizeWidgetRestoreSignal(QSize(400, 300), 0);
        QVERIFY(workspace.saveWatermarkProjectTo(project));

        // The photo edited afresh, without the resize, and the project loaded onto it.
        ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"));
        workspace.onClickDoneButton();
        CAppModel::getInstance()->addSelectedImage(page.photos.entry(0));
        page.makeCurrent(0);
        const QSize before(page.record(0)->getDestWidth(), page.record(0)->getDestHeight());
        QVERIFY(before != QSize(200, 150));
        QVERIFY(workspace.loadWatermarkProjectFrom(project));
        const QSize loaded(page.record(0)->getDestWidth(), page.record(0)->getDestHeight());
        QCOMPARE(loaded, restored ? before : QSize(200, 150));
        QCOMPARE(page.record(0)->getIsResizeApplied(), !restored);
    }

    void projectPictureWatermarksLoadTheirPicturesOrAreNamed()
    {
        EditPage page({QSize(60, 40)});
        CCentralWidget &workspace = page.workspace;
        QTemporaryDir dir;
        // "Business" has no folder on this computer: its picture comes from the path the project names.
        QVERIFY(QDir(CImageWatermarkWidget::categoryFolderPath(3)).removeRecursively());
        const QString beside = dir.filePath(QStringLiteral("logo.png"));
        writeImage(markerImage(20, 20), beside);
        // A project from another computer names a picture that is here under this computer's own folder.
        const QString symbols = CImageWatermarkWidget::categoryFolderPath(0);
        QVERIFY(QDir().mkpath(symbols));
        writeImage(markerImage(10, 10), symbols + QStringLiteral("/seal.png"));
        const QString gone = dir.filePath(QStringLiteral("gone.png"));
        // Files that are there but hold no picture would give watermarks nobody sees.
        const QString empty = dir.filePath(QStringLiteral("empty.png"));
        const QString garbled = dir.filePath(QStringLiteral("garbled.png"));
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        {
            QFile file(garbled);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG this is no picture");
        }
        CImageInfo source;
        source.addWatermark(pictureWatermark(beside, 3));
        source.addWatermark(pictureWatermark(QStringLiteral("/elsewhere/ImageWatermark/Symbols/seal.png"), 0));
        source.addWatermark(pictureWatermark(gone, 2));
        source.addWatermark(pictureWatermark(empty, 3));
        source.addWatermark(pictureWatermark(garbled, 3));
        const QString project = dir.filePath(QStringLiteral("pictures.wlt"));
        QVERIFY(CWatermarkProjectFiles::saveWatermarkProjectFile(project, &source).ok());

        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        QVERIFY(workspace.loadWatermarkProjectFrom(project));
        const QList<CWatermarkPtr> held = page.record(0)->getWatermarks();
        QCOMPARE(held.size(), 2);
        QCOMPARE(static_cast<CImageWatermark *>(held.at(0).data())->getWatermarkSrcFile(), beside);
        QCOMPARE(static_cast<CImageWatermark *>(held.at(1).data())->getWatermarkSrcFile(), symbols + QStringLiteral("/seal.png"));
        QCOMPARE(workspace.m_listWatermarkRows.size(), 2);
        // The ones left out are named, and nothing claims they were loaded.
        for (const QString &leftOut : {gone, empty, garbled})
            QVERIFY2(message.contains(leftOut), qPrintable(message));
        QVERIFY2(!message.contains(beside) && !message.contains(QStringLiteral("seal.png")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("loaded"), Qt::CaseInsensitive), qPrintable(message));
        QVERIFY(workspace.m_pImageWatermarkWidget->isHidden());

        // The watermark whose category shows no pictures here is edited like any other: moved, resized and
        // turned, its picture kept.
        auto *logo = static_cast<CImageWatermark *>(held.at(0).data());
        workspace.imageWatermarkEditMode(logo);
        CImageWatermarkWidget *editor = workspace.m_pImageWatermarkWidget;
        QVERIFY(editor->isVisible());
        for (const char *name : {"spinXOffset", "spinRotate", "spinXScale", "btnMoreEffects", "btnApply"})
            QVERIFY2(control<QWidget>(editor, name)->isEnabled(), name);
        control<QSpinBox>(editor, "spinXOffset")->setValue(25);
        control<QSpinBox>(editor, "spinRotate")->setValue(30);
        control<QSpinBox>(editor, "spinXScale")->setValue(150);
        QCOMPARE(logo->getXOffset(), 25);
        QCOMPARE(logo->getRotateAngle(), 30);
        QCOMPARE(logo->getEffectXScale(), 150);
        QCOMPARE(logo->getWatermarkSrcFile(), beside);
    }
};

QTEST_MAIN(TestWorkspaceEdits)
#include "tst_workspace_edits.moc"
