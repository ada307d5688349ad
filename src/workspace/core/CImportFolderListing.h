#pragma once

#include <QString>
#include <QStringList>

// The pictures of a folder the import window offers: files only, photos by the rule of CPhotoFileTypes,
// in name order (CNaturalOrder), laid out in rows of three.
class CImportFolderListing
{
public:
    static constexpr int Columns = 3;

    // Absolute paths; empty for a missing or empty folder.
    static QStringList pictureFiles(const QString &folder);
    static int rowOf(int index) { return index / Columns; }
    static int columnOf(int index) { return index % Columns; }
};
