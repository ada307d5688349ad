#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures and bytes handed over as Base64 text (the crop panel hands its cut picture to the workspace so).
class CBase64Conversions
{
public:
    static QString byteArrayToBase64String(const QByteArray &bytes);
    static QString imageToBase64String(const QImage &image);
};
