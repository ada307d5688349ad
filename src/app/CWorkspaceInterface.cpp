/*
 * Holds the workspace base's non-abstract parts; the device slot only emits a signal.
 */
#include "app/CWorkspaceInterface.h"

CWorkspaceInterface::CWorkspaceInterface(QWidget *parent)
    : QWidget(parent)
{
}

CWorkspaceInterface::~CWorkspaceInterface() = default;

void CWorkspaceInterface::startDeviceProcess()
{
    Q_EMIT startDeviceProcessRequested();
}
