#pragma once

#include "model/CImageRenameInfo.h"
#include "model/RecordField.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <memory>

class CWatermark;
// A watermark applied to several photos is one object shared by their lists; the last list, editor or
// list row that lets go of it releases it.
using CWatermarkPtr = QSharedPointer<CWatermark>;

// Every value of a photo's record, as a plain copyable value. Workers render from a copy of it taken on the
// GUI thread, so nothing here may point into GUI-owned state except the shared watermark objects.
class CImageInfoFields
{
    PS_FIELD(QString, FilePath);
    PS_FIELD(QString, FileName);
    PS_FIELD(bool, IsExifAvailable) = false;
    PS_FIELD(bool, FlipHorizontal) = false;
    PS_FIELD(bool, FlipVertical) = false;
    PS_FIELD(int, RotateAngle) = 0;
    PS_FIELD(QString, DateTimeOriginal);
    PS_FIELD(QString, ExposureMode);
    PS_FIELD(QString, ExposureProgram);
    PS_FIELD(QString, ExposureTime);
    PS_FIELD(QString, Flash);
    PS_FIELD(QString, FNumber);
    PS_FIELD(QString, FocalLength);
    PS_FIELD(QString, ImageDescription);
    PS_FIELD(QString, IsoSpeed);
    PS_FIELD(QString, CameraModel);
    PS_FIELD(QString, Artist);
    PS_FIELD(QString, Copyright);
    PS_FIELD(QString, DateTime);
    PS_FIELD(QString, Version);
    PS_FIELD(QString, Make);
    PS_FIELD(QString, MeteringMode);

public:
    QString getExifResolutionX() const { return m_ExifResolutionX; }
    QString getExifResolutionY() const { return m_ExifResolutionY; }
    // Both setters get the same "W x H" text from the EXIF reader and keep their own part of it.
    void setExifResolutionX(const QString &resolution);
    void setExifResolutionY(const QString &resolution);

private:
    QString m_ExifResolutionX;
    QString m_ExifResolutionY;

    PS_FIELD(QString, Lens);
    PS_FIELD(QString, Label);
    PS_FIELD(QString, Rating);
    PS_FIELD(QString, SerialNumber);
    PS_FIELD(int, CropMode) = 0;
    PS_FIELD(int, CropSetting) = 0;
    PS_FIELD(QRect, PreviewImageRect);
    PS_FIELD(QRect, CropRect);
    PS_FIELD(bool, IsImageCropped) = false;
    PS_FIELD(int, SourceWidth) = 0;
    PS_FIELD(int, SourceHeight) = 0;
    PS_FIELD(int, DestWidth) = 0;
    PS_FIELD(int, DestHeight) = 0;
    PS_FIELD(int, ResizeMode) = 0;
    PS_FIELD(int, PublishingMode) = 0;
    PS_FIELD(int, ResizeSetting) = 0;
    PS_FIELD(bool, IsResizeApplied) = false;
    PS_FIELD(int, FrameMode) = 4;
    PS_FIELD(QColor, FrameColor) = QColor(Qt::white);
    PS_FIELD(int, PScaleRatio) = 100;
    PS_FIELD(int, FrameSize) = 10;
    PS_FIELD(int, FrameOpacity) = 10;
    PS_FIELD(int, ShapeType) = 0;
    PS_FIELD(bool, OuterStroke) = false;
    PS_FIELD(int, OuterStrokeWidth) = 10;
    PS_FIELD(QColor, OuterStrokeColor) = QColor(Qt::black);
    PS_FIELD(bool, InnerStroke) = false;
    PS_FIELD(int, InnerStrokeWidth) = 10;
    PS_FIELD(QColor, InnerStrokeColor) = QColor(Qt::black);
    PS_FIELD(int, FrameSetting) = 0;
    PS_FIELD(QString, PatternImagePath);
    PS_FIELD(bool, FrameSettingChanged) = false;
    PS_FIELD(int, EffectType) = 23;
    PS_FIELD(int, DpiMode) = 0;
    PS_FIELD(QString, ProcessedFilePath);
    PS_FIELD(int, ImageWidth) = 0;
    PS_FIELD(int, ImageHeight) = 0;
    PS_FIELD(int, SavedRotateAngle) = 0;
    PS_FIELD(bool, SavedFlipHorizontal) = false;
    PS_FIELD(bool, SavedFlipVertical) = false;
    PS_FIELD(QRect, CropWidgetRect);

public:
    // The size a render of this photo comes out at: the resize target per dimension, else the photo's own
    // pixel size as it is shown (turned with the record's rotation), else (when the photo's size is not known
    // yet) the given fallback.
    QSize effectiveOutputSize(const QSize &fallback = QSize()) const;
    // The photo's own pixel size turned with the record's rotation: what the user sees and resizes.
    QSize orientedSize() const;
    // Whether an angle turns a picture on its side (90 or 270 degrees either way).
    static bool isQuarterTurn(int angle);
    // Sets the rotation. The resize sizes are given for the picture as shown, so a change that turns the
    // picture on its side turns them with it: the photo keeps its resize and its shape.
    void turnTo(int angle);

protected:
    QList<CWatermarkPtr> m_Watermarks;
};

// The record of one photo in a library: where its file is, its EXIF values and every edit attached to it.
// A passive value holder: it validates nothing and raises no signals. It owns its rename record; it shares
// its watermarks with the other photos they were applied to and never deletes them itself.
class CImageInfo : public QObject, public CImageInfoFields
{
public:
    CImageInfo();
    ~CImageInfo() override;

    CImageRenameInfo *getRenameInfo() const { return m_RenameInfo.get(); }

    void addWatermark(const CWatermarkPtr &watermark);
    void removeWatermarkAt(int index);
    QList<CWatermarkPtr> getWatermarks() const { return m_Watermarks; }
    CWatermarkPtr getWatermarkAt(int index) const { return m_Watermarks.at(index); }
    int removeWatermark(const CWatermarkPtr &watermark);
    int removeWatermark(const CWatermark *watermark);

    // Copies every value, the rename record and the watermark list (the watermark objects stay shared).
    void copyFrom(const CImageInfo &other);
    // A new record holding the same values; the caller owns it.
    std::unique_ptr<CImageInfo> clone() const;

private:
    std::unique_ptr<CImageRenameInfo> m_RenameInfo;
};
