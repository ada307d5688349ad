#pragma once

#include "panels/CMoreEffectsBox.h"

#include <functional>

class CColorLabel;
class CTextWatermark;
class CTextWatermarkFields;
class QCheckBox;
class QSpinBox;

// The text watermark's "More Effects": drop shadow, background box, emboss, outline, engrave and
// translucent text. Every control writes into the watermark at once and announces it; showing a watermark
// writes nothing. Effects that cannot be drawn together untick each other: shadow and outline go together,
// emboss, engrave and translucent each stand alone, the background goes with anything.
class CTextEffectsBox : public CMoreEffectsBox
{
    Q_OBJECT
public:
    explicit CTextEffectsBox(QWidget *parent = nullptr);

    // Shows the watermark's effects; the controls edit it from now on.
    void setWatermark(CTextWatermark *watermark);

private:
    QCheckBox *addSwitch(const QString &text, const QString &name);
    QSpinBox *addBox(const QString &name, int minimum, int maximum, int value);
    void connectControls();
    void connectSwitch(QCheckBox *box, const QList<QCheckBox *> &unticks, const QList<QWidget *> &dependents,
                       void (CTextWatermarkFields::*setter)(const bool &));
    void connectBox(QSpinBox *box, void (CTextWatermarkFields::*setter)(const int &));
    void edit(const std::function<void(CTextWatermark *)> &write);

    CTextWatermark *m_pWatermark = nullptr;
    bool m_bShowing = false;
    QCheckBox *m_pShadow = nullptr;
    QSpinBox *m_pShadowDistance = nullptr;
    QSpinBox *m_pShadowOpacity = nullptr;
    QSpinBox *m_pShadowAngle = nullptr;
    CColorLabel *m_pShadowColour = nullptr;
    QCheckBox *m_pBackground = nullptr;
    QSpinBox *m_pBackgroundRadius = nullptr;
    QSpinBox *m_pBackgroundOpacity = nullptr;
    QSpinBox *m_pBackgroundMargin = nullptr;
    CColorLabel *m_pBackgroundColour = nullptr;
    QCheckBox *m_pEmboss = nullptr;
    QCheckBox *m_pOutline = nullptr;
    QCheckBox *m_pEngrave = nullptr;
    QCheckBox *m_pTranslucent = nullptr;
    QSpinBox *m_pTranslucentOpacity = nullptr;
};
