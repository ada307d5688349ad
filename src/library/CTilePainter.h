#pragma once

class QPainter;
class QRect;

// How library tiles and selected-photo entries are drawn: on the brushed tool-bar picture, with an orange
// frame under the pointer and a blue one when selected.
class CTilePainter
{
public:
    // Tiles the picture, scaled smoothly to the rectangle's height, over the rectangle from (0, 0). The
    // scaled picture is made once per height and shared.
    static void paintBackground(QPainter &painter, const QRect &rect);
    // The 4-pixel outline of the rectangle; hover wins over selection; nothing when neither.
    static void paintFrame(QPainter &painter, const QRect &rect, bool hovered, bool selected);
};
