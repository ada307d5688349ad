/*
 * Uploads files into one album, one request at a time, after settling which album that is. start()
 * goes straight to sendNext() for an existing album, and through createAlbum() or
 * findUnconfirmedAlbum() for a named one. From there the finished handlers drive the run: each
 * reply is settled in m_run and sendNext() is called again, until no file is left or the run was
 * stopped, and end() reports it. m_unconfirmedAlbum outlasts a run, so that a repeated upload does
 * not make a second album; summary() words the result from m_run and the flags.
 */
#include "publish/core/FacebookUpload.h"

#include "publish/core/FacebookAlbums.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/ServiceText.h"
#include "publish/core/UploadRun.h"

#include <QJsonValue>

#include <algorithm>
#include <QJsonObject>

namespace {
// The id the service gave what it made, when it is one: a positive whole number, sent as a number or as
// digits. Anything else ("-1", "0", "abc", none) is no id.
QString positiveId(const QJsonValue &value)
{
    QString text;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Up to 2^53 (9007199254740992) a double holds every whole number exactly; a larger id
        // might already be rounded. The range is tested before the cast because converting a
        // double outside qint64's range is undefined. 12.5 fails the last test, as the cast gives
        // 12.
        if (number >= 1 && number <= 9007199254740992.0 && number == qint64(number))
            text = QString::number(qint64(number));
    } else if (value.isString()) {
        text = value.toString();
        const bool digits = !text.isEmpty() && text.size() <= 32
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        // A text of zeros only is no id: "000" has three zeros in three characters and is cleared,
        // while "100" stays.
        if (!digits || text.count(QLatin1Char('0')) == text.size())
            text.clear();
    }
    return text;
}

// What the service answered a request that makes something (an album, a photo): the id it gave, its Graph
// refusal, or why its yes cannot be read (whenMissing: a JSON reply without the id).
UploadAnswer answerOf(const HttpCall &call, const QString &whenMissing)
{
    UploadAnswer answer = UploadAnswer::of(call);
    QJsonObject reply;
    QString notJson;
    const bool parsed = call.jsonObject(&reply, &notJson);
    // Read whatever the call's status, since a refusal can come with an error status. After a
    // failed parse it relies on reply holding no "error" object.
    answer.refusal = FacebookSession::refusalOf(reply);
    if (call.succeeded() && answer.refusal.isEmpty()) {
        answer.id = positiveId(reply.value(QStringLiteral("id")));
        answer.unreadable = parsed ? whenMissing : notJson;
    }
    return answer;
}

} // namespace

FacebookUpload::FacebookUpload(QObject *parent)
    : QObject(parent)
{
}

void FacebookUpload::start(const QStringList &files, const QString &albumId, const QString &newAlbumName)
{
    if (m_running)
        return;
    m_run.start(files);
    m_albumId = albumId;
    // m_unconfirmedAlbum is deliberately not reset with the rest: the comparison below needs the
    // name left by an earlier run.
    m_runError.clear();
    m_serviceLost = false;
    m_stopped = false;
    m_running = true;
    // With nothing to send, finished() is emitted before start() returns, so listeners must be
    // connected beforehand.
    emit progress(m_run.doneCount(), int(m_run.files().size()));
    if (newAlbumName.isEmpty())
        sendNext();
    else if (newAlbumName == m_unconfirmedAlbum)
        findUnconfirmedAlbum(newAlbumName);
    else
        createAlbum(newAlbumName);
}

void FacebookUpload::createAlbum(const QString &name)
{
    FacebookSession *session = FacebookSession::getInstance();
    m_call = session->post(1, {{QStringLiteral("name"), name}}, session->graphUrl(QStringLiteral("/me/albums")), this);
    connect(m_call, &HttpCall::finished, this, [this, name] {
        m_call->deleteLater();
        const UploadAnswer answer = answerOf(*m_call, tr("Facebook did not say which album it made."));
        switch (answer.verdict()) {
        case UploadAnswer::Verdict::Made:
            m_unconfirmedAlbum.clear();
            emit albumCreated(answer.id, name);
            // The stop came too late to prevent the album. albumCreated() has gone out first, so
            // listeners still learn of it though no photo follows.
            if (m_stopped) {
                m_runError = tr("Stopped: the album \"%1\" was created; no photo was sent.").arg(ServiceText::name(name));
                end();
                return;
            }
            m_albumId = answer.id;
            sendNext();
            return;
        case UploadAnswer::Verdict::Refused:
            m_runError = tr("The album \"%1\" could not be created: %2").arg(ServiceText::name(name), answer.reason());
            break;
        default:
            // The service may hold the album: the next Upload looks for it before it makes one.
            m_unconfirmedAlbum = name;
            m_runError = tr("The album \"%1\" may have been created; Facebook did not confirm it: %2\nNo photo was "
                            "sent. Upload again looks for the album before it creates one.")
                             .arg(ServiceText::name(name), answer.reason());
            break;
        }
        end();
    });
}

