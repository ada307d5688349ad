#include "workspace/core/CRotationEdit.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"

namespace {
// Room for the entry's 40 x 40 picture on a screen of twice the usual density and more.
constexpr int PictureSide = 160;
} // namespace

int CRotationEdit::nextAngle(int angle, int direction)
{
    const int step = direction == Left ? -90 : 90;
    // The remainder keeps the sign, so turning left goes through -90 ... -270 and a full turn either way is 0.
    return (angle + step) % 360;
}

int CRotationEdit::turnRecord(CImageInfoFields &record, int direction)
{
    const int angle = nextAngle(record.getRotateAngle(), direction);
    record.turnTo(angle);
    record.setSavedRotateAngle(angle);
    return angle;
}

void CRotationEdit::resetRecord(CImageInfoFields &record)
{
    record.turnTo(0);
    record.setSavedRotateAngle(0);
}

QImage CRotationEdit::turnedPicture(const QString &path, int angle, QString *error)
{
    QSize decodeSize;
    const QSize fileSize = CPhotoReader::pixelSize(path);
    if (fileSize.width() > PictureSide || fileSize.height() > PictureSide)
        decodeSize = fileSize.scaled(PictureSide, PictureSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage picture = CPhotoReader::read(path, decodeSize, error);
    CRenderPipeline::rotateImage(&picture, angle);
    return picture;
}
