#include "storage/TraceRedactor.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

const QString TraceRedactor::Hidden = QStringLiteral("<hidden>");

namespace {
// Names of members, fields and elements whose values are secrets: access_token, oauth_token_secret, api_sig,
// password, pass, signature, state, session_key, auth_token, oauth_verifier, api_key, frob, ...
// A name may come percent-encoded ("oauth%5Ftoken"): services decode it, so it names the same field.
const QString SecretName = QStringLiteral(
    R"((?:[A-Za-z0-9_.:-]|%[0-9A-Fa-f]{2})*(?:token|secret|pass|pwd|sig|state|session|verifier|key|frob)(?:[A-Za-z0-9_.:-]|%[0-9A-Fa-f]{2})*)");
// "=" as it stands, percent-encoded, or as the \u003d of a JSON text.
const QString Equals = QStringLiteral(R"((?:=|%3[dD]|\\u003[dD]))");
// A value runs to the next pair ("&", or the \u0026 of a JSON text), a blank, a quote or the end; a comma or
// an angle bracket inside it is part of it. A JSON escape other than \u0026 ("\/") belongs to the value.
const QString Value = QStringLiteral(R"((?:[^&\s"'\\]|\\(?![uU]0026))+)");

const QRegularExpression &urlParameter()
{
    // "?name=value", "&name=value", "#name=value", ";name=value" up to the next separator or the end of
    // the address (blank, quote); inside JSON text an "&" may come escaped as \u0026 and "=" as \u003d.
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:[?&#;]|\\u0026)[^=&#?;\s"'<>\\]+%1)(?!<hidden>)(?:[^&#;\s"'\\]|\\(?![uU]0026))+)")
            .arg(Equals));
    return pattern;
}

const QRegularExpression &secretPair()
{
    // "name=value" with a secret's name wherever it stands: the first pair of a form-encoded reply body
    // ("oauth_token=...&oauth_token_secret=..."), a pair after a blank, a quoted value of an OAuth header.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_.:%-])(%1\s*%2\s*)(?!"?<hidden>)("(?:[^"\\]|\\.)*"|%3))")
            .arg(SecretName, Equals, Value),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &jsonMember()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(("%1"\s*:\s*)("(?:[^"\\]|\\.)*"|[^\s,}\]]+))").arg(SecretName),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &xmlElement()
{
    static const QRegularExpression pattern(QStringLiteral(R"((<(%1)(?:\s[^>]*)?>)[^<]*(</\2\s*>))").arg(SecretName),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &xmlAttribute()
{
    static const QRegularExpression pattern(QStringLiteral(R"((\s%1\s*=\s*)("[^"]*"|'[^']*'))").arg(SecretName),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &credentialHeader()
{
    // Authorization and Proxy-Authorization, Cookie and Set-Cookie: the whole value to the end of the line.
    static const QRegularExpression pattern(QStringLiteral(R"(((?:Authorization|Cookie)\s*[:=]\s*).*$)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::MultilineOption);
    return pattern;
}

// Every spelling of one character in the texts a trace line holds: itself, its UTF-8 bytes %-escaped, its
// \u escape, and the other forms a form body, a JSON or an XML text give it.
QString characterPattern(QStringView character)
{
    const auto hexDigits = [](uint value, int width) {
        return QStringLiteral("(?i:%1)").arg(value, width, 16, QLatin1Char('0'));
    };
    QStringList spellings{QRegularExpression::escape(character.toString())};
    QString percent;
    for (const char byte : character.toUtf8())
        percent += QLatin1Char('%') + hexDigits(uchar(byte), 2);
    spellings << percent;
    QString escaped;
    for (const QChar unit : character)
        escaped += QStringLiteral("\\\\u") + hexDigits(unit.unicode(), 4);
    spellings << escaped;
    const uint code = character.toUcs4().value(0);
    spellings << QStringLiteral("&#0*%1;").arg(code) << QStringLiteral("&#[xX]0*%1;").arg(hexDigits(code, 1));
    switch (code) {
    case ' ': spellings << QStringLiteral("\\+"); break;
    case '/': spellings << QStringLiteral("\\\\/"); break;
    case '"': spellings << QStringLiteral("\\\\\"") << QStringLiteral("&quot;"); break;
    case '\\': spellings << QStringLiteral("\\\\\\\\"); break;
    case '&': spellings << QStringLiteral("&amp;"); break;
    case '<': spellings << QStringLiteral("&lt;"); break;
    case '>': spellings << QStringLiteral("&gt;"); break;
    case '\'': spellings << QStringLiteral("&apos;"); break;
    default: break;
    }
    return QStringLiteral("(?:") + spellings.join(QLatin1Char('|')) + QLatin1Char(')');
}

QString valuePattern(const QString &value)
{
    QString pattern;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype length = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        pattern += characterPattern(QStringView(value).mid(i, length));
        i += length - 1;
    }
    return pattern;
}

struct HeldSecrets
{
    QMutex mutex;
    QStringList values;
    QRegularExpression pattern; // any of the values in any spelling; none while no value is held
};

HeldSecrets &heldSecrets()
{
    // Never destroyed: a line may be logged while the program shuts down.
    static HeldSecrets *held = new HeldSecrets;
    return *held;
}
} // namespace

void TraceRedactor::holdSecret(const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    HeldSecrets &held = heldSecrets();
    QMutexLocker locker(&held.mutex);
    if (held.values.contains(value))
        return;
    held.values << value;
    // The longer first: a secret that holds another is hidden whole.
    QStringList values = held.values;
    std::sort(values.begin(), values.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QStringList patterns;
    for (const QString &each : std::as_const(values))
        patterns << valuePattern(each);
    held.pattern = QRegularExpression(patterns.join(QLatin1Char('|')));
    held.pattern.optimize();
}

QString TraceRedactor::hideSecrets(const QString &text)
{
    QString result = text;
    QRegularExpression values;
    {
        HeldSecrets &held = heldSecrets();
        QMutexLocker locker(&held.mutex);
        values = held.pattern;
    }
    if (!values.pattern().isEmpty())
        result.replace(values, Hidden);
    result.replace(credentialHeader(), QStringLiteral("\\1") + Hidden);
    result.replace(jsonMember(), QStringLiteral("\\1\"") + Hidden + QStringLiteral("\""));
    result.replace(xmlElement(), QStringLiteral("\\1") + Hidden + QStringLiteral("\\3"));
    result.replace(xmlAttribute(), QStringLiteral("\\1\"") + Hidden + QStringLiteral("\""));
    result.replace(urlParameter(), QStringLiteral("\\1") + Hidden);
    result.replace(secretPair(), QStringLiteral("\\1") + Hidden);
    return result;
}
