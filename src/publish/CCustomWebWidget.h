#pragma once

#include <QString>
#include <QWidget>

class QToolBar;
class QWebEngineView;

// A window showing one web page (a service's sign-in page) with back, forward, reload and stop.
class CCustomWebWidget : public QWidget
{
    Q_OBJECT
public:
    // An empty or invalid address opens the window without loading anything.
    CCustomWebWidget(const QString &url, QWidget *parent = nullptr);
    ~CCustomWebWidget() override;

    QWebEngineView *webView() const { return m_pWebView; }
    QToolBar *navigationBar() const { return m_pNavigation; }

private:
    QWebEngineView *m_pWebView = nullptr;
    QToolBar *m_pNavigation = nullptr;
};
