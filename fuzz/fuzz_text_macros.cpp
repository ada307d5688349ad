// Text watermark tokens ("#F1", "#D1", ...) in any text a user types, expanded for a photo.
#include "FuzzEnvironment.h"

#include "model/CImageInfo.h"
#include "render/CTextMacros.h"

#include <QDateTime>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QDateTime now(QDate(2026, 5, 17), QTime(13, 4, 5), Qt::UTC);
    CImageInfo photo;
    const QString expanded = CTextMacros::expandText(text, &photo, now);
    CTextMacros::expandText(text, nullptr, now);
    // A token becomes at most a photo fact or a date: the text never explodes.
    if (expanded.size() > 64 * (text.size() + 1) + 4096)
        FuzzEnvironment::fail("the expansion grew without bound", text.toUtf8());
    return 0;
}
