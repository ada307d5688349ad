#pragma once

#include "publish/core/HttpCall.h"

#include <QString>

// What the service answered a photo's upload request, as the upload windows read it: the web call's own end
// (status, whether the whole request went out) with what the service's reading found in the reply, the id
// it gave the photo or its refusal in its own words. verdict() decides from it, the same way for every service
// and for whatever a request makes (a photo, an album), whether it was made, refused (and may be asked for
// again) or possibly made.
struct UploadAnswer
{
    enum class Verdict {
        Made,            // a 2xx naming the id
        Refused,         // the service refused in its own shape; or the request never went out whole
        Possibly,        // the whole request went out; no readable yes or no came back (a 3xx, a 4xx/5xx without
                         // the service's error, a 2xx without the id, an empty answer, a reset, the deadline, Stop)
        PossiblyIncomplete // a yes before the whole request went out
    };

    HttpCall::Outcome outcome = HttpCall::Outcome::Running;
    int status = 0;
    bool possiblyDelivered = false;
    bool wholeRequestSent = false;
    QString callError; // the call's failure in words; empty when it ended Ok
    // The id the service gave the photo, read from a 2xx reply; empty when the reply named none.
    QString id;
    // The service's refusal in its own shape (a Graph error, <rsp stat="fail">, the service's error body);
    // empty when the reply holds none. Only such a refusal lets a photo that went out whole go again.
    QString refusal;
    // Why a 2xx reply could not be read as a confirmation, when something more precise than "not confirmed"
    // is known (it does not parse, an element holds other elements).
    QString unreadable;

    Verdict verdict() const;
    // Why it was refused or is uncertain, in words; empty when made.
    QString reason() const;

    // The call's part of the answer; the caller fills in id, refusal and unreadable from the reply.
    static UploadAnswer of(const HttpCall &call);
};
