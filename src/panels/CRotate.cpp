#include "panels/CRotate.h"

CRotate::CRotate(QWidget *parent)
    : QWidget(parent)
{
}

CRotate::~CRotate() = default;

void CRotate::onAlertClickApply() {}
void CRotate::onAlertClickDontApply() {}
