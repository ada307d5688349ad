#include "panels/CCropWidget.h"

#include "library/CUtils.h"
#include "panels/CCropWidgetDialog.h"
#include "panels/CScopeChoiceBox.h"
#include "render/CPhotoReader.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>

Q_LOGGING_CATEGORY(lcCropWidget, "pelicanstone.panels", QtWarningMsg)

namespace {
constexpr int HandleSize = 10;
constexpr int SmallestBand = 2 * HandleSize;
const QColor ShadeColour(0, 0, 0, 100);
const QColor HandleColour(249, 153, 95);
} // namespace

CCropWidget::CCropWidget(QWidget *previewLabel, const QString &imagePath, bool imageCropped)
    : QWidget(previewLabel)
    , m_strImagePath(imagePath)
    , m_bImageCropped(imageCropped)
{
    m_pDialog = new CCropWidgetDialog(this);
    connect(m_pDialog->applyButton(), &QPushButton::clicked, this, &CCropWidget::handleApplyClickSignal);
    connect(m_pDialog->restoreButton(), &QPushButton::clicked, this, &CCropWidget::handleRestoreClickSignal);
    connect(m_pDialog->resetButton(), &QPushButton::clicked, this, &CCropWidget::handleResetClickSignal);
    connect(m_pDialog, &CCropWidgetDialog::bandEdited, this, &CCropWidget::setTypedBand);
    connect(m_pDialog, &CCropWidgetDialog::hideRubberBand, this, &QWidget::hide);
    if (!previewLabel) {
        qCDebug(lcCropWidget) << "CCropWidget::CCropWidget QWidget pParentWidget is NULL";
        return;
    }
    // The overlay lies exactly over the preview picture and follows it when the preview is resized.
    previewLabel->installEventFilter(this);
    resize(previewLabel->size());
    setBand(rect());
}

CCropWidget::~CCropWidget() = default;

void CCropWidget::setCropRect(const QRect &rect)
{
    setBand(rect.normalized());
}

void CCropWidget::resetControlPoints(const QSize &size)
{
    resize(size);
    setBand(rect());
    // Another photo under the overlay: its band has not cut anything yet.
    m_pDialog->applyButton()->setEnabled(true);
    emit broadcastCropWidgetResetSignal(0, 0, width(), height());
}

void CCropWidget::setImagePath(const QString &path)
{
    if (path == m_strImagePath)
        return;
    m_strImagePath = path;
    setBand(m_band);
}

void CCropWidget::restoreDialogPosition()
{
    if (const std::optional<QPoint> stored = storedDialogPosition())
        m_pDialog->move(*stored);
    handleResetClickSignal();
}

