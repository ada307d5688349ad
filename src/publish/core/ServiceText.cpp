#include "publish/core/ServiceText.h"

QString ServiceText::shown(QStringView text)
{
    // Only the start is ever looked at: the rest of a text of megabytes is neither copied nor scanned.
    constexpr qsizetype Ellipsis = 3;
    QString line;
    line.reserve(MaxLength + 1);
    bool blank = false;
    qsizetype i = 0;
    for (; i < text.size() && line.size() <= MaxLength; ++i) {
        const QChar c = text.at(i);
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = !line.isEmpty();
            continue;
        }
        if (blank)
            line += QLatin1Char(' ');
        blank = false;
        line += c;
    }
    if (line.size() <= MaxLength && i == text.size())
        return line;
    line.truncate(MaxLength - Ellipsis);
    if (!line.isEmpty() && line.back().isHighSurrogate())
        line.chop(1);
    return line + QStringLiteral("...");
}
