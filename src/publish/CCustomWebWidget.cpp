/*
 * Shows one address in a web engine view under a small toolbar and keeps the window title in step
 * with the load. The view's signals lead to three slots that share m_progress: progress and the
 * end of a load are stored there, and the title is rebuilt from the page title and that number.
 * Certificate errors take a separate path, to a handler that asks HttpClient about the chain.
 */
#include "publish/CCustomWebWidget.h"

#include "publish/core/HttpClient.h"
#include "publish/core/WebEngineSandbox.h"

#include <QBoxLayout>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

CCustomWebWidget::CCustomWebWidget(const QString &url, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("this"));
    // A QWidget subclass paints its style sheet background only with this attribute. The #this
    // selector keeps the colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#this{background-color: rgb(76, 76, 76);}"));
    WebEngineSandbox::prepareForThisUser();
    m_pWebView = new QWebEngineView;
    // Connected before load(), so that a certificate error of the first request already meets the
    // handler.
    trustApplicationCertificates(m_pWebView->page());
    const QUrl address = QUrl::fromUserInput(url);
    if (!url.trimmed().isEmpty() && address.isValid())
        m_pWebView->load(address);
    m_pWebView->setObjectName(QStringLiteral("webView"));
    m_pWebView->setStyleSheet(QStringLiteral("QWidget#webView{background-color: rgb(76, 76, 76);}"));
    connect(m_pWebView, &QWebEngineView::titleChanged, this, &CCustomWebWidget::adjustTitle);
    connect(m_pWebView, &QWebEngineView::loadProgress, this, &CCustomWebWidget::setProgress);
    connect(m_pWebView, &QWebEngineView::loadFinished, this, &CCustomWebWidget::finishLoading);

    m_pNavigation = new QToolBar(tr("Navigation"), this);
    m_pNavigation->setObjectName(QStringLiteral("Navigation"));
    m_pNavigation->addAction(m_pWebView->pageAction(QWebEnginePage::Back));
    m_pNavigation->addAction(m_pWebView->pageAction(QWebEnginePage::Forward));
    m_pNavigation->addAction(m_pWebView->pageAction(QWebEnginePage::Reload));
    m_pNavigation->addAction(m_pWebView->pageAction(QWebEnginePage::Stop));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pNavigation);
    layout->addWidget(m_pWebView, 1);
    resize(1000, 700);
}

CCustomWebWidget::~CCustomWebWidget() = default;

QString CCustomWebWidget::titleWithProgress(const QString &title, int progress)
{
    // The title "Login" at 42 gives "Login (42%)"; at 0, the starting value, and at 100 it stays
    // "Login".
    if (progress <= 0 || progress >= 100)
        return title;
    return QStringLiteral("%1 (%2%)").arg(title).arg(progress);
}

void CCustomWebWidget::trustApplicationCertificates(QWebEnginePage *page)
{
    // The page is also the context object, so the connection ends with it. An error the engine
    // does not let be overridden is rejected without asking HttpClient.
    QObject::connect(page, &QWebEnginePage::certificateError, page, [](QWebEngineCertificateError error) {
        if (error.isOverridable() && HttpClient::isTrustedChain(error.certificateChain(), error.url().host()))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    });
}

void CCustomWebWidget::adjustTitle()
{
    setWindowTitle(titleWithProgress(m_pWebView->title(), m_progress));
}

void CCustomWebWidget::setProgress(int p)
{
    m_progress = p;
    adjustTitle();
}

void CCustomWebWidget::finishLoading(bool)
{
    // Set whether or not the load succeeded, so a failed page leaves no percentage in the title.
    m_progress = 100;
    adjustTitle();
}
