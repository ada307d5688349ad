#pragma once

#include <Qt>

class QDialog;

// Runs a dialog a click opened, as a window of the given kind with a close button only, and deletes it. The
// dialog, or the widget that opened it, may be deleted while it runs (a photo or library removed meanwhile);
// neither is touched afterwards then.
class CModalDialogRun
{
public:
    static void runAndDelete(QDialog *dialog, Qt::WindowFlags windowKind);
};
