#pragma once

#include "model/EditSettingTypes.h"
#include "panels/CUnappliedChangesGuard.h"

#include <QWidget>

class CScopeChoiceBox;
class QRadioButton;

// The rotate panel: a direction, a scope, Apply and Restore.
class CRotate : public QWidget
{
    Q_OBJECT
public:
    explicit CRotate(QWidget *parent = nullptr);
    ~CRotate() override;

signals:
    // 1 left, 2 right, with the chosen scope.
    void handleRotateSignal(int rotation, ISettings setting);
    void handleRotateRestoreSignal(ISettings setting);

public slots:
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void apply();
    void restore();

    // The direction and scope of the last apply or restore; dropping unapplied changes goes back to them.
    bool m_bAppliedLeft = true;
    ISettings m_nAppliedScope = 0;
    QRadioButton *m_pLeft = nullptr;
    QRadioButton *m_pRight = nullptr;
    CScopeChoiceBox *m_pScope = nullptr;
    CUnappliedChangesGuard m_guard;
};
