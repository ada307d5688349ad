#pragma once

#include <QString>

// The account one letter is sent with. A plain value: the e-mail window copies it into each letter it sends.
struct SmtpAuthData
{
    QString senderAddress; // MAIL FROM and the address shown in From and Reply-To
    QString login;         // user name for AUTH LOGIN
    QString displayName;   // sender's name shown in From and Reply-To
    QString password;      // password for AUTH LOGIN
    QString port;          // decimal text; anything that is not a valid port selects 587
    bool useSsl = false;   // implicit TLS instead of plain TCP
};
