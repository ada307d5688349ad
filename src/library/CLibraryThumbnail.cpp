#include "library/CLibraryThumbnail.h"

#include "library/CLibraryEditDialog.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CTilePainter.h"
#include "library/CUtils.h"
#include "render/CPhotoReader.h"
#include "storage/CLibraryFolders.h"
#include "storage/LibraryType.h"
#include "widgets/CLinkLable.h"
#include "widgets/CMessageBoxes.h"
#include "widgets/CModalDialogRun.h"

#include <QDebug>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

Q_LOGGING_CATEGORY(lcLibraryThumbnail, "pelicanstone.library", QtWarningMsg)

namespace {
constexpr int TileWidth = 250;
constexpr int TileHeight = 50;

QFont captionFont()
{
    QFont font(QStringLiteral("Times"), 8);
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    return font;
}
} // namespace

CLibraryThumbnail::CLibraryThumbnail(QWidget *parent)
    : QWidget(parent)
{
    initGUI();
}

CLibraryThumbnail::~CLibraryThumbnail()
{
    // The photo tiles are not child widgets (they would show inside this tile), so they go here; whoever
    // still points at one holds a guarded pointer.
    qDeleteAll(m_listLibraryItemThumbnails);
}

void CLibraryThumbnail::openEditDialog()
{
    auto *dialog = new CLibraryEditDialog(getNameLabel()->getLinkText(), getDescriptionLabel()->getLinkText(), this);
    connect(dialog, &CLibraryEditDialog::notifyLibrary, this, &CLibraryThumbnail::handleLibTextUpdate);
    CModalDialogRun::runAndDelete(dialog, Qt::Window);
}

void CLibraryThumbnail::handleLibTextUpdate(QString name, QString des)
{
    // The id is looked up among libraries and albums alike, so the kind passed does not limit the change.
    // The tile shows the new texts only once they are saved: a change the catalogue did not take (the user
    // has been told why) would otherwise show until the next start and then be gone.
    if (!CUtils::updateLibTextInXML(des, name, getLibraryId(), LibraryTypeLibrary))
        return;
    getNameLabel()->setLinkText(name);
    getDescriptionLabel()->setLinkText(des);
}

void CLibraryThumbnail::initGUI()
{
    setMinimumSize(TileWidth, TileHeight);
    setMaximumSize(TileWidth, TileHeight);
    setMouseTracking(true);
}

void CLibraryThumbnail::makeCaptionLabels() const
{
    if (m_pCoverLabel)
        return;
    auto *self = const_cast<CLibraryThumbnail *>(this);
    m_pCoverLabel = new QLabel(self);
    m_pCoverLabel->setGeometry(5, 2, 47, 44);
    m_pNameLabel = new CLinkLable(QString(), CLinkLable::LibraryTileLink, self);
    m_pNameLabel->move(56, 2);
    m_pDescriptionLabel = new CLinkLable(QString(), CLinkLable::LibraryTileLink, self);
    m_pDescriptionLabel->move(56, 30);
    m_pDateLabel = new QLabel(self);
    m_pDateLabel->setGeometry(155, 33, 90, 12);
    for (CLinkLable *caption : {m_pNameLabel, m_pDescriptionLabel})
        connect(caption, &CLinkLable::clicked, self, &CLibraryThumbnail::openEditDialog);
    for (QWidget *child : {static_cast<QWidget *>(m_pCoverLabel), static_cast<QWidget *>(m_pNameLabel),
                           static_cast<QWidget *>(m_pDescriptionLabel), static_cast<QWidget *>(m_pDateLabel)}) {
        child->setMouseTracking(true);
        // Labels made while the tile is shown do not show with it by themselves; the others do.
        if (isVisible())
            child->show();
    }
    m_pNameLabel->setFont(captionFont());
    m_pDescriptionLabel->setFont(captionFont());
    m_pDateLabel->setFont(captionFont());
    // From here on the labels hold the texts.
    m_pNameLabel->setLinkText(std::exchange(self->m_strName, QString()));
    m_pDescriptionLabel->setLinkText(std::exchange(self->m_strDescription, QString()));
    m_pDateLabel->setText(std::exchange(self->m_strDate, QString()));
}

void CLibraryThumbnail::setCaptions(const QString &name, const QString &description, const QString &date)
{
    if (m_pCoverLabel) {
        m_pNameLabel->setLinkText(name);
        m_pDescriptionLabel->setLinkText(description);
        m_pDateLabel->setText(date);
        return;
    }
    m_strName = name;
    m_strDescription = description;
    m_strDate = date;
}

QString CLibraryThumbnail::getName() const
{
    return m_pNameLabel ? m_pNameLabel->getLinkText() : m_strName;
}

QString CLibraryThumbnail::getDescription() const
{
    return m_pDescriptionLabel ? m_pDescriptionLabel->getLinkText() : m_strDescription;
}

CLinkLable *CLibraryThumbnail::getNameLabel() const
{
    makeCaptionLabels();
    return m_pNameLabel;
}

