/*
 * Turns a set of picture paths into a new library or album, whether they come from the window's
 * folder tree or are handed over by other code. Both ways end in the same list of tiles: the
 * loader thread adds unselected ones for a clicked folder, while setDirectTiles makes selected
 * ones without a picture. The selected tiles become the sources of a request, which runImport
 * passes to CPhotoImport::run on a background pool while a local event loop keeps the GUI alive.
 * When a library was created, addLibraryTile puts it in the panel and loads it into the workspace.
 * One flag shared by all windows keeps a second import from starting before the first has ended
 * and its messages are closed.
 */
#include "library/CImportWidget.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "library/CRootNodeWidget.h"
#include "storage/CBackgroundPool.h"
#include "storage/CAppSettings.h"
#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"
#include "storage/LibraryType.h"
#include "workspace/CCentralWidget.h"
#include "widgets/CLinkLable.h"
#include "library/core/CUnreadableFileNames.h"
#include "workspace/core/CImportFolderListing.h"
#include "storage/CStyleSheets.h"

#include <QDir>
#include <QEventLoop>
#include <QFileSystemModel>
#include <QFrame>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int SideWidth = 250;
// Also the height by which addLibraryTile grows the panel's scroll child, so it has to equal the
// panel's own step per tile.
constexpr int BarHeight = 50;
constexpr int TilesPerRow = 3;

// Shared by all import windows and read and written without a lock, so it must be touched only on
// the GUI thread. runImport alone changes it.
bool s_importing = false;

// The name has to be the one used after the # in the style, for example "left" with
// "QWidget#left{...}", or the background is not applied. The frame starts without a parent and
// gets one when it is put into a layout or scroll area.
QFrame *makeArea(const char *name, const QString &style)
{
    auto *frame = new QFrame();
    frame->setObjectName(QLatin1String(name));
    frame->setStyleSheet(style);
    return frame;
}
} // namespace

CImportWidget::CImportWidget(QWidget *parent)
    : QWidget(parent)
{
    resize(1000, 600);
    // Equal minimum and maximum sizes keep the window from being resized.
    setMinimumSize(1000, 600);
    setMaximumSize(1000, 600);
    setWindowTitle(tr("Import"));
    setStyleSheet(CStyleSheets::greyTextStyleSheet());

    left = makeArea("left", QStringLiteral("QWidget#left{background-color: rgb(76, 76, 76);}"));
    left->setFixedWidth(SideWidth);
    left->setFrameShape(QFrame::Box);
    left->setFrameShadow(QFrame::Raised);
    middle = makeArea("middle", QStringLiteral("QWidget#middle{background-color: rgb(76, 76, 76);}"));
    middle->setFrameShape(QFrame::NoFrame);
    right = makeArea("right", QStringLiteral("QWidget#right{background-color: rgb(76, 76, 76);}"));
    right->setFixedWidth(SideWidth);
    right->setFrameShape(QFrame::Box);
    bottom = makeArea("bottom", QStringLiteral("QWidget#bottom{background-image: "
                                               "url(:/images/pelicanstone_images/MainWindow/ToolbarButtonBackgroundPushed.png);}"));
    bottom->setFixedHeight(BarHeight);

    // These three put their layouts into left, middle and right, so the areas above must exist
    // first.
    initFolderTree();
    initTileGrid();
    initNamePane();

    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"));
    m_pImportButton = new QPushButton(tr("Import"));
    // Stays disabled until at least one tile is selected.
    m_pImportButton->setEnabled(false);
    bottomLayout->addWidget(cancel);
    bottomLayout->addWidget(m_pImportButton);
    connect(cancel, &QPushButton::clicked, this, &CImportWidget::onClickCancel);
    // onClickImport has two overloads; qOverload picks the one without arguments, which stands for
    // an import that is not from a device.
    connect(m_pImportButton, &QPushButton::clicked, this, qOverload<>(&CImportWidget::onClickImport));

    auto *areas = new QHBoxLayout();
    areas->setContentsMargins(0, 0, 0, 0);
    areas->setSpacing(0);
    areas->addWidget(left);
    areas->addWidget(middle);
    areas->addWidget(right);
    auto *whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    whole->addLayout(areas);
    whole->addWidget(bottom);

    connect(&m_loaderThread, &CImageLoaderThread::isImportFinished, this, &CImportWidget::loaderIsFinished);
    connect(&m_loaderThread, &CImageLoaderThread::addImage, this, &CImportWidget::loaderAddImage);
}

