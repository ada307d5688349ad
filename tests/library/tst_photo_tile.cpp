// The photo tile: selection by presses and double clicks, its frames, the picture it shows and keeps.

#include "library/CLibraryItemThumbnail.h"
#include "model/CImageInfo.h"

#include "PointerGestures.h"
#include "TestFixtures.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace PointerGestures;

namespace {
// Presses and releases at (60, 60), which lies inside the 137 x 135 tile. The button is a
// parameter because the rows expect left and right to act alike.
void press(QWidget *widget, Qt::MouseButton button)
{
    QTest::mousePress(widget, button, Qt::NoModifier, QPoint(60, 60));
    QTest::mouseRelease(widget, button, Qt::NoModifier, QPoint(60, 60));
}

// Renders the widget afresh and samples one pixel just inside the top left corner, where a frame
// shows as blue or orange.
QColor edgeColour(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(1, 1);
}
} // namespace

class TestPhotoTile : public QObject
{
    Q_OBJECT

private slots:
    void pressesToggleAndDoubleClickOpensTheViewer_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("selectedSignals");
        QTest::addColumn<int>("viewerSignals");
        QTest::newRow("one left press selects") << "L" << true << 1 << 0;
        QTest::newRow("two presses unselect") << "LL" << false << 2 << 0;
        QTest::newRow("right press toggles like left") << "R" << true << 1 << 0;
        // A double click flips the selection once but sends the selected signal twice, so the
        // count alone does not tell the final state. In "LD" the L gives 1 signal and the D adds
        // 2, making 3, and the tile ends unselected.
        QTest::newRow("double click on unselected leaves it selected") << "D" << true << 2 << 1;
        QTest::newRow("double click on selected unselects once") << "LD" << false << 3 << 1;
    }

    void pressesToggleAndDoubleClickOpensTheViewer()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, selected);
        QFETCH(int, selectedSignals);
        QFETCH(int, viewerSignals);
        CLibraryItemThumbnail tile;
        // Both spies must be connected before the first gesture, since a spy counts only what is
        // emitted after it is made. A new tile for each row starts the counts at zero.
        QSignalSpy selectedSpy(&tile, &CLibraryItemThumbnail::thumnailSelected);
        QSignalSpy viewerSpy(&tile, &CLibraryItemThumbnail::openViewer);
        for (QChar step : gesture) {
            if (step == QLatin1Char('L'))
                press(&tile, Qt::LeftButton);
            else if (step == QLatin1Char('R'))
                press(&tile, Qt::RightButton);
            else
                doubleClick(&tile, QPoint(60, 60));
        }
        QCOMPARE(tile.isSelected(), selected);
        QCOMPARE(selectedSpy.count(), selectedSignals);
        QCOMPARE(viewerSpy.count(), viewerSignals);
        // The guard keeps first() off an empty list in the rows that expect no viewer signal.
        if (viewerSignals)
            QCOMPARE(viewerSpy.first().first().toBool(), true);
    }

    void framesShowSelectionOverHover_data() { addFrameRows(); }

    void framesShowSelectionOverHover()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QFETCH(QColor, edge);
        CLibraryItemThumbnail tile;
        tile.setSelectedAndUpdate(selected);
        hover(&tile, hovered);
        const QColor seen = edgeColour(&tile);
        // An invalid colour in a row means that no frame is expected, so the edge must be neither
        // of the two frame colours.
        if (edge.isValid())
            QCOMPARE(seen.rgb(), edge.rgb());
        else
            QVERIFY(seen != FrameBlue && seen != FrameOrange);
        // Once the pointer has left, an unselected tile must have dropped its orange edge. A
        // selected tile is not looked at again here.
        hover(&tile, false);
        if (!selected)
            QVERIFY(edgeColour(&tile) != FrameOrange);
    }

    void showsPicturesScaledAndKeepsItsOwn()
    {
        CLibraryItemThumbnail tile;
        QCOMPARE(tile.size(), QSize(137, 135));
        QCOMPARE(tile.objectName(), QStringLiteral("LibraryItemThumbnail"));
        QLabel *label = tile.findChild<QLabel *>();
        tile.setThumbnailImage(QImage());
        QVERIFY(label->pixmap().isNull());

        const QImage wide = TestFixtures::markerImage(200, 100);
        tile.setThumbnailImage(wide);
        // The picture keeps its proportions and the width is the limit: 200 is cut to 137, and 137
        // * 100 / 200 = 68.5 is cut to 68.
        QCOMPARE(label->pixmap().size(), QSize(137, 68));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        // Showing does not store, and a null picture keeps what is shown.
        QVERIFY(tile.getImage().isNull());
        tile.setThumbnailImage(QImage());
        QCOMPARE(label->pixmap().size(), QSize(137, 68));

        // Unlike setThumbnailImage(), setImage() fills what getImage() returns.
        tile.setImage(wide);
        QCOMPARE(tile.getImage(), wide);
        QCOMPARE(label->pixmap().size(), QSize(137, 68));
    }

    void pictureComesFromTheThumbnailFileWhenNoneWasStored()
    {
        const QString path = QDir::homePath() + QStringLiteral("/thumb.png");
        TestFixtures::writeImage(TestFixtures::markerImage(40, 30), path);
        CLibraryItemThumbnail tile;
        tile.setThumbnailPath(path);
        // No setImage() came before, so the picture can only come from the file at the path. The
        // corner check shows that it is the written one, not merely some non-null image.
        QCOMPARE(TestFixtures::cornerSignature(tile.getImage()), QStringLiteral("rgby"));
        CLibraryItemThumbnail missing;
        missing.setThumbnailPath(path + QStringLiteral(".gone"));
        // A path without a file gives a null image, which callers of getImage() have to expect.
        QVERIFY(missing.getImage().isNull());
    }

    void eachTileHasItsOwnIdAndRecord()
    {
        CLibraryItemThumbnail first;
        CLibraryItemThumbnail second;
        QVERIFY(!first.getId().isEmpty());
        QVERIFY(first.getId() != second.getId());
        QVERIFY(first.getImageInfo());
        // This compares addresses, not contents: two tiles sharing one record would let an edit of
        // one photo change the other.
        QVERIFY(first.getImageInfo() != second.getImageInfo());
    }
};

QTEST_MAIN(TestPhotoTile)
#include "tst_photo_tile.moc"
