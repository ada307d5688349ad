#pragma once

#include "model/RecordField.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

class CWatermark;
using CWatermarkPtr = QSharedPointer<CWatermark>;

// The placement values shared by picture and text watermarks, as a plain copyable value.
class CWatermarkFields
{
public:
    // How the watermark is laid over the photo.
    enum WatermarkMode { ManualMode = 0, TileMode = 1, StretchMode = 2 };
    // The placement cell, row by row from the top left.
    enum WatermarkAlign {
        TopLeft = 1, TopCenter, TopRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        BottomLeft, BottomCenter, BottomRight,
    };
    // Which photos a watermark goes on (key "WatermarkAplyMode").
    enum WatermarkApplyMode { PortraitOnly = 0, LandscapeOnly = 1, AllPhotos = 2 };

    PS_FIELD(int, Align) = TopLeft;
    PS_FIELD(int, Mode) = ManualMode;
    PS_FIELD(int, XOffset) = 0;
    PS_FIELD(int, YOffset) = 0;
    PS_FIELD(int, XGap) = 0;
    PS_FIELD(int, YGap) = 0;
    PS_FIELD(int, RotateAngle) = 0;
    PS_FIELD(int, Opacity) = 5;
    PS_FIELD(int, Width) = 0;
    PS_FIELD(int, Height) = 0;

public:
    // Stored as 0 or 1 like the project file writes them.
    void setEffectEnable(bool enable) { m_EffectEnable = enable ? 1 : 0; }
    bool isEffectEnable() const { return m_EffectEnable != 0; }
    void setEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }
    bool isEnabled() const { return m_Enabled != 0; }

    // The kind tag: the creator sets exactly one of the two.
    void setImageWatermark(bool isImage) { m_IsImageWatermark = isImage; }
    bool isImageWatermark() const { return m_IsImageWatermark; }
    void setTextWatermark(bool isText) { m_IsTextWatermark = isText; }
    bool isTextWatermark() const { return m_IsTextWatermark; }

    void setWatermarkID(const QString &id) { m_WatermarkID = id; }
    QString getWatermarkID() const { return m_WatermarkID; }

private:
    int m_EffectEnable = 0;
    int m_Enabled = 1;
    bool m_IsImageWatermark = false;
    bool m_IsTextWatermark = false;
    QString m_WatermarkID;
};

// What to draw on a photo and where. A passive value holder: setters store without checks. One object may
// sit in the lists of many photos (CWatermarkPtr), so an edit to it shows on all of them.
class CWatermark : public QObject, public CWatermarkFields
{
public:
    // Every new watermark gets an identity of its own (a braced UUID); the project reader overwrites it.
    CWatermark();
    ~CWatermark() override;

    // A new object of the same kind holding the same values, WatermarkID included: the copy a worker renders
    // from or an editor keeps as its backup.
    virtual CWatermarkPtr clone() const;
};
