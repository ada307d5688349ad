#pragma once

#include <QFontMetrics>
#include <QString>

// A text cut so that a box showing it in rows of a given width stays within a given number of rows. A text
// that fits stays as it is, except that a word wider than the box can grow (a path without blanks), which no
// box can wrap, is cut in its middle with "…"; one that does not fit has every line longer than a few rows cut
// short with "…", and the lines beyond the last row that fits give way to one line saying how many more there are. A message that quotes a whole program report or a service's
// reply would otherwise make its box taller than the screen, its buttons out of reach. The caller keeps the
// whole text (a box's details) when the result says it was cut.
class CScreenFittedText
{
public:
    struct Fitted
    {
        QString text;
        bool cut = false;
    };

    // How many rows a line may take before it is cut short.
    static constexpr int RowsPerLine = 6;

    // The text for rows rowWidth pixels wide in the metrics' font, at most maxRows rows. Rows are counted as
    // word wrapping takes them, with room for the words that do not fill a row. A box widens its rows for a
    // long word up to maxWordWidth pixels (rowWidth when less); a wider word is cut.
    static Fitted fit(const QString &text, const QFontMetrics &metrics, int rowWidth, int maxRows,
                      int maxWordWidth = 0);
};
