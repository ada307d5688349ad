/*
 * Builds the column of library rows from the catalogue tree in CAppModel, and turns files dropped
 * on it into a signal with their local paths. The constructor runs initGUI, which makes one row
 * widget per root node and one tile per child node and registers the rows with the model, where
 * the import window finds them again. After that the code only adjusts the height of the scroll
 * child, when a row is expanded or shrunk or a library is deleted.
 */
#include "library/CCustomTreeWidget.h"

#include "library/CAppModel.h"
#include "library/CChildImageNode.h"
#include "library/CChildNode.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNode.h"
#include "library/CRootNodeWidget.h"
#include "widgets/CLinkLable.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

Q_LOGGING_CATEGORY(lcCustomTreeWidget, "pelicanstone.library", QtWarningMsg)

namespace {
constexpr int PanelWidth = 250;
// Height that one tile adds to the scroll child. The import window adds the same 50 pixels for a
// new tile, so the two values must stay equal or the height drifts with each import and deletion.
constexpr int TileStep = 50;
constexpr int MaxDroppedUrls = 32;

// Copies a catalogue node into its tile. The first photo serves as the cover, and a library
// without photos gets none.
void fillTile(CLibraryThumbnail *tile, const CChildNode *child)
{
    tile->setLibDirPath(child->getLibDirPath());
    tile->setLibraryId(child->getId());
    tile->setCaptions(child->name(), child->getDescription(), child->getDate());
    const QList<CChildImageNode *> &images = child->getChildImages();
    if (!images.isEmpty())
        tile->setCoverImage(images.first()->name());
    // The photo tiles are made when the library is first opened, not for every library at start.
    QList<CPhotoEntry> photos;
    photos.reserve(images.size());
    for (const CChildImageNode *image : images) {
        CPhotoEntry photo;
        photo.path = image->name();
        photo.thumbPath = image->getLibThumbImage();
        photos.append(photo);
    }
    tile->addCataloguePhotos(photos);
}
} // namespace

CCustomTreeWidget::CCustomTreeWidget(QWidget *parent)
    : QWidget(parent)
{
    initGUI();
}

CCustomTreeWidget::~CCustomTreeWidget() = default;

// Must run just once: it sets this widget's layout and adds rows to the model.
void CCustomTreeWidget::initGUI()
{
    auto *panelLayout = new QHBoxLayout(this);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("pScrollWidget"));
    m_pScrollArea->setStyleSheet(QStringLiteral("QWidget#pScrollWidget{background-color:rgb(100, 100, 100);}"));
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelLayout->addWidget(m_pScrollArea);

    m_pScrollChild = new QWidget();
    m_pScrollChild->setObjectName(QStringLiteral("pScrollChild"));
    m_pScrollChild->setStyleSheet(QStringLiteral("QWidget#pScrollChild{background-color:rgb(100, 100, 100);}"));
    m_pScrollArea->setWidget(m_pScrollChild);
    m_pScrollArea->setWidgetResizable(true);

    m_pScrollChildLayout = new QVBoxLayout(m_pScrollChild);
    m_pScrollChildLayout->setAlignment(Qt::AlignTop);
    m_pScrollChildLayout->setContentsMargins(0, 0, 4, 0);
    m_pScrollChildLayout->setSpacing(0);

    CAppModel *pAppModel = CAppModel::getInstance();
    // Without a model the panel stays empty but usable, since the scroll area and its layout
    // already exist.
    if (!pAppModel) {
        qCDebug(lcCustomTreeWidget) << "CCustomTreeWidget::initGUI():CAppModel pAppModel is NULL.";
        return;
    }
    for (const CRootNode *root : pAppModel->getRootNodes()) {
        auto *row = new CRootNodeWidget();
        pAppModel->addRootNodeWidget(row);
        m_pScrollChildLayout->addWidget(row);
        row->setTitle(root->name());
        // The type comes from the row's name and must be set before the loop below, because each
        // tile takes its type from the row.
        row->setLibraryType(libraryTypeOfRowName(root->name()));

        for (const CChildNode *child : root->getChildren()) {
            auto *tile = new CLibraryThumbnail();
            tile->setLibraryType(row->getLibraryType());
            row->addLibraryThumbnailWidget(tile);
            row->addLibraryThumbnailWidgetInLayout(tile);
            tile->setRootNodeWidget(row);
            fillTile(tile, child);
        }
        // The string form of connect is checked only at run time, so the parameter lists here must
        // match the signal and the slot exactly.
        connect(row, SIGNAL(publishExpanderState(QWidget*,bool)), this, SLOT(test(QWidget*,bool)));
    }
}

void CCustomTreeWidget::shrinkScrollChild()
{
    if (m_pScrollChild && m_pScrollChild->height() > 0)
        m_pScrollChild->resize(PanelWidth, m_pScrollChild->height() - TileStep);
}

void CCustomTreeWidget::test(QWidget *pRow, bool bExpanded)
{
    auto *row = qobject_cast<CRootNodeWidget *>(pRow);
    if (!row)
        return;
    const int count = row->getLibraryThumbnailCount();
    row->setTilesShown(bExpanded);
    const int change = count * TileStep;
    // For example, a row of 3 tiles adds 150 pixels when it opens and takes 150 off when it
    // closes.
    m_pScrollChild->resize(PanelWidth, m_pScrollChild->height() + (bExpanded ? change : -change));
    row->getExpanderButton()->setStyleSheet(
        bExpanded ? QStringLiteral("QPushButton#pExpanderBtn{border-image: url(:/images/pelicanstone_images/MainWindow/arrow-3.png);}")
                  : QStringLiteral("QPushButton#pExpanderBtn{border-image: url(:/images/pelicanstone_images/MainWindow/expander_shrink.png);}"));
}

void CCustomTreeWidget::paintEvent(QPaintEvent *)
{
}

// A drag that is not accepted here brings no dropEvent, so only drags that carry a list of URLs
// get through.
void CCustomTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    qCDebug(lcCustomTreeWidget) << "dragEnterEvent";
}

void CCustomTreeWidget::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        QStringList paths;
        const QList<QUrl> urls = event->mimeData()->urls();
        // The limit counts the URLs looked at, not the paths kept: of 40 dropped URLs with 5 web
        // links among the first 32, 27 paths are passed on.
        for (int i = 0; i < urls.size() && i < MaxDroppedUrls; ++i) {
            // The local path as the platform writes it; anything that is not a local file is skipped.
            const QString path = urls.at(i).toLocalFile();
            if (!path.isEmpty())
                paths.append(path);
        }
        // The list can be empty when no URL was a local file, so the receiver has to handle that.
        // False marks the drop as not coming from a device.
        emit setDroppedPath(paths, false);
        event->acceptProposedAction();
    }
    qCDebug(lcCustomTreeWidget) << "dropEvent";
}
