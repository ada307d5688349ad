#pragma once

#include <QString>
#include <QStringList>

// Photos given EXIF data at test time by the system's own exiv2.
namespace ExifFixtures {

// The installed exiv2 program; empty when it is missing.
QString exiv2Program();
// Runs exiv2 to modify the file ("set Exif.Image.Make Ascii Pelican", ...), the way a camera or another tool
// would have tagged it; fails the test when exiv2 does not succeed.
void tagWithExiv2(const QString &path, const QStringList &modifications);

} // namespace ExifFixtures
