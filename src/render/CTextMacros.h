#pragma once

#include <QDateTime>
#include <QString>

class CImageInfo;
class CTextWatermark;

// The tokens of a text watermark ("#F1", "#I4", "#D1", "#E9", "#C", ...) replaced by the facts of the photo
// it is drawn on. Expanded afresh for every render, so a watermark shared by several photos shows each
// photo's own values. Pure: safe on any thread.
class CTextMacros
{
public:
    // The watermark's text with every token replaced for this photo and the current time.
    static QString expandTextMacros(const CImageInfo *info, const CTextWatermark *watermark);
    // The same for any text and a given "now".
    static QString expandText(const QString &text, const CImageInfo *info, const QDateTime &now);
};
