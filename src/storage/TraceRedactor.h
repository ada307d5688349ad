#pragma once

#include <QString>

// Takes the secrets out of a trace line before it reaches the log file. A value is written only when its name
// is known to be harmless (an id, a count, a code, an album's name, a reply's status), the name read as the
// service reads it (%-escapes undone however often they were applied, JSON escapes undone); every other value
// becomes "<hidden>": the values of an address's query and fragment (to the end of the line, since a value may
// hold a blank), of a form body's pairs (each to the next "&", whatever quote, blank, ";" or "#" it holds), of
// a JSON text's members and lists, and the text (CDATA sections included) and attribute values of XML and HTML
// elements, as well as the contents of comments and declarations. "code" and "name" are harmless only as a
// member's or an attribute's name, never as an address's parameter or an element's. A line that is none of
// these keeps its words until its first "name=", from which on it is read as a form body. Every
// "Authorization" and "Cookie" header value is hidden whole. Names and the rest of the text stay.
//
// A reply may repeat a secret in its own words, so the values themselves are hidden too: every token, secret
// and password the program holds is handed to holdSecret(), and from then on it is hidden wherever it stands
// in a line, as it is or in any mix of the spellings an address, a form body, a JSON or an XML text give its
// characters (%-escapes once or twice, \u escapes, "+" for a blank, character references), and whole in
// Base64. Any run of 8 or more characters of a held value is hidden as well (a service that names "the token
// ending in ..." or hands half of it back as a name).
class TraceRedactor
{
public:
    static const QString Hidden;

    static QString hideSecrets(const QString &text);
    // The text with every held value, and every run of 8 or more characters of one, hidden as hideSecrets()
    // hides them, and nothing else changed: for what a window shows the user (a refusal that repeats a token).
    static QString hideHeldSecrets(const QString &text);
    // A value to hide wherever it appears, for the rest of the run. An empty or blank value is no secret.
    static void holdSecret(const QString &value);
};
