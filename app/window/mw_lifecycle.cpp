/*
 * Covers the window's start notice, its busy state and the see-through look of the first splitter
 * pane. The methods here do not call one another; each acts directly on the window and its form,
 * so the form must be set up before the styling runs. A refused notice does not close the window
 * on the spot but queues the close for the event loop.
 */
#include "mw.h"

#include "tracecategories.h"

#include "ui_mw.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>

// The safety and liability notice, accepted at every start. Refusing it closes the window as soon
// as the event loop runs, which ends the program.
void MW::showDisclaimer()
{
    // Developer mode counts as acceptance: no box is shown and no close is queued.
    if (developerMode)
        return;

    QMessageBox notice;
    notice.setWindowIcon(appIcon);
    notice.setWindowTitle(tr("Tunelo starting up"));
    notice.setText(
        tr("Welcome to Tunelo servo drive configuration software!<h3>Important safety information</h3>The most "
           "important thing while operating a servo drive is knowing the electrical and mechanical risks and hazards "
           "involved. If unsure about the dangers involved, don't use this software or it's associated "
           "hardware.<br><br>Only a person with sufficient electrical and machinery safety skills may install the "
           "devices configured by this software.<br><br>Brenvik Devices or its personnell (later Producers) are not "
           "responsible of damages caused by inproper usage.<br><h3>Limited warranty and liability</h3>Producer is "
           "not liable of damages, losses or other consequences caused directly or indirectly by Brenvik Devices "
           "products (later Products). User's responsibility is to ensure safety of system where Products are being "
           "utilized. Producer's warranty is limited to cover Products only and Producers will not cover any of the "
           "potential harms that may be caused by Products even in the case of severe Product malfunctioning or "
           "defects.<br><br>Tunelo may check version updates online and/or send anynonymous usage statistics to "
           "Brenvik Devices server.<br><br>"));
    notice.setInformativeText(tr("By clicking <i>I Agree</i> you are agreeing these terms and conditions."));
    // Disagree is the only reject-role button, so Escape and closing the box also disagree.
    QPushButton *disagree = notice.addButton(tr("Disagree", "terms of use dialog"), QMessageBox::RejectRole);
    // Enter pressed straight away disagrees too, so agreeing takes a deliberate choice.
    notice.setDefaultButton(disagree);
    QPushButton *agree = notice.addButton(tr("I Agree", "terms of use dialog"), QMessageBox::AcceptRole);
    notice.exec();
    // Compared by button, because exec() returns no meaningful standard code for custom buttons.
    // Any other outcome goes on to the farewell.
    if (notice.clickedButton() == agree)
        return;

    QMessageBox farewell;
    farewell.setWindowTitle(tr("Tunelo"));
    farewell.setText(tr("This software will exit as Disagree button was clicked. You may contact Brenvik Devices "
                        "to obtain customized agreement."));
    farewell.setInformativeText(QString());
    farewell.setDefaultButton(farewell.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole));
    farewell.exec();

    // A direct close() could come before the event loop has started, when a request to quit has no
    // effect and the program would run on.
    QTimer::singleShot(0, this, &MW::close);
    qCDebug(lcWindow) << "disagree";
}

// The worker announces long tasks; a blocking one disables the window until it ends.
void MW::setBusy(bool busy, bool nonBlocking)
{
    // Ending enables the window whatever nonBlocking says. Calls are not counted, so one end
    // undoes any number of starts. With (true, true) only the cursor changes; with (true, false)
    // the window is disabled as well.
    if (!busy)
        setEnabled(true);
    else if (!nonBlocking)
        setEnabled(false);
    setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
    qCDebug(lcWindow) << "BUSY" << busy;
}

void MW::applyTransparentStyleSheet()
{
    // A style sheet also reaches the descendants of its widget, so this one text serves the whole
    // pane. An alpha of 192 out of 255 leaves the boxes about 75% opaque.
    ui->splitter->widget(0)->setStyleSheet(
        QStringLiteral("QMenuBar { background: transparent; }"
                       "QMenuBar::item { background: transparent; }"
                       "QMenuBar::item:selected { background: rgba(255, 255, 255, 100); }"
                       "QMenuBar::item:pressed { background: rgba(0,0,0, 100); color: white; }"
                       "QListWidget { background: rgba(255, 255, 255, 192); border: 1px solid rgba(0,0,0,70); "
                       "border-radius: 3px; padding: 1px; margin-right: 5px; }"
                       "QGroupBox { background-color: rgba(255,255,255,192); border: 1px solid rgba(0,0,0,70); "
                       "border-radius: 3px; margin-top: 14px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 0px; top: -2px; padding: 0 6px; }"
                       "QScrollArea, QWidget[acceptDrops=\"true\"] { background: transparent; }"
                       "QSplitter::handle { background: transparent; }"));
    // Handle 1 lies between the first two panes; QSplitter keeps handle 0 hidden. Handles are
    // children of the splitter, not of a pane, so the sheet above does not reach this one.
    ui->splitter->handle(1)->setStyleSheet(QStringLiteral("background:transparent;"));
    // Set on the label itself, so that other labels do not get the box.
    ui->wellcomeText->setStyleSheet(
        QStringLiteral("QLabel { background-color: rgba(255,255,255,192); border: 1px solid rgba(0,0,0,70); "
                       "border-radius: 3px; padding: 10px; }"));
}
