#pragma once

#include <QDialog>
#include <QString>

class QEvent;
class QWebEnginePage;
class QWebEngineView;
class QUrl;

// The Facebook login: the service's authorize page in an embedded web view. When the user has logged in and
// granted the permissions, the service sends the page to its login-success address with the access token;
// the token is taken from that address only, over https, and only with the `state` this dialog sent. It is
// then kept by FacebookSession and loginStatus(true) is emitted; a refusal emits loginStatus(false).
// The web engine takes a second to start the first time: the dialog shows at once saying the login page is
// loading, and makes its web view in a later turn of the event loop, once it has been painted.
class CFacebookWebView : public QDialog
{
    Q_OBJECT
public:
    explicit CFacebookWebView(QWidget *parent = nullptr);
    ~CFacebookWebView() override;

    // Made now when the dialog has not made it yet.
    QWebEngineView *webView();
    // The web view is made and its page asked for.
    bool hasWebView() const { return m_pWebView && m_bPageAsked; }

signals:
    void loginStatus(bool authorized);

public slots:
    void adjustLocation();
    void adjustTitle();
    void setProgress(int p);
    void finishLoading(bool ok);

protected:
    bool event(QEvent *event) override;

private:
    // One step, in its own turn of the event loop, towards the web view in place of the loading text with
    // the authorize page asked for: the page (the engine starts with it), then the view, then the load.
    void takeWebViewStep();
    // True when the address ended the login (the dialog then closes).
    bool examine(const QUrl &url);

    QWebEngineView *m_pWebView = nullptr;
    QWebEnginePage *m_pPage = nullptr;
    bool m_bPageAsked = false;
    QWidget *m_pLoading = nullptr;
    bool m_bWebViewAsked = false;
    QString m_state;
    int m_progress = 0;
    bool m_done = false;
};
