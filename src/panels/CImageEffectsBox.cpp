/*
 * Builds four captioned sliders that edit the watermark passed to setWatermark(). A user's change
 * goes through the row's setter into that watermark, then watermarkChanged() is emitted. Loading a
 * watermark moves the same controls, so m_bShowing blocks that path meanwhile. The watermark is
 * held by plain pointer and not owned.
 */
#include "panels/CImageEffectsBox.h"

#include "model/CImageWatermark.h"
#include "panels/CSliderSpinPair.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

CImageEffectsBox::CImageEffectsBox(QWidget *parent)
    : CMoreEffectsBox(parent)
{
    setFlat(true);
    auto *grid = new QGridLayout();
    using Setter = void (CImageWatermarkFields::*)(const int &);
    const struct {
        const char *caption;
        const char *name;
        int minimum;
        int maximum;
        QSpinBox **box;
        Setter setter;
    } rows[] = {
        {QT_TR_NOOP("X Scale"), "XScale", 0, 1000, &m_pXScale, &CImageWatermarkFields::setEffectXScale},
        {QT_TR_NOOP("Y Scale"), "YScale", 0, 1000, &m_pYScale, &CImageWatermarkFields::setEffectYScale},
        {QT_TR_NOOP("Brightness"), "Brightness", -100, 100, &m_pBrightness, &CImageWatermarkFields::setBrightness},
        {QT_TR_NOOP("Contrast"), "Contrast", -100, 100, &m_pContrast, &CImageWatermarkFields::setContrast},
    };
    int row = 0;
    // Each entry takes two grid rows: captions land on rows 0, 2, 4 and 6, their sliders on 1, 3,
    // 5 and 7.
    for (const auto &each : rows) {
        // Each caption stands above its slider; the box sits beside the slider.
        QSpinBox *box = CSliderSpinPair::add(this, grid, row + 1, QString(), each.minimum, each.maximum,
                                             QLatin1String(each.name), nullptr, -1, 0, 1);
        grid->addWidget(new QLabel(tr(each.caption), this), row, 0);
        *each.box = box;
        // Copied so the lambda can capture it by value: the table is gone once the constructor
        // returns.
        const Setter setter = each.setter;
        connect(box, &QSpinBox::valueChanged, this, [this, setter](int value) {
            if (m_bShowing || !m_pWatermark)
                return;
            (m_pWatermark->*setter)(value);
            emit watermarkChanged();
        });
        row += 2;
    }
    grid->setColumnStretch(0, 1);
    content()->addLayout(grid);
    // Must come last, since it appends the stretch and the button below whatever content() holds.
    finish(QSize(295, 255));
}

void CImageEffectsBox::setWatermark(CImageWatermark *watermark)
{
    // Null detaches the box: the controls keep their last values and edits are ignored.
    m_pWatermark = watermark;
    if (!watermark)
        return;
    // setValue() emits valueChanged at once; without the flag, loading would write back and
    // announce changes.
    m_bShowing = true;
    m_pXScale->setValue(watermark->getEffectXScale());
    m_pYScale->setValue(watermark->getEffectYScale());
    m_pBrightness->setValue(watermark->getBrightness());
    m_pContrast->setValue(watermark->getContrast());
    m_bShowing = false;
}
