#include "publish/core/ServiceText.h"

QString ServiceText::shown(QStringView text)
{
    // Only the start is ever looked at: the rest of a text of megabytes is neither copied nor scanned.
    constexpr qsizetype Ellipsis = 3;
    QString line;
    line.reserve(MaxLength + 1);
    bool blank = false;
    qsizetype word = 0;
    qsizetype i = 0;
    for (; i < text.size() && line.size() <= MaxLength; ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = !line.isEmpty();
            continue;
        }
        // A word longer than a line (a token, a run of one letter) could not wrap and would run out of the
        // window: it is broken into pieces, never inside a character.
        if (word >= MaxWord && !c.isLowSurrogate())
            blank = true;
        if (blank) {
            line += QLatin1Char(' ');
            word = 0;
        }
        blank = false;
        line += c;
        ++word;
    }
    if (line.size() <= MaxLength && i == text.size())
        return line;
    line.truncate(MaxLength - Ellipsis);
    if (!line.isEmpty() && line.back().isHighSurrogate())
        line.chop(1);
    if (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QStringLiteral("...");
}
