/*
 * Edits the effects of one text watermark through tick boxes, number boxes and colour labels. Each
 * control ends in edit, which writes one value into the watermark and then announces the change.
 * setWatermark runs the other way, from the watermark to the controls, and holds m_bShowing
 * meanwhile so that the signals it causes write nothing back. The controls are built first with
 * their starting values and connected last.
 */
#include "panels/CTextEffectsBox.h"

#include "model/CTextWatermark.h"
#include "panels/CColorLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

CTextEffectsBox::CTextEffectsBox(QWidget *parent)
    : CMoreEffectsBox(parent)
{
    QVBoxLayout *layout = content();
    // Lays the widgets side by side as one line of the box. With stretch they keep to the left
    // instead of sharing the spare width.
    auto row = [&](const QList<QWidget *> &widgets, bool stretch) {
        auto *line = new QHBoxLayout();
        line->setContentsMargins(0, 0, 0, 0);
        for (QWidget *widget : widgets)
            line->addWidget(widget);
        if (stretch)
            line->addStretch();
        layout->addLayout(line);
    };
    auto label = [this](const QString &text) { return new QLabel(text, this); };

    m_pShadow = addSwitch(QStringLiteral("Enable Shadow"), QStringLiteral("chkShadow"));
    m_pShadowDistance = addBox(QStringLiteral("spinShadowDistance"), 0, 99, 1);
    m_pShadowOpacity = addBox(QStringLiteral("spinShadowOpacity"), 0, 255, 128);
    m_pShadowAngle = addBox(QStringLiteral("spinShadowRotate"), 0, 359, 45);
    m_pShadowAngle->setSuffix(QStringLiteral("\u00b0"));
    m_pShadowColour = new CColorLabel;
    m_pShadowColour->setObjectName(QStringLiteral("lblShadowColor"));
    m_pShadowColour->setFixedSize(50, 20);
    m_pShadowColour->setLabelColor(Qt::gray);
    layout->addWidget(m_pShadow);
    row({label(tr("Distance")), m_pShadowDistance, label(tr("Opacity")), m_pShadowOpacity}, false);
    row({label(tr("Rotate")), m_pShadowAngle, label(tr("Color")), m_pShadowColour}, false);

    m_pBackground = addSwitch(QStringLiteral("Enable Background"), QStringLiteral("chkBackground"));
    m_pBackgroundRadius = addBox(QStringLiteral("spinBackgroundRadius"), 0, 99, 0);
    m_pBackgroundOpacity = addBox(QStringLiteral("spinBackgroundOpacity"), 0, 255, 255);
    m_pBackgroundMargin = addBox(QStringLiteral("spinBackgroundMargin"), 0, 99, 0);
    m_pBackgroundColour = new CColorLabel;
    m_pBackgroundColour->setObjectName(QStringLiteral("lblBackgroundColor"));
    m_pBackgroundColour->setFixedSize(50, 20);
    m_pBackgroundColour->setLabelColor(Qt::white);
    layout->addWidget(m_pBackground);
    row({label(tr("Radius")), m_pBackgroundRadius, label(tr("Opacity")), m_pBackgroundOpacity}, false);
    row({label(tr("Margin")), m_pBackgroundMargin, label(tr("Color")), m_pBackgroundColour}, false);

    m_pEmboss = addSwitch(QStringLiteral("Emboss"), QStringLiteral("chkEmboss"));
    m_pOutline = addSwitch(QStringLiteral("Outline"), QStringLiteral("chkOutline"));
    m_pEngrave = addSwitch(QStringLiteral("Engrave"), QStringLiteral("chkEngrave"));
    row({m_pEmboss, m_pOutline, m_pEngrave}, false);
    m_pTranslucent = addSwitch(QStringLiteral("Translucent"), QStringLiteral("chkTranslucent"));
    m_pTranslucentOpacity = addBox(QStringLiteral("spinTranslucentOpacity"), 0, 255, 128);
    row({m_pTranslucent, m_pTranslucentOpacity}, true);
    finish(QSize(295, 245));

    // The switches start unticked, and toggled fires only on a change, so nothing else would
    // disable these controls at the start. The casts give the list a single element type.
    for (QWidget *dependent : {static_cast<QWidget *>(m_pShadowDistance), static_cast<QWidget *>(m_pShadowOpacity),
                               static_cast<QWidget *>(m_pShadowAngle), static_cast<QWidget *>(m_pShadowColour),
                               static_cast<QWidget *>(m_pBackgroundRadius),
                               static_cast<QWidget *>(m_pBackgroundOpacity),
                               static_cast<QWidget *>(m_pBackgroundMargin),
                               static_cast<QWidget *>(m_pBackgroundColour),
                               static_cast<QWidget *>(m_pTranslucentOpacity)})
        dependent->setEnabled(false);
    // Comes last because it uses every control made above, and so that the starting values go in
    // before anything listens.
    connectControls();
}

QCheckBox *CTextEffectsBox::addSwitch(const QString &text, const QString &name)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(name);
    return box;
}

