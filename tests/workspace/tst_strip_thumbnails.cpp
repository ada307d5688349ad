// The upper strip's thumbnails and the drop panel: the picture a thumbnail shows, its mark and frames, the
// drag a press starts, and which photos a drop or a double click brings into the edit set.

#include "workspace/CRightMiddleWidget.h"
#include "workspace/CStripThumbnail.h"

#include "library/CLibraryItemThumbnail.h"

#include "PointerGestures.h"
#include "TestFixtures.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

using namespace PointerGestures;

namespace {
// A library folder with photos and, in its "thumb" folder, their thumbnails as the import writes them.
class LibraryFolder
{
public:
    LibraryFolder() { QDir(m_dir.path()).mkpath(QStringLiteral("thumb")); }

    QString photo(const QString &name, const QSize &thumbSize = QSize(200, 100)) const
    {
        const QString path = m_dir.filePath(name);
        TestFixtures::writeImage(TestFixtures::flatImage(400, 300, Qt::darkGreen), path);
        if (thumbSize.isValid())
            TestFixtures::writeImage(TestFixtures::markerImage(thumbSize.width(), thumbSize.height()),
                                     m_dir.filePath(QStringLiteral("thumb/") + name));
        return path;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// The photo tiles and the strip the workspace would build from them, in strip order.
struct Strip
{
    std::vector<std::unique_ptr<CLibraryItemThumbnail>> tiles;
    std::vector<std::unique_ptr<CStripThumbnail>> thumbnails;
    QList<CStripThumbnail *> list;

    CStripThumbnail *add(const QString &photoPath)
    {
        tiles.push_back(std::make_unique<CLibraryItemThumbnail>());
        tiles.back()->setImagePath(photoPath);
        thumbnails.push_back(std::make_unique<CStripThumbnail>(tiles.back().get()));
        list.append(thumbnails.back().get());
        return thumbnails.back().get();
    }
};

QLabel *pictureLabel(CStripThumbnail *thumbnail)
{
    return thumbnail->findChild<QLabel *>();
}

void press(QWidget *widget)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
}

QColor edgeColour(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(1, widget->height() / 2);
}

// What the drop panel or a thumbnail answers to a drag from another program: whether it took the drag
// enter, and with which action the drop was accepted (IgnoreAction when refused).
struct DropAnswer
{
    bool entered = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

DropAnswer dragAndDrop(QWidget *target, const QMimeData *data, Qt::DropActions actions,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    DropAnswer answer;
    const QPoint where(5, 5);
    QDragEnterEvent enter(where, actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    answer.entered = enter.isAccepted();
    if (!answer.entered)
        return answer;
    QDragMoveEvent move(where, actions, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(where), actions, data, Qt::LeftButton, modifiers);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    if (drop.isAccepted())
        answer.dropAction = drop.dropAction();
    return answer;
}

QList<CStripThumbnail *> added(const QSignalSpy &spy)
{
    QList<CStripThumbnail *> thumbnails;
    for (const QList<QVariant> &arguments : spy)
        thumbnails.append(arguments.first().value<CStripThumbnail *>());
    return thumbnails;
}
} // namespace

class TestStripThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<CStripThumbnail *>(); }

    void showsTheLibraryThumbnailFitted_data()
    {
        QTest::addColumn<QSize>("thumbSize");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("wide thumbnail is shrunk") << QSize(200, 100) << QSize(60, 30);
        QTest::newRow("tall thumbnail is shrunk") << QSize(100, 200) << QSize(30, 60);
        QTest::newRow("small thumbnail is enlarged") << QSize(20, 20) << QSize(60, 60);
        QTest::newRow("missing thumbnail leaves the label blank") << QSize() << QSize();
    }

    void showsTheLibraryThumbnailFitted()
    {
        QFETCH(QSize, thumbSize);
        QFETCH(QSize, shown);
        LibraryFolder folder;
        Strip strip;
        CStripThumbnail *thumbnail = strip.add(folder.photo(QStringLiteral("photo.png"), thumbSize));
        QCOMPARE(thumbnail->size(), QSize(65, 65));
        QCOMPARE(thumbnail->minimumSize(), QSize(65, 65));
        QCOMPARE(thumbnail->maximumSize(), QSize(65, 65));
        QVERIFY(thumbnail->acceptDrops());
        QCOMPARE(thumbnail->getLibraryItemThumbnail(), strip.tiles.front().get());
        QLabel *label = pictureLabel(thumbnail);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->minimumSize(), QSize(60, 60));
        QCOMPARE(label->maximumSize(), QSize(60, 60));
        QCOMPARE(label->pixmap().size(), shown.isValid() ? shown : QSize(0, 0));
        QVERIFY(thumbnail->layout());
        QCOMPARE(thumbnail->layout()->contentsMargins(), QMargins(3, 2, 3, 2));
        if (shown.isValid()) {
            // The marker's top-left corner block is red: the thumbnail's own picture, not the photo's.
            QCOMPARE(label->pixmap().toImage().pixelColor(0, 0).rgb(), TestFixtures::TopLeft.rgb());
        }
    }

