#pragma once

#include <QString>
#include <QStringList>

// A folder of pictures the user picks from (watermark pictures, frame patterns and templates): seeded with
// the pictures built into the program, listed, and grown with the user's own pictures.
class CPictureFolder
{
public:
    // Makes the folder when missing and copies every picture of the resource folder into it under the same
    // name, never over a file that is already there (so a user's own file of that name stays). False when
    // the folder cannot be made.
    static bool seed(const QString &resourceFolder, const QString &folder);
    // The picture files of the folder ("*.jpg", "*.png", "*.bmp" in any case), absolute paths sorted by name
    // without regard to case; empty when the folder is missing.
    static QStringList pictures(const QString &folder);
    // Copies the picture into the folder (made when missing) under the given name. Returns the new file's
    // path; when a file of that name is there already, its path too, leaving it as it is. An empty text,
    // with the reason in *error, when the source is missing or the copy fails.
    // A picture that is not a picture file (nothing an image reader can decode) is refused the same way.
    static QString addPicture(const QString &source, const QString &folder, const QString &targetName,
                              QString *error = nullptr);
    // Whether the picture is one of the program's own, seeded from the resource folder under its name.
    static bool isBuiltIn(const QString &resourceFolder, const QString &picture);
};
