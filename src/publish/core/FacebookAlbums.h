#pragma once

#include "publish/core/BackgroundWork.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class HttpCall;
class QJsonObject;

// The account's album list, as the upload window and the album import show it. Every fetch replaces the
// list (showing a window again must not list every album twice); a failed fetch leaves it and says why. The
// reply (megabytes, when the service wants) is parsed off the GUI thread; the fetch lasts until it is.
class FacebookAlbums : public QObject
{
    Q_OBJECT
public:
    explicit FacebookAlbums(QObject *parent = nullptr);

    // Fetches the list when the session has a token (a fetch still running is dropped first); without one
    // empties the list and reports it listed.
    void update();
    // The user's Stop for a fetch still running (its reply parsed included): it ends at once and reports
    // failed("... Stopped.").
    void stop();
    bool isFetching() const;
    // The albums of an album-list reply, in order: those with an id.
    static void parseAlbums(const QJsonObject &reply, QStringList *ids, QStringList *names);
    // An album the upload just made, at the end of the list.
    void append(const QString &id, const QString &name);
    QStringList ids() const { return m_ids; }
    QStringList names() const { return m_names; }

signals:
    // A fetch started; listed() or failed() follows.
    void fetching();
    void listed();
    void failed(const QString &reason);

private:
    QStringList m_ids;
    QStringList m_names;
    QPointer<HttpCall> m_call;
    BackgroundWork m_parse;
};