    void aDamagedThumbnailOrAMissingPhotoLeavesItEmpty()
    {
        LibraryFolder folder;
        Strip strip;
        const QString damagedPhoto = folder.photo(QStringLiteral("damaged.jpg"), QSize());
        QFile damaged(folder.path(QStringLiteral("thumb/damaged.jpg")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("\xFF\xD8\xFF\xE0 not really a jpeg");
        damaged.close();
        CStripThumbnail *withDamagedThumb = strip.add(damagedPhoto);
        QVERIFY(pictureLabel(withDamagedThumb)->pixmap().isNull());
        QCOMPARE(pictureLabel(withDamagedThumb)->size(), QSize(60, 60));

        // The photo is gone, though its thumbnail is still there: nothing is shown, no layout is made.
        const QString gone = folder.photo(QStringLiteral("gone.png"));
        QVERIFY(QFile::remove(gone));
        CStripThumbnail *missing = strip.add(gone);
        QVERIFY(pictureLabel(missing)->pixmap().isNull());
        QVERIFY(!missing->layout());

        // Both are still marked and unmarked by presses.
        for (CStripThumbnail *thumbnail : {withDamagedThumb, missing}) {
            press(thumbnail);
            QVERIFY(thumbnail->isSelected());
            press(thumbnail);
            QVERIFY(!thumbnail->isSelected());
        }
    }

    void aPressDragsThePhotoPathAndThenTogglesTheMark()
    {
        LibraryFolder folder;
        Strip strip;
        const QString path = folder.photo(QStringLiteral("drag me.png"));
        CStripThumbnail *thumbnail = strip.add(path);
        QLabel *label = pictureLabel(thumbnail);

        QTest::mousePress(thumbnail, Qt::LeftButton, Qt::NoModifier, QPoint(20, 25));
        // The finished drag is only deleted later, so it can still be looked at.
        QDrag *drag = thumbnail->findChild<QDrag *>();
        QVERIFY(drag);
        QCOMPARE(drag->mimeData()->text(), path);
        QCOMPARE(drag->pixmap().size(), label->pixmap().size());
        QCOMPARE(drag->hotSpot(), QPoint(20, 25) - label->pos());
        QCOMPARE(drag->supportedActions(), Qt::CopyAction | Qt::MoveAction);
        QCOMPARE(drag->defaultAction(), Qt::CopyAction);
        QVERIFY(thumbnail->isSelected());
        QTest::mouseRelease(thumbnail, Qt::LeftButton, Qt::NoModifier, QPoint(20, 25));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A right press drags and toggles too; a missing photo drags an empty picture.
        QTest::mousePress(thumbnail, Qt::RightButton, Qt::NoModifier, QPoint(20, 25));
        QVERIFY(!thumbnail->isSelected());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFile::remove(path));
        CStripThumbnail *missing = strip.add(path);
        QTest::mousePress(missing, Qt::LeftButton, Qt::NoModifier, QPoint(20, 25));
        QVERIFY(missing->findChild<QDrag *>());
        QVERIFY(missing->findChild<QDrag *>()->pixmap().isNull());
        QVERIFY(missing->isSelected());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A tile without a photo path has nothing to drag, but the mark still follows the press.
        CStripThumbnail *noPath = strip.add(QString());
        press(noPath);
        QVERIFY(!noPath->findChild<QDrag *>());
        QVERIFY(noPath->isSelected());
    }

    void framesShowTheMarkOverThePointer_data() { addFrameRows(); }

    void framesShowTheMarkOverThePointer()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(QColor, edge);
        LibraryFolder folder;
        Strip strip;
        CStripThumbnail *thumbnail = strip.add(folder.photo(QStringLiteral("photo.png")));
        thumbnail->setSelected(selected);
        hover(thumbnail, hovered);
        const QColor seen = edgeColour(thumbnail);
        if (edge.isValid())
            QCOMPARE(seen.rgb(), edge.rgb());
        else
            QVERIFY(seen.rgb() != FrameBlue.rgb() && seen.rgb() != FrameOrange.rgb());
        hover(thumbnail, false);
        if (!selected)
            QVERIFY(edgeColour(thumbnail).rgb() != FrameOrange.rgb());
    }

