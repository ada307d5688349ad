// A row of the watermark list: what it shows of its watermark and what it reports.
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CWatermarkListWidget.h"
#include "widgets/CLinkLable.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {
// The labels are reached by object name and read in the order caption, type, size. findChild
// returns null for a name it can't find, so renaming a label in the row widget makes these tests
// crash rather than fail.
QStringList captions(const CWatermarkListWidget &row)
{
    return {row.captionLink()->getLinkText(), row.findChild<QLabel *>(QStringLiteral("lblType"))->text(),
            row.findChild<QLabel *>(QStringLiteral("lblSize"))->text()};
}

// A label with no picture gives a null pixmap of size 0 x 0, which is what the isEmpty() check on
// the row of the missing file relies on.
QSize pictureSize(const CWatermarkListWidget &row)
{
    return row.findChild<QLabel *>(QStringLiteral("lblPicture"))->pixmap().size();
}

QSharedPointer<CImageWatermark> imageWatermark(const QString &picture)
{
    auto watermark = QSharedPointer<CImageWatermark>::create();
    watermark->setImageWatermark(true);
    watermark->setWatermarkSrcFile(picture);
    return watermark;
}
} // namespace

class TestWatermarkListRow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void showsItsWatermark();
    void reportsTheUsersActions();
    void keepsItsWatermarkAlive();
};

void TestWatermarkListRow::initTestCase()
{
    // QSignalSpy can record an argument only if its type is known to the meta-type system, so the
    // pointer types carried by the row's signals are registered before a test creates a spy.
    qRegisterMetaType<CImageWatermark *>("CImageWatermark*");
    qRegisterMetaType<CTextWatermark *>("CTextWatermark*");
    qRegisterMetaType<CWatermarkListWidget *>("CWatermarkListWidget*");
}

void TestWatermarkListRow::showsItsWatermark()
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    writeImage(markerImage(200, 100), logo);
    const auto image = imageWatermark(logo);
    CWatermarkListWidget imageRow(1, nullptr, image.data());
    QCOMPARE(imageRow.size(), QSize(250, 60));
    QCOMPARE(captions(imageRow), QStringList({"logo.png", "PNG", "200 x 100"}));
    QCOMPARE(pictureSize(imageRow), QSize(40, 40));
    QVERIFY(imageRow.findChild<QCheckBox *>()->isChecked());

    // A picture that is gone leaves the row without picture or captions.
    CWatermarkListWidget goneRow(1, nullptr, imageWatermark(dir.filePath(QStringLiteral("gone.png"))).data());
    QCOMPARE(captions(goneRow), QStringList({"", "", ""}));
    QVERIFY(pictureSize(goneRow).isEmpty());

    auto text = QSharedPointer<CTextWatermark>::create();
    text->setText(QStringLiteral("(c) Pelican"));
    // Switched off before the row is built, because the row takes the initial state of its box
    // from the watermark.
    text->setEnabled(false);
    CWatermarkListWidget textRow(0, text.data(), nullptr);
    QCOMPARE(captions(textRow), QStringList({"(c) Pelican", "---", "---"}));
    QVERIFY(!textRow.findChild<QCheckBox *>()->isChecked());
    text->setText(QStringLiteral("Edited"));
    textRow.setWatermarkInfo(text.data());
    QCOMPARE(textRow.captionLink()->getLinkText(), QStringLiteral("Edited"));

    textRow.setWatermarkId(text->getWatermarkID());
    QCOMPARE(textRow.getWatermarkId(), text->getWatermarkID());
}

void TestWatermarkListRow::reportsTheUsersActions()
{
    const auto image = imageWatermark(QString());
    CWatermarkListWidget row(1, nullptr, image.data());
    QSignalSpy enabled(&row, &CWatermarkListWidget::enableWatermark);
    QSignalSpy removed(&row, &CWatermarkListWidget::removeWatermark);
    QSignalSpy selected(&row, &CWatermarkListWidget::resetSelection);
    QSignalSpy editing(&row, &CWatermarkListWidget::imageWatermarkEditMode);

    // The box changes the watermark itself before the row reports it.
    row.findChild<QCheckBox *>()->click();
    QVERIFY(!image->isEnabled());
    QCOMPARE(enabled.count(), 1);
    // The signal carries both kinds of watermark, text first and image second, and the kind this
    // row doesn't show is null.
    QCOMPARE(enabled.at(0).at(0).value<CTextWatermark *>(), nullptr);
    QCOMPARE(enabled.at(0).at(1).value<CImageWatermark *>(), image.data());

    row.findChild<QPushButton *>(QStringLiteral("btnRemove"))->click();
    QCOMPARE(removed.count(), 1);
    // Here the row itself comes first, so the image watermark moves to index 2.
    QCOMPARE(removed.at(0).at(0).value<CWatermarkListWidget *>(), &row);
    QCOMPARE(removed.at(0).at(2).value<CImageWatermark *>(), image.data());

    // A press selects the row once; the workspace unselects it when another is chosen.
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
    QCOMPARE(selected.count(), 1);
    QVERIFY(row.isSelected());
    // Clearing the flag arms the row again: the two clicks above gave one report, and the next
    // click raises the count to 2.
    row.setSelected(false);
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(200, 30));
    QCOMPARE(selected.count(), 2);

    // The caption asks for the watermark to be edited.
    QTest::mouseClick(row.captionLink(), Qt::LeftButton);
    QCOMPARE(editing.count(), 1);
    QCOMPARE(editing.at(0).at(0).value<CImageWatermark *>(), image.data());
}

void TestWatermarkListRow::keepsItsWatermarkAlive()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    auto text = QSharedPointer<CTextWatermark>::create();
    text->setTextWatermark(true);
    // The record shares ownership, so after text.reset() below the photo is what keeps the
    // watermark alive. A strong pointer left in this test would hide a row that failed to hold on
    // to it.
    photos.record(0)->addWatermark(text);
    const QWeakPointer<CTextWatermark> watch = text;
    CTextWatermark *shown = text.data();
    text.reset();

    // The row gets a bare pointer yet must take a share of ownership from it. It lives on the heap
    // so that the test can destroy it before the final check.
    auto row = std::make_unique<CWatermarkListWidget>(0, shown, nullptr);
    // The photo lets go of it while the row still shows it.
    photos.record(0)->removeWatermark(shown);
    QVERIFY(!watch.isNull());
    row->findChild<QCheckBox *>()->click();
    QVERIFY(!shown->isEnabled());
    row.reset();
    // With photo and row gone no owner may be left; a watch that still finds the object means that
    // a share was leaked.
    QVERIFY(watch.isNull());
}

QTEST_MAIN(TestWatermarkListRow)
#include "tst_watermark_list_row.moc"
