#pragma once

#include <QString>

// Takes the secrets out of a trace line before it reaches the log file: every value of an address's query or
// fragment (access tokens, signatures, states, codes), every value of a JSON member, XML element or attribute
// whose name speaks of a token, secret, password, signature, state or session, and every
// "Authorization" header value. Each becomes "<hidden>"; names and the rest of the text stay.
class TraceRedactor
{
public:
    static const QString Hidden;

    static QString hideSecrets(const QString &text);
};