    void aPressClearsThePointerFrame()
    {
        LibraryFolder folder;
        Strip strip;
        CStripThumbnail *thumbnail = strip.add(folder.photo(QStringLiteral("photo.png")));
        hover(thumbnail, true);
        press(thumbnail); // marks it
        press(thumbnail); // unmarks it; the pointer has not left, but the frame is gone until it re-enters
        QVERIFY(edgeColour(thumbnail).rgb() != FrameOrange.rgb());
        QVERIFY(edgeColour(thumbnail).rgb() != FrameBlue.rgb());
    }

    void dropAddsTheMarkedPhotosOnceInStripOrder()
    {
        LibraryFolder folder;
        Strip strip;
        for (const char *name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
            strip.add(folder.photo(QString::fromLatin1(name)));
        for (int marked : {0, 2, 4})
            strip.list.at(marked)->setSelected(true);
        CRightMiddleWidget panel;
        QVERIFY(panel.acceptDrops());
        panel.setStripThumbnailList(&strip.list);
        QSignalSpy spy(&panel, &CRightMiddleWidget::addImage);

        QMimeData data;
        data.setText(strip.list.at(1)->getLibraryItemThumbnail()->getImagePath());
        QCOMPARE(dragAndDrop(&panel, &data, Qt::CopyAction | Qt::MoveAction).dropAction, Qt::CopyAction);
        QCOMPARE(added(spy), (QList<CStripThumbnail *>{strip.list.at(0), strip.list.at(2), strip.list.at(4)}));
        for (int i = 0; i < strip.list.size(); ++i)
            QCOMPARE(strip.list.at(i)->getLibraryItemThumbnail()->isSelected(), i % 2 == 0);

        // Their photos are in the edit set now; dropping again adds nothing.
        spy.clear();
        dragAndDrop(&panel, &data, Qt::CopyAction);
        QCOMPARE(spy.count(), 0);

        // A newly marked one joins; the ones already in the set are skipped.
        strip.list.at(3)->setSelected(true);
        dragAndDrop(&panel, &data, Qt::CopyAction);
        QCOMPARE(added(spy), QList<CStripThumbnail *>{strip.list.at(3)});
    }

    void dropsFromOtherProgramsAddOnlyTheMarkedPhotos_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectedAction");
        // A folder, a file that is not a picture and one that is gone: only their names travel.
        const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/nowhere/letter.pdf")),
                                QUrl::fromLocalFile(QDir::homePath()),
                                QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/vanished.jpg"))};
        const int copyOrMove = int(Qt::CopyAction | Qt::MoveAction);
        QTest::newRow("plain text") << "hello" << QList<QUrl>() << copyOrMove << 0 << int(Qt::CopyAction);
        QTest::newRow("empty text") << "" << QList<QUrl>() << copyOrMove << 0 << int(Qt::CopyAction);
        QTest::newRow("files of a file manager") << QString() << files << copyOrMove << 0 << int(Qt::CopyAction);
        // Another program must never be told its data was moved: it would delete its text or file.
        QTest::newRow("a move is answered as a copy")
            << "hello" << QList<QUrl>() << copyOrMove << int(Qt::ShiftModifier) << int(Qt::CopyAction);
        QTest::newRow("move-only drag is refused")
            << "hello" << QList<QUrl>() << int(Qt::MoveAction) << 0 << int(Qt::IgnoreAction);
        QTest::newRow("data without text is refused")
            << QString() << QList<QUrl>() << copyOrMove << 0 << int(Qt::IgnoreAction);
    }