void FacebookUpload::findUnconfirmedAlbum(const QString &name)
{
    // An album of that name in the account's list is the one the unconfirmed request made; only a list that
    // came whole without it lets the album be created.
    delete m_albumLookup;
    m_albumLookup = new FacebookAlbums(this);
    connect(m_albumLookup, &FacebookAlbums::listed, this, [this, name] {
        // FacebookAlbums stores names already passed through ServiceText::name(), so the wanted
        // name must be too, or one that it alters would never match and a second album would be
        // made. Among equal names the first is taken.
        const qsizetype index = m_albumLookup->names().indexOf(ServiceText::name(name));
        m_albumLookup->deleteLater();
        if (m_stopped) {
            m_runError = tr("The album \"%1\" was not looked for: Stopped.").arg(ServiceText::name(name));
            end();
        } else if (index < 0) {
            createAlbum(name);
        } else {
            m_unconfirmedAlbum.clear();
            m_albumId = m_albumLookup->ids().at(index);
            emit albumCreated(m_albumId, name);
            sendNext();
        }
    });
    connect(m_albumLookup, &FacebookAlbums::failed, this, [this, name](const QString &reason) {
        m_albumLookup->deleteLater();
        // m_unconfirmedAlbum keeps the name, so the next upload under it searches again instead of
        // creating.
        m_runError = tr("The album \"%1\" may have been created before, and the album list to look for it in could "
                        "not be read, so no new album was made and no photo was sent.\n%2")
                         .arg(ServiceText::name(name), reason);
        end();
    });
    // Called after both connects because update() can emit listed() before it returns.
    m_albumLookup->update();
}

void FacebookUpload::sendNext()
{
    const QString path = m_run.next();
    if (m_stopped || path.isEmpty()) {
        end();
        return;
    }
    const QUrl address = FacebookSession::getInstance()->objectUrl(m_albumId, QStringLiteral("photos"));
    // The album id stays the same through the sending, so a bad one is caught here before the
    // first file goes out.
    if (!address.isValid()) {
        m_runError = tr("The album cannot be used: Facebook gave it an id that is no id. Nothing was sent.");
        end();
        return;
    }
    m_call = HttpClient::getInstance()->postFile(address, {}, QStringLiteral("source"), path,
                                                 HttpClient::imageContentType(path), this);
    connect(m_call, &HttpCall::finished, this, [this, path] {
        m_call->deleteLater();
        // Settled before failRemaining(), so this photo keeps its own reason and only the ones
        // after it get the common text. m_call must be read before sendNext() puts the next call
        // in its place.
        m_run.settle(path, answerOf(*m_call, tr("Facebook did not confirm the photo.")));
        if (m_call->serviceUnreachable()) {
            // One message for the rest, not one time-out per photo.
            m_serviceLost = true;
            m_run.failRemaining(tr("not sent: Facebook stopped answering."));
        }
        emit progress(m_run.doneCount(), int(m_run.files().size()));
        sendNext();
    });
}

void FacebookUpload::stop()
{
    if (!m_running)
        return;
    // Set before anything is aborted: the handlers that then run read it to decide against going
    // on. stop() does not call end() itself; the aborted call's or lookup's handler does.
    m_stopped = true;
    if (m_call)
        m_call->abort();
    if (m_albumLookup)
        m_albumLookup->stop();
}

void FacebookUpload::end()
{
    if (m_stopped)
        m_run.stop();
    // Cleared before finished() goes out, so a slot connected to it can call start() again at
    // once.
    m_running = false;
    emit finished();
}

QString FacebookUpload::summary() const
{
    // The first cause that applies wins: an album error, then a stop, unless the service was lost
    // before it. Otherwise the counts decide: 3 of 5 saved gives "3 of 5 photos", followed by one
    // line per failure.
    if (!m_runError.isEmpty())
        return m_runError;
    if (m_stopped && !m_serviceLost)
        return m_run.stoppedSummary(QStringLiteral("Facebook"));
    const int total = int(m_run.files().size());
    QString text = m_serviceLost ? tr("Facebook stopped answering: %1 of %2 photos uploaded.").arg(uploadedCount()).arg(total)
                 : uploadedCount() == total ? (total == 1 ? tr("1 photo uploaded to Facebook.")
                                                       : tr("%1 photos uploaded to Facebook.").arg(total))
                                            : tr("%1 of %2 photos uploaded to Facebook.").arg(uploadedCount()).arg(total);
    if (!m_run.failures().isEmpty())
        text += QLatin1Char('\n') + tr("Not uploaded:");
    for (const QString &line : m_run.failureLines())
        text += QLatin1Char('\n') + line;
    return text;
}
