#pragma once

#include <QDialog>
#include <QString>

class QWebEngineView;
class QUrl;

// The Facebook login: the service's authorize page in an embedded web view. When the user has logged in and
// granted the permissions, the service sends the page to its login-success address with the access token;
// the token is taken from that address only, over https, and only with the `state` this dialog sent. It is
// then kept by FacebookSession and loginStatus(true) is emitted; a refusal emits loginStatus(false).
class CFacebookWebView : public QDialog
{
    Q_OBJECT
public:
    explicit CFacebookWebView(QWidget *parent = nullptr);
    ~CFacebookWebView() override;

    QWebEngineView *webView() const { return m_pWebView; }

signals:
    void loginStatus(bool authorized);

public slots:
    void adjustLocation();
    void adjustTitle();
    void setProgress(int p);
    void finishLoading(bool ok);

private:
    // True when the address ended the login (the dialog then closes).
    bool examine(const QUrl &url);

    QWebEngineView *m_pWebView = nullptr;
    QString m_state;
    int m_progress = 0;
    bool m_done = false;
};