// The loader is cut off first so that it can't call back into a window being torn down, then
// waited for, because destroying a QThread that still runs ends the program.
CImportWidget::~CImportWidget()
{
    m_loaderThread.disconnect(this);
    m_loaderThread.wait();
}

bool CImportWidget::isImporting()
{
    return s_importing;
}

void CImportWidget::initFolderTree()
{
    m_pFileSystemModel = new QFileSystemModel(this);
    // Only folders are listed; their pictures show up as tiles in the middle instead.
    m_pFileSystemModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    m_pFileSystemModel->setRootPath(QStringLiteral("/"));
    treeView = new QTreeView();
    treeView->setObjectName(QStringLiteral("treeView"));
    treeView->setStyleSheet(QStringLiteral("QTreeView#treeView{background-color: rgb(76, 76, 76); color: %1;}").arg(CStyleSheets::textColour().name()));
    treeView->setAnimated(true);
    treeView->setModel(m_pFileSystemModel);
    treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    treeView->header()->hide();
    // Leaves just the name column visible, which then gets the full width of the area.
    for (int column = 1; column <= 4; ++column)
        treeView->setColumnHidden(column, true);
    treeView->setColumnWidth(0, SideWidth);
    const QModelIndex start = m_pFileSystemModel->index(importRootPath());
    if (start.isValid()) {
        treeView->setCurrentIndex(start);
        treeView->expand(start);
        treeView->scrollTo(start, QAbstractItemView::PositionAtCenter);
        // The folders above it are listed in the background and push it down as they come in: bring it into
        // view again each time one of them (or its own listing) is in.
        const QString startPath = m_pFileSystemModel->filePath(start);
        connect(m_pFileSystemModel, &QFileSystemModel::directoryLoaded, treeView, [this, startPath](const QString &loaded) {
            // With a start path of /home/user/Pictures, the listings of /home and /home/user
            // count, and so does the folder's own, but /home/us does not because of the added
            // slash. The top folder needs its own test, since "/" plus a slash gives "//", which
            // begins no such path.
            const bool onTheWay = loaded == startPath || loaded == QLatin1String("/")
                                  || startPath.startsWith(loaded + QLatin1Char('/'));
            // Once the user has picked another folder the view is left where it is, so late
            // listings don't pull it back.
            if (onTheWay && m_pFileSystemModel->filePath(treeView->currentIndex()) == startPath)
                treeView->scrollTo(treeView->currentIndex(), QAbstractItemView::PositionAtCenter);
        });
    }
    connect(treeView, &QTreeView::clicked, this, &CImportWidget::onTreeItemClick);
    auto *layout = new QVBoxLayout(left);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(treeView);
}

void CImportWidget::initTileGrid()
{
    middleUpper = makeArea("middleUpper", QStringLiteral("QWidget#middleUpper{background-color: rgb(60, 60, 60);}"));
    middleUpper->setFrameShape(QFrame::Box);
    // The grid belongs to middleUpper, so tiles added to it become children of that frame.
    // clearTileGrid relies on this to tell them from tiles made for a direct import.
    m_pTileGridLayout = new QGridLayout(middleUpper);
    auto *scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setWidget(middleUpper);

    middleLower = makeArea("middleLower", QStringLiteral("QWidget#middleLower{background-color: rgb(60, 60, 60);}"));
    middleLower->setFixedHeight(BarHeight);
    middleLower->setFrameShape(QFrame::Box);
    auto *barLayout = new QHBoxLayout(middleLower);
    barLayout->addStretch();
    m_pSelectAllButton = new QPushButton(tr("Select All"));
    m_pClearAllButton = new QPushButton(tr("Clear All"));
    // Both buttons wait for loaderIsFinished, so that they act on the complete set of tiles and
    // not on those loaded so far.
    m_pSelectAllButton->setEnabled(false);
    m_pClearAllButton->setEnabled(false);
    barLayout->addWidget(m_pSelectAllButton);
    barLayout->addWidget(m_pClearAllButton);
    connect(m_pSelectAllButton, &QPushButton::clicked, this, &CImportWidget::onClickSelectAll);
    connect(m_pClearAllButton, &QPushButton::clicked, this, &CImportWidget::onClickClearAll);

    auto *layout = new QVBoxLayout(middle);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll);
    layout->addWidget(middleLower);
}

