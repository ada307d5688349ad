// The picture tiles of the editors as they are drawn (sizes, hover and selection frames), the colour well,
// the pictures on the editors' buttons for each state, and the watermark picture library's grid with the
// folders and files a user may leave it: missing, impossible to make, not a picture.
#include "ModalDialogs.h"
#include "PanelControls.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "model/CImageWatermark.h"
#include "panels/CColorWellLabel.h"
#include "panels/CEffectsLabel.h"
#include "panels/CImageViewerWidget.h"
#include "panels/CImageWatermarkLabel.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CPictureTileGrid.h"
#include "panels/CTextWatermarkWidget.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace TestFixtures;

namespace {
const QColor Ground(90, 90, 90);
const QColor Hover(249, 153, 95);
const QColor Selection(0, 158, 255);

QImage plainPicture(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Ground);
    return picture;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// The colours 1 pixel inside each edge, at the middle of the side: where the frame shows.
QList<QColor> edgeColours(QWidget *tile)
{
    const QImage shot = tile->grab().toImage();
    const int w = shot.width(), h = shot.height();
    return {shot.pixelColor(1, h / 2), shot.pixelColor(w - 2, h / 2), shot.pixelColor(w / 2, 1),
            shot.pixelColor(w / 2, h - 2)};
}

void hover(QWidget *tile, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(tile, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tile, &leave);
    }
}

// A photo, and the picture editor working on a new watermark for it.
struct PictureEditorOnAPhoto {
    PictureEditorOnAPhoto()
    {
        photos.add(QStringLiteral("a.png"), markerImage(300, 200));
        editor.setSelectedImage(photos.entry(0));
        editor.createImageWatermark();
    }
    SelectedPhotos photos;
    CImageWatermarkWidget editor;
};

// The colour a picture button shows at the left edge of its tile, where no glyph is drawn.
QColor buttonGround(QPushButton *button)
{
    return button->grab().toImage().pixelColor(2, button->height() / 2);
}
} // namespace

class TestPictureTiles : public QObject
{
    Q_OBJECT
private slots:
    void tilesAreDrawnWithTheirFrames_data();
    void tilesAreDrawnWithTheirFrames();
    void aFrameTileWaitsUntilItIsInteractive();
    void colourWell();
    void pictureButtonsShowTheirState_data();
    void pictureButtonsShowTheirState();
    void watermarkPicturesInTwoColumns();
    void deletingTheLastPictureOfACategoryGoesBackToSymbols();
    void badFoldersAndFiles();
    void aDamagedPictureIsRefusedWhenPicked_data();
    void aDamagedPictureIsRefusedWhenPicked();
};

using TileMaker = std::function<CSelectableTile *()>;
Q_DECLARE_METATYPE(TileMaker)

void TestPictureTiles::tilesAreDrawnWithTheirFrames_data()
{
    QTest::addColumn<TileMaker>("make");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("signal");
    QTest::newRow("watermark picture") << TileMaker([] { return new CImageWatermarkLabel(plainPicture(57)); })
                                       << QSize(70, 70) << QStringLiteral("selectedImageWatermark");
    QTest::newRow("frame picture") << TileMaker([] {
        auto *tile = new CImageViewerWidget(plainPicture(100));
        tile->setInteractive(true);
        return tile;
    }) << QSize(100, 100) << QStringLiteral("notifyFrame");
    QTest::newRow("effect") << TileMaker([] { return new CEffectsLabel(QPixmap::fromImage(plainPicture(100))); })
                            << QSize(104, 104) << QStringLiteral("selectedEffect");
}

