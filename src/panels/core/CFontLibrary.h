#pragma once

#include <QString>
#include <QStringList>

// The user's own fonts: font files kept in the data folder's "Fonts" folder and made known to the
// program's font database, so the text watermark editor lists their families.
class CFontLibrary
{
public:
    static QString folder();
    // Checks that the file is a font, copies it into the folder (atomically; a file of that name already
    // there is kept and used) and registers it. Returns its families; an empty list with the reason in
    // *error when the file is no font, cannot be read or cannot be copied (nothing is left behind then).
    static QStringList addFont(const QString &source, QString *error = nullptr);
    // Registers every font file of the folder (made when missing).
    static void registerAll();
};
