#pragma once

#include <QByteArray>
#include <QString>

// The quality a JPEG file was written at, on the scale of libjpeg's quality setting (1 to 100), read from the
// file's luminance quantisation table (its DQT segment). The estimate is the lowest quality whose table is
// nowhere coarser than the file's, so a picture written again at it is never written below its original: a
// file made by libjpeg at quality q gives q, a camera's own table the quality that keeps all its detail.
class CJpegQuality
{
public:
    // -1 when the file is not a JPEG, cannot be read or holds no usable luminance table before its picture
    // data. Reads the segments' heads and the DQT segments only, never past what the file holds.
    static int estimate(const QString &path);
    // The same for a file's bytes (as much of its start as is at hand).
    static int estimateFromBytes(const QByteArray &bytes);
    // The luminance table libjpeg writes at the quality, in the natural (row by row) order.
    static void tableForQuality(int quality, quint16 table[64]);
};
