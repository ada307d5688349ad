#pragma once

#include "model/EditSettingTypes.h"

#include <QWidget>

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
};
