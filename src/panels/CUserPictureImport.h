#pragma once

#include <QString>

class QWidget;

// Lets the user pick a picture of their own and copies it into a picture folder of the program, so it
// stays available whatever happens to the original. The folder it was picked from is remembered in the
// settings and the next pick starts there.
class CUserPictureImport
{
public:
    // Returns the path of the copy (of the file already there when one of that name is), or an empty text
    // when the user cancels, the picture cannot be used or the copy fails (the user is told why).
    static QString pickAndCopy(QWidget *parent, const QString &settingsGroup, const QString &settingsKey,
                               const QString &folder, const QString &namePrefix = QString());

private:
    // Why the picture cannot be used (CPictureCheck), or an empty text. A large file is decoded off the GUI
    // thread behind a busy window; *cancelled tells that the user gave up waiting.
    static QString checkPicture(QWidget *parent, const QString &path, bool *cancelled);
};
