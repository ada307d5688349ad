#pragma once

#include "publish/CUploadWindow.h"

class QLineEdit;
class QPushButton;

// The MySpace upload window: the photos of the edit set (or one given photo) into the user's MySpace
// album, a service this build cannot reach; uploading says so and sends nothing.
class CMySpaceWidget : public CUploadWindow
{
    Q_OBJECT
public:
    explicit CMySpaceWidget(QWidget *parent = nullptr);
    ~CMySpaceWidget() override;

    QLineEdit *txtCaption = nullptr;
    QPushButton *btnUpload = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void onUploadClicked();
};
