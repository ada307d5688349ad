/*
 * Offers the apply-to choices as radio buttons whose group ids are the CWatermark mode values
 * themselves. Reading and setting the mode therefore need no translation table.
 */
#include "panels/CApplyToBox.h"

#include "model/CWatermark.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

CApplyToBox::CApplyToBox(QWidget *parent)
    : QGroupBox(QStringLiteral("Apply watermark setting to: "), parent)
    , m_pGroup(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    const struct {
        int mode;
        const char *text;
        const char *name;
    } choices[] = {
        {CWatermark::PortraitOnly, "Only Portait Images", "rdoPortraitImages"},
        {CWatermark::LandscapeOnly, "Only Landscape Images", "rdoLandscapeImages"},
        {CWatermark::AllPhotos, "All Images", "rdoAllImages"},
    };
    for (const auto &choice : choices) {
        auto *button = new QRadioButton(QLatin1String(choice.text), this);
        button->setObjectName(QLatin1String(choice.name));
        // The explicit id matters: without one the group hands out negative ids, which applyMode()
        // would take for no choice.
        m_pGroup->addButton(button, choice.mode);
        layout->addWidget(button);
    }
    setApplyMode(CWatermark::AllPhotos);
}

int CApplyToBox::applyMode() const
{
    const int id = m_pGroup->checkedId();
    // checkedId() is -1 when no button is checked, which counts as all photos.
    return id >= 0 ? id : int(CWatermark::AllPhotos);
}

void CApplyToBox::setApplyMode(int mode)
{
    if (QAbstractButton *button = m_pGroup->button(mode))
        button->setChecked(true);
}
