#include "storage/TraceRedactor.h"

#include <QRegularExpression>

const QString TraceRedactor::Hidden = QStringLiteral("<hidden>");

namespace {
// Names of members, fields and elements whose values are secrets: access_token, oauth_token_secret, api_sig,
// password, pass, signature, state, session_key, auth_token, oauth_verifier, api_key, frob, ...
const QString SecretName = QStringLiteral(
    R"([A-Za-z0-9_.:-]*(?:token|secret|pass|pwd|sig|state|session|verifier|key|frob)[A-Za-z0-9_.:-]*)");

const QRegularExpression &urlParameter()
{
    // "?name=value", "&name=value", "#name=value", ";name=value" up to the next separator or the end of
    // the address (blank, quote, angle bracket, the backslash of a JSON escape); inside JSON text an "&" may
    // come escaped as \u0026.
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:[?&#;]|\\u0026)[^=&#?;\s"'<>\\]+=)[^&#;\s"'<>\\]+)"));
    return pattern;
}

const QRegularExpression &secretPair()
{
    // "name=value" with a secret's name wherever it stands: the first pair of a form-encoded reply body
    // ("oauth_token=...&oauth_token_secret=..."), a pair after a blank, a quoted value of an OAuth header.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![A-Za-z0-9_.:%-])(%1\s*=\s*)(?!"?<hidden>)("(?:[^"\\]|\\.)*"|[^&#;,\s"'<>\\]+))").arg(SecretName),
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
} // namespace

QString TraceRedactor::hideSecrets(const QString &text)
{
    QString result = text;
    result.replace(credentialHeader(), QStringLiteral("\\1") + Hidden);
    result.replace(jsonMember(), QStringLiteral("\\1\"") + Hidden + QStringLiteral("\""));
    result.replace(xmlElement(), QStringLiteral("\\1") + Hidden + QStringLiteral("\\3"));
    result.replace(xmlAttribute(), QStringLiteral("\\1\"") + Hidden + QStringLiteral("\""));
    result.replace(urlParameter(), QStringLiteral("\\1") + Hidden);
    result.replace(secretPair(), QStringLiteral("\\1") + Hidden);
    return result;
}
