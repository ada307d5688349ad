/*
 * Turns an image into text by writing it as PNG bytes first and encoding those as Base64.
 */
#include "render/CBase64Conversions.h"

#include "render/Base64.h"
#include "render/CRenderPipeline.h"

QString CBase64Conversions::byteArrayToBase64String(const QByteArray &bytes)
{
    return base64EncodeToString(bytes);
}

QString CBase64Conversions::imageToBase64String(const QImage &image)
{
    return byteArrayToBase64String(CRenderPipeline::imageToPNGByteArray(image));
}
