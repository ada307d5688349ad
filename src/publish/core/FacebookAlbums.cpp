/*
 * Fetches the album list in two stages, a GET and then a parse of its body as background work, and
 * keeps the result as two parallel lists of ids and names. The call's finished handler starts the
 * second stage, and the lists are replaced together only after the parse reports no error. m_call
 * and m_parse each stand for one stage, so update(), isFetching() and stop() have to deal with
 * both.
 */
#include "publish/core/FacebookAlbums.h"

#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/ServiceText.h"

#include <QJsonArray>
#include <QJsonObject>

FacebookAlbums::FacebookAlbums(QObject *parent)
    : QObject(parent)
{
}


void FacebookAlbums::append(const QString &id, const QString &name)
{
    // Entry i of one list belongs to entry i of the other, so both must grow together:
    // FacebookUpload looks up a name's index and takes the id there.
    m_ids << id;
    m_names << name;
}

namespace {
struct AlbumList
{
    QString error;
    QStringList ids;
    QStringList names;
};
} // namespace

void FacebookAlbums::update()
{
    delete m_call;
    m_parse.cancel();
    FacebookSession *session = FacebookSession::getInstance();
    if (!session->hasAccessToken()) {
        m_ids.clear();
        m_names.clear();
        // Emitted before update() returns and with no fetching() ahead of it, so callers must
        // connect first.
        emit listed();
        return;
    }
    m_call = HttpClient::getInstance()->get(session->graphUrl(QStringLiteral("/me/albums")), this);
    emit fetching();
    connect(m_call, &HttpCall::finished, this, [this] {
        HttpCall *call = m_call;
        call->deleteLater();
        if (call->outcome() != HttpCall::Outcome::Ok) {
            QJsonObject reply;
            const QString failure = call->outcome() == HttpCall::Outcome::Aborted ? tr("Stopped.")
                                                                                   : FacebookSession::failureOf(call, &reply);
            emit failed(tr("The album list could not be read: %1").arg(failure));
            return;
        }
        // Parsing a list of megabytes and cutting its names took seconds on the GUI thread.
        m_parse = BackgroundWork::start(
            this,
            [body = call->body(), host = call->url().host()] {
                // Works on copies of the body and host and fills a local result, so it needs
                // neither the call, already due for deletion, nor the members.
                AlbumList list;
                QJsonObject reply;
                if (!HttpCall::jsonObjectOf(body, host, &reply, &list.error))
                    return list;
                parseAlbums(reply, &list.ids, &list.names);
                return list;
            },
            [this](const AlbumList &list) {
                if (!list.error.isEmpty()) {
                    emit failed(tr("The album list could not be read: %1").arg(list.error));
                    return;
                }
                m_ids = list.ids;
                m_names = list.names;
                emit listed();
            });
    });
}

bool FacebookAlbums::isFetching() const
{
    return (m_call && m_call->isRunning()) || m_parse.isRunning();
}

void FacebookAlbums::stop()
{
    if (m_call && m_call->isRunning()) {
        // The finished handler turns this abort into failed(); the parse does not pass through
        // that handler, so its failure is emitted below.
        m_call->abort();
    } else if (m_parse.isRunning()) {
        m_parse.cancel();
        emit failed(tr("The album list could not be read: %1").arg(tr("Stopped.")));
    }
}

void FacebookAlbums::parseAlbums(const QJsonObject &reply, QStringList *ids, QStringList *names)
{
    ids->clear();
    names->clear();
    const QJsonArray albums = reply.value(QStringLiteral("data")).toArray();
    for (const QJsonValue &value : albums) {
        const QJsonObject album = value.toObject();
        // QJsonValue::toString() is empty for a number; by way of QVariant, 42 and "42" both give
        // "42".
        const QString id = album.value(QStringLiteral("id")).toVariant().toString();
        if (!id.isEmpty()) {
            *ids << id;
            // The service decides a name's length: one of megabytes froze the windows that list it.
            *names << ServiceText::name(album.value(QStringLiteral("name")).toString());
        }
    }
}
