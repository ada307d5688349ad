// MySpace's replies: the OAuth token replies (form-encoded pairs), a refusal's reason, the user id and the
// album list. Whatever the bytes, a token pair is taken only whole and never blank, and a failed reply leaves
// a working pair alone.
#include "FuzzEnvironment.h"

#include "publish/core/MySpaceApi.h"
#include "publish/core/OAuth.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    OAuth oauth;
    oauth.setOAuthToken("working");
    oauth.setOAuthTokenSecret("pair");
    oauth.parseTokens(body);
    const bool replaced = oauth.oauthToken() != "working" || oauth.oauthTokenSecret() != "pair";
    if (replaced && (oauth.oauthToken().trimmed().isEmpty() || oauth.oauthTokenSecret().trimmed().isEmpty()))
        FuzzEnvironment::fail("a blank token or secret was taken", body);
    if (oauth.oauthToken() == "working" && oauth.oauthTokenSecret() != "pair")
        FuzzEnvironment::fail("half a token pair was taken", body);

    MySpaceApi::refusalReason(body);
    MySpaceApi::parseUserId(body);
    QList<MySpaceApi::Album> albums;
    QString error;
    if (MySpaceApi::parseAlbums(body, &albums, &error)) {
        for (const MySpaceApi::Album &album : std::as_const(albums)) {
            if (album.id.isEmpty())
                FuzzEnvironment::fail("an album without an id", body);
        }
    } else if (error.isEmpty()) {
        FuzzEnvironment::fail("an unreadable album list without a reason", body);
    }
    return 0;
}
