#include "publish/core/FacebookUpload.h"

#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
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
        if (number >= 1 && number <= 9007199254740992.0 && number == qint64(number))
            text = QString::number(qint64(number));
    } else if (value.isString()) {
        text = value.toString();
        const bool digits = !text.isEmpty() && text.size() <= 32
            && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
        if (!digits || text.count(QLatin1Char('0')) == text.size())
            text.clear();
    }
    return text;
}

// The id the service gave what it made; empty with *failure saying why when there is none.
QString createdId(const HttpCall *call, const QString &whenMissing, QString *failure)
{
    QJsonObject reply;
    *failure = FacebookSession::failureOf(call, &reply);
    const QString id = positiveId(reply.value(QStringLiteral("id")));
    if (failure->isEmpty() && id.isEmpty())
        *failure = whenMissing;
    return failure->isEmpty() ? id : QString();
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
    m_runError.clear();
    m_serviceLost = false;
    m_stopped = false;
    m_running = true;
    emit progress(m_run.doneCount(), int(m_run.files().size()));
    FacebookSession *session = FacebookSession::getInstance();
    if (newAlbumName.isEmpty()) {
        sendNext();
        return;
    }
    m_call = session->post(1, {{QStringLiteral("name"), newAlbumName}}, session->graphUrl(QStringLiteral("/me/albums")),
                           this);
    connect(m_call, &HttpCall::finished, this, [this, newAlbumName] {
        m_call->deleteLater();
        QString failure;
        const QString id = createdId(m_call, tr("Facebook did not say which album it made."), &failure);
        if (m_stopped)
            failure = tr("Stopped.");
        if (!failure.isEmpty()) {
            m_runError = tr("The album \"%1\" could not be created: %2").arg(newAlbumName.left(80), failure);
            end();
            return;
        }
        m_albumId = id;
        emit albumCreated(id, newAlbumName);
        sendNext();
    });
}

void FacebookUpload::sendNext()
{
    const QString path = m_run.next();
    if (m_stopped || path.isEmpty()) {
        end();
        return;
    }
    const QUrl address = FacebookSession::getInstance()->objectUrl(m_albumId, QStringLiteral("photos"));
    if (!address.isValid()) {
        m_runError = tr("The album cannot be used: Facebook gave it an id that is no id. Nothing was sent.");
        end();
        return;
    }
    m_call = HttpClient::getInstance()->postFile(address, {}, QStringLiteral("source"), path,
                                                 HttpClient::imageContentType(path), this);
    connect(m_call, &HttpCall::finished, this, [this, path] {
        m_call->deleteLater();
        QString failure;
        const QString id = createdId(m_call, tr("Facebook did not confirm the photo."), &failure);
        if (m_call->answeredBeforeWholeRequest())
            m_run.possiblyIncomplete(path, m_call->errorString()); // an id for what may be part of the photo
        else if (failure.isEmpty())
            m_run.accept(path, id);
        else if (m_call->possiblyDelivered() || m_call->succeeded())
            // Never sent again: it may be on Facebook already. A yes the client cannot read (a page, a reply
            // without the id) is a yes all the same.
            m_run.possiblyUploaded(path, failure);
        else
            m_run.fail(path, failure);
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
    m_stopped = true;
    if (m_call)
        m_call->abort();
}

void FacebookUpload::end()
{
    m_running = false;
    emit finished();
}

QString FacebookUpload::summary() const
{
    if (!m_runError.isEmpty())
        return m_runError;
    const int total = int(m_run.files().size());
    QString text = m_serviceLost ? tr("Facebook stopped answering: %1 of %2 photos uploaded.").arg(uploadedCount()).arg(total)
                 : m_stopped ? m_run.stoppedHeading(QStringLiteral("Facebook"))
                 : uploadedCount() == total ? (total == 1 ? tr("1 photo uploaded to Facebook.")
                                                       : tr("%1 photos uploaded to Facebook.").arg(total))
                                            : tr("%1 of %2 photos uploaded to Facebook.").arg(uploadedCount()).arg(total);
    if (!m_run.failures().isEmpty())
        text += QLatin1Char('\n') + tr("Not uploaded:");
    for (const QString &line : m_run.failureLines())
        text += QLatin1Char('\n') + line;
    return text;
}
