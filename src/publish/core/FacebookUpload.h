#pragma once

#include "publish/core/UploadRun.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FacebookAlbums;
class HttpCall;

// One upload run to Facebook: optionally creates the album first, then sends the photos one after another,
// each streamed from its file. A photo counts as uploaded only when the service answered with its id; every
// other photo is listed with the reason. stop() ends the run at once: the photo being sent is abandoned (and
// listed), the photos after it are not sent. No photo is ever sent twice: one whose request went out whole but
// whose answer never came, or that the service said yes to in a reply without its id, is named as possibly
// uploaded. When the service stops answering (no answer within the deadline,
// the network gone), the photos after that one are not tried: they are listed at once as not sent.
// What became of each photo is kept in an UploadRun, as the other upload windows keep it: starting again for
// the same photos after a run that did not finish sends only those that failed.
class FacebookUpload : public QObject
{
    Q_OBJECT
public:
    explicit FacebookUpload(QObject *parent = nullptr);

    // albumId "me" is the account's default album. With a newAlbumName the album is created first and the
    // photos go there; when that fails nothing is sent. An album whose creation went out whole without a
    // readable answer may exist: the next start for that name looks for it in the account's list and uses
    // it, and creates it only when a list read whole does not hold it.
    void start(const QStringList &files, const QString &albumId, const QString &newAlbumName = QString());
    void stop();
    bool isRunning() const { return m_running; }

    const UploadRun &run() const { return m_run; }
    QStringList files() const { return m_run.files(); }
    // The photos Facebook confirmed with an id, in this run and the attempts before it.
    int uploadedCount() const { return m_run.acceptedCount(); }
    bool wasStopped() const { return m_stopped; }
    // The service stopped answering during the run; the rest was not sent.
    bool lostService() const { return m_serviceLost; }
    // Why the run ended before any photo was sent (the album could not be created); empty otherwise.
    QString runError() const { return m_runError; }
    // The run's outcome in words, with the failed photos one per line.
    QString summary() const;

signals:
    void albumCreated(const QString &id, const QString &name);
    // done photos (sent or failed) of total.
    void progress(int done, int total);
    void finished();

private:
    void createAlbum(const QString &name);
    void findUnconfirmedAlbum(const QString &name);
    void sendNext();
    void end();

    UploadRun m_run;
    QString m_albumId;
    QString m_runError;
    QString m_unconfirmedAlbum; // an album the service may have made without saying so
    QPointer<FacebookAlbums> m_albumLookup;
    bool m_running = false;
    bool m_stopped = false;
    bool m_serviceLost = false;
    QPointer<HttpCall> m_call;
};
