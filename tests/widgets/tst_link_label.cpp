// The link label: its size rule, its colours per mode, what a click does in each mode, and the library
// rename it drives through the edit dialog into the catalogue.

#include "widgets/CLinkLable.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "storage/CCatalogueFile.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"

#include "ModalDialogs.h"
#include "SelectedPhotos.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>

namespace {
QFont linkFont()
{
    QFont font(QStringLiteral("Times"), 8, QFont::Normal);
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    return font;
}

// The shortest run of "m" at least that wide in the link font.
QString textAtLeast(int width)
{
    const QFontMetrics metrics(linkFont());
    QString text;
    while (metrics.horizontalAdvance(text) < width)
        text += QLatin1Char('m');
    return text;
}

QString caption(const CLinkLable &link)
{
    return link.findChild<QLabel *>()->text();
}

// Counts the events of one kind its watched objects get.
class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, int *count)
        : m_type(type)
        , m_count(count)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
}
} // namespace

class TestLinkLabel : public QObject
{
    Q_OBJECT

private slots:
    void sizeFollowsTheText()
    {
        QWidget owner;
        CLinkLable link(QString(), CLinkLable::LibraryTileLink, &owner);
        QCOMPARE(link.width(), 0);

        const QString wide = textAtLeast(200);
        link.setLinkText(wide);
        QCOMPARE(link.width(), 168);
        QCOMPARE(link.height(), QFontMetrics(linkFont()).height());
        QCOMPARE(link.getLinkText(), wide);

        // Widths from 169 to 180 are kept as they are.
        const QString middle = textAtLeast(169);
        const int middleWidth = QFontMetrics(linkFont()).horizontalAdvance(middle);
        if (middleWidth > 180)
            QSKIP("The font has no run of letters between 169 and 180 pixels wide");
        link.setLinkText(middle);
        QCOMPARE(link.width(), middleWidth);
        QCOMPARE(link.findChild<QLabel *>()->size(), link.size());
    }

    void longTextIsShortenedOnce_data()
    {
        QTest::addColumn<QString>("text");
        // About the 11,000 characters a pasted text watermark may hold.
        QTest::newRow("long words") << QStringLiteral("Pelican Photo ").repeated(800);
        QTest::newRow("one long word") << QStringLiteral("m").repeated(11000);
        // Never cut between the two halves of a character outside the basic plane.
        QTest::newRow("characters of two code units") << QStringLiteral("\U0001F426").repeated(5000);
    }

    void longTextIsShortenedOnce()
    {
        QFETCH(QString, text);
        QWidget owner;
        CLinkLable row(QString(), CLinkLable::WatermarkLink, &owner);
        row.setLinkText(text);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        // The longest start that fits with "..." after it, and the whole text in the tooltip.
        auto *label = row.findChild<QLabel *>();
        const QFontMetrics metrics(label->font());
        QTextDocument document;
        document.setHtml(label->text());
        const QString shown = document.toPlainText();
        QVERIFY2(shown.endsWith(QStringLiteral("...")), qPrintable(shown.left(80)));
        const QString start = shown.chopped(3);
        QVERIFY(text.startsWith(start));
        QVERIFY(!start.isEmpty() && !start.back().isHighSurrogate());
        QVERIFY(metrics.horizontalAdvance(shown) <= label->width());
        qsizetype longer = start.size();
        while (text.at(longer).isSpace())
            ++longer;
        longer += text.at(longer).isHighSurrogate() ? 2 : 1;
        QVERIFY(metrics.horizontalAdvance(text.left(longer) + QStringLiteral("...")) > label->width());
        QCOMPARE(row.toolTip(), text);

        // A repaint shortens nothing again: the caption and its tooltip are set when the text, the font or
        // the width changes, never while the list repaints.
        int captionChanges = 0;
        EventCounter counter(QEvent::ToolTipChange, &captionChanges);
        row.installEventFilter(&counter);
        for (int i = 0; i < 3; ++i)
            row.repaint();
        QCOMPARE(captionChanges, 0);
        row.setLinkText(QStringLiteral("Short"));
        QVERIFY(captionChanges > 0);
        QCOMPARE(caption(row), QStringLiteral("<font color='#7fb8ff'>Short</font>"));
    }

