#pragma once

class QThreadPool;

// The pool that long work runs on beside the window: photos cut or filtered, catalogues changed, imports,
// pictures checked, replies parsed. It stands apart from Qt's global pool because Qt's own painting and image
// scaling on the GUI thread hand slices to the global pool and wait for them: long work there would stop the
// window painting until it ended. Work on this pool never waits for other work on it.
class CBackgroundPool
{
public:
    static QThreadPool *pool();
};
