#include "workspace/CStripThumbnail.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CTilePainter.h"
#include "render/CPhotoReader.h"
#include "storage/CLibraryFolders.h"

#include <QBoxLayout>
#include <QDebug>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

Q_LOGGING_CATEGORY(lcStripThumbnail, "pelicanstone.workspace", QtWarningMsg)

namespace {
constexpr int ThumbnailSide = 65;
constexpr int PictureSide = 60;

// The picture fitted into a PictureSide square, keeping its shape. The reader decodes straight to that
// size, so a strip of a large library does not decode every thumbnail in full.
QImage fittedPicture(const QString &path)
{
    const QSize box(PictureSide, PictureSide);
    const QSize ownSize = CPhotoReader::pixelSize(path);
    QImage picture = CPhotoReader::read(path, ownSize.isValid() ? ownSize.scaled(box, Qt::KeepAspectRatio) : QSize());
    const QSize fitted = picture.size().scaled(box, Qt::KeepAspectRatio);
    if (!picture.isNull() && picture.size() != fitted)
        picture = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}
} // namespace

CStripThumbnail::CStripThumbnail(CLibraryItemThumbnail *libraryItem, QWidget *parent)
    : QWidget(parent)
    , m_pLibraryItem(libraryItem)
{
    setFixedSize(ThumbnailSide, ThumbnailSide);
    m_pFrame = new QFrame(this);
    m_pFrame->setFrameShape(QFrame::NoFrame);
    m_pFrame->resize(ThumbnailSide, ThumbnailSide);
    m_pFrame->setMouseTracking(true);
    setMouseTracking(true);
    m_pPictureLabel = new QLabel(this);
    m_pPictureLabel->setAlignment(Qt::AlignCenter);
    m_pPictureLabel->resize(ThumbnailSide, ThumbnailSide);
    if (m_pLibraryItem)
        m_strImagePath = m_pLibraryItem->getImagePath();
    else
        qCDebug(lcStripThumbnail) << "CStripThumbnail::CStripThumbnail:CLibraryItemThumbnail libraryItem is NULL";
    loadPicture();
    setAcceptDrops(true);
}

void CStripThumbnail::loadPicture()
{
    // A photo that is gone keeps the thumbnail empty; it can still be marked and dragged.
    if (m_strImagePath.isEmpty() || !QFileInfo::exists(m_strImagePath))
        return;
    m_pPictureLabel->setFixedSize(PictureSide, PictureSide);
    const QImage picture = fittedPicture(CLibraryFolders::thumbnailPathOf(m_strImagePath));
    if (!picture.isNull())
        m_pPictureLabel->setPixmap(QPixmap::fromImage(picture));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->addWidget(m_pPictureLabel);
}

void CStripThumbnail::setSelected(bool selected)
{
    m_bSelected = selected;
    update();
}

bool CStripThumbnail::acceptTextDrag(QDropEvent *event, const QObject *widget)
{
    if (!event->mimeData() || !event->mimeData()->hasText()) {
        event->ignore();
        return false;
    }
    if (event->source() == widget) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return true;
    }
    if (!event->source()) {
        // From another program: the drop only takes the marked strip photos and keeps nothing of the
        // dragged data, so it must never answer "moved", which would make that program delete its text
        // or file. A drag that can only be moved is refused.
        if (!(event->possibleActions() & Qt::CopyAction)) {
            event->ignore();
            return false;
        }
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return true;
    }
    event->acceptProposedAction();
    return true;
}

void CStripThumbnail::mousePressEvent(QMouseEvent *event)
{
    // The default double-click handler passes the double click on as a press; its first press has
    // already toggled the mark, so this one only asks for the photo.
    if (event->type() == QEvent::MouseButtonDblClick) {
        emit selectedStripThumbnail(this);
        return;
    }
    QPointer<CStripThumbnail> self(this);
    if (!m_strImagePath.isEmpty())
        startDrag(event->position().toPoint());
    // The drag runs its own event loop; whatever answered the drop may have cleared the strip.
    if (!self)
        return;
    m_bHover = false;
    setSelected(!m_bSelected);
}

void CStripThumbnail::startDrag(const QPoint &pressPosition)
{
    auto *mimeData = new QMimeData;
    mimeData->setText(m_strImagePath);
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData);
    drag->setPixmap(m_pPictureLabel->pixmap());
    drag->setHotSpot(pressPosition - m_pPictureLabel->pos());
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void CStripThumbnail::mouseMoveEvent(QMouseEvent *)
{
}

void CStripThumbnail::enterEvent(QEnterEvent *)
{
    m_bHover = true;
    update();
}

void CStripThumbnail::leaveEvent(QEvent *)
{
    m_bHover = false;
    update();
}

void CStripThumbnail::paintEvent(QPaintEvent *)
{
    if (!m_bSelected && !m_bHover)
        return;
    QPainter painter(this);
    // The mark wins over the pointer: a marked thumbnail is always framed in blue.
    CTilePainter::paintFrame(painter, rect(), m_bHover && !m_bSelected, m_bSelected);
}

void CStripThumbnail::dragEnterEvent(QDragEnterEvent *event)
{
    acceptTextDrag(event, this);
}

void CStripThumbnail::dragMoveEvent(QDragMoveEvent *event)
{
    acceptTextDrag(event, this);
}

void CStripThumbnail::dropEvent(QDropEvent *)
{
    // A strip thumbnail takes nothing: photos enter the edit set on the drop panel.
}