void CImportWidget::initNamePane()
{
    auto *names = new QGroupBox(tr("Name and Descriptions"));
    auto *namesLayout = new QVBoxLayout(names);
    m_pLibraryNameEdit = new QLineEdit();
    m_pLibraryDescriptionEdit = new QLineEdit();
    namesLayout->addWidget(new QLabel(tr("Library Name:")));
    namesLayout->addWidget(m_pLibraryNameEdit);
    namesLayout->addWidget(new QLabel(tr("Library Descriptions:")));
    namesLayout->addWidget(m_pLibraryDescriptionEdit);

    auto *after = new QGroupBox(tr("After importing, you want to"));
    auto *afterLayout = new QVBoxLayout(after);
    m_pKeepSourcesRadio = new QRadioButton(tr("Leave all source images"));
    m_pDeleteSourcesRadio = new QRadioButton(tr("Delete source images"));
    // Radio buttons with the same parent exclude each other, so just one of the two choices is
    // checked. Keeping the sources is the default, and deleting them takes a click.
    m_pKeepSourcesRadio->setChecked(true);
    afterLayout->addWidget(m_pKeepSourcesRadio);
    afterLayout->addWidget(m_pDeleteSourcesRadio);

    auto *layout = new QVBoxLayout(right);
    layout->addWidget(names);
    layout->addWidget(after);
    layout->addStretch();
}

QString CImportWidget::importRootPath()
{
    // The folder of the last import while it is still there, else the user's own Pictures folder (XDG),
    // else the home folder: never the top of the disk.
    const QString stored = CAppSettings::getAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath"));
    for (const QString &candidate : {stored, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)}) {
        // The empty test comes first because the setting may never have been stored. A stored
        // folder that has since been removed fails isDir, and the next candidate is tried.
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QDir::homePath();
}

QString CImportWidget::uniqueLibraryName(const QString &name)
{
    return CPhotoImport::uniqueLibraryName(name);
}

void CImportWidget::onClickCancel()
{
    close();
}

// Shows the pictures of the clicked folder and proposes a name and description for the library.
// The tiles themselves arrive later through loaderAddImage.
void CImportWidget::onTreeItemClick(const QModelIndex &index)
{
    // While the loader still delivers tiles a click is ignored, so tiles of two folders don't mix
    // in the grid.
    if (m_loaderThread.isLoading())
        return;
    m_pSelectAllButton->setEnabled(false);
    m_pClearAllButton->setEnabled(false);
    m_folderInfo = m_pFileSystemModel->fileInfo(index);
    if (!m_folderInfo.isDir()) {
        m_pImportButton->setEnabled(false);
        m_pLibraryNameEdit->clear();
        m_pLibraryDescriptionEdit->clear();
        return;
    }
    const QString path = m_folderInfo.absoluteFilePath();
    // Stored at the click, not at the import, so the next window opens at this folder even when
    // nothing was imported from it.
    CAppSettings::setAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath"), path);
    m_listFolderFiles.clear();
    for (const QString &file : CImportFolderListing::pictureFiles(path))
        m_listFolderFiles.append(QFileInfo(file));
    // Kept until the import starts, which then lists these names with the pictures it had to leave
    // out.
    m_unreadableNames = CUnreadableFileNames::in(path, false);
    if (m_listFolderFiles.isEmpty())
        return;
    clearTileGrid();
    const QString name = QDir(path).dirName();
    // The folder's own name is proposed, so /home/user/Summer gives "Summer". The top of the disk
    // has no name and gets "MyLibrary".
    m_pLibraryNameEdit->setText(name.isEmpty() || path == QLatin1String("/") ? QStringLiteral("MyLibrary") : name);
    // onClickImport builds the same text from the number of tiles to find out whether the user has
    // typed something else.
    m_pLibraryDescriptionEdit->setText(CPhotoImport::photoCountText(m_listFolderFiles.size()));
    // The new tiles start unselected, so there is nothing to import yet.
    m_pImportButton->setEnabled(false);
    // The folder must be set before the thread starts, because the thread works from it.
    m_loaderThread.setImportFolder(path);
    m_loaderThread.start(QThread::InheritPriority);
}

