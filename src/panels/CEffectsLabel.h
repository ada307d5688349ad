#pragma once

#include "panels/CSelectableTile.h"

// The tile of one effect in the effects panel: the photo's thumbnail with the effect, 2 pixels inside the
// tile's edge.
class CEffectsLabel : public CSelectableTile
{
    Q_OBJECT
public:
    explicit CEffectsLabel(const QPixmap &picture, QWidget *parent = nullptr);

    void setEffectIndex(int effect) { m_nEffectIndex = effect; }
    int getEffectIndex() const { return m_nEffectIndex; }

    static constexpr int Margin = 2;

signals:
    void selectedEffect(CEffectsLabel *tile);

protected:
    void announceChosen() override { emit selectedEffect(this); }

private:
    int m_nEffectIndex = -1;
};
