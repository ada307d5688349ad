/*
 * Strips or judges text by code point, both through one walk that tells the visitor where each
 * code point starts, its length in UTF-16 units and whether it is valid. Stripping is the
 * stricter: what it returns also passes the storable test.
 */
#include "storage/CXmlText.h"

namespace {
// Walks the text by code point; false for a lone surrogate or a non-character XML excludes.
template <typename Visit>
void forEachCodePoint(const QString &text, Visit visit)
{
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < length && text.at(i + 1).isLowSurrogate()) {
            visit(i, 2, true);
            // Steps over the low half, which would otherwise be visited again as a lone surrogate.
            ++i;
        } else if (c.isSurrogate()) {
            visit(i, 1, false);
        } else {
            const char16_t u = c.unicode();
            visit(i, 1, u != 0xFFFE && u != 0xFFFF);
        }
    }
}

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}
} // namespace

QString CXmlText::withoutControlCharacters(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    forEachCodePoint(text, [&](int at, int count, bool valid) {
        // Tabs and line breaks are control characters too: "a", tab, "b" becomes "ab".
        if (valid && !(count == 1 && isControl(text.at(at))))
            clean.append(text.constData() + at, count);
    });
    return clean;
}

bool CXmlText::isStorable(const QString &text)
{
    bool storable = true;
    forEachCodePoint(text, [&](int at, int count, bool valid) {
        if (!valid) {
            storable = false;
            // Leaves only this visit; the walk goes on, but nothing sets the result back to true.
            return;
        }
        if (count == 1) {
            const char16_t u = text.at(at).unicode();
            if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
                storable = false;
        }
    });
    return storable;
}
