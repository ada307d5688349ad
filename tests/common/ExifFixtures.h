#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class CLinkLable;
class QImage;
class QColorSpace;
class QWidget;

// Photos given EXIF data at test time by the system's own exiv2, and the shared reader that reads them.
namespace ExifFixtures {

// The installed exiv2 program; empty when it is missing.
QString exiv2Program();
// Runs exiv2 to modify the file ("set Exif.Image.Make Ascii Pelican", ...), the way a camera or another tool
// would have tagged it; fails the test when exiv2 does not succeed.
void tagWithExiv2(const QString &path, const QStringList &modifications);
// Gives the JPEG an EXIF thumbnail of the picture (a small JPEG of its own, with its own end-of-image marker,
// inside the EXIF segment), inserted by exiv2 as a camera's would be; fails the test when exiv2 does not succeed.
void insertThumbnailWithExiv2(const QString &path, const QImage &thumbnail);
// A small JPEG (quadrantImage) with an EXIF thumbnail, cut short in the middle of its picture as a broken-off
// copy is: the thumbnail's end marker stays near the cut.
void writeCutJpegWithThumbnail(const QString &path);
// The EXIF, IPTC and XMP tags exiv2 reads from the file, key -> value as printed by the option ("-Pkv" raw values such as
// "28/5", "-Pkt" interpreted ones such as "F5.6"). A value that holds line breaks keeps them.
QMap<QString, QString> readTags(const QString &path, const QString &printOption = QStringLiteral("-Pkv"));
// Every value of the key in the file's order, as "-Pkv" prints the raw values: all of a repeated IPTC dataset.
QStringList tagValues(const QString &path, const QString &key);
// Gives the file a comment (a JPEG's COM segment) with exiv2; fails the test when exiv2 does not succeed.
void commentWithExiv2(const QString &path, const QString &comment);
// The file's comment as exiv2 reads it; empty when it has none.
QString commentOf(const QString &path);
// A 64 x 48 JPEG (TestFixtures::markerImage) tagged as a camera would: make "Pelican", model "Heron 5",
// original time "2021:03:04 05:06:07", f/2.8, 1/250 s, 50 mm, ISO 400, flash fired, copyright "Jo: Doe".
void writeTaggedJpeg(const QString &path);
// What writeCameraPhoto() tags a photo with, as exiv2 prints the raw values ("-Pkv"): every key listed here
// must come through an export that preserves the photo's metadata.
QMap<QString, QString> cameraTags();
// The photo's comment as its text, without a character set.
QString cameraComment();
// A photo straight from a camera: markerImage(96, 64) as it is shown, stored turned the way the EXIF
// orientation (1, 3, 6 or 8) says, in the format the suffix names (jpg, png, tif), with cameraTags(), an XMP
// keyword and rating, an IPTC keyword, a user comment, a thumbnail of the old picture, and, when profile is
// valid, that embedded colour profile.
void writeCameraPhoto(const QString &path, int orientation, const QColorSpace &profile);

// IPTC datasets that a photo carries several times, as an agency tags it: five keywords and two by-lines,
// in their order, among them texts a command line would bend (blanks at the ends, quotes, a backslash, a
// line break).
QList<QPair<QString, QStringList>> repeatedIptc();
// Replaces the photo's values of those datasets with repeatedIptc().
void tagRepeatedIptc(const QString &path);

// IPTC values left empty, as editing programs leave them: an empty caption beside a city, and an empty
// keyword between two others, in their order.
QList<QPair<QString, QStringList>> emptyIptc();
// Replaces the photo's values of those datasets with emptyIptc(), through an exiv2 command file ("add ...
// String \"\"").
void tagEmptyIptc(const QString &path);

// Waits until the program's shared EXIF reader has nothing queued, running or still to hand out; false after the
// timeout.
bool sharedReaderIdle(int timeoutMs = 20000);
// The link of a selected-photo entry that reads the text ("EXIF", "64 x 48"); null when there is none.
CLinkLable *entryLink(const QWidget &entry, const QString &text);

} // namespace ExifFixtures
