/*
 * Measures a text watermark once, in the constructor, and then paints it from the stored lines,
 * colours and offsets. Positions are relative to the text block, whose top left is the origin; the
 * extent around it also takes in the background box and the shifted copies, so its own top left
 * can be negative. Painting into a separate picture and painting turned on a photo both subtract
 * that corner and go through the same paint step, so they share one look.
 */
#include "render/CTextWatermarkLayout.h"

#include "model/CTextWatermark.h"
#include "render/CTextMacros.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// The screen density text sizes in points refer to; photo files state all sorts of resolutions.
constexpr double textDotsPerInch = 96.0;
// Far beyond any real watermark; keeps a damaged size from asking for a gigantic picture.
constexpr int largestPixelSize = 4000;

QColor withAlpha(const QColor &colour, int alpha)
{
    QColor result = colour;
    result.setAlpha(qBound(0, alpha, 255));
    return result;
}

// The y axis points down, so growing angles move the shadow clockwise from the right: distance 10
// gives (7, 7) at 45 degrees and (0, 10) at 90.
QPoint shadowOffsetOf(int distance, int angleDegrees)
{
    const double radians = angleDegrees * M_PI / 180.0;
    return QPoint(int(std::lround(distance * std::cos(radians))), int(std::lround(distance * std::sin(radians))));
}
} // namespace

// The size is set in pixels so that the resolution stated by the target picture has no influence:
// 12 points become 12 * 96 / 72 = 16 pixels. The style switches only add to the stored font; one
// that is off leaves a bold or italic font as it is. The watermark must not be null.
QFont CTextWatermarkLayout::watermarkFont(const CTextWatermark *watermark)
{
    QFont font = watermark->getFont();
    const int pixels = int(std::lround(watermark->getFontSize() * textDotsPerInch / 72.0));
    font.setPixelSize(qBound(1, pixels, largestPixelSize));
    if (watermark->getFontBold())
        font.setWeight(QFont::Bold);
    if (watermark->getFontItalic())
        font.setItalic(true);
    if (watermark->getFontUnderline())
        font.setUnderline(true);
    return font;
}

// The widest line sets the width, and empty lines count towards the height. An empty text still
// has one line but no width, which isEmpty relies on. The split must stay the same as the
// constructor's, or the block no longer fits the painted lines.
QSize CTextWatermarkLayout::textBlockSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QSize(width, int(lines.size()) * metrics.height());
}

CTextWatermarkLayout::CTextWatermarkLayout(const CTextWatermark *watermark, const CImageInfo *info)
{
    if (!watermark)
        return;
    m_text = CTextMacros::expandTextMacros(info, watermark);
    m_lines = m_text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    m_font = watermarkFont(watermark);
    const QFontMetrics metrics(m_font);
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    m_alignment = watermark->getTextAlignment();
    m_block = textBlockSize(m_font, m_text);

    const QColor fontColour = watermark->getFontColor().isValid() ? watermark->getFontColor() : QColor(Qt::black);
    // The opacity setting counts only while translucency is on. The relief colour below keeps its
    // fixed alpha of 128 either way.
    m_textColour = withAlpha(fontColour, watermark->getIsTranslucentEnabled() ? watermark->getTranslucentOpacity() : 255);
    m_reliefColour = withAlpha(fontColour, 128);
    m_outline = watermark->getIsOutlineEnabled();
    m_engrave = watermark->getIsEngraveEnabled();
    m_emboss = watermark->getIsEmbossedEnabled();

    m_background = watermark->getIsBackgroundEnabled() && watermark->getBackgroundColor().isValid();
    m_backgroundColour = withAlpha(watermark->getBackgroundColor(), watermark->getBackgroundOpacity());
    m_backgroundMargin = qMax(0, watermark->getBackgroundMargin());
    m_backgroundRadius = qMax(0, watermark->getBackgroundRadius());

    m_shadow = watermark->getIsShadowEnabled() && watermark->getShadowColor().isValid();
    m_shadowColour = withAlpha(watermark->getShadowColor(), watermark->getShadowOpacity());
    m_shadowOffset = shadowOffsetOf(watermark->getShadowDistance(), watermark->getShadowAngle());

    // The extent covers every copy of the text and the background box, so nothing is cut off when the
    // watermark is rendered into a picture of its own or placed at a corner of the photo.
    const QRect block(QPoint(0, 0), m_block);
    // With a 100 x 20 block, a margin of 5 and a shadow at (7, 7), the extent starts at (-5, -5)
    // and measures 112 x 32. The engrave and emboss shifts below are those of the furthest copies
    // paint draws and must change together with them.
    m_extent = block;
    if (m_background)
        m_extent |= block.adjusted(-m_backgroundMargin, -m_backgroundMargin, m_backgroundMargin, m_backgroundMargin);
    if (m_shadow)
        m_extent |= block.translated(m_shadowOffset);
    if (m_engrave)
        m_extent |= block.translated(2, 2);
    if (m_emboss)
        m_extent |= block.translated(-3, -3);
}

