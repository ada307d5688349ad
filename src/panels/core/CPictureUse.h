#pragma once

#include <QList>
#include <QString>

class CImageInfo;

// Which photo records use a picture file of the libraries, as the picture of a watermark or as the
// pattern or template of a frame, and what they use once it is gone.
class CPictureUse
{
public:
    static int countUsers(const QString &picture, const QList<CImageInfo *> &records);
    // Every record that uses the picture gets the replacement instead ("" draws no picture).
    static void replace(const QString &picture, const QString &replacement, const QList<CImageInfo *> &records);
};
