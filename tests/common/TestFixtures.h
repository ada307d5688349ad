#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QStringList>

#include <functional>

class QWidget;

// Pictures and files made at test time.
namespace TestFixtures {

// The four corner colours of markerImage(): each corner has a 4 x 4 block of its own colour on a grey field,
// so rotation and mirroring can be proved by looking at where each colour lands.
inline const QColor TopLeft = QColor(255, 0, 0);
inline const QColor TopRight = QColor(0, 255, 0);
inline const QColor BottomLeft = QColor(0, 0, 255);
inline const QColor BottomRight = QColor(255, 255, 0);

QImage markerImage(int width, int height);
// Each quarter in its corner's marker colour, so the corners stay recognisable at any decode scale.
QImage quadrantImage(int width, int height);
// Which marker colour stands at each corner: "TL TR BL BR" order, names "r g b y", "?" for none.
QString cornerSignature(const QImage &image);
// A picture of one colour (32-bit, with alpha when the colour is not opaque).
QImage flatImage(int width, int height, const QColor &colour);
// The smallest rectangle holding every pixel whose colour differs from the background by more than the
// tolerance in any channel (alpha included); null when there is none.
QRect inkBounds(const QImage &image, const QColor &background, int tolerance = 8);
// How many pixels satisfy the test.
int countPixels(const QImage &image, const std::function<bool(QRgb)> &test);
// Writes the picture to the path in the format of its suffix; fails the test when it cannot.
void writeImage(const QImage &image, const QString &path, int quality = 95);
// The picture as a JPEG written by the system's cjpeg with its options ("-progressive", "-restart 1", ...), as
// other programs than ours write them; fails the test when cjpeg does not succeed.
void writeJpegWithCjpeg(const QImage &image, const QString &path, const QStringList &options);
// What a phone keeps after a motion photo's picture: megabytes of video, always the same for a size, that hold
// end-of-image markers (FF D9) and start-of-image markers here and there. With markerAtEnd its last two bytes are
// an end-of-image marker; without, its last 128 KB hold none.
QByteArray motionPhotoVideo(qint64 size, bool markerAtEnd);
// Appends the bytes to the file; fails the test when it cannot.
void appendBytes(const QString &path, const QByteArray &bytes);
// A phone's motion photo: the picture as a JPEG followed by 3 MB of motionPhotoVideo().
void writeMotionPhoto(const QImage &picture, const QString &path, bool markerAtEnd = false);
// Small JPEGs "<stem>_1.jpg" ... "<stem>_<count>.jpg" written into the folder (made when missing) in a
// scrambled order, so a listing in file-system order is not by name; returns their names in name order.
QStringList writeNumberedPhotos(const QString &folder, const QString &stem, int count);
// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// Every file directly in the folder, hidden ones too, by name with its bytes: what a user would find there.
QMap<QString, QByteArray> folderContents(const QString &folder);

// A TCP port on 127.0.0.1 that was free a moment ago, so tests running side by side do not collide.
quint16 freeLocalPort();

// Fetches the page as the user's web browser would (waiting for it in an event loop) and returns the HTTP
// status, 0 when none came.
int visitPage(const QUrl &url);

// The buttons shown in the window that do not lie whole within it (a user would have to scroll to reach
// them, or could not at all), each as "<object name> at <rectangle in the window>"; empty when all fit.
QStringList buttonsOutside(QWidget *window);

// What keeps the user from reading and copying the login address a service window shows when no web browser
// opened: a button pushed out of the window, or the field "loginAddress" hidden, editable or not selected whole;
// empty when the address stands whole in view. *address is the address shown. With PELICANSTONE_SCREENSHOT_DIR
// set, the window's picture is kept there as <pictureName>.png to look at.
QStringList loginAddressProblems(QWidget *window, const QString &pictureName, QUrl *address);

// Call before the application is made in a test that builds web views: the web engine must share its
// OpenGL contexts, and its browser process refuses to run as root inside its sandbox.
void prepareWebEngine();

} // namespace TestFixtures