// Text made only of line breaks has height but no width and counts as empty, so not even its
// background box is painted.
bool CTextWatermarkLayout::isEmpty() const
{
    return m_block.width() <= 0 || m_block.height() <= 0;
}

// drawText uses the painter's current font and pen, so the caller sets both first; the colour
// argument serves the outline stroke alone.
void CTextWatermarkLayout::paintLines(QPainter *painter, const QPointF &blockTopLeft, const QColor &colour) const
{
    const QFontMetrics metrics(m_font);
    QPainterPath outlines;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        // The index still advances over a skipped line, which keeps the blank row in the block.
        if (line.isEmpty())
            continue;
        const int free = m_block.width() - metrics.horizontalAdvance(line);
        // A 60 pixel line in a 100 pixel block leaves 40 free: alignment 2 indents by 40 (right),
        // 1 by 20 (centred), any other value by 0 (left). The ascent is added next because text is
        // placed by its baseline, not its top.
        const int indent = m_alignment == 2 ? free : (m_alignment == 1 ? free / 2 : 0);
        const QPointF baseline = blockTopLeft + QPointF(indent, i * m_lineHeight + m_ascent);
        if (m_outline)
            outlines.addText(baseline, m_font, line);
        else
            painter->drawText(baseline, line);
    }
    if (m_outline) {
        // Hollow letters: only the glyph outlines are drawn.
        painter->strokePath(outlines, QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

void CTextWatermarkLayout::paint(QPainter *painter, const QPointF &blockTopLeft) const
{
    if (!painter || isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (m_background) {
        const QRectF box = QRectF(blockTopLeft, QSizeF(m_block))
                               .adjusted(-m_backgroundMargin, -m_backgroundMargin, m_backgroundMargin, m_backgroundMargin);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_backgroundColour);
        painter->drawRoundedRect(box, m_backgroundRadius, m_backgroundRadius, Qt::AbsoluteSize);
    }
    painter->setFont(m_font);
    painter->setBrush(Qt::NoBrush);
    auto drawIn = [&](const QColor &colour, const QPointF &offset) {
        painter->setPen(QPen(colour, 0));
        paintLines(painter, blockTopLeft + offset, colour);
    };
    // The shadow lies under the text.
    if (m_shadow)
        drawIn(m_shadowColour, m_shadowOffset);
    drawIn(m_textColour, QPointF());
    // The relief copies go over the text already drawn, at half opacity: engraving steps down and
    // right, embossing up and left.
    if (m_engrave) {
        drawIn(m_reliefColour, QPointF(1, 1));
        drawIn(m_reliefColour, QPointF(2, 2));
    }
    if (m_emboss) {
        drawIn(m_reliefColour, QPointF(-1, -1));
        drawIn(m_reliefColour, QPointF(-2, -2));
        drawIn(m_reliefColour, QPointF(-3, -3));
    }
    painter->restore();
}

// The unturned extent has its corner at topLeft, and the turn is about its centre. QPainter turns
// clockwise for positive angles, so the minus sign makes a positive rotation counter-clockwise.
// Turned by 90, a 100 x 20 extent covers 20 x 100 around the same centre and so reaches outside
// its original rectangle.
void CTextWatermarkLayout::paintTurned(QPainter *painter, const QPoint &topLeft, int rotation) const
{
    if (!painter || isEmpty())
        return;
    const QPointF centre = QRectF(topLeft, QSizeF(m_extent.size())).center();
    painter->save();
    painter->translate(centre);
    painter->rotate(-rotation);
    painter->translate(-centre);
    // paint expects the block's corner, not the extent's: topLeft (50, 50) with an extent starting
    // at (-5, -5) puts the block at (55, 55).
    paint(painter, QPointF(topLeft - m_extent.topLeft()));
    painter->restore();
}

QImage CTextWatermarkLayout::render() const
{
    if (isEmpty())
        return QImage();
    QImage picture(m_extent.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(&painter, QPointF(-m_extent.topLeft()));
    painter.end();
    return picture;
}
