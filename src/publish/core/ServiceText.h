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

    // The most characters of a name a service gives (an album's) that are shown.
    static constexpr qsizetype MaxNameLength = 200;

    // The text on one line (line breaks and runs of blanks become one blank), words of at most MaxWord
    // characters, at most MaxLength characters, ending in "..." when it was cut; never half a character.
    // Characters that turn the direction of the text (U+202E puts what follows right to left, so "gpj.exe"
    // reads "exe.jpg") and characters of no width are dropped: what the user reads is what the service sent.
    // A token, secret or password the program holds, or a piece of one, is hidden as the trace log hides it
    // (a refusal may repeat the token it refused).
    static QString shown(QStringView text);
    // A name as a list shows it: on one line, without the characters shown() drops and the secrets it hides,
    // at most MaxNameLength characters and "..." when it was cut; its long words are kept whole. File names
    // in the upload windows' lines are shown through it too.
    static QString name(QStringView text);
    // Whether a character is one that changes the direction of the text or has no width.
    static bool isHiddenControl(QChar c);

private:
    static QString withoutHeldSecrets(QStringView text, qsizetype maxLength);
    static QString oneLine(QStringView text, qsizetype maxLength, qsizetype maxWord);
};
