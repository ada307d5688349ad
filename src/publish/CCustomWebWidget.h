#pragma once

#include <QString>
#include <QWidget>

class QToolBar;
class QWebEnginePage;
class QWebEngineView;

// A window showing one web page (a service's sign-in page) with back, forward, reload and stop. Its title is
// the page's title, with the load progress while the page loads.
class CCustomWebWidget : public QWidget
{
    Q_OBJECT
public:
    // An empty or invalid address opens the window without loading anything.
    CCustomWebWidget(const QString &url, QWidget *parent = nullptr);
    ~CCustomWebWidget() override;

    QWebEngineView *webView() const { return m_pWebView; }
    QToolBar *navigationBar() const { return m_pNavigation; }

    // "%1 (%2%)" with the page title while 0 < progress < 100, else the bare title.
    static QString titleWithProgress(const QString &title, int progress);
    // The web engine checks certificates against the system's authorities only; a certificate the program's
    // own TLS configuration trusts (and that verifies for the host) is accepted here too, nothing else.
    static void trustApplicationCertificates(QWebEnginePage *page);

public slots:
    void adjustTitle();
    void setProgress(int p);
    void finishLoading(bool ok);

private:
    QWebEngineView *m_pWebView = nullptr;
    QToolBar *m_pNavigation = nullptr;
    int m_progress = 0;
};
