/*
 * Implements the parts of a photo record that are more than plain storage: sizes that follow the
 * rotation, the split EXIF resolution, the watermark list and copying. The stored image size stays
 * unturned and is turned on reading, while the source and resize sizes are kept as shown and are
 * swapped when the rotation changes.
 */
#include "model/CImageInfo.h"

#include <QStringList>

#include <utility>

namespace {
// "6000 x 4000" -> "6000 " and " 4000": split at the lower-case x, keeping blanks as delivered.
QString resolutionPart(const QString &resolution, int part)
{
    // Text without an "x" goes whole to both X and Y.
    if (!resolution.contains(QLatin1Char('x')))
        return resolution;
    const QStringList parts = resolution.split(QLatin1Char('x'), Qt::KeepEmptyParts);
    return parts.value(part);
}
} // namespace

void CImageInfoFields::setExifResolutionX(const QString &resolution)
{
    m_ExifResolutionX = resolutionPart(resolution, 0);
}

void CImageInfoFields::setExifResolutionY(const QString &resolution)
{
    m_ExifResolutionY = resolutionPart(resolution, 1);
}

QSize CImageInfoFields::effectiveOutputSize(const QSize &fallback) const
{
    auto pick = [](int dest, int own, int fallbackValue) {
        if (dest > 0)
            return dest;
        if (own > 0)
            return own;
        return fallbackValue;
    };
    // Each dimension is picked by itself: a target of 800 x 0 on an unturned 6000 x 4000 photo
    // gives 800 x 4000.
    const QSize own = orientedSize();
    return QSize(pick(m_DestWidth, own.width(), fallback.width()), pick(m_DestHeight, own.height(), fallback.height()));
}

bool CImageInfoFields::isQuarterTurn(int angle)
{
    // The remainder keeps the sign, so -90 passes as 270 does; 180 fails the first test and 45 the
    // second.
    return angle % 180 != 0 && angle % 90 == 0;
}

QSize CImageInfoFields::orientedSize() const
{
    const QSize own(m_ImageWidth, m_ImageHeight);
    return isQuarterTurn(m_RotateAngle) ? own.transposed() : own;
}

void CImageInfoFields::turnTo(int angle)
{
    // Must run before the new angle is stored. From 0 to 90 the sizes swap; from 90 to 270 they
    // stay.
    if (isQuarterTurn(angle) != isQuarterTurn(m_RotateAngle)) {
        std::swap(m_SourceWidth, m_SourceHeight);
        std::swap(m_DestWidth, m_DestHeight);
    }
    m_RotateAngle = angle;
}

CImageInfo::CImageInfo()
    : m_RenameInfo(std::make_unique<CImageRenameInfo>())
{
}

CImageInfo::~CImageInfo() = default;

void CImageInfo::addWatermark(const CWatermarkPtr &watermark)
{
    m_Watermarks.append(watermark);
}

void CImageInfo::removeWatermarkAt(int index)
{
    if (index < 0 || index >= m_Watermarks.size())
        return;
    m_Watermarks.removeAt(index);
}

int CImageInfo::removeWatermark(const CWatermarkPtr &watermark)
{
    return removeWatermark(watermark.data());
}

int CImageInfo::removeWatermark(const CWatermark *watermark)
{
    // Matches the object, not equal settings, and removes each occurrence; the result is how many
    // went.
    return int(m_Watermarks.removeIf([watermark](const CWatermarkPtr &entry) { return entry.data() == watermark; }));
}

void CImageInfo::copyFrom(const CImageInfo &other)
{
    // Assigns only the value base, because QObject cannot be copied. The rename record is filled
    // in place, so pointers from getRenameInfo stay valid.
    CImageInfoFields::operator=(other);
    m_RenameInfo->copyFrom(*other.m_RenameInfo);
}

std::unique_ptr<CImageInfo> CImageInfo::clone() const
{
    auto copy = std::make_unique<CImageInfo>();
    copy->copyFrom(*this);
    return copy;
}