QSpinBox *CTextEffectsBox::addBox(const QString &name, int minimum, int maximum, int value)
{
    auto *box = new QSpinBox(this);
    box->setObjectName(name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

void CTextEffectsBox::connectControls()
{
    using F = CTextWatermarkFields;
    // The first list holds the effects this one cannot be combined with, the second the controls
    // that work only while it is on. The exclusions are kept mutual: shadow unticks emboss and
    // emboss unticks shadow. A new effect has to be entered on both sides, or the order of ticking
    // would decide which pairs are possible.
    connectSwitch(m_pShadow, {m_pEmboss, m_pEngrave, m_pTranslucent},
                  {m_pShadowDistance, m_pShadowOpacity, m_pShadowAngle, m_pShadowColour}, &F::setIsShadowEnabled);
    connectSwitch(m_pBackground, {}, {m_pBackgroundRadius, m_pBackgroundOpacity, m_pBackgroundMargin, m_pBackgroundColour},
                  &F::setIsBackgroundEnabled);
    connectSwitch(m_pEmboss, {m_pShadow, m_pOutline, m_pEngrave, m_pTranslucent}, {}, &F::setIsEmbossedEnabled);
    connectSwitch(m_pOutline, {m_pEmboss, m_pEngrave, m_pTranslucent}, {}, &F::setIsOutlineEnabled);
    connectSwitch(m_pEngrave, {m_pShadow, m_pOutline, m_pEmboss, m_pTranslucent}, {}, &F::setIsEngraveEnabled);
    connectSwitch(m_pTranslucent, {m_pEmboss, m_pEngrave, m_pShadow, m_pOutline}, {m_pTranslucentOpacity},
                  &F::setIsTranslucentEnabled);
    connectBox(m_pShadowDistance, &F::setShadowDistance);
    connectBox(m_pShadowOpacity, &F::setShadowOpacity);
    connectBox(m_pShadowAngle, &F::setShadowAngle);
    connectBox(m_pBackgroundRadius, &F::setBackgroundRadius);
    connectBox(m_pBackgroundOpacity, &F::setBackgroundOpacity);
    connectBox(m_pBackgroundMargin, &F::setBackgroundMargin);
    connectBox(m_pTranslucentOpacity, &F::setTranslucentOpacity);
    connect(m_pShadowColour, &CColorLabel::setColor, this,
            [this](const QColor &colour) { edit([colour](CTextWatermark *w) { w->setShadowColor(colour); }); });
    connect(m_pBackgroundColour, &CColorLabel::setColor, this,
            [this](const QColor &colour) { edit([colour](CTextWatermark *w) { w->setBackgroundColor(colour); }); });
}

void CTextEffectsBox::connectSwitch(QCheckBox *box, const QList<QCheckBox *> &unticks,
                                    const QList<QWidget *> &dependents,
                                    void (CTextWatermarkFields::*setter)(const bool &))
{
    // With Shadow on, ticking Emboss unticks Shadow, whose own handler disables its four controls,
    // writes its flag off and announces; then Emboss is written on and announced. One click can
    // therefore emit watermarkChanged several times. The chain goes no deeper, since unticking
    // never touches another switch. The lists are captured by value because they must outlive this
    // call.
    connect(box, &QCheckBox::toggled, this, [this, unticks, dependents, setter](bool on) {
        for (QWidget *dependent : dependents)
            dependent->setEnabled(on);
        // Unticking another effect writes its flag off before this one is written.
        if (on) {
            for (QCheckBox *other : unticks)
                other->setChecked(false);
        }
        edit([setter, on](CTextWatermark *w) { (w->*setter)(on); });
    });
}

void CTextEffectsBox::connectBox(QSpinBox *box, void (CTextWatermarkFields::*setter)(const int &))
{
    // valueChanged fires for each step and not just at the end of an edit, so the watermark
    // follows the box while the user is still changing it.
    connect(box, &QSpinBox::valueChanged, this,
            [this, setter](int value) { edit([setter, value](CTextWatermark *w) { (w->*setter)(value); }); });
}

void CTextEffectsBox::setWatermark(CTextWatermark *watermark)
{
    // Kept as a plain pointer that this box does not own: it must be given another watermark, or
    // null, before this one is destroyed. With null the controls keep showing the old values, but
    // edit ignores them.
    m_pWatermark = watermark;
    if (!watermark)
        return;
    // Only the writing is held back. The switch handlers still run, so dependent controls are
    // enabled to match and excluded effects are unticked. A number outside a box's range is shown
    // clamped while the watermark keeps its own: a shadow distance of 150 appears as 99.
    m_bShowing = true;
    m_pShadow->setChecked(watermark->getIsShadowEnabled());
    m_pShadowOpacity->setValue(watermark->getShadowOpacity());
    m_pShadowDistance->setValue(watermark->getShadowDistance());
    m_pShadowAngle->setValue(watermark->getShadowAngle());
    m_pShadowColour->setLabelColor(watermark->getShadowColor());
    m_pBackground->setChecked(watermark->getIsBackgroundEnabled());
    m_pBackgroundOpacity->setValue(watermark->getBackgroundOpacity());
    m_pBackgroundMargin->setValue(watermark->getBackgroundMargin());
    m_pBackgroundRadius->setValue(watermark->getBackgroundRadius());
    m_pBackgroundColour->setLabelColor(watermark->getBackgroundColor());
    // If a watermark carries two effects that exclude each other, the one shown later in this
    // order stays ticked: with both Emboss and Outline set, only Outline is shown ticked, and both
    // flags remain in the watermark until the user changes something.
    m_pEmboss->setChecked(watermark->getIsEmbossedEnabled());
    m_pEngrave->setChecked(watermark->getIsEngraveEnabled());
    m_pOutline->setChecked(watermark->getIsOutlineEnabled());
    m_pTranslucent->setChecked(watermark->getIsTranslucentEnabled());
    m_pTranslucentOpacity->setValue(watermark->getTranslucentOpacity());
    m_bShowing = false;
}

void CTextEffectsBox::edit(const std::function<void(CTextWatermark *)> &write)
{
    if (m_bShowing || !m_pWatermark)
        return;
    // The write comes before the signal, so listeners find the new value already in the watermark.
    write(m_pWatermark);
    emit watermarkChanged();
}
