#include "publish/core/WebEngineSandbox.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

void WebEngineSandbox::prepareForThisUser()
{
    if (!isOffForRoot())
        return;
    // Whatever the environment said: with the sandbox asked for, root would lose the program, not a page.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool WebEngineSandbox::isOffForRoot()
{
    return geteuid() == 0;
}
