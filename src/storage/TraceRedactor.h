#pragma once

#include <QString>

// Takes the secrets out of a trace line before it reaches the log file: every value of an address's query or
// fragment (access tokens, signatures, states, codes); every value of a JSON member, XML element or attribute
// and of a "name=value" pair (a form-encoded body, an OAuth header) whose name speaks of a token, secret,
// password, signature, verifier, key, state or session; and every "Authorization" and "Cookie" header value.
// Each becomes "<hidden>"; names and the rest of the text stay.
//
// Names alone miss a secret a reply repeats in its own words or in a shape no pattern foresaw, so the values
// themselves are hidden too: every token, secret and password the program holds is handed to holdSecret(),
// and from then on it is hidden wherever it stands in a line, as it is or in any mix of the spellings an
// address, a form body, a JSON or an XML text give its characters (%-escapes, \u escapes, "+" for a blank,
// character references).
class TraceRedactor
{
public:
    static const QString Hidden;

    static QString hideSecrets(const QString &text);
    // A value to hide wherever it appears, for the rest of the run. An empty or blank value is no secret.
    static void holdSecret(const QString &value);
};
