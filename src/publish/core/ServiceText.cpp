#include "publish/core/ServiceText.h"

#include "storage/TraceRedactor.h"

bool ServiceText::isHiddenControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F
        || u == 0x061C || (u >= 0x200B && u <= 0x200D) || u == 0x2060 || u == 0xFEFF;
}

QString ServiceText::shown(QStringView text)
{
    return oneLine(withoutHeldSecrets(text, MaxLength), MaxLength, MaxWord);
}

QString ServiceText::name(QStringView text)
{
    return oneLine(withoutHeldSecrets(text, MaxNameLength), MaxNameLength, MaxNameLength);
}

QString ServiceText::withoutHeldSecrets(QStringView text, qsizetype maxLength)
{
    // Hidden before the words are broken or the text is cut, so no piece of a secret survives as two words;
    // only the start that can be shown is looked at, with room for a secret that starts there.
    constexpr qsizetype RoomForASecret = 2048;
    return TraceRedactor::hideHeldSecrets(oneLine(text, maxLength + RoomForASecret, maxLength + RoomForASecret));
}

QString ServiceText::oneLine(QStringView text, qsizetype maxLength, qsizetype maxWord)
{
    // Only the start is ever looked at: the rest of a text of megabytes is neither copied nor scanned.
    constexpr qsizetype Ellipsis = 3;
    QString line;
    line.reserve(maxLength + 1);
    bool blank = false;
    qsizetype word = 0;
    qsizetype i = 0;
    for (; i < text.size() && line.size() <= maxLength; ++i) {
        const QChar c = text.at(i);
        if (isHiddenControl(c))
            continue;
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            blank = !line.isEmpty();
            continue;
        }
        // A word longer than a line (a token, a run of one letter) could not wrap and would run out of the
        // window: it is broken into pieces, never inside a character.
        if (word >= maxWord && !c.isLowSurrogate())
            blank = true;
        if (blank) {
            line += QLatin1Char(' ');
            word = 0;
        }
        blank = false;
        line += c;
        ++word;
    }
    if (line.size() <= maxLength && i == text.size())
        return line;
    line.truncate(maxLength - Ellipsis);
    if (!line.isEmpty() && line.back().isHighSurrogate())
        line.chop(1);
    if (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QStringLiteral("...");
}
