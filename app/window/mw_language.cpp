// The interface language: the languages found in the "translations" folder, the switch between
// them, and the retranslation of the window and its dialogs.

#include "mw.h"

#include "languagelist.h"
#include "makersite.h"
#include "makersitelinks.h"
#include "tracecategories.h"

#include "ui_ZTSpecialFWDialog.h"
#include "ui_busyDialog.h"
#include "ui_firmwareUpgradeDlg.h"
#include "ui_mw.h"
#include "ui_overrideParams.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QWebEngineView>

void MW::buildLanguageList()
{
    const LanguageList languages = readLanguageList(appPath + QStringLiteral("/translations"));
    translationFiles = languages.files;
    {
        // Filling the dropdown is no choice of the user: only the first item is put in force, below.
        const QSignalBlocker quiet(ui->languagedropdown);
        ui->languagedropdown->addItems(languages.items);
        ui->languagedropdown->setCurrentIndex(0);
    }
    // The English item needs no translator; a custom set starts in its first language.
    if (languages.customSet)
        on_languagedropdown_currentIndexChanged(0);
}

void MW::on_languagedropdown_currentIndexChanged(int index)
{
    if (index >= translationFiles.size()) { // "Add your language.."
        // The page of the current tab must not come back over it when its guard runs out.
        helpLoadTimer->stop();
        ui->helpView->load(QUrl(makerWebPage(QStringLiteral("/wiki/Contributing Tunelo translation"))));
        return;
    }

    // Taken out first, so that the application never holds the translator twice.
    QCoreApplication::removeTranslator(&translator);
    const QString &file = translationFiles.at(index);
    if (file != defaultLanguageEntry) {
        const bool loaded = translator.load(file);
        qCDebug(lcWindow) << "translation" << file << loaded;
        QCoreApplication::installTranslator(&translator);
    }
    reloadHelp(); // the help pages have addresses of their own per language
}

// The welcome text carries a placeholder for the program version.
void MW::showVersionInWelcomeText()
{
    ui->wellcomeText->setText(
        ui->wellcomeText->text().replace(QStringLiteral("%TUNELO_VERSION"), QStringLiteral(TUNELO_VERSION)));
}

void MW::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    qCDebug(lcWindow) << "retranslate";

    // The forms put their own texts back: keep what the user typed and what the drive reported.
    const QString gatewayAddress = ui->TCPIP->text();
    const QList<QLabel *> driveInfo = driveInfoLabels();
    QStringList driveInfoTexts;
    for (const QLabel *label : driveInfo)
        driveInfoTexts.append(label->text());

    ui->retranslateUi(this);
    overrideParamsUi->retranslateUi(overrideParamsDialog);
    busyUi->retranslateUi(busyDialog);
    firmwareUpgradeUi->retranslateUi(firmwareUpgradeDialog);
    specialFWUi->retranslateUi(specialFWDialog);

    ui->TCPIP->setText(gatewayAddress);
    for (int i = 0; i < driveInfo.size(); ++i)
        driveInfo.at(i)->setText(driveInfoTexts.at(i));
    showVersionInWelcomeText();
    pointLabelLinksAtMakerSite(this);

    // The texts the window builds from its state, in the new language.
    on_AXT_currentIndexChanged(ui->AXT->currentIndex());
    updateUnitLabels();
    on_FBD_currentTextChanged(ui->FBD->currentText());
    on_FUV_valueChanged(ui->FUV->value());
    updateAdvancedSettingsCaption();
    showReadState();
}
