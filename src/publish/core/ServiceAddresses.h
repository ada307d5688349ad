#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where the web services live: one record of base addresses, read afresh from the environment on every
// call so tests and benchmarks can point the program at a local server. Without switches every address is
// the service's real https host.
//
// Switches: PELICANSTONE_WEBSERVICE_ROOT=<https://host:port> puts every service below that root, each under
// its own folder ("/facebook/graph", "/facebook/www", photos from the root's host); a service's own switch
// (PELICANSTONE_FACEBOOK_GRAPH_URL, PELICANSTONE_FACEBOOK_WWW_URL, PELICANSTONE_FACEBOOK_PHOTO_HOSTS as a
// comma-separated list of host[:port]) wins over the root. PELICANSTONE_HTTP_TIMEOUT_MS changes every request's time-out.
struct ServiceAddresses
{
    QUrl facebookGraph;              // Graph API and the login dialog
    QUrl facebookWww;                // the web site: login-success page, home page
    QStringList facebookPhotoHosts;  // hosts (or ".suffix" domains), with ":port" when not 443, that album
                                     // photos may be downloaded from
    QUrl flickrRest;                 // Flickr REST calls ("/services/rest/")
    QUrl flickrUpload;               // Flickr photo upload and replace ("/services/upload/", "/services/replace/")
    QUrl flickrWww;                  // Flickr web site: the login page ("/services/auth/")
    QUrl twitpic;                    // twitpic upload-and-post ("/api/uploadAndPost")
    QUrl twitterHome;                // the Twitter home page
    QUrl myspaceApi;                 // MySpace OAuth and API calls
    QUrl myspaceHome;                // the MySpace home page, also the login's callback address
    int timeoutMs = 30000;           // no request lasts longer (its body's sending time aside)

    static ServiceAddresses current();

    // base + path, keeping base's own path as a prefix ("https://h/root" + "/me/albums"); percent-encoded
    // pieces of path stay as they are.
    static QUrl join(const QUrl &base, const QString &path);
    // An id a service handed out, as one path segment: every byte but letters, digits, "-", ".", "_" and "~"
    // is percent-encoded ("/" too), so no id can climb out of the folder it is put in. Empty for an id that
    // can be no segment at all: empty, "." or "..".
    static QString pathSegment(const QString &id);
    // True for an https address whose host and port are one of hosts: "host" or "host:port" (without a port
    // 443), the host exactly or below a ".domain" entry. No user name or password may be in the address.
    static bool isAllowedHost(const QUrl &url, const QStringList &hosts);
};
