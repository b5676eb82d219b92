// The build check at start and the way to the download page.
#include "app/buildcheck.h"
#include "app/centerform.h"
#include "app/messagedialogs.h"

#include <QApplication>
#include <QDesktopServices>

namespace qev {

// False when the launch ends here because the dealer goes to the download page.
bool TCenterForm::OfferNewBuild() {
    const int own = m_services.ownBuild.value_or(OwnBuildNumber());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BuildCheck check = CheckNewBuild(QUrl(m_config.BuildCheckUrl()), own);
    // The hourglass goes before a dialog so the dealer can answer it.
    QApplication::restoreOverrideCursor();
    if (m_closing)
        return false;
    if (!check.newer)
        return true;
    if (check.mandatory) {
        ShowMessageDialog(this,
                          QStringLiteral("最新のバージョンが見つかりました。\rQEV "
                                         "WEBページから今すぐダウンロードしてインストールをお願い致します"),
                          DialogKind::Warning, DialogSound::Exclamation);
    } else {
        PlayDialogSound(DialogSound::Asterisk);
        if (!AskMessageDialog(this, QStringLiteral("最新のバージョンが見つかりました。\rQEV "
                                                   "WEBページからダウンロードしてインストールしますか？")))
            return true;
    }
    OpenDownloadPage();
    return false;
}

void TCenterForm::OpenDownloadPage() {
    const QUrl page(m_config.DownloadPageUrl());
    if (m_services.openUrl)
        m_services.openUrl(page);
    else
        QDesktopServices::openUrl(page);
    PostQuietClose();
}

} // namespace qev