std::optional<QPoint> CCropWidget::storedDialogPosition() const
{
    const QString x = CUtils::getAppSetting(QStringLiteral("Crop"), QStringLiteral("xPos"));
    const QString y = CUtils::getAppSetting(QStringLiteral("Crop"), QStringLiteral("yPos"));
    bool xOk = false, yOk = false;
    const int left = x.toInt(&xOk), top = y.toInt(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return QPoint(left, top);
}

void CCropWidget::setShownOnItsSide(std::function<bool()> onItsSide)
{
    m_onItsSide = std::move(onItsSide);
    // The numbers shown so far were counted without it.
    setBand(m_band);
}

void CCropWidget::setSingleImageMode(bool single)
{
    m_pDialog->scopeChoice()->setSingleImageMode(single);
}

QRect CCropWidget::getShownBandRect() const
{
    return m_shownBand;
}

void CCropWidget::handleRestoreClickSignal()
{
    // The whole photo comes back: the band may cut it again.
    m_pDialog->applyButton()->setEnabled(true);
    emit broadcastCropWidgetRestoreClickSignal(rect(), m_pDialog->scopeChoice()->scope());
    emit broadcastCropWidgetResetSignal(m_band.left(), m_band.top(), m_band.width(), m_band.height());
}

void CCropWidget::handleResetClickSignal()
{
    if (!parentWidget()) {
        qCDebug(lcCropWidget) << "CCropWidget::handleResetClickSignal:QWidget pParentWidget is NULL";
        return;
    }
    resetControlPoints(parentWidget()->size());
}

void CCropWidget::handleApplyClickSignal()
{
    // One band cuts once: pressed again, Apply would cut the photo it just cut. It comes back when the user
    // moves the band (or a restore brings the whole photo back).
    QPushButton *apply = m_pDialog->applyButton();
    if (!apply->isEnabled())
        return;
    apply->setEnabled(false);
    // The band goes with the area it was given in: the photo's pixels as typed, else the preview's.
    const bool typed = !m_typedBand.isNull();
    const QRect area = typed ? QRect(QPoint(0, 0), photoSize()) : rect();
    const QRect band = typed ? m_typedBand : m_band;
    const QSize cut = m_band.size();
    emit broadcastCropWidgetApplyClickSignal(area, band, croppedPictureData(), m_pDialog->scopeChoice()->scope());
    // The preview shows the cut picture next: the band starts again on the whole of it.
    setBand(rect());
    emit broadcastCropWidgetResetSignal(0, 0, cut.width(), cut.height());
}

void CCropWidget::onAlertClickApply()
{
    handleApplyClickSignal();
    hide();
}

void CCropWidget::onAlertClickDontApply()
{
    hide();
}

QString CCropWidget::croppedPictureData() const
{
    // The band is drawn over the photo as the preview shows it, stretched to the overlay.
    const QImage photo = CPhotoReader::read(m_strImagePath);
    if (photo.isNull() || size().isEmpty())
        return CUtils::imageToBase64String(QImage());
    const QImage shown = photo.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return CUtils::imageToBase64String(shown.copy(m_band));
}

void CCropWidget::setBand(const QRect &band)
{
    placeBand(band, false);
}

void CCropWidget::placeBand(const QRect &band, bool keepSize)
{
    const QRect area = rect();
    QRect kept = band.normalized();
    if (keepSize) {
        // A band pushed against an edge stops there, whole.
        kept.setWidth(qMin(kept.width(), area.width()));
        kept.setHeight(qMin(kept.height(), area.height()));
        kept.moveLeft(qBound(0, kept.left(), area.width() - kept.width()));
        kept.moveTop(qBound(0, kept.top(), area.height() - kept.height()));
    } else {
        // Whatever reaches past an edge is cut there.
        kept = kept.intersected(area);
        if (kept.isEmpty())
            kept = QRect(qBound(0, band.left(), area.width()), qBound(0, band.top(), area.height()), 0, 0);
    }
    // Never smaller than two handles side by side, so each corner stays grabbable.
    if (kept.width() < SmallestBand)
        kept.setLeft(qMax(0, qMin(kept.left(), area.width() - SmallestBand)));
    kept.setWidth(qMin(qMax(kept.width(), SmallestBand), area.width()));
    if (kept.height() < SmallestBand)
        kept.setTop(qMax(0, qMin(kept.top(), area.height() - SmallestBand)));
    kept.setHeight(qMin(qMax(kept.height(), SmallestBand), area.height()));
    m_band = kept;
    m_typedBand = QRect();
    const QSize photo = photoSize();
    m_pDialog->initControlValue(mapBetween(m_band, size(), photo), photo);
    update();
}

void CCropWidget::setTypedBand(const QRect &photoBand)
{
    const QRect before = m_band;
    const QRect typedBefore = m_typedBand;
    const QSize photo = photoSize();
    const QRect onPreview = mapBetween(photoBand, photo, size());
    setBand(onPreview);
    // The numbers stay as typed when the band they give was kept as it is.
    if (m_band == onPreview) {
        m_typedBand = photoBand;
        m_pDialog->initControlValue(photoBand, photo);
    }
    bandMoved(before != m_band || typedBefore != m_typedBand);
}

void CCropWidget::bandMoved(bool moved)
{
    if (moved)
        m_pDialog->applyButton()->setEnabled(true);
}

QSize CCropWidget::photoSize() const
{
    const QSize file = m_strImagePath.isEmpty() ? QSize() : CPhotoReader::pixelSize(m_strImagePath);
    if (file.isEmpty() || size().isEmpty())
        return size();
    // The record's rotation says it, not the shapes: a resize may give the photo another shape than its
    // file's without turning it.
    return m_onItsSide && m_onItsSide() ? file.transposed() : file;
}

QRect CCropWidget::mapBetween(const QRect &rect, const QSize &from, const QSize &to)
{
    if (from.isEmpty() || from == to)
        return rect;
    auto scale = [](int value, int fromLength, int toLength) {
        return int((qint64(value) * toLength * 2 + fromLength) / (qint64(fromLength) * 2));
    };
    const int left = scale(rect.left(), from.width(), to.width());
    const int top = scale(rect.top(), from.height(), to.height());
    const int right = scale(rect.left() + rect.width(), from.width(), to.width());
    const int bottom = scale(rect.top() + rect.height(), from.height(), to.height());
    return QRect(left, top, right - left, bottom - top);
}

QRect CCropWidget::handleRect(Drag corner) const
{
    const int right = m_band.right() - HandleSize + 1;
    const int bottom = m_band.bottom() - HandleSize + 1;
    switch (corner) {
    case DragTopLeft:
        return QRect(m_band.left(), m_band.top(), HandleSize, HandleSize);
    case DragTopRight:
        return QRect(right, m_band.top(), HandleSize, HandleSize);
    case DragBottomLeft:
        return QRect(m_band.left(), bottom, HandleSize, HandleSize);
    case DragBottomRight:
        return QRect(right, bottom, HandleSize, HandleSize);
    default:
        return QRect();
    }
}

bool CCropWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const QSize oldSize = size();
        const QSize newSize = static_cast<QResizeEvent *>(event)->size();
        resize(newSize);
        // The band keeps its place on the picture, which is now drawn larger or smaller.
        if (!oldSize.isEmpty() && oldSize != newSize) {
            const double sx = double(newSize.width()) / oldSize.width();
            const double sy = double(newSize.height()) / oldSize.height();
            setBand(QRect(qRound(m_band.left() * sx), qRound(m_band.top() * sy), qRound(m_band.width() * sx),
                          qRound(m_band.height() * sy)));
        } else {
            setBand(m_band);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CCropWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_drag = NoDrag;
    for (Drag corner : {DragTopLeft, DragBottomLeft, DragTopRight, DragBottomRight}) {
        if (handleRect(corner).contains(at)) {
            m_drag = corner;
            break;
        }
    }
    if (m_drag == NoDrag && m_band.contains(at))
        m_drag = MoveBand;
    m_lastPoint = at;
}

void CCropWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == NoDrag)
        return;
    const QPoint at(qBound(0, event->position().toPoint().x(), width() - 1),
                    qBound(0, event->position().toPoint().y(), height() - 1));
    const QPoint step = at - m_lastPoint;
    m_lastPoint = at;
    const QRect before = m_band;
    if (m_drag == MoveBand) {
        placeBand(m_band.translated(step), true);
        bandMoved(m_band != before);
        return;
    }
    // A corner follows the pointer, but never past the band's other corners.
    QRect band = m_band;
    const int minimum = SmallestBand - 1;
    if (m_drag == DragTopLeft || m_drag == DragBottomLeft)
        band.setLeft(qMin(band.left() + step.x(), band.right() - minimum));
    else
        band.setRight(qMax(band.right() + step.x(), band.left() + minimum));
    if (m_drag == DragTopLeft || m_drag == DragTopRight)
        band.setTop(qMin(band.top() + step.y(), band.bottom() - minimum));
    else
        band.setBottom(qMax(band.bottom() + step.y(), band.top() + minimum));
    placeBand(band, false);
    bandMoved(m_band != before);
}

void CCropWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    m_drag = NoDrag;
}

void CCropWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QPainterPath shade;
    shade.addRect(rect());
    shade.addRect(m_band);
    shade.setFillRule(Qt::OddEvenFill);
    painter.fillPath(shade, ShadeColour);
    painter.setPen(QPen(HandleColour, 1, Qt::DashLine));
    painter.drawRect(m_band.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(HandleColour, 1));
    for (Drag corner : {DragTopLeft, DragTopRight, DragBottomLeft, DragBottomRight})
        painter.fillRect(handleRect(corner), HandleColour);
}

void CCropWidget::showEvent(QShowEvent *event)
{
    m_shownBand = m_band;
    m_pDialog->show();
    QWidget::showEvent(event);
}

void CCropWidget::hideEvent(QHideEvent *event)
{
    m_pDialog->hide();
    QWidget::hideEvent(event);
}