// Adds one loaded picture to the grid at the place the loader worked out. The tile is both in the
// grid, for display, and in m_listImportTiles, which the selection code reads.
void CImportWidget::loaderAddImage(const QString &imagePath, const QImage &image, int row, int column)
{
    auto *tile = new CLibraryItemThumbnail();
    tile->setImagePath(imagePath);
    tile->setThumbnailImage(image);
    tile->setImage(image);
    tile->setSelected(false);
    connect(tile, &CLibraryItemThumbnail::thumnailSelected, this, &CImportWidget::thumnailSelected);
    m_pTileGridLayout->addWidget(tile, row, column);
    m_listImportTiles.append(tile);
}

void CImportWidget::loaderIsFinished()
{
    m_pSelectAllButton->setEnabled(true);
    m_pClearAllButton->setEnabled(true);
}

// Looks at the tiles afresh instead of keeping a count, so the button stays right whichever tile
// changed and in whatever order.
void CImportWidget::thumnailSelected()
{
    m_pImportButton->setEnabled(!selectedSources().isEmpty());
}

void CImportWidget::onClickSelectAll()
{
    if (m_listImportTiles.isEmpty())
        return;
    m_pImportButton->setEnabled(true);
    // std::as_const keeps the loop from detaching the list, which would copy it if it were shared.
    // Tiles that are selected already are skipped and not redrawn.
    for (CLibraryItemThumbnail *tile : std::as_const(m_listImportTiles)) {
        if (!tile->isSelected())
            tile->setSelectedAndUpdate(true);
    }
}

void CImportWidget::onClickClearAll()
{
    if (m_listImportTiles.isEmpty())
        return;
    m_pImportButton->setEnabled(false);
    for (CLibraryItemThumbnail *tile : std::as_const(m_listImportTiles)) {
        if (tile->isSelected())
            tile->setSelectedAndUpdate(false);
    }
}

