/*
 * Supplies a text watermark's starting font and clones the watermark through its two value bases,
 * because its QObject part cannot be copied.
 */
#include "model/CTextWatermark.h"

QFont CTextWatermarkFields::defaultFont()
{
    return QFont(QStringLiteral("Arial"));
}

CTextWatermark::CTextWatermark() = default;

CTextWatermark::~CTextWatermark() = default;

CWatermarkPtr CTextWatermark::clone() const
{
    auto copy = QSharedPointer<CTextWatermark>::create();
    copy->CWatermarkFields::operator=(*this);
    copy->CTextWatermarkFields::operator=(*this);
    return copy;
}
