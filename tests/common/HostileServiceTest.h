#pragma once

#include "HttpTestServer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// The shared set-up of the tests that run the service windows against a server that misbehaves
// (tst_hostile_facebook, tst_hostile_facebook_import, tst_hostile_flickr, tst_hostile_twitpic): a local
// web-service server with the facebook, flickr and twitpic roles started afresh for every test function, the
// request deadline every fault must end by, a system web browser that only records what it was handed, and
// the runs of each window as the user sees them. A test class derives from it; its private slots (the
// set-up) run in every derived test, and the checks shared by several services are the protected bodies
// below, each test's _data giving its own service's rows.
class HostileServiceTest : public QObject
{
    Q_OBJECT
public:
    static inline const QString FacebookToken = QStringLiteral("EAAB-test-token|1-100001");
    static inline const QString FlickrToken = QStringLiteral("72157-hostile");
    static inline const QString TwitpicUser = QStringLiteral("pelican_fan");
    static inline const QString TwitpicPassword = QStringLiteral("pa55 wörd");
    // The whole deadline of every request: the faults that hang or trickle end by it, and the largest reply that
    // must still arrive (a list of 40000 entries, well under a second on an idle machine) took over 3 s with every
    // core busy; this keeps it under a tenth of the deadline there too.
    static constexpr int DeadlineMs = 8000;
    static constexpr int Bound = 10 * DeadlineMs + 20000; // only keeps a broken run from hanging; nothing here is timed
    // What a window says after a photo's name when the server read only the start of it and reset the
    // connection, or said yes to it; and of the second photo after a reset once the server had it whole.
    static inline const QString ClosedBeforeWholeRequest =
        QStringLiteral(": The server 127.0.0.1 closed the connection before the whole request was sent.");
    static inline const QString AnsweredBeforeWholeRequest =
        QStringLiteral(": possibly incomplete; it is not sent again. The server 127.0.0.1 answered before the whole "
                       "request was sent");
    static inline const QString RetryPossiblyUploaded = QStringLiteral("p2.jpg: possibly uploaded; it is not sent again.");

    // How one run ended, as the user sees it.
    struct Outcome
    {
        QString message;      // the window's status or closing message
        QStringList boxes;    // every message box that opened
        int accepted = -1;    // photos the window counts as uploaded or imported
        QStringList saved;    // files an import handed over
    };

public slots:
    // Records the addresses the program hands the system web browser.
    void openInBrowser(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

protected:
    Outcome runFacebookUpload(int photoCount);
    Outcome runFacebookImport();
    Outcome runFlickrLogin();
    Outcome runFlickrUpload(int photoCount);
    Outcome runTwitpicUpload(int photoCount);
    // Uploads the selected photos with the service's window, `rounds` times in the same window (a retry after
    // the first); the outcome of every round.
    QList<Outcome> runUploadRounds(const QString &service, int rounds);
    bool writeSecret(const QString &service, const QString &key, const QString &value);

    // Whatever the fault, the window ends with a clear message and counts only what the service confirmed.
    static void addFaultColumns();
    void everyFaultEndsClearly();
    // A refusal's reason of a megabyte is cut before it is shown.
    static void addRefusalColumns();
    void longRefusalIsCut();
    // A photo the server read only the start of is never reported as uploaded.
    static void addPartReadColumns();
    void photoReadOnlyInPart();
    // Upload pressed again sends only what did not go.
    static void addRetryColumns();
    void uploadPressedAgain();
    // A 2xx the client cannot read as a confirmation, or a 3xx: the photo is possibly uploaded and never sent
    // again. `yesesWithoutId` (HttpTestServer::answer()) are the service's own yeses that name no photo.
    static void addUnreadableYesRows(const char *service, const QString &path, const QStringList &yesesWithoutId);
    void unreadableYesIsNeverSentAgain();

    std::unique_ptr<HttpTestServer> m_server;
    QList<QUrl> m_opened;
    QString m_newAlbum; // the Facebook rounds create this album, when set, instead of using the first listed // what the program handed the system web browser
};
