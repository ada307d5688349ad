#pragma once

#include "publish/CUploadWindow.h"

class QLineEdit;
class QPushButton;
class QTextEdit;

// The Twitter window: posts the photos of the edit set (or one given photo) with a message through the
// twitpic service, which this build cannot reach; posting says so and sends nothing.
class Ctwitter : public CUploadWindow
{
    Q_OBJECT
public:
    explicit Ctwitter(QWidget *parent = nullptr);
    ~Ctwitter() override;

    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QTextEdit *txtMessage = nullptr;
    QPushButton *btnPost = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    // Posts m_strImagePath alone when it is set, else the edit set's photos.
    void postTwitPic();
};
