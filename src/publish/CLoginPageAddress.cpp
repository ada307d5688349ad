#include "publish/CLoginPageAddress.h"

#include <QDesktopServices>

CLoginPageAddress::CLoginPageAddress(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("loginAddress"));
    setReadOnly(true);
    // Any width it is given; the text is never what sizes the window.
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hide();
}

bool CLoginPageAddress::open(const QUrl &page)
{
    if (QDesktopServices::openUrl(page)) {
        withdraw();
        return true;
    }
    const QString address = page.toString(QUrl::FullyEncoded);
    setText(address);
    show();
    // Selected whole, ready to copy, with its beginning in view: the host the user recognises.
    setSelection(int(address.size()), -int(address.size()));
    return false;
}

void CLoginPageAddress::withdraw()
{
    clear();
    hide();
}

QString CLoginPageAddress::instructions()
{
    return tr("No web browser could be opened. Open the address below in a browser, authorize the uploader "
              "there, then press Authorize.");
}
