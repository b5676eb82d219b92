/*
 * Shows the program's modal dialogs, all captioned with the application title: an information,
 * warning or error box with one OK button, or a Yes/No question. Before display, each carriage
 * return in the text becomes a line break.
 */
#include "app/messagedialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qev {

namespace {

// Each carriage return turns into a newline, so "a\r\nb" becomes "a\n\nb", which shows an empty
// line between the two parts.
QString DialogText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

} // namespace

QString ApplicationTitle() {
    return QStringLiteral("☆QEVリアル");
}

void PlayDialogSound(DialogSound sound) {
    // Every sound other than None produces the same system beep.
    if (sound != DialogSound::None)
        QApplication::beep();
}

void ShowMessageDialog(QWidget* window, const QString& text, DialogKind kind, DialogSound sound) {
    PlayDialogSound(sound);
    // Error maps to the Critical icon and Warning to Warning; any other kind gets Information.
    const QMessageBox::Icon icon = kind == DialogKind::Error     ? QMessageBox::Critical
                                   : kind == DialogKind::Warning ? QMessageBox::Warning
                                                                 : QMessageBox::Information;
    QMessageBox box(icon, ApplicationTitle(), DialogText(text), QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("MessageDialog"));
    box.exec();
}

bool AskMessageDialog(QWidget* window, const QString& text) {
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), DialogText(text),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.setObjectName(QStringLiteral("AskDialog"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace qev
