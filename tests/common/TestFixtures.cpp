/*
 * Makes test pictures and files, reads them back, and offers a few network and widget checks.
 * markerImage() and quadrantImage() paint the four corner colours that cornerSignature() later
 * looks for, so all three depend on the same constants. The writers report trouble through
 * QVERIFY, which marks the test as failed but returns only from the helper itself, so the calling
 * code runs on. Motion photos are put together from writeImage(), motionPhotoVideo() and
 * appendBytes().
 */
#include "TestFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <QAbstractButton>
#include <QLineEdit>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <unistd.h>

namespace TestFixtures {

// Both sides need at least 8 pixels for the four blocks to stay apart; in a smaller picture the
// blocks painted later cover the earlier ones.
QImage markerImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.fillRect(0, 0, 4, 4, TopLeft);
    painter.fillRect(width - 4, 0, 4, 4, TopRight);
    painter.fillRect(0, height - 4, 4, 4, BottomLeft);
    painter.fillRect(width - 4, height - 4, 4, 4, BottomRight);
    return image;
}

// A channel may be off by up to 39, which leaves room for JPEG losses: (230, 20, 15) still reads
// as 'r'. The grey field is at least 127 away in every channel, so it gives '?'.
static QChar nameOf(QRgb pixel)
{
    const QColor colour(pixel);
    auto near = [&](const QColor &other) {
        return qAbs(colour.red() - other.red()) < 40 && qAbs(colour.green() - other.green()) < 40
            && qAbs(colour.blue() - other.blue()) < 40;
    };
    if (near(TopLeft)) return QLatin1Char('r');
    if (near(TopRight)) return QLatin1Char('g');
    if (near(BottomLeft)) return QLatin1Char('b');
    if (near(BottomRight)) return QLatin1Char('y');
    return QLatin1Char('?');
}

QImage quadrantImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // The right and lower parts take the remainder, so odd sizes are covered too: width 5 splits
    // into 2 and 3. The image starts with undefined pixels, and a gap would show them.
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    painter.fillRect(0, 0, halfWidth, halfHeight, TopLeft);
    painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, TopRight);
    painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, BottomLeft);
    painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, BottomRight);
    return image;
}

// Both sides must be at least 2 pixels, or the sampled points fall outside the image.
QString cornerSignature(const QImage &image)
{
    const int w = image.width();
    const int h = image.height();
    // One pixel in from each corner, inside the 4 x 4 block.
    return QString() + nameOf(image.pixel(1, 1)) + nameOf(image.pixel(w - 2, 1)) + nameOf(image.pixel(1, h - 2))
        + nameOf(image.pixel(w - 2, h - 2));
}

QImage flatImage(int width, int height, const QColor &colour)
{
    QImage image(width, height, colour.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QRect inkBounds(const QImage &image, const QColor &background, int tolerance)
{
    // One 32-bit format lets each scan line be read as an array of QRgb, whatever format came in;
    // opaque pictures get alpha 255.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = background.rgba();
    // The comparison is strict: with tolerance 8 a channel that is off by 8 is still background
    // and one off by 9 is ink.
    auto differs = [&](QRgb p) {
        return qAbs(qRed(p) - qRed(ground)) > tolerance || qAbs(qGreen(p) - qGreen(ground)) > tolerance
            || qAbs(qBlue(p) - qBlue(ground)) > tolerance || qAbs(qAlpha(p) - qAlpha(ground)) > tolerance;
    };
    // Uniting a null rectangle with another gives the other, so the first differing pixel starts
    // the bounds. Pixels at (2,3) and (5,3) end as x 2, y 3, width 4, height 1.
    QRect bounds;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (differs(line[x]))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int countPixels(const QImage &image, const std::function<bool(QRgb)> &test)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            count += test(line[x]) ? 1 : 0;
    }
    return count;
}

void writeImage(const QImage &image, const QString &path, int quality)
{
    QVERIFY2(image.save(path, nullptr, quality), qPrintable(path));
}

void writeJpegWithCjpeg(const QImage &image, const QString &path, const QStringList &options)
{
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    QVERIFY2(!encoder.isEmpty(), "cjpeg must be installed (scripts/install-deps.sh)");
    // PPM is lossless, so the only compression losses in the JPEG are those of cjpeg itself.
    const QString pixels = path + QStringLiteral(".ppm");
    QVERIFY2(image.save(pixels, "PPM"), qPrintable(pixels));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(encoder, QStringList(options) << QStringLiteral("-outfile") << path << pixels);
    QVERIFY(process.waitForFinished(120000));
    // Removed before the exit is checked, because a failing check returns at once and would leave
    // the file behind.
    QFile::remove(pixels);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QByteArray motionPhotoVideo(qint64 size, bool markerAtEnd)
{
    QByteArray video(size, Qt::Uninitialized);
    // The fixed seed makes the bytes repeatable for a given size.
    QRandomGenerator noise(20240611);
    for (char &byte : video)
        byte = char(noise.bounded(256));
    // Markers a video's data holds by chance, well spread.
    const QByteArray markers[] = {QByteArray("\xFF\xD9", 2), QByteArray("\xFF\xD8\xFF\xE1", 4)};
    // The condition keeps four bytes free, so replacing never lengthens the data. Steps run from
    // 4096 to 64095 bytes; an even position gets FF D9 and an odd one FF D8 FF E1.
    for (qint64 at = noise.bounded(4096); at + 4 < size; at += 4096 + noise.bounded(60000))
        video.replace(at, markers[at % 2].size(), markers[at % 2]);
    // Random bytes can form FF D9 too, so the other branch turns each 0xFF of the tail into 0xFE
    // instead of looking for markers. For 3 MB it begins at 3145728 - 131072 = 3014656; qMax
    // covers videos shorter than 128 KB.
    if (markerAtEnd) {
        video.replace(size - 2, 2, markers[0]);
    } else {
        // Not one end marker near the end: no 0xFF there at all.
        for (qint64 at = qMax<qint64>(0, size - 128 * 1024); at < size; ++at)
            if (video.at(at) == char(0xFF))
                video[at] = char(0xFE);
    }
    return video;
}

void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::Append), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    // Flushing here brings out a write error that would go unnoticed when the destructor closes
    // the file.
    QVERIFY(file.flush());
}

