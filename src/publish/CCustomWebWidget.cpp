#include "publish/CCustomWebWidget.h"

#include "library/CUtils.h"

#include <QBoxLayout>
#include <QToolBar>
#include <QUrl>
#include <QWebEngineView>

CCustomWebWidget::CCustomWebWidget(const QString &url, QWidget *parent)
    : QWidget(parent)
{
    m_pWebView = new QWebEngineView(this);
    m_pWebView->setObjectName(QStringLiteral("webView"));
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
    connect(m_pWebView, &QWebEngineView::titleChanged, this, &QWidget::setWindowTitle);
    resize(1000, 700);
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CUtils::darkDialogStyleSheet());

    const QUrl address = QUrl::fromUserInput(url);
    if (!url.trimmed().isEmpty() && address.isValid())
        m_pWebView->load(address);
}

CCustomWebWidget::~CCustomWebWidget() = default;
