#include "storage/TraceRedactor.h"

#include <QRegularExpression>

const QString TraceRedactor::Hidden = QStringLiteral("<hidden>");

namespace {
// Names of members and elements whose values are secrets: access_token, oauth_token_secret, api_sig,
// password, pass, signature, state, session_key, auth_token, ...
const QString SecretName = QStringLiteral(
    R"([A-Za-z0-9_.:-]*(?:token|secret|pass|pwd|sig|state|session)[A-Za-z0-9_.:-]*)");

const QRegularExpression &urlParameter()
{
    // "?name=value", "&name=value", "#name=value", ";name=value" up to the next separator or the end of
    // the address (blank, quote, angle bracket, the backslash of a JSON escape); inside JSON text an "&" may
    // come escaped as \u0026.
    static const QRegularExpression pattern(
        QStringLiteral(R"(((?:[?&#;]|\\u0026)[^=&#?;\s"'<>\\]+=)[^&#;\s"'<>\\]+)"));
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

const QRegularExpression &authorizationHeader()
{
    static const QRegularExpression pattern(QStringLiteral(R"((Authorization\s*[:=]\s*).*$)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::MultilineOption);
    return pattern;
}
} // namespace

QString TraceRedactor::hideSecrets(const QString &text)
{
    QString result = text;
    result.replace(authorizationHeader(), QStringLiteral("\\1") + Hidden);
    result.replace(jsonMember(), QStringLiteral("\\1\"") + Hidden + QStringLiteral("\""));
    result.replace(xmlElement(), QStringLiteral("\\1") + Hidden + QStringLiteral("\\3"));
    result.replace(xmlAttribute(), QStringLiteral("\\1\"") + Hidden + QStringLiteral("\""));
    result.replace(urlParameter(), QStringLiteral("\\1") + Hidden);
    return result;
}