void writeMotionPhoto(const QImage &picture, const QString &path, bool markerAtEnd)
{
    // The picture must be written first, since saving it replaces the whole file.
    writeImage(picture, path);
    appendBytes(path, motionPhotoVideo(3 * 1024 * 1024, markerAtEnd));
}

QStringList writeNumberedPhotos(const QString &folder, const QString &stem, int count)
{
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("%1_%2.jpg").arg(stem).arg(i);
    // The even numbers downwards, then the odd ones upwards: neither the name order nor its reverse.
    QList<int> order;
    // For a count of 5 the writing order is 4, 2, 1, 3, 5.
    for (int i = count - (count % 2); i >= 2; i -= 2)
        order << i;
    for (int i = 1; i <= count; i += 2)
        order << i;
    for (int i : std::as_const(order))
        writeImage(markerImage(40, 30), folder + QLatin1Char('/') + names.at(i - 1));
    return names;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An empty file and an unreadable one give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A fifo is listed, never opened: reading it would wait for a writer.
        const QString path = folder + QLatin1Char('/') + name;
        // Links to nothing are listed as well and get the placeholder, since isFile() is false for
        // them. Subfolders do not appear at all.
        contents.insert(name, QFileInfo(path).isFile() ? fileBytes(path) : QByteArrayLiteral("<not a regular file>"));
    }
    return contents;
}

quint16 freeLocalPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, so another process could take the
    // port before the caller binds it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        qFatal("no free local port");
    return probe.serverPort();
}

int visitPage(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The signal also comes for failed requests, which then have no status attribute and give 0.
    // There is no time limit of its own here.
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QStringList buttonsOutside(QWidget *window)
{
    QStringList outside;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // isVisibleTo() also counts buttons of a window that is not shown yet; the second
        // condition leaves out those in separate child windows.
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
        if (!window->rect().contains(inWindow))
            outside << QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                           .arg(button->objectName())
                           .arg(inWindow.x()).arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())
                           .arg(window->width()).arg(window->height());
    }
    return outside;
}

QStringList loginAddressProblems(QWidget *window, const QString &pictureName, QUrl *address)
{
    QStringList problems = buttonsOutside(window);
    // Only the first of the three field problems is reported, and the null check must lead because
    // the later branches use the field. Unlike the button check, isVisible() needs the window to
    // be really shown. *address is written in every case, as an empty URL when there is no field.
    auto *field = window->findChild<QLineEdit *>(QStringLiteral("loginAddress"));
    if (!field || !field->isVisible())
        problems << QStringLiteral("the login address is not shown");
    else if (!field->isReadOnly())
        problems << QStringLiteral("the login address can be edited");
    else if (field->selectedText() != field->text())
        problems << QStringLiteral("the login address is not selected whole");
    *address = field ? QUrl(field->text()) : QUrl();
    if (!qEnvironmentVariableIsEmpty("PELICANSTONE_SCREENSHOT_DIR"))
        window->grab().save(qEnvironmentVariable("PELICANSTONE_SCREENSHOT_DIR") + QLatin1Char('/') + pictureName
                            + QStringLiteral(".png"));
    return problems;
}

} // namespace TestFixtures
