#pragma once

#include <QGroupBox>

class QButtonGroup;

// Which photos a watermark goes on: "Only Portait Images", "Only Landscape Images" or "All Images", as the
// watermark's apply-to value (0, 1, 2). The editors write the choice into the watermark when it is applied.
class CApplyToBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit CApplyToBox(QWidget *parent = nullptr);

    int applyMode() const;
    // Checks the choice of that value; any other value leaves the choice as it is.
    void setApplyMode(int mode);

private:
    QButtonGroup *m_pGroup = nullptr;
};
