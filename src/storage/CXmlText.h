#pragma once

#include <QString>

// What text the catalogue files can carry. XML 1.0 has no way to write most control characters, and a file
// holding one no longer parses, so names are cleaned before they are written and paths are checked.
class CXmlText
{
public:
    // The text without control characters (tab and line breaks included: a caption has no use for them)
    // and without code points XML cannot hold (lone surrogates, U+FFFE, U+FFFF).
    static QString withoutControlCharacters(const QString &text);
    // True when every character can be written into an XML attribute and read back unchanged.
    static bool isStorable(const QString &text);
};
