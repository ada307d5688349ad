#pragma once

#include <QString>
#include <QStringList>

// The per-user data folder and everything the program keeps in it: the catalogue, imported libraries,
// exports, watermark pictures, frames, templates and settings. On Linux it is "Pelicanstone" inside the
// user's data folder (XDG_DATA_HOME, normally ~/.local/share).
class CDataFolder
{
public:
    static QString getDataDirPath();
    static QString getTemplateDirPath();          // created on first request; empty when that fails
    static QString getTemplateDirPathNoCreate();
    static QString getCameraRollDirPath();        // empty when the folder does not exist
    static QString getCameraRollDirPathNoCreate(); // the same path without any test (the device-import program makes it)
    static QString getCacheImageDirPath();
    static QString getImportDirPath();
    static QString getExportDirPath();
    // Where camera photos wait until they are added to a library; made by the capture when missing.
    static QString getWebcamDirPath();
    static QString getRootXMLFilePath();
    // Where the copies of damaged files found outside the data folder (the photo list of a library kept
    // elsewhere, shown read-only) are kept: nothing is written beside those. Created on first request.
    static QString getDamagedCopiesDirPath();
    static QString getImageWatermarkDirPath();
    static QString getFrameDirPath();
    static QString getPresetsFilePath();
    static QString getWatermarkSettingsFilePath();
    static QString getAppSettingsFilePath();
    // The picture categories of the image watermark editor, one folder each, in creation order.
    static QStringList imageWatermarkCategories();

    // Builds the folder tree at start and writes a new catalogue when there is none; a failure is logged
    // and the program starts anyway.
    static void createPelicanstoneRootDirStructureIfNecessary();

    // Deletes the folder and everything in it. A symbolic link is removed as a link: what it points to is
    // never entered or deleted. True when the folder is gone (or never was).
    static bool removeDirRecursively(const QString &dirPath);
};
