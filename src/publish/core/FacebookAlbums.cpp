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
    m_ids << id;
    m_names << name;
}

void FacebookAlbums::update()
{
    delete m_call;
    FacebookSession *session = FacebookSession::getInstance();
    if (!session->hasAccessToken()) {
        m_ids.clear();
        m_names.clear();
        emit listed();
        return;
    }
    m_call = HttpClient::getInstance()->get(session->graphUrl(QStringLiteral("/me/albums")), this);
    emit fetching();
    connect(m_call, &HttpCall::finished, this, [this] {
        HttpCall *call = m_call;
        call->deleteLater();
        QJsonObject reply;
        const QString failure = call->outcome() == HttpCall::Outcome::Aborted ? tr("Stopped.")
                                                                               : FacebookSession::failureOf(call, &reply);
        if (!failure.isEmpty()) {
            emit failed(tr("The album list could not be read: %1").arg(failure));
            return;
        }
        parseAlbums(reply, &m_ids, &m_names);
        emit listed();
    });
}

bool FacebookAlbums::isFetching() const
{
    return m_call && m_call->isRunning();
}

void FacebookAlbums::stop()
{
    if (isFetching())
        m_call->abort();
}

void FacebookAlbums::parseAlbums(const QJsonObject &reply, QStringList *ids, QStringList *names)
{
    ids->clear();
    names->clear();
    const QJsonArray albums = reply.value(QStringLiteral("data")).toArray();
    for (const QJsonValue &value : albums) {
        const QJsonObject album = value.toObject();
        const QString id = album.value(QStringLiteral("id")).toVariant().toString();
        if (!id.isEmpty()) {
            *ids << id;
            // The service decides a name's length: one of megabytes froze the windows that list it.
            *names << ServiceText::name(album.value(QStringLiteral("name")).toString());
        }
    }
}
