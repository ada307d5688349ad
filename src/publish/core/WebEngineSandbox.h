#pragma once

// The embedded web engine runs its browser inside this process, and it refuses to start its sandbox for root:
// it ends the whole program at once (exit status 1, every unsaved edit lost) the moment the first web page is
// made. Its documented answer is to run without that sandbox, which is what happens for root, and only there.
class WebEngineSandbox
{
public:
    // Call before the first web view is made: the engine reads it once, when it starts. Does nothing for any
    // other user; calling it again changes nothing.
    static void prepareForThisUser();
    // True when the engine starts without its sandbox because this process runs as root.
    static bool isOffForRoot();
};
