#pragma once

#include <QRect>

// Which values a number read from a file may take. An amount outside the editor's range is pulled to the
// nearest bound, as the editor's own spin box would; a choice the editors do not offer falls back to a
// given one (pulling an unknown effect number to the nearest bound would pick an arbitrary effect).
class CValueLimit
{
public:
    CValueLimit() = default;
    static CValueLimit range(int lowest, int highest) { return CValueLimit(Range, lowest, highest, 0); }
    static CValueLimit choice(int lowest, int highest, int fallback)
    {
        return CValueLimit(Choice, lowest, highest, fallback);
    }

    int apply(int value) const;
    // A rectangle's left, top, width and height each kept within the range.
    QRect apply(const QRect &rect) const;

private:
    enum Kind { Unlimited, Range, Choice };
    CValueLimit(Kind kind, int lowest, int highest, int fallback)
        : m_kind(kind), m_lowest(lowest), m_highest(highest), m_fallback(fallback)
    {
    }

    Kind m_kind = Unlimited;
    int m_lowest = 0;
    int m_highest = 0;
    int m_fallback = 0;
};