void TestPictureTiles::tilesAreDrawnWithTheirFrames()
{
    QFETCH(TileMaker, make);
    QFETCH(QSize, size);
    QFETCH(QString, signal);
    std::unique_ptr<CSelectableTile> tile(make());
    tile->show();
    QVERIFY(QTest::qWaitForWindowExposed(tile.get()));
    hover(tile.get(), false); // the pointer may rest where the window opened
    QCOMPARE(tile->size(), size);
    // The picture fills the middle; no frame before anything happens.
    QCOMPARE(tile->grab().toImage().pixelColor(size.width() / 2, size.height() / 2), Ground);
    for (const QColor &edge : edgeColours(tile.get()))
        QVERIFY(!near(edge, Selection) && !near(edge, Hover));

    // A press selects it and announces it by its own signal, once; the frame is blue all round.
    const int method = tile->metaObject()->indexOfSignal(
        QMetaObject::normalizedSignature(qPrintable(signal + QStringLiteral("(") +
                                                    QString::fromLatin1(tile->metaObject()->className()) +
                                                    QStringLiteral("*)"))));
    QVERIFY(method >= 0);
    QSignalSpy announced(tile.get(), tile->metaObject()->method(method));
    QTest::mouseClick(tile.get(), Qt::LeftButton);
    QTest::mouseClick(tile.get(), Qt::LeftButton);
    QCOMPARE(announced.count(), 1);
    QVERIFY(tile->isSelected());
    for (const QColor &edge : edgeColours(tile.get()))
        QVERIFY2(near(edge, Selection), qPrintable(edge.name()));
    // The frame is 6 pixels wide, half of it inside the tile: the picture starts right after it.
    QVERIFY(near(tile->grab().toImage().pixelColor(2, size.height() / 2), Selection));

    // The pointer's orange frame wins over the selection, and leaving gives the blue one back.
    hover(tile.get(), true);
    for (const QColor &edge : edgeColours(tile.get()))
        QVERIFY2(near(edge, Hover), qPrintable(edge.name()));
    hover(tile.get(), false);
    for (const QColor &edge : edgeColours(tile.get()))
        QVERIFY(near(edge, Selection));
    tile->setSelected(false);
    for (const QColor &edge : edgeColours(tile.get()))
        QVERIFY(!near(edge, Selection));

    const QString outDir = qEnvironmentVariable("PELICANSTONE_SCREENSHOTS");
    if (!outDir.isEmpty()) {
        tile->setSelected(true);
        tile->grab().save(QDir(outDir).filePath(QString::fromLatin1(tile->metaObject()->className()) + QStringLiteral(".png")));
    }
}

void TestPictureTiles::aFrameTileWaitsUntilItIsInteractive()
{
    CImageViewerWidget tile(plainPicture(100));
    QSignalSpy chosen(&tile, &CImageViewerWidget::notifyFrame);
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton);
    tile.setSelected(true);
    hover(&tile, true);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(!tile.isSelected());
    for (const QColor &edge : edgeColours(&tile))
        QVERIFY(!near(edge, Hover) && !near(edge, Selection));
    tile.setInteractive(true);
    QTest::mouseClick(&tile, Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<CImageViewerWidget *>(), &tile);
}

