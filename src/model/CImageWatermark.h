#pragma once

#include "model/CWatermark.h"

// The values only a picture watermark has, as a plain copyable value.
class CImageWatermarkFields
{
public:
    void setWatermarkSrcFile(const QString &path) { m_WtrSrcFile = path; }
    // Never a null text: an empty one when no picture is set.
    QString getWatermarkSrcFile() const { return m_WtrSrcFile.isNull() ? QLatin1String("") : m_WtrSrcFile; }

    PS_FIELD(int, SrcRatio) = 100;
    PS_FIELD(int, EffectXScale) = 0;
    PS_FIELD(int, EffectYScale) = 0;
    PS_FIELD(int, Contrast) = 0;
    PS_FIELD(int, Brightness) = 0;
    PS_FIELD(int, CategoryIndex) = 0;
    // The photo the watermark was made for; kept for the session only, never written to a file.
    PS_FIELD(QString, SourceImagePath);

public:
    void setWatermarkApplyMode(int mode) { m_WatermarkAplyMode = mode; }
    int getWatermarkApplyMode() const { return m_WatermarkAplyMode; }

private:
    QString m_WtrSrcFile;
    int m_WatermarkAplyMode = CWatermarkFields::AllPhotos;
};

// A watermark drawn from a picture file, grown by extra pixels and adjusted in brightness and contrast.
class CImageWatermark : public CWatermark, public CImageWatermarkFields
{
public:
    CImageWatermark();
    ~CImageWatermark() override;

    CWatermarkPtr clone() const override;
};