    void colourDependsOnModeAndFlags_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("exifLink");
        QTest::addColumn<bool>("linkStyle");
        QTest::addColumn<QString>("colour");
        // A plain caption is light grey: the plain grey of old could hardly be read on the dark ground.
        QTest::newRow("selected photo, plain") << 0 << false << false << "#d2d2d2";
        // Every link lies on a dark ground: a light blue, never the dark blue that cannot be read there.
        QTest::newRow("selected photo, EXIF link") << 0 << true << false << "#7fb8ff";
        QTest::newRow("selected photo, link style") << 0 << false << true << "#7fb8ff";
        QTest::newRow("watermark row") << 1 << false << false << "#7fb8ff";
        QTest::newRow("library tile") << 2 << false << false << "#7fb8ff";
    }

    void colourDependsOnModeAndFlags()
    {
        QFETCH(int, mode);
        QFETCH(bool, exifLink);
        QFETCH(bool, linkStyle);
        QFETCH(QString, colour);
        QWidget owner;
        CLinkLable link(QStringLiteral("1024 x 768 <px>"), mode, &owner);
        if (exifLink)
            link.setExifLinkEnabled(true);
        link.setLinkStyle(linkStyle);
        link.grab();
        QCOMPARE(caption(link), QStringLiteral("<font color='%1'>1024 x 768 &lt;px&gt;</font>").arg(colour));
    }

    void clicksEmitForTheirMode()
    {
        QWidget owner;
        CLinkLable sizeLink(QStringLiteral("640 x 480"), CLinkLable::SelectedPhotoLink, &owner);
        QSignalSpy clicked(&sizeLink, &CLinkLable::clicked);
        click(&sizeLink);
        QCOMPARE(clicked.count(), 1);

        // Disabled links and watermark rows without a watermark do nothing.
        sizeLink.setEnabled(false);
        click(&sizeLink);
        QCOMPARE(clicked.count(), 1);
        CLinkLable row(QStringLiteral("Text"), CLinkLable::WatermarkLink, &owner);
        QSignalSpy rowClicked(&row, &CLinkLable::clicked);
        QSignalSpy text(&row, &CLinkLable::notifyTextWatermark);
        QSignalSpy image(&row, &CLinkLable::notifyImageWatermark);
        click(&row);
        QCOMPARE(text.count() + image.count(), 0);
        auto *someImage = reinterpret_cast<CImageWatermark *>(&owner);
        auto *someText = reinterpret_cast<CTextWatermark *>(&sizeLink);
        row.setImageWatermark(someImage);
        click(&row);
        QCOMPARE(image.count(), 1);
        row.setTextWatermark(someText);
        click(&row);
        QCOMPARE(text.count(), 1);
        QCOMPARE(image.count(), 1);
        QCOMPARE(rowClicked.count(), 0);
    }

    // A selected-photo entry's size link asks for the resize panel for its photo, and its EXIF link opens the
    // photo's EXIF dialog.
    void photoEntryLinksActOnTheirPhoto()
    {
        SelectedPhotos photos;
        CViewerThumbnail &entry = *photos.add(QStringLiteral("a.png"), QImage(64, 48, QImage::Format_RGB32));
        QSignalSpy resize(&entry, &CViewerThumbnail::openResizeFrameWidget);
        const QList<CLinkLable *> links = entry.findChildren<CLinkLable *>();
        QCOMPARE(links.size(), 2);
        CLinkLable *sizeLink = links.at(0)->getLinkText() == QStringLiteral("EXIF") ? links.at(1) : links.at(0);
        CLinkLable *exifLink = sizeLink == links.at(0) ? links.at(1) : links.at(0);
        click(sizeLink);
        QCOMPARE(resize.count(), 1);
        QCOMPARE(resize.first().first().value<CLibraryItemThumbnail *>(), photos.tile(0));

        bool exifShown = false;
        ModalDialogs::onNextModal([&exifShown](QWidget *dialog) {
            exifShown = dialog->inherits("CViewEXIFInformation");
            dialog->close();
        });
        click(exifLink);
        QVERIFY(exifShown);
    }

    void editDialogRenamesALibraryTileAndItsCatalogueEntry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("album, confirmed") << 1 << true;
        QTest::newRow("library, confirmed") << 0 << true;
        QTest::newRow("cancelled") << 1 << false;
    }

    void editDialogRenamesALibraryTileAndItsCatalogueEntry()
    {
        QFETCH(int, kind);
        QFETCH(bool, confirm);
        QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
        CLibraryEntry entry;
        entry.id = QStringLiteral("{ab-12}");
        entry.name = QStringLiteral("Summer");
        entry.description = QString(); // an empty description must not block renaming
        entry.libDirPath = CLibraryFolders::createLibraryFolder(entry.name);
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(entry, kind).ok);

        CLibraryThumbnail tile;
        tile.setLibraryType(kind);
        tile.setLibraryId(entry.id);
        tile.getNameLabel()->setLinkText(entry.name);

        ModalDialogs::onNextModal([confirm](QWidget *dialog) {
            QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("txtLibName"))->text(), QStringLiteral("Summer"));
            dialog->findChild<QLineEdit *>(QStringLiteral("txtLibName"))->setText(QStringLiteral("Été 2024"));
            dialog->findChild<QPushButton *>(confirm ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
        });
        click(tile.getNameLabel());

        const QString expected = confirm ? QStringLiteral("Été 2024") : QStringLiteral("Summer");
        QCOMPARE(tile.getNameLabel()->getLinkText(), expected);
        const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath());
        QCOMPARE(read.rows.at(kind).libraries.at(0).name, expected);
        QVERIFY(tile.findChildren<QDialog *>().isEmpty());
    }
};

QTEST_MAIN(TestLinkLabel)
#include "tst_link_label.moc"
