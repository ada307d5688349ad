#pragma once

#include "publish/core/HttpClient.h"

#include <QByteArray>
#include <QUrl>

class HttpCall;

// The lines the shared web client writes to the trace log for each request and its reply. Form values are
// written as "<hidden>", and the trace log hides every other secret (query values, tokens) itself.
class HttpTrace
{
public:
    // "GET https://host/path?name=<hidden>".
    static void request(const QByteArray &method, const QUrl &url);
    // "Args to be used", one "name=<hidden>" line per field, the address followed by "?" and the body, and
    // "Post Request ARGS: " with the body.
    static void formPost(const QUrl &url, const HttpClient::Fields &fields);
    // A line of 52 "#", "response data from FB: " with the reply's text, 52 "#" again. Only a reply the trace
    // can read (JSON, a form body, plain XML) is written as text, its values hidden; any other reply (a page,
    // a sentence, a long or cut one, bytes that are not text) is given by its size and type alone.
    static void reply(const HttpCall &call);
};
