#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

// What the edit application needs of the crop panel: the band it showed, the photo it was opened on, giving
// a band back after a restore, and closing it when another edit takes over. The workspace hands one in for
// its crop panel, or none when no crop panel is open.
class CCropPanelAccess
{
public:
    virtual ~CCropPanelAccess() = default;
    virtual QRect shownBandRect() const = 0;
    virtual QString imagePath() const = 0;
    virtual void setCropRect(const QRect &band) = 0;
    // Closes the panel when it is shown.
    virtual void closeIfVisible() = 0;
};

// The access for a crop panel widget that has getShownBandRect(), the member m_strImagePath and
// setCropRect(QRect). The panel may go away at any time; the access then does nothing.
template <typename Panel>
class CCropPanelAdapter : public CCropPanelAccess
{
public:
    explicit CCropPanelAdapter(Panel *panel)
        : m_panel(panel)
    {
    }
    QRect shownBandRect() const override { return m_panel ? m_panel->getShownBandRect() : QRect(); }
    QString imagePath() const override { return m_panel ? m_panel->m_strImagePath : QString(); }
    void setCropRect(const QRect &band) override
    {
        if (m_panel)
            m_panel->setCropRect(band);
    }
    void closeIfVisible() override
    {
        if (m_panel && m_panel->isVisible())
            m_panel->close();
    }

private:
    QPointer<Panel> m_panel;
};
