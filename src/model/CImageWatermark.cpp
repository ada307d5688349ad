/*
 * Copies a picture watermark by assigning its two value bases, because the QObject part cannot be
 * copied.
 */
#include "model/CImageWatermark.h"

CImageWatermark::CImageWatermark() = default;

CImageWatermark::~CImageWatermark() = default;

CWatermarkPtr CImageWatermark::clone() const
{
    auto copy = QSharedPointer<CImageWatermark>::create();
    copy->CWatermarkFields::operator=(*this);
    copy->CImageWatermarkFields::operator=(*this);
    return copy;
}
