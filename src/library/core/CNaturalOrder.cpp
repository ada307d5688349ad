/*
 * Compares names in one pass with an index into each text: digit runs go by value, other
 * characters by their case-folded form. Leading zeros and letter case are only remembered on the
 * way and decide when nothing else does. comparePaths applies this to each pair of path parts, and
 * sortPaths sorts with comparePaths.
 */
#include "library/core/CNaturalOrder.h"

#include <algorithm>

namespace {
// Only ASCII digits count; digits of other scripts are compared as ordinary characters.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitRunEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && isDigit(text.at(from)))
        ++from;
    return from;
}
} // namespace

int CNaturalOrder::compare(QStringView a, QStringView b)
{
    // Differences that only settle a tie: first the number of leading zeros, then the letter case.
    int zerosTie = 0;
    int caseTie = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            qsizetype startA = i;
            qsizetype startB = j;
            // The last digit always stays, so "000" is compared as "0".
            while (startA + 1 < endA && a.at(startA) == QLatin1Char('0'))
                ++startA;
            while (startB + 1 < endB && b.at(startB) == QLatin1Char('0'))
                ++startB;
            // Without leading zeros the longer run is the larger number; equal lengths compare digit by digit.
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // The run is never turned into a number, so its length cannot overflow anything: "2"
            // against "10" is settled by lengths 1 and 2.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = a.mid(startA, lengthA).compare(b.mid(startB, lengthB));
            if (digits != 0)
                return digits;
            // Only the first difference is kept: "007" against "7" has runs of 3 and 1, giving 1,
            // so "7" comes first.
            if (zerosTie == 0 && (endA - i) != (endB - j))
                zerosTie = (endA - i) < (endB - j) ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const QChar ca = a.at(i);
        const QChar cb = b.at(j);
        if (ca != cb) {
            const char32_t foldedA = QChar::toCaseFolded(ca.unicode());
            const char32_t foldedB = QChar::toCaseFolded(cb.unicode());
            if (foldedA != foldedB)
                return foldedA < foldedB ? -1 : 1;
            if (caseTie == 0)
                caseTie = ca.unicode() < cb.unicode() ? -1 : 1;
        }
        ++i;
        ++j;
    }
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    // A text that ends first comes first, ahead of any remembered tie: "a" before "Ab".
    if (restA != restB)
        return restA < restB ? -1 : 1;
    return zerosTie != 0 ? zerosTie : caseTie;
}

int CNaturalOrder::comparePaths(QStringView a, QStringView b)
{
    // Folder by folder: a folder's own name decides before anything inside it is looked at.
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        qsizetype endA = a.indexOf(QLatin1Char('/'), i);
        qsizetype endB = b.indexOf(QLatin1Char('/'), j);
        const bool lastA = endA < 0;
        const bool lastB = endB < 0;
        if (lastA)
            endA = a.size();
        if (lastB)
            endB = b.size();
        // Ties inside a folder name count here already, so everything in "A" comes before
        // everything in "a".
        const int part = compare(a.mid(i, endA - i), b.mid(j, endB - j));
        if (part != 0)
            return part;
        // Equal so far, the path that ends here goes first: "a" before "a/b".
        if (lastA || lastB)
            return lastA == lastB ? 0 : (lastA ? -1 : 1);
        i = endA + 1;
        j = endB + 1;
    }
}

void CNaturalOrder::sortPaths(QStringList &paths)
{
    std::stable_sort(paths.begin(), paths.end(),
                     [](const QString &a, const QString &b) { return comparePaths(a, b) < 0; });
}
