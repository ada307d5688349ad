#pragma once

#include <QProcessEnvironment>
#include <QString>

// Where the external exiv2 program is and how it must be started. The program folder is searched first, so a
// copy shipped next to Pelicanstone wins over the one installed on the system.
class CExiv2Tool
{
public:
    // The program to start, or an empty text when exiv2 is nowhere to be found.
    static QString program();
    // The same search with an explicit program folder.
    static QString findProgram(const QString &programFolder);
    // The environment every exiv2 run gets: the plain C locale, because the summary labels the reader relies on
    // are translated otherwise ("Camera make" becomes "Kamerahersteller" under a German desktop).
    static QProcessEnvironment environment();
    // The sentence shown when exiv2 cannot be found.
    static QString missingMessage();
};
