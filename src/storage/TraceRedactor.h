#pragma once

#include <QString>

// Takes the secrets out of a trace line before it reaches the log file: every value of an address's query or
// fragment (access tokens, signatures, states, codes); every value of a JSON member, XML element or attribute
// and of a "name=value" pair (a form-encoded body, an OAuth header) whose name speaks of a token, secret,
// password, signature, verifier, key, state or session; and every "Authorization" and "Cookie" header value.
// Each becomes "<hidden>"; names and the rest of the text stay.
class TraceRedactor
{
public:
    static const QString Hidden;

    static QString hideSecrets(const QString &text);
};
