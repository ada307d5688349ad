/*
 * Keeps the latest picture at full size and shows a scaled copy of it. setImage only starts the
 * render; its result arrives by signal and joins the pictures rendered elsewhere in showPixmap.
 * Each resize scales from the full-size picture again, so quality is not lost step by step.
 */
#include "workspace/CImagePreviewLabel.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QResizeEvent>
#include <QStyle>

Q_LOGGING_CATEGORY(lcImagePreviewLabel, "pelicanstone.workspace", QtWarningMsg)

CImagePreviewLabel::CImagePreviewLabel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    connect(&m_previewThread, &previewThread::previewPix, this, &CImagePreviewLabel::setSelectedPreviewImage);
}

CImagePreviewLabel::~CImagePreviewLabel() = default;

void CImagePreviewLabel::setImage(CViewerThumbnail *viewer)
{
    // The photo is not decoded here: the label keeps what it shows (the workspace shows the stored photo)
    // until the rendered picture arrives.
    setScaledContents(false);
    m_previewThread.setViewer(viewer);
    m_previewThread.start(QThread::InheritPriority);
}

void CImagePreviewLabel::showScaled(const QSize &box)
{
    clear();
    if (!m_currentPixmap.isNull())
        setPixmap(m_currentPixmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CImagePreviewLabel::showPixmap(const QPixmap &picture)
{
    m_currentPixmap = picture;
    showScaled(size());
    // Emitted last, so that a receiver asking for pictureRect gets the new picture's place.
    emit pictureShown();
}

void CImagePreviewLabel::setSelectedPreviewImage(QImage img)
{
    showPixmap(QPixmap::fromImage(img));
    qCDebug(lcImagePreviewLabel) << "setSelectedPreviewImage::" << size();
}

QRect CImagePreviewLabel::pictureRect() const
{
    const QPixmap shown = pixmap();
    if (shown.isNull())
        return QRect();
    // Repeats the label's own alignment: a picture of 200 by 300 in contents of 400 by 300 starts
    // at x 100, y 0.
    return QStyle::alignedRect(layoutDirection(), alignment(), shown.deviceIndependentSize().toSize(), contentsRect());
}

void CImagePreviewLabel::resizeEvent(QResizeEvent *event)
{
    emit imagePreviewLabelSizeChanged(event->size());
    if (m_currentPixmap.isNull())
        return;
    // A 400 by 200 picture in a 200 by 200 label is shown at 200 by 100; more height alone changes
    // nothing, so the smooth scaling is skipped.
    const QSize fitted = m_currentPixmap.size().scaled(event->size(), Qt::KeepAspectRatio);
    if (pixmap().size() == fitted)
        return;
    showScaled(event->size());
}
