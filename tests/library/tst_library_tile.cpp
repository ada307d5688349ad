// The library tile (selection, frames, cover, photo tiles, deletion prompts) and the library edit dialog.

#include "library/CLibraryEditDialog.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "widgets/CLinkLable.h"

#include "ModalDialogs.h"
#include "PointerGestures.h"
#include "TestFixtures.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using PointerGestures::FrameBlue;
using PointerGestures::FrameOrange;

namespace {
void hover(QWidget *widget)
{
    PointerGestures::hover(widget, true, QPoint(100, 10));
}

// A point on the frame, clear of the captions and the cover.
QColor frameColour(QWidget *tile)
{
    return tile->grab().toImage().pixelColor(120, 1);
}

QString folderIn(const QString &name)
{
    const QString folder = QDir::homePath() + QLatin1Char('/') + name;
    QDir().mkpath(folder + QStringLiteral("/thumb"));
    return folder;
}
} // namespace

class TestLibraryTile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(pelicanstone); }

    void pressSelectsOnceAndNeverUnselects()
    {
        CLibraryThumbnail tile;
        QSignalSpy selected(&tile, &CLibraryThumbnail::selectedLibrary);
        QTest::mouseClick(&tile, Qt::RightButton, Qt::NoModifier, QPoint(100, 10));
        QVERIFY(!tile.isSelected());
        QCOMPARE(selected.count(), 0);

        QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        QTest::mouseClick(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        QVERIFY(tile.isSelected());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().value<CLibraryThumbnail *>(), &tile);
        QCOMPARE(frameColour(&tile).rgb(), FrameBlue.rgb());
    }

    void hoverFramesOnlyUnselectedTiles()
    {
        CLibraryThumbnail tile;
        const QColor plain = frameColour(&tile);
        QVERIFY(plain != FrameOrange && plain != FrameBlue);
        hover(&tile);
        QCOMPARE(frameColour(&tile).rgb(), FrameOrange.rgb());
        PointerGestures::hover(&tile, false);
        QCOMPARE(frameColour(&tile), plain);

        tile.setSelected(true);
        hover(&tile);
        QCOMPARE(frameColour(&tile).rgb(), FrameBlue.rgb());
        // The frame is drawn inside the 16 pixels kept free at the right.
        QCOMPARE(tile.size(), QSize(250, 50));
        QVERIFY(tile.grab().toImage().pixelColor(245, 25) != FrameBlue);
    }

    void coverComesFromTheThumbFolderWhenFirstPainted()
    {
        const QString folder = folderIn(QStringLiteral("CoverLib"));
        QImage thumb(200, 100, QImage::Format_RGB32);
        thumb.fill(QColor(200, 0, 200));
        TestFixtures::writeImage(thumb, folder + QStringLiteral("/thumb/IMG_1.png"));
        CLibraryThumbnail tile;
        tile.setCoverImage(folder + QStringLiteral("/IMG_1.png"));
        QCOMPARE(tile.getCoverImage(), folder + QStringLiteral("/IMG_1.png"));
        QVERIFY(tile.getCoverLabel()->pixmap().isNull());
        tile.grab();
        const QPixmap cover = tile.getCoverLabel()->pixmap();
        QCOMPARE(cover.size(), QSize(47, 23));
        QCOMPARE(cover.toImage().pixelColor(23, 11).rgb(), QColor(200, 0, 200).rgb());

        // An unreadable cover keeps what the label showed.
        tile.setCoverImage(folder + QStringLiteral("/missing.png"));
        tile.grab();
        QCOMPARE(tile.getCoverLabel()->pixmap().size(), QSize(47, 23));
    }

    void captionsWaitForTheFirstShowAndThenShowWithTheTile()
    {
        CLibraryThumbnail tile;
        tile.setCaptions(QStringLiteral("Wien"), QStringLiteral("3 Photo(s)"), QStringLiteral("01/02/2024"));
        // A tile out of view holds its texts, not its labels.
        QCOMPARE(tile.getName(), QStringLiteral("Wien"));
        QCOMPARE(tile.getDescription(), QStringLiteral("3 Photo(s)"));
        QVERIFY(tile.findChildren<QWidget *>().isEmpty());

        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QCOMPARE(tile.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
        for (QWidget *caption : {static_cast<QWidget *>(tile.getNameLabel()), static_cast<QWidget *>(tile.getDescriptionLabel()),
                                 static_cast<QWidget *>(tile.getDateLabel()), static_cast<QWidget *>(tile.getCoverLabel())})
            QVERIFY(caption->isVisible());
        QCOMPARE(tile.getNameLabel()->getLinkText(), QStringLiteral("Wien"));
        QCOMPARE(tile.getDescriptionLabel()->getLinkText(), QStringLiteral("3 Photo(s)"));
        QCOMPARE(tile.getDateLabel()->text(), QStringLiteral("01/02/2024"));

        // Once made, the labels hold the texts, whoever changes them.
        tile.getNameLabel()->setLinkText(QStringLiteral("Vienna"));
        QCOMPARE(tile.getName(), QStringLiteral("Vienna"));
        tile.setCaptions(QStringLiteral("Graz"), QStringLiteral("1 Photo(s)"), QStringLiteral("02/02/2024"));
        QCOMPARE(tile.getNameLabel()->getLinkText(), QStringLiteral("Graz"));
        QCOMPARE(tile.getDescription(), QStringLiteral("1 Photo(s)"));
    }

    void photoTilesFromTheCatalogueAreMadeOnFirstUse()
    {
        const QString folder = folderIn(QStringLiteral("PhotosLib"));
        TestFixtures::writeImage(TestFixtures::markerImage(20, 20), folder + QStringLiteral("/thumb/a.png"));
        TestFixtures::writeImage(TestFixtures::markerImage(20, 20), folder + QStringLiteral("/thumb/c.png"));
        QList<CPhotoEntry> photos;
        for (const char *name : {"a.png", "b.png", "c.png"}) // b has no thumbnail
            photos.append({folder + QLatin1Char('/') + QLatin1String(name), false,
                           folder + QStringLiteral("/thumb/") + QLatin1String(name)});
        CLibraryThumbnail tile;
        tile.addCataloguePhotos(photos);
        auto *added = new CLibraryItemThumbnail(); // the library owns it from here
        tile.addLibraryItemThumbnail(added);

        const QList<CLibraryItemThumbnail *> items = tile.getLibraryItemThumbnailList();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->getImagePath(), folder + QStringLiteral("/a.png"));
        QCOMPARE(items[0]->getThumbnailPath(), folder + QStringLiteral("/thumb/a.png"));
        QCOMPARE(items[1]->getImagePath(), folder + QStringLiteral("/c.png"));
        QCOMPARE(items[2], added);
        QVERIFY(!items[1]->getImage().isNull());

        tile.removeNthLibraryItemThumbnail(-1);
        tile.removeNthLibraryItemThumbnail(3);
        QCOMPARE(tile.getLibraryItemThumbnailCount(), 3);
        QVERIFY(!tile.getNthLibraryItemThumbnail(3));
        tile.removeNthLibraryItemThumbnail(0);
        QCOMPARE(tile.getNthLibraryItemThumbnail(0), items[1]);
        // A photo tile taken out of the library belongs to the caller; the rest go with the library.
        delete items[0];
    }

    void deletionAsksFirst_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("emitted");
        QTest::newRow("all, No") << true << int(QMessageBox::No) << -1;
        QTest::newRow("all, Yes") << true << int(QMessageBox::Yes) << int(DeleteAll);
        QTest::newRow("selected, No") << false << int(QMessageBox::No) << -1;
        QTest::newRow("selected, Yes") << false << int(QMessageBox::Yes) << int(DeleteSelected);
    }

    void deletionAsksFirst()
    {
        QFETCH(bool, all);
        QFETCH(int, answer);
        QFETCH(int, emitted);
        CLibraryThumbnail tile;
        QSignalSpy deleted(&tile, &CLibraryThumbnail::deleteLibrary);
        QString question;
        ModalDialogs::answerNextMessageBox(QMessageBox::StandardButton(answer), &question);
        if (all)
            tile.deleteAllLibraries();
        else
            tile.deleteSelectedLibrary();
        QCOMPARE(question, all ? QStringLiteral("Do you want to delete all libraries?")
                               : QStringLiteral("Do you want to delete selected library?"));
        QCOMPARE(deleted.count(), emitted < 0 ? 0 : 1);
        if (emitted >= 0)
            QCOMPARE(int(deleted.first().at(1).value<ActionType>()), emitted);
    }

    void aLongNameEndsInDotsAndShowsWholeInItsTooltip()
    {
        CLibraryThumbnail tile;
        CLinkLable *name = tile.getNameLabel();
        auto *caption = name->findChild<QLabel *>();
        const QString shortName = QStringLiteral("Trip");
        name->setLinkText(shortName);
        QVERIFY(caption->text().contains(shortName));
        QVERIFY(name->toolTip().isEmpty());

        const QString longName = QStringLiteral("Summer holiday at the seaside with the whole family 2026");
        name->setLinkText(longName);
        QCOMPARE(name->getLinkText(), longName);
        QCOMPARE(name->toolTip(), longName);
        // What is shown is the start of the name and "...", and it fits the caption whole.
        QString shown = caption->text();
        shown.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        QVERIFY2(shown.endsWith(QStringLiteral("...")), qPrintable(shown));
        QVERIFY(longName.startsWith(shown.chopped(3)));
        QVERIFY(QFontMetrics(caption->font()).horizontalAdvance(shown) <= caption->width());
        QVERIFY(name->width() < QFontMetrics(caption->font()).horizontalAdvance(longName));
    }

    void editDialogValidatesTheNameOnly()
    {
        CLibraryEditDialog dialog(QStringLiteral("Trip"), QString());
        QCOMPARE(dialog.size(), QSize(369, 137));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Library"));
        QCOMPARE(dialog.objectName(), QStringLiteral("this"));
        QSignalSpy notified(&dialog, &CLibraryEditDialog::notifyLibrary);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("txtLibName"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
        dialog.show();

        name->setText(QStringLiteral("  \t"));
        QString message;
        ModalDialogs::answerNextMessageBox(QMessageBox::Ok, &message);
        ok->click();
        QCOMPARE(message, QStringLiteral("Please enter Library name."));
        QCOMPARE(notified.count(), 0);
        QVERIFY(dialog.isVisible());

        // An empty, invisible description does not stop a rename; control characters do not get through.
        name->setText(QStringLiteral("Neu\x07jahr"));
        ok->click();
        QCOMPARE(notified.count(), 1);
        QCOMPARE(notified.first().at(0).toString(), QStringLiteral("Neujahr"));
        QCOMPARE(notified.first().at(1).toString(), QString());
        QVERIFY(!dialog.isVisible());

        CLibraryEditDialog cancelled(QStringLiteral("Trip"), QStringLiteral("3 Photo(s)"));
        QSignalSpy none(&cancelled, &CLibraryEditDialog::notifyLibrary);
        cancelled.show();
        cancelled.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QCOMPARE(none.count(), 0);
        QVERIFY(!cancelled.isVisible());
    }
};

QTEST_MAIN(TestLibraryTile)
#include "tst_library_tile.moc"
