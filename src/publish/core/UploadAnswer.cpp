#include "publish/core/UploadAnswer.h"

#include <QCoreApplication>

UploadAnswer UploadAnswer::of(const HttpCall &call)
{
    UploadAnswer answer;
    answer.outcome = call.outcome();
    answer.status = call.status();
    answer.possiblyDelivered = call.possiblyDelivered();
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
    // is a yes all the same.
    if (!refusal.isEmpty() || status >= 400)
        return Verdict::Refused;
    if (outcome == Outcome::Ok || possiblyDelivered)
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
