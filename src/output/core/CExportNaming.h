#pragma once

#include <QString>

class CImageInfo;

// How exported files and folders are named. Names come from users (the rename template, the subfolder
// field) and from library files, so each one is reduced to a single plain path element: nothing typed can
// make an export write outside its destination folder.
class CExportNaming
{
public:
    // The last element of the name with surrounding blanks and control characters removed; empty when
    // nothing usable is left (an empty name, "." or "..").
    static QString safeFileName(const QString &name);

    // The name with its extension (from its last ".") replaced by the given one; a name without an
    // extension gets it appended.
    static QString withExtension(const QString &fileName, const QString &extension);

    // The file name a photo is exported under: the name the rename editor gave it when its rename is
    // applied and that name is usable, else the photo file's own name; in both cases with the extension.
    static QString outputFileName(const CImageInfo &record, const QString &sourcePath, const QString &extension);
};
