#pragma once

#include <QString>
#include <QStringList>

// The one rule for which files the program takes in as photos, shared by the import window, dropped files,
// the camera roll and the device-import program: a file whose complete suffix (everything after the first
// dot of its name) contains "jpeg", "jpg", "png", "bmp", "tiff" or "tif", in any letter case. "IMG_1.JPG",
// "a.jpeg", "scan.TIFF", "scan.tif", "SCAN.TIF" and "shot.raw.png" are photos; "notes.txt" is not.
class CPhotoFileTypes
{
public:
    static bool isPhotoName(const QString &fileName);
    // The words above, for messages.
    static QStringList words();
};
