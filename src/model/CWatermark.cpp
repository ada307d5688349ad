/*
 * Gives each new watermark its own identity, which clone() then overwrites with the source's.
 */
#include "model/CWatermark.h"

#include <QUuid>

CWatermark::CWatermark()
{
    setWatermarkID(QUuid::createUuid().toString(QUuid::WithBraces));
}

CWatermark::~CWatermark() = default;

CWatermarkPtr CWatermark::clone() const
{
    auto copy = CWatermarkPtr::create();
    copy->CWatermarkFields::operator=(*this);
    return copy;
}
