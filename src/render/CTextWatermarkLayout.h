#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStringList>

class CImageInfo;
class CTextWatermark;
class QPainter;

// One text watermark made ready for one photo: tokens expanded, font built, lines measured, and the area
// that its background, shadow and relief copies cover. The same layout draws the text directly on a photo
// (turned by the watermark's rotation) and renders it into a transparent picture of its own for tiling and
// stretching, so both show the same thing.
class CTextWatermarkLayout
{
public:
    CTextWatermarkLayout(const CTextWatermark *watermark, const CImageInfo *info);

    // The font of a watermark: its family with FontSize points at 96 dots per inch (the density the editors
    // preview at, whatever resolution the photo file states), bold, italic, underline.
    static QFont watermarkFont(const CTextWatermark *watermark);
    // The size of a block of lines: the widest line by the block's line count times the font height.
    static QSize textBlockSize(const QFont &font, const QString &text);

    // True when there is nothing to draw (no text, or only empty lines).
    bool isEmpty() const;
    const QString &text() const { return m_text; }
    QSize blockSize() const { return m_block; }
    // Everything the watermark paints, relative to the top-left of its text block.
    QRect extent() const { return m_extent; }

    // Paints background, shadow, text and relief with the text block's top-left at blockTopLeft.
    void paint(QPainter *painter, const QPointF &blockTopLeft) const;
    // Paints the watermark with its extent's top-left at topLeft, turned by -rotation degrees about the
    // extent's centre (counter-clockwise on screen for a positive angle).
    void paintTurned(QPainter *painter, const QPoint &topLeft, int rotation) const;
    // The watermark in a transparent picture the size of its extent; null when empty.
    QImage render() const;

private:
    void paintLines(QPainter *painter, const QPointF &blockTopLeft, const QColor &colour) const;

    QString m_text;
    QStringList m_lines;
    QFont m_font;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_alignment = 0;
    QSize m_block;
    QRect m_extent;

    QColor m_textColour;
    QColor m_reliefColour;
    bool m_outline = false;
    bool m_engrave = false;
    bool m_emboss = false;
    bool m_background = false;
    QColor m_backgroundColour;
    int m_backgroundMargin = 0;
    int m_backgroundRadius = 0;
    bool m_shadow = false;
    QColor m_shadowColour;
    QPoint m_shadowOffset;
};
