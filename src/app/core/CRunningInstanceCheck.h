#pragma once

#include <QString>

// Whether the instance that holds the single-instance lock is alive to the user: it answers on its local
// socket. The running instance reads every message and then drops the connection, so a dropped connection
// after a message is its answer. A stopped or hung instance leaves the connection waiting, and one that never
// got as far as listening leaves nothing to connect to.
class CRunningInstanceCheck
{
public:
    // What the check writes: a text the instance reads and otherwise ignores.
    static constexpr char Message[] = "are_you_there";
    // The whole time an instance has to answer, including its own start-up (it reads messages only once its
    // event loop runs). Long, so a busy machine never makes a live instance look stuck.
    static constexpr int AnswerTimeoutMs = 20000;

    static bool answers(const QString &serverPath, int timeoutMs = AnswerTimeoutMs);
};
