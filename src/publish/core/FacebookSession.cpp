/*
 * Holds one login for the whole process and turns it into login addresses, Graph addresses that
 * carry the token, and failure texts. A token reaches m_token in two ways: load() asks the
 * SecretStore and the readFinished handler takes the answer, or a login starts with newState() and
 * authorizeUrl(), is followed through examineAddress() and ends in storeToken(). Both ways, and
 * removeToken(), announce the change with tokenChanged(). Graph addresses are built from the token
 * in memory, so they are usable only once one of the two ways has supplied it.
 */
#include "publish/core/FacebookSession.h"

#include "publish/core/HttpCall.h"
#include "publish/core/SecretStore.h"
#include "publish/core/ServiceAddresses.h"
#include "publish/core/ServiceText.h"
#include "storage/CIniFileCheck.h"
#include "storage/CSessionSettingsFiles.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QSettings>
#include <QUrlQuery>

namespace {
// Tokens already stored lie under this key; with another value they would no longer be found.
const QString TokenKey = QStringLiteral("access_token");

const char *const Scope = "user_photos,user_videos,user_activities,user_groups,user_interests,user_likes,user_notes,"
                          "user_online_presence,user_status,read_friendlists,read_requests,offline_access,"
                          "friends_activities,friends_events,friends_groups,friends_likes,friends_notes,"
                          "friends_online_presence,publish_stream,read_mailbox";

// The store's file, or its stand-in when the file was found damaged at start.
QString facebookSettingsFile()
{
    return CSessionSettingsFiles::storePath(QStringLiteral("Quirinelle"), QStringLiteral("Facebook"));
}

bool sameAddress(const QUrl &a, const QUrl &b)
{
    // Query and fragment are left out because the login's answer arrives in them. A missing port
    // counts as 443, so an address without a port equals the same one with 443 written out.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(443) == b.port(443) && a.path() == b.path();
}
} // namespace

FacebookSession *FacebookSession::getInstance()
{
    static FacebookSession *instance = new FacebookSession;
    return instance;
}

FacebookSession::FacebookSession()
    : m_pStore(new SecretStore(QStringLiteral("Pelicanstone Facebook"), this))
{
    connect(m_pStore, &SecretStore::readFinished, this, [this](const QString &, const QString &value) {
        m_loading = false;
        // Set for an empty answer too: it means that the store has answered, not that a token
        // exists.
        m_loaded = true;
        m_token = value.trimmed().isEmpty() ? QString() : value;
        emit tokenChanged();
    });
    connect(m_pStore, &SecretStore::writeFinished, this, [this](const QString &, bool ok, const QString &error) {
        if (!ok) {
            // m_token is left alone, so the login still works until the program ends.
            emit storageNotice(tr("Your Facebook login could not be kept: %1").arg(error));
            return;
        }
        const QString notice = SecretStore::takeFallbackNotice();
        if (!notice.isEmpty())
            emit storageNotice(notice);
    });
}

QString FacebookSession::getAppId()
{
    return QStringLiteral("268104593771640");
}

QUrl FacebookSession::successAddress() const
{
    return ServiceAddresses::join(ServiceAddresses::current().facebookWww,
                                  QStringLiteral("/connect/login_success.html"));
}

QUrl FacebookSession::authorizeUrl(const QString &state) const
{
    QUrl url = ServiceAddresses::join(ServiceAddresses::current().facebookGraph, QStringLiteral("/oauth/authorize"));
    QUrlQuery query;
    const auto add = [&query](const QString &name, const QString &value) {
        // QUrlQuery passes a "+" through unchanged, and servers commonly read that as a space;
        // encoding the value first sends it as %2B.
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), getAppId());
    add(QStringLiteral("redirect_uri"), successAddress().toString());
    add(QStringLiteral("type"), QStringLiteral("user_agent"));
    add(QStringLiteral("display"), QStringLiteral("popup"));
    add(QStringLiteral("scope"), QLatin1String(Scope));
    add(QStringLiteral("state"), state);
    url.setQuery(query);
    return url;
}

