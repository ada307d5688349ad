#include "publish/CFacebookWebView.h"

#include "publish/CCustomWebWidget.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/WebEngineSandbox.h"
#include "storage/TraceLog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// A page that shows the login and reports every address it is sent to, redirects included, before it goes
// there: the login-success address with the token is never loaded at all.
class LoginPage : public QWebEnginePage
{
public:
    LoginPage(std::function<bool(const QUrl &)> examine, QObject *parent)
        : QWebEnginePage(parent)
        , m_examine(std::move(examine))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        return !(isMainFrame && m_examine(url));
    }

private:
    std::function<bool(const QUrl &)> m_examine;
};
} // namespace

CFacebookWebView::CFacebookWebView(QWidget *parent)
    : QDialog(parent)
    , m_state(FacebookSession::newState())
{
    setWindowTitle(tr("Facebook"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *loading = new QLabel(tr("Loading the Facebook login page..."), this);
    loading->setObjectName(QStringLiteral("loading"));
    loading->setAlignment(Qt::AlignCenter);
    loading->setWordWrap(true);
    m_pLoading = loading;
    layout->addWidget(loading);
    resize(640, 520);
}

bool CFacebookWebView::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // Painted once with its loading text: the web engine starts in the following turns of the event loop,
    // so the dialog is seen at once and the window it belongs to keeps answering between the steps.
    if (event->type() == QEvent::Paint && !m_bWebViewAsked) {
        m_bWebViewAsked = true;
        QTimer::singleShot(0, this, [this] { takeWebViewStep(); });
    }
    return handled;
}

QWebEngineView *CFacebookWebView::webView()
{
    m_bWebViewAsked = true;
    while (!m_pWebView || !m_bPageAsked)
        takeWebViewStep();
    return m_pWebView;
}

void CFacebookWebView::takeWebViewStep()
{
    if (!m_pPage) {
        // The first page starts the engine itself: the longest step, alone in its turn.
        WebEngineSandbox::prepareForThisUser();
        m_pPage = new LoginPage([this](const QUrl &url) { return examine(url); }, this);
        CCustomWebWidget::trustApplicationCertificates(m_pPage);
    } else if (!m_pWebView) {
        m_pWebView = new QWebEngineView(this);
        m_pPage->setParent(m_pWebView);
        m_pWebView->setPage(m_pPage);
        connect(m_pWebView, &QWebEngineView::loadFinished, this, &CFacebookWebView::adjustLocation);
        connect(m_pWebView, &QWebEngineView::titleChanged, this, &CFacebookWebView::adjustTitle);
        connect(m_pWebView, &QWebEngineView::loadProgress, this, &CFacebookWebView::setProgress);
        connect(m_pWebView, &QWebEngineView::loadFinished, this, &CFacebookWebView::finishLoading);
        // Should a redirect not pass the navigation check, the address still shows here.
        connect(m_pWebView, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { examine(url); });
        layout()->replaceWidget(m_pLoading, m_pWebView);
        m_pLoading->hide();
        m_pLoading->deleteLater();
        m_pLoading = nullptr;
    } else if (!m_bPageAsked) {
        m_bPageAsked = true;
        const QUrl authorizeUrl = FacebookSession::getInstance()->authorizeUrl(m_state);
        TraceLog::instance().log(QStringLiteral("Authentication:") + authorizeUrl.toString());
        m_pWebView->load(authorizeUrl);
        return;
    } else {
        return;
    }
    QTimer::singleShot(0, this, [this] { takeWebViewStep(); });
}

CFacebookWebView::~CFacebookWebView() = default;

bool CFacebookWebView::examine(const QUrl &url)
{
    if (m_done)
        return true;
    QString token;
    const FacebookSession::LoginResult result = FacebookSession::getInstance()->examineAddress(url, m_state, &token);
    // The token is held before the address that carries it is written to the trace log.
    if (result == FacebookSession::LoginResult::Granted)
        FacebookSession::getInstance()->storeToken(token);
    TraceLog &trace = TraceLog::instance();
    trace.log(QString(51, QLatin1Char('-')));
    trace.log(QStringLiteral("Item Url:") + url.toString());
    if (result == FacebookSession::LoginResult::Pending)
        return false;
    m_done = true;
    if (result == FacebookSession::LoginResult::Granted)
        trace.log(QStringLiteral("finishedNetWorkSlot:AuthorizAndAuthenticatUser use are succsesfuly authorize"));
    else if (result == FacebookSession::LoginResult::Rejected)
        trace.log(QStringLiteral("finishedNetWorkSlot: login_failure!!"));
    // Closed from the event loop: the web engine is still inside its navigation callback.
    QTimer::singleShot(0, this, [this, result] {
        emit loginStatus(result == FacebookSession::LoginResult::Granted);
        close();
    });
    return true;
}

void CFacebookWebView::adjustLocation()
{
    // The login form keeps nothing typed into it once a page has been shown again.
    m_pWebView->page()->runJavaScript(QStringLiteral(
        "(function(){var e=document.getElementById('email');if(e)e.value='';"
        "var p=document.getElementById('pass');if(p)p.value='';})()"));
}

void CFacebookWebView::adjustTitle()
{
    setWindowTitle(CCustomWebWidget::titleWithProgress(m_pWebView->title(), m_progress));
}

void CFacebookWebView::setProgress(int p)
{
    m_progress = p;
    adjustTitle();
}

void CFacebookWebView::finishLoading(bool ok)
{
    m_progress = 100;
    adjustTitle();
    if (!ok && !m_done)
        m_pWebView->setHtml(tr("<html><body><p>The Facebook login page cannot be reached. Please check the "
                               "network connection and try again.</p></body></html>"));
}
