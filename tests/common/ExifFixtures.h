#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CLinkLable;
class QWidget;

// Photos given EXIF data at test time by the system's own exiv2, and the shared reader that reads them.
namespace ExifFixtures {

// The installed exiv2 program; empty when it is missing.
QString exiv2Program();
// Runs exiv2 to modify the file ("set Exif.Image.Make Ascii Pelican", ...), the way a camera or another tool
// would have tagged it; fails the test when exiv2 does not succeed.
void tagWithExiv2(const QString &path, const QStringList &modifications);
// The EXIF tags exiv2 reads from the file, key -> value as printed by the option ("-Pkv" raw values such as
// "28/5", "-Pkt" interpreted ones such as "F5.6"). A value that holds line breaks keeps them.
QMap<QString, QString> readTags(const QString &path, const QString &printOption = QStringLiteral("-Pkv"));
// A 64 x 48 JPEG (TestFixtures::markerImage) tagged as a camera would: make "Pelican", model "Heron 5",
// original time "2021:03:04 05:06:07", f/2.8, 1/250 s, 50 mm, ISO 400, flash fired, copyright "Jo: Doe".
void writeTaggedJpeg(const QString &path);
// Waits until the program's shared EXIF reader has nothing queued or running; false after the timeout.
bool sharedReaderIdle(int timeoutMs = 20000);
// The link of a selected-photo entry that reads the text ("EXIF", "64 x 48"); null when there is none.
CLinkLable *entryLink(const QWidget &entry, const QString &text);

} // namespace ExifFixtures
