#pragma once

#include "model/CWatermark.h"

#include <QColor>
#include <QFont>

// The values only a text watermark has, as a plain copyable value.
class CTextWatermarkFields
{
public:
    // The font a new text watermark starts with: family "Arial" at the toolkit's default size. On systems
    // without Arial the text renderer resolves it to an installed metric-compatible family.
    static QFont defaultFont();

    // The font sizes, in points, a text watermark may have: the editor takes no other, and a project holding
    // another is told so when it is loaded. The text renderer draws nothing larger.
    static constexpr int MinFontSize = 1;
    static constexpr int MaxFontSize = 3000;

    PS_FIELD(bool, IsShadowEnabled) = false;
    PS_FIELD(int, ShadowOpacity) = 128;
    PS_FIELD(int, ShadowDistance) = 1;
    PS_FIELD(int, ShadowAngle) = 45;
    PS_FIELD(bool, IsBackgroundEnabled) = false;
    PS_FIELD(int, BackgroundRadius) = 0;
    PS_FIELD(int, BackgroundOpacity) = 255;
    PS_FIELD(int, BackgroundMargin) = 0;
    PS_FIELD(QColor, BackgroundColor) = QColor(Qt::white);
    PS_FIELD(QFont, Font) = defaultFont();
    PS_FIELD(QColor, FontColor) = QColor(Qt::black);
    PS_FIELD(int, FontSize) = 18;
    PS_FIELD(int, TextAlignment) = 0;
    PS_FIELD(QString, Text) = QStringLiteral("Type your desired text here!");
    PS_FIELD(bool, FontBold) = false;
    PS_FIELD(bool, FontItalic) = false;
    PS_FIELD(bool, FontUnderline) = false;
    PS_FIELD(bool, IsTranslucentEnabled) = false;
    PS_FIELD(int, TranslucentOpacity) = 128;
    PS_FIELD(bool, IsEmbossedEnabled) = false;
    PS_FIELD(bool, IsOutlineEnabled) = false;
    PS_FIELD(bool, IsEngraveEnabled) = false;

    // Which tokens the EXIF template dialog ticked; the editor inserts the matching macro for each.
    PS_FIELD(bool, OriNameExt) = false;
    PS_FIELD(bool, OriName) = false;
    PS_FIELD(bool, ProNameExt) = false;
    PS_FIELD(bool, ProName) = false;
    PS_FIELD(bool, Circle) = false;
    PS_FIELD(bool, CircledR) = false;
    PS_FIELD(bool, TMSymbol) = false;
    PS_FIELD(bool, OriWidthHeight) = false;
    PS_FIELD(bool, OriWidth) = false;
    PS_FIELD(bool, OriHeight) = false;
    PS_FIELD(bool, ProWidthHeight) = false;
    PS_FIELD(bool, ProWidth) = false;
    PS_FIELD(bool, ProHeight) = false;
    PS_FIELD(bool, ExposureMode) = false;
    PS_FIELD(bool, ExposureProgram) = false;
    PS_FIELD(bool, ExposureTime) = false;
    PS_FIELD(bool, Flash) = false;
    PS_FIELD(bool, FNumber) = false;
    PS_FIELD(bool, FocalLength) = false;
    PS_FIELD(bool, ImageDescription) = false;
    PS_FIELD(bool, ISOSpeedRating) = false;
    PS_FIELD(bool, CameraModel) = false;
    PS_FIELD(bool, CurYYMMDD) = false;
    PS_FIELD(bool, CurDDMMYY) = false;
    PS_FIELD(bool, CurSysTime) = false;
    PS_FIELD(bool, EXIFYYMMDD) = false;
    PS_FIELD(bool, EXIFDDMMYY) = false;
    PS_FIELD(bool, EXIFTime) = false;

public:
    void setWatermarkApplyMode(int mode) { m_WatermarkAplyMode = mode; }
    int getWatermarkApplyMode() const { return m_WatermarkAplyMode; }

    PS_FIELD(QColor, ShadowColor) = QColor(Qt::gray);

private:
    int m_WatermarkAplyMode = CWatermarkFields::AllPhotos;
};

// A watermark drawn from text, which may hold the tokens of CTextMacros.
class CTextWatermark : public CWatermark, public CTextWatermarkFields
{
public:
    CTextWatermark();
    ~CTextWatermark() override;

    CWatermarkPtr clone() const override;
};
