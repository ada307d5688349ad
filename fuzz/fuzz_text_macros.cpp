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
    // The photo's file name and EXIF date come from the input too ("name\ndate\ntext"): a value may hold
    // tokens of its own.
    const QStringList parts = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(QLatin1Char('\n'));
    const QString text = parts.mid(2).join(QLatin1Char('\n'));
    static const QDateTime now(QDate(2026, 5, 17), QTime(13, 4, 5), Qt::UTC);
    CImageInfo photo;
    photo.setFileName(parts.value(0));
    photo.setDateTimeOriginal(parts.value(1));
    photo.setImageWidth(int(size));
    const QString expanded = CTextMacros::expandText(text, &photo, now);
    CTextMacros::expandText(text, nullptr, now);
    // A token becomes at most a photo fact or a date: the text never explodes.
    if (expanded.size() > qsizetype(text.size() + 1) * qsizetype(size + 64) + 4096)
        FuzzEnvironment::fail("the expansion grew without bound", text.toUtf8());
    return 0;
}
