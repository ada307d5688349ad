/*
 * Fits numbers to a limit: a range clamps, a choice falls back.
 */
#include "storage/CValueLimit.h"

#include <QtGlobal>

int CValueLimit::apply(int value) const
{
    switch (m_kind) {
    case Range:
        return qBound(m_lowest, value, m_highest);
    case Choice:
        // With choice(0, 5, 0), 9 gives 0, not 5.
        return value < m_lowest || value > m_highest ? m_fallback : value;
    case Unlimited:
        break;
    }
    return value;
}

QRect CValueLimit::apply(const QRect &rect) const
{
    return QRect(apply(rect.left()), apply(rect.top()), apply(rect.width()), apply(rect.height()));
}