    void dropsFromOtherProgramsAddOnlyTheMarkedPhotos()
    {
        QFETCH(QString, text);
        QFETCH(QList<QUrl>, urls);
        QFETCH(int, actions);
        QFETCH(int, modifiers);
        QFETCH(int, expectedAction);
        LibraryFolder folder;
        Strip strip;
        strip.add(folder.photo(QStringLiteral("marked.png")))->setSelected(true);
        strip.add(folder.photo(QStringLiteral("unmarked.png")));
        CRightMiddleWidget panel;
        panel.setStripThumbnailList(&strip.list);
        QSignalSpy spy(&panel, &CRightMiddleWidget::addImage);

        QMimeData data;
        data.setData(QStringLiteral("application/x-other-program"), QByteArray("payload"));
        if (!text.isNull())
            data.setText(text);
        if (!urls.isEmpty())
            data.setUrls(urls);
        const DropAnswer answer = dragAndDrop(&panel, &data, Qt::DropActions(actions),
                                              Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(answer.dropAction), expectedAction);
        if (expectedAction == int(Qt::IgnoreAction)) {
            QCOMPARE(spy.count(), 0);
        } else {
            QVERIFY(answer.entered);
            QCOMPARE(added(spy), QList<CStripThumbnail *>{strip.list.first()});
        }

        // A strip thumbnail takes the same drags and adds nothing itself.
        const DropAnswer onThumbnail = dragAndDrop(strip.list.last(), &data, Qt::DropActions(actions),
                                                   Qt::KeyboardModifiers(modifiers));
        QCOMPARE(onThumbnail.entered, expectedAction != int(Qt::IgnoreAction));
        QVERIFY(!strip.list.last()->getLibraryItemThumbnail()->isSelected());
    }

    void dropSurvivesTheStripChangingWhileItAdds()
    {
        LibraryFolder folder;
        Strip strip;
        for (const char *name : {"a.png", "b.png", "c.png"})
            strip.add(folder.photo(QString::fromLatin1(name)))->setSelected(true);
        CRightMiddleWidget panel;
        QMimeData data;
        data.setText(QStringLiteral("x"));
        // Without a strip list a drop is taken and adds nothing.
        QSignalSpy spy(&panel, &CRightMiddleWidget::addImage);
        dragAndDrop(&panel, &data, Qt::CopyAction);
        QCOMPARE(spy.count(), 0);

        // The answer to the first photo deletes the second thumbnail (as clearing the strip would).
        panel.setStripThumbnailList(&strip.list);
        CStripThumbnail *second = strip.list.at(1);
        connect(&panel, &CRightMiddleWidget::addImage, this, [&](CStripThumbnail *thumbnail) {
            if (thumbnail == strip.list.first() && strip.list.contains(second)) {
                strip.list.removeOne(second);
                strip.thumbnails.at(1).reset();
            }
        });
        dragAndDrop(&panel, &data, Qt::CopyAction);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).first().value<CStripThumbnail *>(), strip.list.at(0));
        QCOMPARE(spy.at(1).first().value<CStripThumbnail *>(), strip.list.at(1));
    }

    void doubleClickAddsExactlyThatPhoto()
    {
        LibraryFolder folder;
        Strip strip;
        for (const char *name : {"a.png", "b.png", "c.png"})
            strip.add(folder.photo(QString::fromLatin1(name)));
        strip.list.at(0)->setSelected(true);
        CRightMiddleWidget panel;
        panel.setStripThumbnailList(&strip.list);
        QSignalSpy addSpy(&panel, &CRightMiddleWidget::addImage);
        // As the workspace answers a double click: offer the photo to the drop panel.
        for (CStripThumbnail *thumbnail : std::as_const(strip.list))
            connect(thumbnail, &CStripThumbnail::selectedStripThumbnail, &panel, &CRightMiddleWidget::addStripThumbnail);

        CStripThumbnail *target = strip.list.at(2);
        QSignalSpy doubleSpy(target, &CStripThumbnail::selectedStripThumbnail);
        sendDoubleClickEvent(target, QPoint(30, 30));
        QCOMPARE(doubleSpy.count(), 1);
        QCOMPARE(doubleSpy.first().first().value<CStripThumbnail *>(), target);
        QVERIFY(!target->isSelected());
        QVERIFY(!target->findChild<QDrag *>());
        QCOMPARE(added(addSpy), QList<CStripThumbnail *>{target});
        QVERIFY(target->getLibraryItemThumbnail()->isSelected());
        QVERIFY(!strip.list.at(0)->getLibraryItemThumbnail()->isSelected());

        // Its photo is in the set: another double click offers it again and nothing is added.
        sendDoubleClickEvent(target, QPoint(30, 30));
        QCOMPARE(doubleSpy.count(), 2);
        QCOMPARE(addSpy.count(), 1);
        QVERIFY(!target->isSelected());

        // The whole gesture (press, release, double click, release): only its first press toggles the mark.
        CStripThumbnail *other = strip.list.at(1);
        doubleClick(other, QPoint(30, 30));
        QCOMPARE(added(addSpy), (QList<CStripThumbnail *>{target, other}));
        QVERIFY(other->isSelected());
    }
};

QTEST_MAIN(TestStripThumbnails)
#include "tst_strip_thumbnails.moc"
