/*
 * Holds one photo tile's picture, selection and hover state, and draws the frame that shows them.
 * The stored picture and the one on the label are separate: setting either leaves the other alone.
 * Mouse handlers only change flags, emit signals and ask for a repaint, and paintEvent() picks the
 * frame from the flags.
 */
#include "library/CLibraryItemThumbnail.h"

#include "model/CImageInfo.h"

#include "storage/CStyleSheets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>

namespace {
constexpr int TileWidth = 137;
constexpr int TileHeight = 135;
} // namespace

CLibraryItemThumbnail::CLibraryItemThumbnail(QWidget *parent)
    : QWidget(parent)
    , m_pImageInfo(std::make_unique<CImageInfo>())
    , m_strId(QUuid::createUuid().toString())
{
    setObjectName(QStringLiteral("LibraryItemThumbnail"));
    setFixedSize(TileWidth, TileHeight);
    setMouseTracking(true);
    m_pThumbnailLabel = new QLabel(this);
    m_pThumbnailLabel->setGeometry(0, 0, TileWidth, TileHeight);
    m_pThumbnailLabel->setContentsMargins(4, 4, 4, 4);
    m_pThumbnailLabel->setMouseTracking(true);
}

// Defined here, where CImageInfo is complete, because the unique_ptr must be able to delete it.
CLibraryItemThumbnail::~CLibraryItemThumbnail() = default;

void CLibraryItemThumbnail::setImage(const QImage &image)
{
    m_image = image;
    m_bImageFromFileTried = true;
}

QImage CLibraryItemThumbnail::getImage() const
{
    // The flag is set before reading, so an unreadable file is tried once and not on each call. An
    // empty path leaves it unset, so a path given later is still read.
    if (m_image.isNull() && !m_bImageFromFileTried && !m_strThumbnailPath.isEmpty()) {
        m_bImageFromFileTried = true;
        m_image = QImage(m_strThumbnailPath);
    }
    return m_image;
}

void CLibraryItemThumbnail::setThumbnailImage(const QImage &image)
{
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.isNull())
        return;
    m_pThumbnailLabel->setAlignment(Qt::AlignCenter);
    // The smaller ratio decides: a 274 x 200 picture becomes 137 x 100.
    m_pThumbnailLabel->setPixmap(pixmap.scaled(TileWidth, TileHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CLibraryItemThumbnail::setSelectedAndUpdate(bool selected)
{
    m_bSelected = selected;
    update();
}

void CLibraryItemThumbnail::mousePressEvent(QMouseEvent *event)
{
    // A double click arrives here too (as the default double-click handler passes it on): its first press
    // already toggled the selection.
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if (!doubleClick)
        m_bSelected = !m_bSelected;
    // A double click therefore emits this twice, once for each press, but openViewer once.
    emit thumnailSelected();
    if (doubleClick)
        emit openViewer(true);
    event->accept();
    update();
}

// Left empty so that moves stop here; the base handler would pass them on to the parent.
void CLibraryItemThumbnail::mouseMoveEvent(QMouseEvent *)
{
}

void CLibraryItemThumbnail::enterEvent(QEnterEvent *)
{
    m_bHover = true;
    update();
}

void CLibraryItemThumbnail::leaveEvent(QEvent *)
{
    m_bHover = false;
    update();
}

void CLibraryItemThumbnail::paintEvent(QPaintEvent *)
{
    if (!m_bSelected && !m_bHover)
        return;
    QPainter painter(this);
    // Selection wins over hover. The pen is centred on the tile's edge, so about half of its 6
    // pixels is visible.
    const QPen pen(m_bSelected ? CStyleSheets::selectionFrameColour() : CStyleSheets::hoverFrameColour(), 6,
                   Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawRect(rect());
}
