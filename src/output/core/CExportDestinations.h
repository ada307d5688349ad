#pragma once

#include <QString>

// The places an export can go, in the order the export dialog's "Export To" list offers them. The last one
// is a folder the user chooses; the export remembers it in the settings file for the next time.
class CExportDestinations
{
public:
    enum Destination { DefaultOutputFolder = 0, UserFolder, DocumentsFolder, PicturesFolder, Desktop, SpecificFolder };

    static int count() { return SpecificFolder + 1; }
    static QString caption(int destination);
    // The folder of a destination; for SpecificFolder the remembered one, empty when none is remembered.
    static QString folder(int destination);

    static QString rememberedFolder();
    static bool rememberFolder(const QString &folder);
};
