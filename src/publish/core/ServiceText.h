#pragma once

#include <QString>
#include <QStringView>

// A text a web service sends to be shown to the user: the reason of a refusal, an error message. The service
// decides its length, and a status line or message box handed megabytes of it freezes the window while the
// text is laid out: every such text is cut here where it is read, before anything holds on to it.
class ServiceText
{
public:
    // The most characters of a service's text that are shown.
    static constexpr qsizetype MaxLength = 300;
    // The longest word shown whole; a longer one is broken with blanks so the text wraps.
    static constexpr qsizetype MaxWord = 60;

    // The text on one line (line breaks and runs of blanks become one blank), words of at most MaxWord
    // characters, at most MaxLength characters, ending in "..." when it was cut; never half a character.
    static QString shown(QStringView text);
};
