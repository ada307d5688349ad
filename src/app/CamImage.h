#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The "Capture" dialog shown after a webcam photo was taken: the photo, the choice between an existing
// library and a new one, and the share buttons. Accepted with one of the two names set.
class CamImage : public QDialog
{
    Q_OBJECT
public:
    explicit CamImage(QWidget *parent = nullptr);

    // Appends one row per library name, in order.
    void setLibraryList(const QStringList &names);
    // Makes the first library row current and selected (when there is one).
    void selectFirstLibrary();
    void showPhoto(const QImage &photo);

    // Read by the workspace once the viewer is accepted: a non-empty existing-library name means that
    // library, else the photo becomes a new library (named with m_strNewLibName when that is not empty).
    QString m_strNewLibName;
    QString m_strExistLibName;

Q_SIGNALS:
    void sendMail();
    void sendToFB();
    void sendToMySpace();
    void sendToTwitter();
    void sendToFlicker();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void on_cancelBtn_clicked();
    void on_existLibCheckbox_clicked();
    void on_newLibCheckbox_clicked();
    void on_saveBtn_clicked();
    void on_mailBtn_clicked();
    void on_fbBtn_clicked();
    void on_flickerBtn_clicked();
    void on_twitterBtn_clicked();
    void on_myspaceBtn_clicked();
    void shareState(bool enabled);

private:
    void buildForm();
    QPushButton *makeShareButton(const QString &objectName, const QString &iconName, int x);

    QFrame *m_frame = nullptr;
    QLabel *m_camImgLbl = nullptr;
    QRadioButton *m_existLibCheckbox = nullptr;
    QListWidget *m_tagList = nullptr;
    QRadioButton *m_newLibCheckbox = nullptr;
    QLineEdit *m_newLibName = nullptr;
    QCheckBox *m_shareCheck = nullptr;
    QList<QPushButton *> m_shareButtons;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_saveBtn = nullptr;
};
