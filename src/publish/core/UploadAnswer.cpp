#include "publish/core/UploadAnswer.h"

#include <QCoreApplication>

UploadAnswer UploadAnswer::of(const HttpCall &call)
{
    UploadAnswer answer;
    answer.outcome = call.outcome();
    answer.status = call.status();
    answer.possiblyDelivered = call.possiblyDelivered();
    answer.wholeRequestSent = call.wholeRequestSent();
    answer.callError = call.errorString();
    return answer;
}

UploadAnswer::Verdict UploadAnswer::verdict() const
{
    using Outcome = HttpCall::Outcome;
    if (outcome == Outcome::AnsweredEarly)
        return Verdict::PossiblyIncomplete;
    if (outcome == Outcome::Ok && !id.isEmpty())
        return Verdict::Made;
    // Only the service's own no lets the request go again: a yes it gave in words the client cannot read
    // is a yes all the same. So is an error status without the service's words, once the whole request went
    // out: a proxy's or a front server's busy page says nothing of what the service behind it kept.
    if (!refusal.isEmpty())
        return Verdict::Refused;
    if (outcome == Outcome::Ok || possiblyDelivered)
        return Verdict::Possibly;
    if (outcome == Outcome::HttpError && status >= 400 && wholeRequestSent)
        return Verdict::Possibly;
    return Verdict::Refused; // it never went out whole
}

QString UploadAnswer::reason() const
{
    switch (verdict()) {
    case Verdict::Made:
        return QString();
    case Verdict::Refused:
        return refusal.isEmpty() ? callError : refusal;
    case Verdict::Possibly:
        if (outcome != HttpCall::Outcome::Ok)
            return callError;
        return unreadable.isEmpty() ? QCoreApplication::translate("UploadRun", "The service did not confirm the photo.")
                                    : unreadable;
    case Verdict::PossiblyIncomplete:
        return callError;
    }
    return QString();
}