// Empties both the grid and the tile list. Every new set of tiles goes through here first, or
// selectedSources would also return paths from the set before.
void CImportWidget::clearTileGrid()
{
    // takeAt hands the layout item over to the caller, hence the delete, but leaves the widget
    // with its parent. deleteLater puts off the widget's end until control is back in the event
    // loop, so its pointer is still valid in the loop below.
    while (QLayoutItem *item = m_pTileGridLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Tiles made for a direct import are not in the grid.
    for (CLibraryItemThumbnail *tile : std::as_const(m_listImportTiles)) {
        // Grid tiles still have their parent at this point and are already due for deletion, so
        // only tiles without one are deleted here and none is deleted twice.
        if (!tile->parentWidget())
            delete tile;
    }
    m_listImportTiles.clear();
}

// Returns the paths in tile order; an empty list means that nothing is selected.
QStringList CImportWidget::selectedSources() const
{
    QStringList sources;
    for (const CLibraryItemThumbnail *tile : m_listImportTiles) {
        if (tile->isSelected())
            sources.append(tile->getImagePath());
    }
    return sources;
}

// Puts paths in the place of a user's selection, so that selectedSources returns all of them. The
// tiles get no picture and stay out of the grid, because a direct import doesn't need the window.
void CImportWidget::setDirectTiles(const QStringList &paths)
{
    clearTileGrid();
    for (const QString &path : paths) {
        auto *tile = new CLibraryItemThumbnail();
        tile->setImagePath(path);
        tile->setSelected(true);
        m_listImportTiles.append(tile);
    }
}

void CImportWidget::onClickImport()
{
    onClickImport(false);
}

// Used by the button and by importDroppedPaths. A bad name or a refusal to leave the edited photos
// stops it with the window still open; otherwise the window is hidden at the end, whether or not a
// library was made.
void CImportWidget::onClickImport(bool IsDevice)
{
    const QString name = m_pLibraryNameEdit->text();
    // The name becomes a folder name, so it is checked before anything is copied.
    if (!CLibraryFolders::isSafeLibraryName(name)) {
        CMessageBoxes::showInformation(tr("Please enter a library name that can be used as a folder name."));
        return;
    }
    CImportRequest request;
    request.sources = selectedSources();
    request.unreadableNames = m_unreadableNames;
    request.libraryName = name;
    // The description is the program's count unless the user typed another one.
    const QString description = m_pLibraryDescriptionEdit->text();
    // With 12 tiles and the count text for 12 still in the field, the request's description is
    // left unset. Any other text is taken as the user's own.
    if (description != CPhotoImport::photoCountText(m_listImportTiles.size()))
        request.description = description;
    request.kind = LibraryTypeLibrary;
    // A device's camera roll is emptied by the workspace, only of what was copied.
    request.deleteSources = !IsDevice && m_pDeleteSourcesRadio->isChecked();
    // The new library becomes the current one: editing the photos of the old one ends first.
    if (!request.sources.isEmpty() && m_pCentralWidget && !m_pCentralWidget->leaveEditedPhotos())
        return;
    if (!request.sources.isEmpty()) {
        // runImport returns null when there is no tile to show; then the field keeps its text.
        if (CLibraryThumbnail *tile = runImport(request, QStringLiteral("QProgressDialog#progress{background-color:rgb(76, 76, 76); color: %1;}").arg(CStyleSheets::textColour().name())))
            m_pLibraryDescriptionEdit->setText(tile->getDescriptionLabel()->getLinkText());
    }
    hide();
}

void CImportWidget::droppedPath(const QStringList &paths, bool IsDevice)
{
    importDroppedPaths(QStringList(paths), IsDevice);
}

void CImportWidget::importDroppedPaths(const QStringList &paths, bool IsDevice)
{
    QString folderName;
    const QStringList pictures = CPhotoImport::collectDroppedPictures(paths, &folderName, &m_unreadableNames);
    // A camera roll, or a drop that yields no folder name, becomes "Untitled" in a form not yet
    // taken. A dropped folder gives the library its own name.
    m_strLibraryName = (IsDevice || folderName.isEmpty()) ? uniqueLibraryName(QStringLiteral("Untitled")) : folderName;
    m_bDeviceImport = IsDevice;
    if (pictures.isEmpty()) {
        // The camera roll's caller tells the user itself, without holding up the device-import program.
        if (!IsDevice) {
            QList<CImportSkip> unreadable;
            for (const QString &name : std::as_const(m_unreadableNames))
                unreadable.append({name, CPhotoImport::unreadableNameReason(), false});
            CMessageBoxes::showInformation(unreadable.isEmpty() ? QStringLiteral("Image not found")
                                                                : QStringLiteral("Image not found\n\n") + CPhotoImport::skippedText(unreadable));
        }
        return;
    }
    setDirectTiles(pictures);
    m_bDirectImport = true;
    m_pLibraryNameEdit->setText(m_strLibraryName);
    // The choice may be left over from an earlier use of the window. Dropped files must not be
    // deleted because of it, so it is set back to keeping the sources.
    m_pDeleteSourcesRadio->setChecked(false);
    m_pKeepSourcesRadio->setChecked(true);
    // The count equals the number of tiles just made, so onClickImport sees it as the program's
    // own text and not as a typed description.
    m_pLibraryDescriptionEdit->setText(CPhotoImport::photoCountText(pictures.size()));
    onClickImport(IsDevice);
}

void CImportWidget::prepareAlbumImport(const QStringList &files, bool overwrite, const QString &folder)
{
    Q_UNUSED(overwrite);
    Q_UNUSED(folder);
    // The window may have served the camera roll before: an album's messages are its own to show.
    m_bDeviceImport = false;
    // Names left from an earlier folder or drop don't belong to this album.
    m_unreadableNames.clear();
    QStringList existing;
    // Files that are gone by now are dropped here, so the name, the count and the request cover
    // only those that exist.
    for (const QString &file : files) {
        if (QFileInfo(file).isFile())
            existing.append(file);
    }
    setDirectTiles(existing);
    if (existing.isEmpty())
        return;
    m_bDirectImport = true;
    m_pLibraryNameEdit->setText(uniqueLibraryName(QStringLiteral("Untitled")));
    m_pDeleteSourcesRadio->setChecked(false);
    m_pKeepSourcesRadio->setChecked(true);
    m_pLibraryDescriptionEdit->setText(CPhotoImport::photoCountText(existing.size()));
    importAlbumFiles();
}

// Takes the path past onClickImport: there is no name check and no hiding, and the sources are not
// marked for deletion.
void CImportWidget::importAlbumFiles()
{
    CImportRequest request;
    request.sources = selectedSources();
    request.libraryName = m_pLibraryNameEdit->text();
    // An album keeps the count of the files it was offered.
    request.description = m_pLibraryDescriptionEdit->text();
    request.kind = LibraryTypeAlbum;
    runImport(request, QStringLiteral("QProgressDialog#progress{background-color:rgb(76, 76, 76);}"));
}

// Blocks its caller until the copy has ended but keeps handling events meanwhile, so other GUI
// code can run in between. The callers make sure that there is at least one source.
CLibraryThumbnail *CImportWidget::runImport(const CImportRequest &request, const QString &progressStyle)
{
    // The event loop below lets a drop or another window get here during a copy, and that second
    // call is turned away.
    if (s_importing) {
        CMessageBoxes::showInformation(tr("Another import is still running. Please try again when it has finished."));
        return nullptr;
    }
    // Past this line the function must not return before the flag is cleared at its end, or no
    // further import could start until the program is restarted.
    s_importing = true;
    QWidget *dialogParent = m_pCentralWidget ? static_cast<QWidget *>(m_pCentralWidget) : this;
    QProgressDialog progress(tr("Copying files..."), tr("Abort Copy"), 0, request.sources.size(), dialogParent);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setStyleSheet(progressStyle);
    progress.setWindowModality(Qt::WindowModal);
    // Shows the dialog at once instead of after Qt's usual delay, so short copies are visible too.
    progress.setMinimumDuration(0);
    progress.setValue(0);

    // Shared with the worker: it counts up done, and the dialog sets cancel. It lives on this
    // stack frame, so the function may not leave before the worker has finished.
    CImportControl control;
    QFutureWatcher<CImportOutcome> watcher;
    QEventLoop loop;
    // Connected before setFuture, so that the end of a very quick copy isn't missed.
    connect(&watcher, &QFutureWatcher<CImportOutcome>::finished, &loop, &QEventLoop::quit);
    // Aborting only asks the worker to stop. The loop goes on until the worker has really ended
    // and its outcome can be read.
    connect(&progress, &QProgressDialog::canceled, &loop, [&control] { control.cancel = true; });
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &loop, [&] {
        // Held one below the maximum, because QProgressDialog resets and hides itself when it
        // reaches it. With 10 sources the bar stops at 9 until the result is in.
        if (!progress.wasCanceled())
            progress.setValue(qMin(control.done.load(), request.sources.size() - 1));
    });
    ticker.start(50);
    // The request is copied into the worker, so the caller's object isn't shared between threads;
    // the control is passed by address on purpose.
    watcher.setFuture(QtConcurrent::run(CBackgroundPool::pool(), [request, &control] { return CPhotoImport::run(request, &control); }));
    if (!watcher.isFinished())
        loop.exec();
    ticker.stop();
    m_lastOutcome = watcher.result();
    progress.reset();
    progress.close();

    CLibraryThumbnail *tile = nullptr;
    // An import that was aborted or left pictures out still gets its tile, as long as a library
    // was created.
    if (m_lastOutcome.created)
        tile = addLibraryTile(m_lastOutcome, request.kind);
    // The import counts as running until its messages are closed: a message box runs the event loop, and a
    // drop or a camera-roll batch handled from there would delete this window under it.
    if (m_bDeviceImport) {
        // What a camera-roll import left out is reported by the camera roll's caller, which first moves it
        // aside and answers the device-import program.
    } else if (!m_lastOutcome.created) {
        QString text = tr("No library was made: %1").arg(m_lastOutcome.error);
        if (!m_lastOutcome.skipped.isEmpty())
            text += QStringLiteral("\n\n") + CPhotoImport::skippedText(m_lastOutcome.skipped);
        CMessageBoxes::showInformation(text);
    } else if (!m_lastOutcome.skipped.isEmpty() && !m_lastOutcome.aborted) {
        // Reached only when the library exists and the user did not abort, so pictures left undone
        // by an abort are not listed as failures.
        CMessageBoxes::showInformation(tr("%n picture(s) could not be imported and were left where they are:", nullptr,
                                          m_lastOutcome.skipped.size())
                                       + QStringLiteral("\n\n") + CPhotoImport::skippedText(m_lastOutcome.skipped));
    }
    s_importing = false;
    return tile;
}

