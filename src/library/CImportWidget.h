#pragma once

#include "library/core/CPhotoImport.h"
#include "workspace/CImageLoaderThread.h"

#include <QFileInfo>
#include <QList>
#include <QModelIndex>
#include <QWidget>

class CCentralWidget;
class CLibraryItemThumbnail;
class CLibraryThumbnail;
class QFileSystemModel;
class QFrame;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

// The import window: the computer's folders on the left, the pictures of the clicked folder as tiles in
// the middle, the new library's name and description and what happens to the sources on the right. Import
// copies the selected pictures into a new library that becomes the workspace's current one. Without being
// shown it imports dropped files and folders, the camera roll and Facebook downloads as new libraries and
// exported files as a new album. The copying runs off the GUI thread behind a progress dialog.
class CImportWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CImportWidget(QWidget *parent = nullptr);
    ~CImportWidget() override;

    void droppedPath(const QStringList &paths, bool IsDevice);
    void prepareAlbumImport(const QStringList &files, bool overwrite, const QString &folder);
    bool isDirectImport() const { return m_bDirectImport; }
    // Writes the photo's 200-pixel thumbnail into the library's "thumb" folder and gives it to the tile.
    void createThumbnail(CLibraryItemThumbnail *photo, const QString &fileName, const QString &libraryFolder);
    // What the last import did (which sources were copied, which left out).
    const CImportOutcome &lastOutcome() const { return m_lastOutcome; }
    // True while an import copies anywhere in the program, or its messages are open: a second one must wait.
    static bool isImporting();

    CCentralWidget *m_pCentralWidget = nullptr;

    QFrame *left = nullptr;
    QFrame *middle = nullptr;
    QFrame *right = nullptr;
    QFrame *bottom = nullptr;
    QFrame *middleUpper = nullptr;
    QFrame *middleLower = nullptr;
    QLineEdit *m_pLibraryNameEdit = nullptr;
    QLineEdit *m_pLibraryDescriptionEdit = nullptr;
    QRadioButton *m_pKeepSourcesRadio = nullptr;
    QRadioButton *m_pDeleteSourcesRadio = nullptr;
    QTreeView *treeView = nullptr;
    QFileSystemModel *m_pFileSystemModel = nullptr;
    QList<QFileInfo> m_listFolderFiles;
    // The photos of the folder or drop whose names no path opens: named among the skipped by the import.
    QStringList m_unreadableNames;
    QGridLayout *m_pTileGridLayout = nullptr;
    QPushButton *m_pImportButton = nullptr;
    QPushButton *m_pSelectAllButton = nullptr;
    QPushButton *m_pClearAllButton = nullptr;
    QFileInfo m_folderInfo;
    CImageLoaderThread m_loaderThread;
    QList<CLibraryItemThumbnail *> m_listImportTiles;
    bool m_bDirectImport = false;
    // The running direct import takes in the device-import program's camera roll.
    bool m_bDeviceImport = false;
    QString m_strLibraryName;

public Q_SLOTS:
    void onClickCancel();
    void onClickImport(bool IsDevice);
    void onClickImport();
    void onClickSelectAll();
    void onClickClearAll();
    void onTreeItemClick(const QModelIndex &index);
    void loaderAddImage(const QString &imagePath, const QImage &image, int row, int column);
    void loaderIsFinished();
    void thumnailSelected();

private:
    static QString importRootPath();
    static QString uniqueLibraryName(const QString &name);
    void importDroppedPaths(const QStringList &paths, bool IsDevice);
    void importAlbumFiles();
    void clearTileGrid();
    void initFolderTree();
    void initTileGrid();
    void initNamePane();
    QStringList selectedSources() const;
    void setDirectTiles(const QStringList &paths);
    // Copies the pictures behind a progress dialog and shows the new library or album; null when none was made.
    CLibraryThumbnail *runImport(const CImportRequest &request, const QString &progressStyle);
    CLibraryThumbnail *addLibraryTile(const CImportOutcome &outcome, int kind);

    CImportOutcome m_lastOutcome;
};
