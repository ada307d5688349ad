#pragma once

// The faults every request of the web client must end with its own outcome and message, whichever way it
// goes out (a plain request or a streamed upload): the rows of a data-driven test with the columns "fault"
// (HttpTestServer::Fault), "outcome" (HttpCall::Outcome) and "words" (part of the error message).
namespace ReplyFaults {
void addColumnsAndRows();
} // namespace ReplyFaults