QString FacebookSession::newState()
{
    // Four 32-bit words are 16 bytes, hence 32 hex digits, which need no escaping in a query or
    // fragment. system() draws on the operating system's random source.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

FacebookSession::LoginResult FacebookSession::examineAddress(const QUrl &url, const QString &expectedState,
                                                             QString *token) const
{
    // sameAddress() only asks that the schemes be equal, so https is demanded separately: a
    // configured http address would otherwise match itself.
    if (!sameAddress(url, successAddress()) || url.scheme() != QLatin1String("https"))
        return LoginResult::Pending;
    const QUrlQuery query(url.query());
    if (query.queryItemValue(QStringLiteral("error")) == QLatin1String("access_denied"))
        return LoginResult::Denied;
    // Split while still encoded and decoded per value, so an escaped "&" does not cut a token
    // short: "access_token=a%26b&state=s" gives the token "a&b".
    const QUrlQuery fragment(url.fragment(QUrl::FullyEncoded));
    const QString value = fragment.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    if (value.trimmed().isEmpty())
        return LoginResult::Pending;
    // A missing state reads as an empty string, which would equal an empty expectedState; that is
    // why an empty expectation is rejected outright. *token is written only past this check.
    if (expectedState.isEmpty() || fragment.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != expectedState)
        return LoginResult::Rejected;
    *token = value;
    return LoginResult::Granted;
}

void FacebookSession::load()
{
    // storeToken() and removeToken() set m_loaded as well, so a load() after either does not read
    // the store again.
    if (m_loaded || m_loading)
        return;
    m_loading = true;
    m_pStore->read(TokenKey);
}

void FacebookSession::storeToken(const QString &token)
{
    if (token.trimmed().isEmpty()) {
        removeToken();
        return;
    }
    m_token = token;
    m_loaded = true;
    m_pStore->write(TokenKey, token);
    // The profile id is the second "-" piece of the token's second "|" piece; it is no secret.
    const QStringList pieces = token.split(QLatin1Char('|'));
    // For "a|b-42-c|d" the second piece is "b-42-c" and the id saved is "42". A token of another
    // shape is still kept, only no id is written.
    if (pieces.size() > 1 && !pieces.at(1).isEmpty()) {
        const QStringList parts = pieces.at(1).split(QLatin1Char('-'));
        QSettings settings(facebookSettingsFile(), QSettings::IniFormat);
        if (parts.size() > 1 && CIniFileCheck::isReadable(settings))
            settings.setValue(QStringLiteral("profile_id"), parts.at(1));
    }
    emit tokenChanged();
}

void FacebookSession::removeToken()
{
    m_token.clear();
    m_loaded = true;
    m_pStore->remove(TokenKey);
    // A file damaged while the program runs is left as it is: QSettings would write back only what it understood.
    QSettings settings(facebookSettingsFile(), QSettings::IniFormat);
    if (CIniFileCheck::isReadable(settings)) {
        settings.remove(QStringLiteral("profile_id"));
        settings.remove(TokenKey); // a token an earlier version kept in clear goes too
    }
    emit tokenChanged();
}

QUrl FacebookSession::graphUrl(const QString &path) const
{
    QUrl url = ServiceAddresses::join(ServiceAddresses::current().facebookGraph, path);
    // Encoding keeps the token one query value: "a|b" goes out as "a%7Cb", and an "&" in it cannot
    // begin a second item. A query already in the address is replaced.
    url.setQuery(QStringLiteral("access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(m_token)));
    return url;
}

QUrl FacebookSession::objectUrl(const QString &id, const QString &edge) const
{
    // Only the id is checked here; edge goes into the path as given, so pass fixed text. Callers
    // test isValid() before sending, as FacebookUpload::sendNext() does.
    const QString segment = ServiceAddresses::pathSegment(id);
    if (segment.isEmpty())
        return QUrl();
    return graphUrl(QLatin1Char('/') + segment + (edge.isEmpty() ? QString() : QLatin1Char('/') + edge));
}

QUrl FacebookSession::homePage() const
{
    return ServiceAddresses::join(ServiceAddresses::current().facebookWww, QStringLiteral("/login.php"));
}

HttpCall *FacebookSession::post(int method, const HttpClient::Fields &args, const QUrl &url, QObject *owner)
{
    return method == 1 ? HttpClient::getInstance()->postForm(url, args, owner) : nullptr;
}

QString FacebookSession::refusalOf(const QJsonObject &reply)
{
    const QJsonValue error = reply.value(QStringLiteral("error"));
    if (!error.isObject())
        return QString();
    const QJsonObject serviceError = error.toObject();
    // Only code 190 (whatever its subcode) speaks of the login; other refusals of type OAuthException
    // ("(#324) Requires upload file") say what was wrong with the request itself.
    if (serviceError.value(QStringLiteral("code")).toInt() == 190)
        return tr("Your Facebook login has expired or was revoked. Please authorize again.");
    const QString message = serviceError.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? tr("Facebook refused the request without giving a reason.")
                             : tr("Facebook refused: %1").arg(ServiceText::shown(message));
}

QString FacebookSession::failureOf(const HttpCall *call, QJsonObject *object)
{
    QJsonObject reply;
    QString error;
    const bool parsed = !call->body().isEmpty() && call->jsonObject(&reply, &error);
    // A Graph error is a refusal whatever the status it came with.
    const QString refusal = refusalOf(reply);
    if (!refusal.isEmpty())
        return refusal;
    if (call->outcome() == HttpCall::Outcome::Ok) {
        if (!parsed) {
            // An empty body skipped jsonObject() above and left error empty. Asking now fills in
            // the reason; returning the empty string would tell the caller that the call had
            // succeeded.
            call->jsonObject(&reply, &error);
            return error;
        }
        *object = reply;
        return QString();
    }
    return call->errorString();
}
