#pragma once

#include <QString>
#include <QtGlobal>

// Whether a picture file the user picks can serve as a watermark or frame picture. Its header alone says
// little: a file cut short (a broken download, a copy from a card pulled out too early) has a sound header,
// shows as an "Unreadable" tile and renders as nothing. The picture is decoded whole, as the renderer will
// decode it, so one that cannot be used is refused when it is picked, with the reason.
class CPictureCheck
{
public:
    // Files above this size are decoded off the GUI thread, so the window stays alive meanwhile.
    static constexpr qint64 LargeFileBytes = 4 * 1024 * 1024;

    // Empty when the picture decodes whole; else a sentence for the user that names the file and says why it
    // cannot be used. Safe to call from any thread.
    static QString whyUnusable(const QString &path);
};