// Adds the finished library to its row, as the only selected tile there, and makes it the
// workspace's current one. The tile is filled from the outcome, without reading the catalogue
// again.
CLibraryThumbnail *CImportWidget::addLibraryTile(const CImportOutcome &outcome, int kind)
{
    CAppModel *model = CAppModel::getInstance();
    CRootNodeWidget *row = kind == LibraryTypeAlbum ? model->getAlbumRootNodeWidget() : model->getLibraryRootNodeWidget();
    if (!row)
        return nullptr; // recorded in the catalogue: the panel shows it at the next start
    // Only tiles of this row are deselected; those in the other rows are not touched.
    for (int i = 0; i < row->getLibraryThumbnailCount(); ++i)
        row->getNthLibraryThumbnail(i)->setSelected(false);
    auto *tile = new CLibraryThumbnail();
    row->addLibraryThumbnailWidget(tile);
    tile->setSelected(true);
    row->addLibraryThumbnailWidgetInLayout(tile);
    if (QWidget *scrollChild = row->parentWidget())
        scrollChild->resize(SideWidth, scrollChild->height() + BarHeight);
    tile->setRootNodeWidget(row);
    tile->setLibraryType(row->getLibraryType());
    const CLibraryEntry &library = outcome.library;
    // These texts come from the outcome and not from the request, so the tile shows what was
    // really recorded.
    tile->getNameLabel()->setLinkText(library.name);
    tile->getDateLabel()->setText(library.date);
    tile->getDescriptionLabel()->setLinkText(library.description);
    tile->setLibDirPath(library.libDirPath);
    tile->setLibraryId(library.id);
    tile->addCataloguePhotos(library.photos);
    if (!library.photos.isEmpty())
        tile->setCoverImage(library.photos.first().path);
    // Without a workspace the tile still appears, but clicking or deleting it reaches nobody from
    // here. With one, the old photos are cleared before the new ones load, so the two sets don't
    // mix.
    if (m_pCentralWidget) {
        connect(tile, &CLibraryThumbnail::selectedLibrary, m_pCentralWidget, &CCentralWidget::setSelectedLibrary);
        connect(tile, &CLibraryThumbnail::deleteLibrary, m_pCentralWidget, &CCentralWidget::deleteLibrary);
        m_pCentralWidget->clearLibraryItems();
        m_pCentralWidget->loadLibraryThumbnails(tile);
    }
    return tile;
}

void CImportWidget::createThumbnail(CLibraryItemThumbnail *photo, const QString &fileName, const QString &libraryFolder)
{
    if (!photo)
        return;
    const QString thumbFolder = libraryFolder + QStringLiteral("/thumb");
    // mkpath also succeeds when the folder is already there, so this works for the first photo and
    // for later ones.
    if (!QDir().mkpath(QFileInfo(thumbFolder).absoluteFilePath())) {
        QMessageBox::information(this, tr("Copy Dir"),
                                 tr("Could not create destination directory \"%1\"").arg(QFileInfo(thumbFolder).canonicalFilePath()),
                                 QMessageBox::Ok);
        return;
    }
    const QString thumbPath = thumbFolder + QLatin1Char('/') + fileName;
    const QImage picture = CPhotoImport::writeThumbnail(photo->getImagePath(), thumbPath);
    // The tile is changed only after the thumbnail was made, so on failure it keeps its earlier
    // path and pictures.
    if (picture.isNull())
        return;
    photo->setThumbnailPath(thumbPath);
    photo->setThumbnailImage(picture);
    photo->setImage(picture);
}