void TestPictureTiles::colourWell()
{
    CColorWellLabel well(InnerStrokeColorWell);
    QCOMPARE(well.getColor(), QColor(Qt::black));
    QCOMPARE(CColorWellLabel(FrameColorWell).getColor(), QColor(Qt::white));
    well.setColor(Qt::red);
    QCOMPARE(well.getColor(), QColor(Qt::red));
    QCOMPARE(well.grab().toImage().pixelColor(well.width() / 2, well.height() / 2), QColor(Qt::red));

    QSignalSpy picked(&well, &CColorWellLabel::boradcastColorWellLabelClicked);
    // A cancelled dialog changes nothing; a picked colour is the well's and is announced with its type.
    ModalDialogs::onNextModal([](QWidget *dialog) { qobject_cast<QColorDialog *>(dialog)->reject(); });
    QTest::mouseClick(&well, Qt::LeftButton);
    QCOMPARE(picked.count(), 0);
    QCOMPARE(well.getColor(), QColor(Qt::red));
    ModalDialogs::onNextModal([](QWidget *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    QTest::mouseClick(&well, Qt::LeftButton);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.at(0).at(0).toInt(), int(InnerStrokeColorWell));
    QCOMPARE(well.getColor(), QColor(10, 20, 30));
}

void TestPictureTiles::pictureButtonsShowTheirState_data()
{
    // editor (0 text, 1 picture), the button pressed, its picture stem and side, the button it takes the
    // choice from (empty for a style that switches on and off).
    QTest::addColumn<int>("editor");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("previous");
    QTest::newRow("bold") << 0 << "btnBold" << "textbold" << 32 << "";
    QTest::newRow("italic") << 0 << "btnItalic" << "textitalic" << 32 << "";
    QTest::newRow("underline") << 0 << "btnUnderLine" << "textunderline" << 32 << "";
    QTest::newRow("align centre") << 0 << "btnAlignCenter" << "textalign_center" << 32 << "btnAlignLeft";
    QTest::newRow("align right") << 0 << "btnAlignRight" << "textalign_right" << 32 << "btnAlignLeft";
    QTest::newRow("text placement") << 0 << "btnMiddleCenter" << "place_centercenter" << 24 << "btnTopLeft";
    QTest::newRow("picture placement") << 1 << "btnBottomRight" << "place_bottomright" << 24 << "btnTopLeft";
    QTest::newRow("picture placement, left") << 1 << "btnMiddleLeft" << "place_centerleft" << 24 << "btnTopLeft";
}

void TestPictureTiles::pictureButtonsShowTheirState()
{
    QFETCH(int, editor);
    QFETCH(QString, button);
    QFETCH(QString, stem);
    QFETCH(int, side);
    QFETCH(QString, previous);
    for (const char *form : {"", "_hover", "_active"}) {
        const QString picture = QStringLiteral(":/images/pelicanstone_images/ButtonIcons/icon_%1_01%2_%3x%3.png")
                                    .arg(stem, QLatin1String(form)).arg(side);
        QCOMPARE(QImage(picture).size(), QSize(side, side));
    }
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    std::unique_ptr<QWidget> window;
    if (editor == 0) {
        auto *text = new CTextWatermarkWidget;
        window.reset(text);
        text->setSelectedImage(photos.entry(0));
        text->createTextWatermark();
    } else {
        auto *image = new CImageWatermarkWidget;
        window.reset(image);
        image->setSelectedImage(photos.entry(0));
        image->createImageWatermark();
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *pressed = control<QPushButton>(*window, button);
    QCOMPARE(pressed->size(), QSize(side, side));
    QVERIFY(pressed->text().isEmpty());
    // Off (or not chosen): the grey tile; on (or chosen): the blue one.
    QVERIFY(!near(buttonGround(pressed), Selection));
    if (!previous.isEmpty())
        QVERIFY(near(buttonGround(control<QPushButton>(*window, previous)), Selection));
    pressed->click();
    QVERIFY2(near(buttonGround(pressed), Selection), qPrintable(buttonGround(pressed).name()));
    if (!previous.isEmpty()) {
        QVERIFY(!near(buttonGround(control<QPushButton>(*window, previous)), Selection));
        QVERIFY(!pressed->isEnabled());
    } else {
        pressed->click();
        QVERIFY(!near(buttonGround(pressed), Selection));
    }
}

void TestPictureTiles::watermarkPicturesInTwoColumns()
{
    PictureEditorOnAPhoto open;
    CImageWatermarkWidget &editor = open.editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    control<QComboBox>(editor, QStringLiteral("cmbCategory"))->setCurrentIndex(1);
    auto *grid = control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"));
    const QList<CSelectableTile *> tiles = grid->tiles();
    QCOMPARE(tiles.size(), 12);
    QCOMPARE(grid->height(), 290);
    // Two to a row, row by row; the first is marked.
    QTRY_VERIFY(tiles[1]->x() >= tiles[0]->x() + 70);
    QCOMPARE(tiles[1]->y(), tiles[0]->y());
    QCOMPARE(tiles[2]->x(), tiles[0]->x());
    QTRY_VERIFY(tiles[2]->y() >= tiles[0]->y() + 70);
    QVERIFY(tiles[0]->isSelected());
    // Both columns are in sight, nothing cut at the right.
    QVERIFY(tiles[1]->mapTo(grid, QPoint(tiles[1]->width(), 0)).x() <= grid->viewport()->width());

    // A press marks one tile only and gives the watermark its picture.
    QTest::mouseClick(tiles[5], Qt::LeftButton);
    QVERIFY(tiles[5]->isSelected());
    QVERIFY(!tiles[0]->isSelected());
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), tiles[5]->getImagePath());
}

void TestPictureTiles::deletingTheLastPictureOfACategoryGoesBackToSymbols()
{
    PictureEditorOnAPhoto open;
    CImageWatermarkWidget &editor = open.editor;
    QTemporaryDir mine;
    const QString logo = mine.filePath(QStringLiteral("logo.png"));
    writeImage(markerImage(64, 32), logo);
    auto *category = control<QComboBox>(editor, QStringLiteral("cmbCategory"));
    category->setCurrentIndex(4); // "Holidays": no picture of its own
    ModalDialogs::pickFileInNextDialog(logo);
    control<QPushButton>(editor, QStringLiteral("btnAdd"))->click();
    const QString added = CImageWatermarkWidget::categoryFolderPath(4) + QStringLiteral("/UserAddImage#logo.png");
    QVERIFY(QFileInfo::exists(added));
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), added);

    control<QPushButton>(editor, QStringLiteral("btnDelete"))->click();
    QVERIFY(!QFileInfo::exists(added));
    QCOMPARE(category->currentIndex(), 0);
    auto *grid = control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"));
    QCOMPARE(grid->count(), 1);
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), grid->pictureAt(0));
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnApply"))->isEnabled());
}

