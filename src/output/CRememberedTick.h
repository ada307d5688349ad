#pragma once

#include <QObject>

class QCheckBox;

// A check box whose option some choices elsewhere take away (no EXIF data in a BMP file, no album of PDF
// files). While the option is unavailable the box is greyed and unticked, so it promises nothing; once it is
// available again the box shows what the user last chose for it, not a tick of its own making nor a tick
// lost on the way.
class CRememberedTick : public QObject
{
    Q_OBJECT
public:
    // Remembers the box's state as the user's choice; the box is the parent.
    explicit CRememberedTick(QCheckBox *box);

    void setAvailable(bool available);
    // What the user chose, whether or not the option is available now.
    bool wanted() const { return m_bWanted; }

private:
    QCheckBox *m_pBox = nullptr;
    bool m_bWanted = false;
    bool m_bAvailable = true;
    bool m_bSetting = false;
};
