#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class CStatusText;
class QBoxLayout;
class QLabel;
class QPushButton;

// What the windows that send photos to a web service share: the dark look, the list of photos an upload
// sends, and a status line.
class CUploadWindow : public QWidget
{
    Q_OBJECT
public:
    // The files an upload sends, in order: the single photo when one is given; else every photo of the
    // workspace's edit set, each from its processed (exported) file when it has one, else its own file.
    static QStringList filesToUpload(const QString &singleImagePath);

    // A single photo to upload instead of the edit set (the webcam's photo); empty at construction.
    QString m_strImagePath;

    QString statusText() const;

protected:
    CUploadWindow(const QString &serviceName, QWidget *parent);

    // Where the window puts its own controls, between the photo count and the status line.
    QBoxLayout *contentLayout() const { return m_pContent; }
    // A push button at the right end of the bottom row.
    QPushButton *addButton(const QString &text, const char *objectName);
    void setStatusText(const QString &text);
    // The photo count shown at the top, for the single photo or the edit set.
    void updatePhotoCount();
    void showEvent(QShowEvent *event) override;

    QString m_strServiceName;

private:
    QLabel *m_pPhotoCount = nullptr;
    CStatusText *m_pStatus = nullptr;
    QBoxLayout *m_pContent = nullptr;
    QBoxLayout *m_pButtons = nullptr;
};
