#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CCentralWidget;
class CImageInfo;
class CLibraryItemThumbnail;
class CViewerThumbnail;

// The workspace on its edit page, shown at 1600 x 1000, with the photos of a folder in its edit set (named
// by photoName), the first one current: the window the edit benchmarks drive as the user would.
struct BenchEditPage {
    BenchEditPage(const QString &folder, int count, const QSize &size);
    ~BenchEditPage();
    QList<const CImageInfo *> records() const;
    // "photo00.jpg", "photo01.jpg", ...
    static QString photoName(int i);
    // Waits until every entry has read its photo's EXIF data, which belongs to making the entries.
    static void waitForExifReadings();
    // Takes the edit page's Done road and answers its question with "Drop Edits", calling beforeClick just
    // before the answer is clicked; false when the question was not asked.
    bool dropEdits(const std::function<void()> &beforeClick);

    std::unique_ptr<CCentralWidget> workspace;
    std::vector<std::unique_ptr<CLibraryItemThumbnail>> tiles;
    std::vector<std::unique_ptr<CViewerThumbnail>> views;
};