CLinkLable *CLibraryThumbnail::getDescriptionLabel() const
{
    makeCaptionLabels();
    return m_pDescriptionLabel;
}

QLabel *CLibraryThumbnail::getDateLabel() const
{
    makeCaptionLabels();
    return m_pDateLabel;
}

QLabel *CLibraryThumbnail::getCoverLabel() const
{
    makeCaptionLabels();
    return m_pCoverLabel;
}

void CLibraryThumbnail::setRootNodeWidget(CRootNodeWidget *pRootNode)
{
    if (!pRootNode) {
        qCDebug(lcLibraryThumbnail) << "CLibraryThumbnail::setRootNodeWidget:CRootNodeWidget pRootNode is NULL";
        return;
    }
    m_pRootNode = pRootNode;
}

void CLibraryThumbnail::setCoverImage(const QString &path)
{
    m_strCoverPath = path;
    m_bCoverPending = true;
    update();
}

void CLibraryThumbnail::loadCover()
{
    m_bCoverPending = false;
    const QImage cover(CLibraryFolders::thumbnailPathOf(m_strCoverPath));
    if (cover.isNull())
        return;
    QLabel *label = getCoverLabel();
    label->setPixmap(QPixmap::fromImage(cover).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CLibraryThumbnail::addCataloguePhotos(const QList<CPhotoEntry> &photos)
{
    m_cataloguePhotos.append(photos);
}

void CLibraryThumbnail::makeCataloguePhotoTiles()
{
    if (m_cataloguePhotos.isEmpty())
        return;
    QList<CLibraryItemThumbnail *> made;
    made.reserve(m_cataloguePhotos.size());
    for (const CPhotoEntry &photo : std::as_const(m_cataloguePhotos)) {
        // Only the file's header is read here; the picture itself is decoded when it is first shown.
        if (!CPhotoReader::isRegularFile(photo.thumbPath) || !QImageReader(photo.thumbPath).canRead())
            continue;
        auto *item = new CLibraryItemThumbnail();
        item->setThumbnailPath(photo.thumbPath);
        item->setImagePath(photo.path);
        made.append(item);
    }
    m_cataloguePhotos.clear();
    m_listLibraryItemThumbnails = made + m_listLibraryItemThumbnails;
}

void CLibraryThumbnail::addLibraryItemThumbnail(CLibraryItemThumbnail *item)
{
    m_listLibraryItemThumbnails.append(item);
}

void CLibraryThumbnail::removeNthLibraryItemThumbnail(int index)
{
    makeCataloguePhotoTiles();
    if (index < 0 || index >= m_listLibraryItemThumbnails.size())
        return;
    m_listLibraryItemThumbnails.removeAt(index);
}

CLibraryItemThumbnail *CLibraryThumbnail::getNthLibraryItemThumbnail(int index)
{
    makeCataloguePhotoTiles();
    return m_listLibraryItemThumbnails.value(index, nullptr);
}

QList<CLibraryItemThumbnail *> CLibraryThumbnail::getLibraryItemThumbnailList()
{
    makeCataloguePhotoTiles();
    return m_listLibraryItemThumbnails;
}

int CLibraryThumbnail::getLibraryItemThumbnailCount()
{
    makeCataloguePhotoTiles();
    return m_listLibraryItemThumbnails.size();
}

void CLibraryThumbnail::deleteSelectedLibrary()
{
    if (CMessageBoxes::askYesNo(this, tr("Do you want to delete selected library?")) == CMessageBoxes::ConfirmYes)
        emit deleteLibrary(this, DeleteSelected);
}

void CLibraryThumbnail::deleteAllLibraries()
{
    if (CMessageBoxes::askYesNo(this, tr("Do you want to delete all libraries?")) == CMessageBoxes::ConfirmYes)
        emit deleteLibrary(this, DeleteAll);
}

void CLibraryThumbnail::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bHover = false;
    // A press never unselects: the workspace moves the selection when another library is chosen.
    if (m_bSelected)
        return;
    update();
    m_bSelected = true;
    emit selectedLibrary(this);
}

void CLibraryThumbnail::enterEvent(QEnterEvent *)
{
    if (!m_bSelected)
        m_bHover = true;
    update();
}

void CLibraryThumbnail::leaveEvent(QEvent *)
{
    m_bHover = false;
    update();
}

void CLibraryThumbnail::paintEvent(QPaintEvent *)
{
    if (m_bCoverPending)
        loadCover();

    const QRect area(0, 0, width() - 16, height());
    QPainter painter(this);
    CTilePainter::paintBackground(painter, area);
    CTilePainter::paintFrame(painter, area, m_bHover, m_bSelected);
}

bool CLibraryThumbnail::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PolishRequest:
        // Every widget asks to be polished soon after it is made. A tile out of view is polished when it is
        // first shown instead: polishing, and the labels made with it, would cost a large catalogue seconds.
        if (isHidden())
            return true;
        break;
    case QEvent::Polish:
        // Right before the tile is first shown, early enough for its labels to show with it.
        makeCaptionLabels();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CLibraryThumbnail::contextMenuEvent(QContextMenuEvent *)
{
}
