/*
 * Converts stored values with one overload per field type, chosen by the type of the fallback
 * passed in. Numbers and flags go through their text form, while colours, fonts and rectangles are
 * first recognised by the stored type.
 */
#include "storage/CIniValue.h"

#include <QStringList>

int CIniValue::convert(const QVariant &value, int missing)
{
    bool ok = false;
    // The whole text must be a number: " 12 " gives 12, while "12px" and an empty text give the
    // missing value.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : missing;
}

bool CIniValue::convert(const QVariant &value, bool missing)
{
    const QString text = value.toString().trimmed().toLower();
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Any nonzero number counts as true, so "2" is true, while "yes" falls through to the missing
    // value.
    if (isNumber)
        return number != 0;
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return missing;
}

QString CIniValue::convert(const QVariant &value, const QString &missing)
{
    // Only an absent key counts as missing here; a stored empty text is kept.
    if (!value.isValid())
        return missing;
    // A text with an unquoted comma, as a hand-edited file may hold, comes back as a list.
    const QString text = value.userType() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                     : value.toString();
    return text.size() > MaxTextLength ? missing : text;
}

QColor CIniValue::convert(const QVariant &value, const QColor &missing)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.userType() == QMetaType::QString) {
        const QColor named = QColor::fromString(value.toString().trimmed());
        if (named.isValid())
            return named;
    }
    return missing;
}

QFont CIniValue::convert(const QVariant &value, const QFont &missing)
{
    if (value.userType() == QMetaType::QFont)
        return value.value<QFont>();
    QFont described;
    if (value.userType() == QMetaType::QString && described.fromString(value.toString()))
        return described;
    return missing;
}

QRect CIniValue::convert(const QVariant &value, const QRect &missing)
{
    return value.userType() == QMetaType::QRect ? value.toRect() : missing;
}
