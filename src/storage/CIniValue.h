#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVariant>

// Turns a value QSettings read back into the type of the record field it belongs to. A value that is
// missing or cannot mean that type (a word where a number belongs) gives the missing value, never 0 by
// accident.
class CIniValue
{
public:
    // The longest text a stored value may be (a watermark's text, a path, a name): a longer one reads as
    // missing, so no value of a file edited by hand sends a megabyte of text into a layout or a file name.
    static constexpr int MaxTextLength = 65536;

    static int convert(const QVariant &value, int missing);
    // Accepts true/false as written for flags and 0/1 as written for the shadow switch.
    static bool convert(const QVariant &value, bool missing);
    static QString convert(const QVariant &value, const QString &missing);
    static QColor convert(const QVariant &value, const QColor &missing);
    static QFont convert(const QVariant &value, const QFont &missing);
    static QRect convert(const QVariant &value, const QRect &missing);
};
