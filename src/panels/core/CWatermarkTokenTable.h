#pragma once

#include <QList>
#include <QString>

class CTextWatermark;

// What the text watermark editor inserts for each token ticked in the EXIF template dialog: symbols go in
// at the text cursor, everything else is added as a paragraph of its own with its caption.
class CWatermarkTokenTable
{
public:
    struct Insertion
    {
        QString text;
        bool atCursor = false;
    };

    // The insertions for the token flags set on the watermark, in the order they are to be made.
    static QList<Insertion> insertionsFor(const CTextWatermark &watermark);
};
