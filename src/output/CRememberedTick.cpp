#include "output/CRememberedTick.h"

#include <QCheckBox>

CRememberedTick::CRememberedTick(QCheckBox *box)
    : QObject(box)
    , m_pBox(box)
    , m_bWanted(box->isChecked())
{
    connect(box, &QCheckBox::toggled, this, [this](bool ticked) {
        // Only a change while the option is there is the user's choice.
        if (!m_bSetting && m_bAvailable)
            m_bWanted = ticked;
    });
}

void CRememberedTick::setAvailable(bool available)
{
    m_bAvailable = available;
    m_bSetting = true;
    m_pBox->setEnabled(available);
    m_pBox->setChecked(available && m_bWanted);
    m_bSetting = false;
}
