#pragma once

#include <functional>

class QUrl;

// The faults every request of the web client must end with its own outcome and message, whichever way it
// goes out (a plain request or a streamed upload): the rows of a data-driven test with the columns "fault"
// (HttpTestServer::Fault), "outcome" (HttpCall::Outcome) and "words" (part of the error message).
namespace ReplyFaults {
void addColumnsAndRows();

// Sets the web client's whole deadline (PELICANSTONE_HTTP_TIMEOUT_MS) for a test of faults from what a request
// that succeeds takes on this machine now: twenty times the slower of two runs of normalRequest, never below
// 10 s. A busy or two-core machine then never times out a request that was merely slow, while a request that
// hangs still ends in bounded time. Returns the deadline in milliseconds.
int useDeadlineOfNormalRequest(const std::function<void()> &normalRequest);

// The same deadline measured on a plain GET of url (any answer of the server counts, a 404 too): for tests of a
// service window whose fault cases alone need a deadline. Sets it, as the above, and returns it.
int useDeadlineOfAnAnswerFrom(const QUrl &url);

// How long a test waits for a call's end: long past the client's own deadline, so only a client that ignores
// its deadline makes the wait give up.
int callWaitMs();
} // namespace ReplyFaults
