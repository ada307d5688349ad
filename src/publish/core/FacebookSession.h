#pragma once

#include "publish/core/HttpClient.h"

#include <QObject>
#include <QString>
#include <QUrl>

class HttpCall;
class SecretStore;

// The Facebook login shared by the upload window and the album import: the application's id, the login
// addresses, the examination of the address the login ends on, and the access token, kept in the keyring
// (SecretStore) and held in memory once read. Graph API addresses carry the token; a reply's failure is put
// in words here, an expired or revoked login among them.
class FacebookSession : public QObject
{
    Q_OBJECT
public:
    enum class LoginResult { Pending, Granted, Denied, Rejected };

    static FacebookSession *getInstance();
    static QString getAppId();

    // The login dialog's first address, with a `state` value that must come back with the token.
    QUrl authorizeUrl(const QString &state) const;
    // The service's page the login ends on; a token is taken from no other address.
    QUrl successAddress() const;
    // The login page's address after a load or a redirect: Granted with *token when it is the success page
    // carrying a token and the expected state; Denied when the user refused; Rejected when the success page
    // came back with a wrong or missing state; Pending for every other page.
    LoginResult examineAddress(const QUrl &url, const QString &expectedState, QString *token) const;
    static QString newState();

    // True once the stored token has been read (see load()); until then no token is known.
    bool isLoaded() const { return m_loaded; }
    // A token of blanks is none.
    bool hasAccessToken() const { return !m_token.trimmed().isEmpty(); }
    QString accessToken() const { return m_token; }
    // Reads the stored token once; tokenChanged() follows.
    void load();
    // A blank token is not kept: it is no login.
    void storeToken(const QString &token);
    // Remove Authentication: forgets the token here and in the store.
    void removeToken();

    // A Graph API address for path, with the access token as its query.
    QUrl graphUrl(const QString &path) const;
    // The Graph API address of an object the service named ("/<id>" or "/<id>/<edge>"), the id one path
    // segment; invalid for an id that can be no segment.
    QUrl objectUrl(const QString &id, const QString &edge = QString()) const;
    // The service's login page on its web site, for the browser.
    QUrl homePage() const;
    // Only a POST (method 1) creates; any other method sends nothing and returns nullptr.
    HttpCall *post(int method, const HttpClient::Fields &args, const QUrl &url, QObject *owner);
    // Why a Graph call failed, for the user: the service's own message when it sent one, the login's
    // expiry when that is the reason, else the client's description. Empty when it succeeded with a JSON
    // object, which is then in *object.
    static QString failureOf(const HttpCall *call, QJsonObject *object);
    // The service's refusal in its own shape (a Graph "error" object), in words; empty when the reply holds
    // none.
    static QString refusalOf(const QJsonObject &reply);

signals:
    void tokenChanged();
    // Where the token went, when the user should know: it could not be kept, or it went to the private file
    // because no keyring answered (said once per run).
    void storageNotice(const QString &text);

private:
    FacebookSession();

    SecretStore *m_pStore = nullptr;
    QString m_token;
    bool m_loaded = false;
    bool m_loading = false;
};