void TestPictureTiles::badFoldersAndFiles()
{
    // A file of a category that is no picture gets a tile that says so; the others are still there to use.
    const QString sports = CImageWatermarkWidget::categoryFolderPath(5);
    QVERIFY(QDir().mkpath(sports));
    QFile broken(sports + QStringLiteral("/broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    writeImage(markerImage(40, 40), sports + QStringLiteral("/fine.png"));

    PictureEditorOnAPhoto open;
    CImageWatermarkWidget &editor = open.editor;
    editor.show();
    auto *category = control<QComboBox>(editor, QStringLiteral("cmbCategory"));
    auto *grid = control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"));
    auto *none = control<QLabel>(editor, QStringLiteral("lblNoPictures"));
    category->setCurrentIndex(5);
    QCOMPARE(grid->count(), 2);
    QVERIFY2(grid->tiles().at(0)->toolTip().contains(QStringLiteral("broken.png\" cannot be read")),
             qPrintable(grid->tiles().at(0)->toolTip()));
    QTest::mouseClick(grid->tiles().at(1), Qt::LeftButton);
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), sports + QStringLiteral("/fine.png"));
    QVERIFY(none->isHidden());

    // A category whose folder is missing says it has no pictures; the editor goes on with another one.
    category->setCurrentIndex(6);
    QVERIFY(!none->isHidden());
    QVERIFY(none->text().contains(QStringLiteral("Food and Dining")));
    QVERIFY(!control<QPushButton>(editor, QStringLiteral("btnApply"))->isEnabled());

    // A category folder that cannot be made (a file is in its way) refuses the user's picture with a
    // message naming the folder; the editor goes on with the other categories.
    const QString blocked = CImageWatermarkWidget::categoryFolderPath(7);
    QFile inTheWay(blocked);
    QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    category->setCurrentIndex(7);
    QVERIFY(!none->isHidden());
    QTemporaryDir mine;
    const QString logo = mine.filePath(QStringLiteral("logo.png"));
    writeImage(markerImage(64, 32), logo);
    ModalDialogs::pickFileInNextDialog(logo);
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    control<QPushButton>(editor, QStringLiteral("btnAdd"))->click();
    QVERIFY2(message.contains(QStringLiteral("Could not create destination directory")) && message.contains(blocked),
             qPrintable(message));
    QCOMPARE(grid->count(), 0);
    category->setCurrentIndex(5);
    QCOMPARE(grid->count(), 2);
    QVERIFY(control<QPushButton>(editor, QStringLiteral("btnApply"))->isEnabled());
}

// A picture file whose end is cut off, as a broken download leaves it: its header is whole.
QString cutShortPicture(const QString &folder, const QString &name, const QSize &size, const char *format)
{
    // Noise does not compress, so the file is about as large as the picture.
    QImage picture(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (seed >> 8);
        }
    }
    const QString path = QDir(folder).filePath(name);
    if (!picture.save(path, format, 90))
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.resize(file.size() * 3 / 5))
        return QString();
    return path;
}

void TestPictureTiles::aDamagedPictureIsRefusedWhenPicked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG cut short") << QStringLiteral("cut.png") << QSize(120, 80) << QByteArray("png");
    // The JPEG decoder fills a cut-off picture with grey instead of failing.
    QTest::newRow("JPEG cut short") << QStringLiteral("cut.jpg") << QSize(120, 80) << QByteArray("jpg");
    // Large enough to be decoded off the GUI thread.
    QTest::newRow("large PNG cut short") << QStringLiteral("large.png") << QSize(2000, 1500) << QByteArray("png");
}

void TestPictureTiles::aDamagedPictureIsRefusedWhenPicked()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    PictureEditorOnAPhoto open;
    CImageWatermarkWidget &editor = open.editor;
    editor.show();
    const QString before = editor.editedWatermark()->getWatermarkSrcFile();
    auto *grid = control<CPictureTileGrid>(editor, QStringLiteral("watermarkImages"));
    const int tiles = grid->count();
    QTemporaryDir mine;
    const QString damaged = cutShortPicture(mine.path(), name, size, format.constData());
    QVERIFY(!damaged.isEmpty());

    ModalDialogs::pickFileInNextDialog(damaged);
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    control<QPushButton>(editor, QStringLiteral("btnAdd"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 60000);

    // The user is told which file and why; the picture goes nowhere and the watermark keeps its own.
    QVERIFY2(message.contains(name) && message.contains(QStringLiteral("cannot be used")), qPrintable(message));
    QCOMPARE(grid->count(), tiles);
    QVERIFY(!QFileInfo::exists(CImageWatermarkWidget::categoryFolderPath(0) + QStringLiteral("/UserAddImage#") + name));
    QCOMPARE(editor.editedWatermark()->getWatermarkSrcFile(), before);
}

QTEST_MAIN(TestPictureTiles)
#include "tst_picture_tiles.moc"
